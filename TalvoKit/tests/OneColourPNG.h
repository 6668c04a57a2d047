#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <zlib.h>

#include <vector>

// Writes a PNG of one colour, of any size, with an honest header: every row
// is there. Made row by row through zlib, so a picture of 400 megapixels
// takes a few megabytes of memory and about a megabyte on disk: after its
// first pixel each row repeats the one before, which PNG's filters turn
// into zeros.
inline bool writeOneColourPNG(const QString& path, quint32 width, quint32 height, uchar red, uchar green, uchar blue)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const auto chunk = [&file](const char* type, const QByteArray& data) {
        quint32 length = qToBigEndian(quint32(data.size()));
        file.write(reinterpret_cast<const char*>(&length), 4);
        const QByteArray body = QByteArray(type, 4) + data;
        file.write(body);
        quint32 crc = qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
        file.write(reinterpret_cast<const char*>(&crc), 4);
    };
    file.write("\x89PNG\r\n\x1A\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8; // bits a sample
    header[9] = 2; // RGB
    chunk("IHDR", header);

    z_stream stream{};
    // Runs of one byte: the quickest strategy, and as small here.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK)
        return false;
    std::vector<uchar> row(size_t(width) * 3 + 1, 0);
    std::vector<uchar> out(1 << 16);
    bool written = true;
    for (quint32 y = 0; y <= height && written; ++y) {
        const bool last = y == height;
        if (!last) {
            // The first row by its left neighbour (Sub), the others by the
            // row above (Up).
            std::fill(row.begin(), row.end(), 0);
            row[0] = y == 0 ? 1 : 2;
            if (y == 0) {
                row[1] = red;
                row[2] = green;
                row[3] = blue;
            }
        }
        stream.next_in = last ? nullptr : row.data();
        stream.avail_in = last ? 0 : uInt(row.size());
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            const int status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR) {
                written = false;
                break;
            }
            const size_t produced = out.size() - stream.avail_out;
            if (produced > 0)
                chunk("IDAT", QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(produced)));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    chunk("IEND", {});
    return written && file.error() == QFileDevice::NoError;
}
