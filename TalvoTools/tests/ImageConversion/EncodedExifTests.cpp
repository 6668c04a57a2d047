#include "TalvoTools/ImageConversion/EncodedExif.h"

#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"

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
