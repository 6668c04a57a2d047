#include "TalvoTools/ImageConversion/EncodedExif.h"

#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"

#include <QFile>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

using namespace ImageConversionTestSupport;

QByteArray bytes(const VImage& picture, const char* suffix)
{
    void* buffer = nullptr;
    size_t size = 0;
    picture.write_to_buffer(suffix, &buffer, &size);
    QByteArray data(static_cast<const char*>(buffer), qsizetype(size));
    g_free(buffer);
    return data;
}

// Encoded by libvips with an EXIF block holding Orientation 6 and a make
// (a PNG gets the block its JPEG form made).
QByteArray encodedWithOrientation(const char* suffix)
{
    VImage picture = coordinatePicture(16, 8).copy();
    picture.set("orientation", 6);
    picture.set("exif-ifd0-Make", "Talvo Camera");
    const QByteArray jpeg = bytes(picture, ".jpg");
    if (QByteArray(suffix) == ".jpg")
        return jpeg;
    return bytes(VImage::new_from_buffer(jpeg.constData(), size_t(jpeg.size()), ""), suffix);
}

VImage decoded(const QByteArray& data)
{
    return VImage::new_from_buffer(data.constData(), size_t(data.size()), "").copy_memory();
}

// The orientation and make libvips reads back from the bytes, "-" for a
// missing one.
QString orientationAndMake(const QByteArray& data)
{
    VImage image = VImage::new_from_buffer(data.constData(), size_t(data.size()), "");
    const auto field = [&image](const char* name) {
        const char* text = nullptr;
        if (vips_image_get_typeof(image.get_image(), name) == 0
            || vips_image_get_string(image.get_image(), name, &text) != 0)
            return QStringLiteral("-");
        return QString::fromUtf8(text).section(QLatin1Char(' '), 0, 0);
    };
    return field("exif-ifd0-Orientation") + QLatin1Char(' ') + field("exif-ifd0-Make");
}

// Whether every chunk's CRC matches its type and data.
bool pngChunksAreSound(const QByteArray& data)
{
    qsizetype offset = 8;
    while (offset + 12 <= data.size()) {
        const quint32 length = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(data.constData() + offset));
        if (offset + 12 + qsizetype(length) > data.size())
            return false;
        const quint32 stored =
            qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(data.constData() + offset + 8 + length));
        const auto* typeAndData = reinterpret_cast<const Bytef*>(data.constData() + offset + 4);
        const uLong computed = crc32(0L, typeAndData, uInt(length + 4));
        if (stored != quint32(computed))
            return false;
        offset += 12 + length;
    }
    return offset == data.size();
}

// The chunks of a PNG in their order, each whole (length, type, data and
// CRC), and the file they make up.
QList<QByteArray> pngChunks(const QByteArray& data)
{
    QList<QByteArray> chunks;
    qsizetype offset = 8;
    while (offset + 12 <= data.size()) {
        const quint32 length = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(data.constData() + offset));
        chunks.append(data.mid(offset, 12 + qsizetype(length)));
        offset += 12 + qsizetype(length);
    }
    return chunks;
}

QByteArray pngOf(const QList<QByteArray>& chunks)
{
    QByteArray data("\x89PNG\r\n\x1a\n", 8);
    for (const QByteArray& chunk : chunks)
        data += chunk;
    return data;
}

QList<QByteArray> pngChunkTypes(const QByteArray& data)
{
    QList<QByteArray> types;
    for (const QByteArray& chunk : pngChunks(data))
        types.append(chunk.mid(4, 4));
    return types;
}

} // namespace

