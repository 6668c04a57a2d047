/*
 * Encodes one small image in several formats and lets the external vipsheader program read the
 * results, so a separate library judges them rather than Qt. Each case is written to a temporary
 * file, which is then asked for its loader and its size. Properties such as progressive or
 * interlaced storage are looked up in the encoded bytes themselves.
 */
#include "HVCoreUI/Images/ImageEncoding.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What vipsheader reads in a file: its size and bands, and the loader.
QString vipsHeader(const QString& path, const QString& field = {})
{
    QProcess process;
    QStringList arguments;
    if (!field.isEmpty())
        arguments << QStringLiteral("-f") << field;
    arguments << path;
    process.start(QStringLiteral("vipsheader"), arguments);
    // The wait ends after 30 seconds at the latest. If the program cannot start, the output is
    // empty and the caller's comparison fails.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QImage picture()
{
    // Unequal sides make a swapped width and height visible as 32x48. The picture mixes opaque,
    // translucent (alpha 180) and fully transparent areas, so the encoders also meet an alpha
    // channel.
    QImage image(48, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 24, 32), QColor(220, 40, 40));
    painter.fillRect(QRect(24, 8, 24, 16), QColor(30, 90, 200, 180));
    return image;
}

} // namespace

TEST(ImageEncoding, EveryEncoderWritesWhatVipsReads)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("vipsheader")).isEmpty())
        << "the tests need vipsheader (Debian libvips-tools)";
    QTemporaryDir folder;
    const QImage image = picture();
    // The encoders run while this table is built. The checks after the loop pick rows by position
    // (3, 4, 5, 6 and 9), so a row added or moved here means changing those indices too.
    const struct
    {
        const char* name;
        std::optional<QByteArray> data;
        const char* loader;
    } cases[] = {
        {"plain.bmp", HV::Image::bmpRepresentation(image), "magickload"},
        {"plain.gif", HV::Image::gifRepresentation(image), "gifload"},
        {"flat.gif", HV::Image::gifRepresentation(image, false), "gifload"},
        {"plain.jpg", HV::Image::jpegRepresentation(image), "jpegload"},
        {"progressive.jpg", HV::Image::jpegRepresentation(image, 30, true), "jpegload"},
        {"plain.png", HV::Image::pngRepresentation(image), "pngload"},
        {"interlaced.png", HV::Image::pngRepresentation(image, true), "pngload"},
        {"plain.tif", HV::Image::tiffRepresentation(image, HV::Image::TIFFCompression::none), "tiffload"},
        {"lzw.tif", HV::Image::tiffRepresentation(image, HV::Image::TIFFCompression::lzw), "tiffload"},
        {"picture.jp2", HV::Image::jpeg2000Representation(image), "jp2kload"},
    };
    for (const auto& testCase : cases) {
        ASSERT_TRUE(testCase.data) << testCase.name;
        const QString path = folder.filePath(QString::fromLatin1(testCase.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*testCase.data);
        // Closing flushes the buffered bytes, which the other process could otherwise miss.
        file.close();
        EXPECT_EQ(vipsHeader(path, QStringLiteral("vips-loader")), QString::fromLatin1(testCase.loader)) << testCase.name;
        EXPECT_TRUE(vipsHeader(path).contains(QStringLiteral("48x32"))) << testCase.name << ": " << vipsHeader(path).toStdString();
    }
    // The magickload loader handles many formats, so its name alone does not prove that the file
    // is a BMP.
    EXPECT_TRUE(vipsHeader(folder.filePath(QStringLiteral("plain.bmp")), QStringLiteral("magick-format")).startsWith(QStringLiteral("BMP")));
    // JPEG 2000 is its own format (a JP2 box), not the JPEG data.
    EXPECT_TRUE(cases[9].data->startsWith(QByteArray("\x00\x00\x00\x0CjP  ", 8)));
    EXPECT_NE(*cases[9].data, *cases[3].data);
    // A progressive JPEG has a progressive frame (SOF2).
    EXPECT_TRUE(cases[4].data->contains(QByteArray("\xFF\xC2", 2)));
    // Inside JPEG's coded data a 0xFF byte is followed by a zero or a restart marker, so this pair
    // does not turn up there by chance.
    EXPECT_FALSE(cases[3].data->contains(QByteArray("\xFF\xC2", 2)));
    // Interlaced PNG: the interlace byte of the header chunk is 1.
    EXPECT_EQ(cases[6].data->at(28), 1);
    // Offset 28 is 8 bytes of signature, 4 of length, 4 of chunk type, 8 of width and height, then
    // bit depth, colour type, compression and filter at 24 to 27.
    EXPECT_EQ(cases[5].data->at(28), 0);
}

TEST(ImageEncoding, NothingForANullImage)
{
    // This goes through representation, which picks the encoder by type, so the null check has to
    // hold on that path for each type listed.
    for (const HV::Image::FileType type : {HV::Image::FileType::tiff, HV::Image::FileType::bmp, HV::Image::FileType::gif,
                                           HV::Image::FileType::jpeg, HV::Image::FileType::png, HV::Image::FileType::jpeg2000})
        EXPECT_FALSE(HV::Image::representation(QImage(), type)) << int(type);
}
