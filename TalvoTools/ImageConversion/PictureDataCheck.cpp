#include "TalvoTools/ImageConversion/PictureDataCheck.h"

#include "TalvoTools/ImageConversion/PictureLimits.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>

namespace PictureDataCheck {

namespace {

// Deflate's best ratio: a length of 258 bytes and its distance in two bits.
constexpr double deflateRatio = 1032;
// The JPEG segments walked before the frame header at most.
constexpr int jpegSegmentLimit = 4096;
// The fill bytes before one marker at most.
constexpr int jpegFillLimit = 65536;

quint32 bigEndian32(const QByteArray& bytes, int at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + at);
}

quint16 bigEndian16(const QByteArray& bytes, int at)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData()) + at);
}

std::optional<Claim> claimOfPNG(const QByteArray& head)
{
    // The signature, then IHDR: length 13, the type, width, height, bit
    // depth and colour type.
    if (head.size() < 26 || head.mid(12, 4) != "IHDR")
        return std::nullopt;
    const qint64 width = bigEndian32(head, 16);
    const qint64 height = bigEndian32(head, 20);
    const int depth = uchar(head.at(24));
    int samples = 0;
    switch (uchar(head.at(25))) {
    case 0: // grey
    case 3: // palette indices
        samples = 1;
        break;
    case 4: // grey and alpha
        samples = 2;
        break;
    case 2: // RGB
        samples = 3;
        break;
    case 6: // RGBA
        samples = 4;
        break;
    default:
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || depth <= 0 || depth > 16)
        return std::nullopt;
    // The pixels' bytes alone, without the rows' filter bytes: fewer than
    // either layout (plain or interlaced) stores.
    const double pixelBytes = std::ceil(double(width) * double(height) * samples * depth / 8.0);
    return Claim{width, height, qint64(std::floor(pixelBytes / deflateRatio))};
}

std::optional<Claim> claimOfJPEG(QIODevice& device)
{
    qint64 position = 2;
    for (int segment = 0; segment < jpegSegmentLimit; ++segment) {
        if (!device.seek(position))
            return std::nullopt;
        QByteArray marker = device.read(2);
        // Fill bytes may stand before a marker (a few: a file of nothing
        // else is no picture).
        for (int fill = 0; marker.size() == 2 && uchar(marker.at(0)) == 0xFF && uchar(marker.at(1)) == 0xFF; ++fill) {
            if (fill >= jpegFillLimit)
                return std::nullopt;
            marker = marker.mid(1) + device.read(1);
            ++position;
        }
        if (marker.size() < 2 || uchar(marker.at(0)) != 0xFF)
            return std::nullopt;
        const int type = uchar(marker.at(1));
        // Markers without a length: TEM and the restarts.
        if (type == 0x01 || (type >= 0xD0 && type <= 0xD7)) {
            position += 2;
            continue;
        }
        const QByteArray lengthBytes = device.read(2);
        if (lengthBytes.size() < 2)
            return std::nullopt;
        const int length = bigEndian16(lengthBytes, 0);
        if (length < 2)
            return std::nullopt;
        // The Huffman-coded frames: baseline, extended, progressive and
        // lossless; the scan or the end before any frame says nothing.
        if (type == 0xC0 || type == 0xC1 || type == 0xC2 || type == 0xC3) {
            const QByteArray frame = device.read(5);
            if (frame.size() < 5)
                return std::nullopt;
            const qint64 height = bigEndian16(frame, 1);
            const qint64 width = bigEndian16(frame, 3);
            // A height of 0 comes later, in a DNL marker.
            if (width <= 0 || height <= 0)
                return std::nullopt;
            // The fullest component has a block for each 8 × 8 pixels,
            // each at least one bit.
            const qint64 blocks = ((width + 7) / 8) * ((height + 7) / 8);
            return Claim{width, height, blocks / 8};
        }
        // Hierarchical and arithmetic-coded frames are not judged.
        const bool otherFrame = type >= 0xC5 && type <= 0xCF && type != 0xC8 && type != 0xCC;
        if (otherFrame || type == 0xDA || type == 0xD9)
            return std::nullopt;
        position += 2 + length;
    }
    return std::nullopt;
}

} // namespace

std::optional<Claim> claimOf(QIODevice& device)
{
    if (!device.seek(0))
        return std::nullopt;
    const QByteArray head = device.read(33);
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return claimOfPNG(head);
    if (head.startsWith("\xFF\xD8\xFF"))
        return claimOfJPEG(device);
    return std::nullopt;
}

std::optional<QString> shortfall(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<Claim> claim = claimOf(file);
    const qint64 size = file.size();
    if (!claim || size >= claim->leastBytes)
        return std::nullopt;
    return QStringLiteral("its header claims ") + PictureLimits::sizeText(claim->width, claim->height)
           + QStringLiteral(", more than its ") + QString::number(size) + QStringLiteral(" bytes can hold");
}

} // namespace PictureDataCheck