// The Orientation leaves the EXIF block and everything else stays readable;
// bytes that are no such file, or are cut short, come back as they are.
TEST(EncodedExifTests, TheOrientationLeavesJPEGAndPNGBlocks)
{
    for (const auto& [suffix, type] :
         {std::pair{".jpg", BitmapImageFileType::jpeg}, std::pair{".png", BitmapImageFileType::png}}) {
        SCOPED_TRACE(suffix);
        const QByteArray encoded = encodedWithOrientation(suffix);
        ASSERT_EQ(orientationAndMake(encoded), QStringLiteral("6 Talvo"));
        const QByteArray stripped = EncodedExif::withoutOrientation(encoded, type);
        EXPECT_EQ(orientationAndMake(stripped), QStringLiteral("- Talvo"));
        // The pixels are the same.
        EXPECT_EQ((decoded(stripped) - decoded(encoded)).abs().max(), 0.0);
        if (type == BitmapImageFileType::png) {
            EXPECT_TRUE(pngChunksAreSound(stripped));
        }
        // Without the tag there is nothing to change.
        EXPECT_EQ(EncodedExif::withoutOrientation(stripped, type), stripped);
        for (const qsizetype length : {qsizetype(0), qsizetype(3), qsizetype(20)})
            EXPECT_EQ(EncodedExif::withoutOrientation(encoded.left(length), type), encoded.left(length));
    }
    const QByteArray tiff = encodedWithOrientation(".tif");
    EXPECT_EQ(EncodedExif::withoutOrientation(tiff, BitmapImageFileType::tiff), tiff);
}

// A PNG holding its EXIF block twice, the second copy after the image data
// (as libvips writes it), keeps the first alone: every chunk sound, the
// pixels the same, and ExifTool writes into it. Bytes with one block, cut
// short, or of another type come back as they are.
TEST(EncodedExifTests, APNGKeepsOneExifBlock)
{
    // The file with its first eXIf chunk alone (libvips may have written
    // two), and with that chunk once more before IEND.
    QList<QByteArray> chunks;
    for (const QByteArray& chunk : pngChunks(encodedWithOrientation(".png"))) {
        if (chunk.mid(4, 4) != "eXIf" || !pngChunkTypes(pngOf(chunks)).contains("eXIf"))
            chunks.append(chunk);
    }
    const QByteArray single = pngOf(chunks);
    const qsizetype exif = pngChunkTypes(single).indexOf("eXIf");
    ASSERT_GE(exif, 0);
    chunks.insert(chunks.size() - 1, chunks[exif]);
    const QByteArray doubled = pngOf(chunks);
    ASSERT_EQ(pngChunkTypes(single).count("eXIf"), 1);
    ASSERT_EQ(pngChunkTypes(doubled).count("eXIf"), 2);
    ASSERT_EQ(pngChunkTypes(doubled).last(), "IEND");
    ASSERT_TRUE(pngChunksAreSound(doubled));

    const QByteArray kept = EncodedExif::withOneExifBlock(doubled, BitmapImageFileType::png);
    const QList<QByteArray> types = pngChunkTypes(kept);
    EXPECT_EQ(types.count("eXIf"), 1);
    EXPECT_LT(types.indexOf("eXIf"), types.indexOf("IDAT"));
    EXPECT_TRUE(pngChunksAreSound(kept));
    EXPECT_EQ(kept, single);
    EXPECT_EQ((decoded(kept) - decoded(doubled)).abs().max(), 0.0);
    EXPECT_EQ(orientationAndMake(EncodedExif::withoutOrientation(kept, BitmapImageFileType::png)), QStringLiteral("- Talvo"));

    // ExifTool refuses to write into the doubled file, and writes into the kept one.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto written = [&](const QByteArray& data, const char* name) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return -1;
        file.close();
        QProcess exiftool;
        exiftool.start(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                                     QStringLiteral("-Artist=Someone"), path});
        exiftool.waitForFinished(60000);
        return exiftool.exitStatus() == QProcess::NormalExit ? exiftool.exitCode() : -1;
    };
    EXPECT_NE(written(doubled, "doubled.png"), 0);
    EXPECT_EQ(written(kept, "kept.png"), 0);

    EXPECT_EQ(EncodedExif::withOneExifBlock(single, BitmapImageFileType::png), single);
    for (const qsizetype length : {qsizetype(0), qsizetype(20), doubled.size() - 20})
        EXPECT_EQ(EncodedExif::withOneExifBlock(doubled.left(length), BitmapImageFileType::png), doubled.left(length));
    EXPECT_EQ(EncodedExif::withOneExifBlock(doubled, BitmapImageFileType::jpeg), doubled);
}
