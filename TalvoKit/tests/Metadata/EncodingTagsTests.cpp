/*
 * Checks two questions about an image's metadata: whether a dictionary of tags says nothing beyond
 * how the pixels are encoded, and whether a JPEG file holds a comment. Both tests walk a table of
 * named cases, so a failure prints the case's name. The first works on dictionaries in memory, the
 * second on short byte sequences written to a temporary folder.
 */
#include "TalvoKit/Metadata/EncodingTags.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(EncodingTags, OnlyTheSourcesOwnEncodingCountsAsNoTags)
{
    const QVariantMap pngHeader{{"SourceFile", "a.png"},        {"ExifTool:ExifToolVersion", 12.57},
                                {"PNG:ImageWidth", 1},          {"PNG:ImageHeight", 1},
                                {"PNG:BitDepth", 8},            {"PNG:ColorType", 0},
                                {"PNG:Compression", 0},         {"PNG:Filter", 0},
                                {"PNG:Interlace", 0},           {"Composite:ImageSize", "1 1"}};
    // Works on a copy, so the base dictionaries stay unchanged from case to case.
    const auto with = [](QVariantMap dictionary, const QVariantMap& more) {
        dictionary.insert(more);
        return dictionary;
    };
    // The same tags give opposite answers by output format: true for "png", false for "JPG", whose
    // capitals must still count as JPEG.
    const QVariantMap jfif{{"SourceFile", "a.jpg"}, {"JFIF:JFIFVersion", "1 2"}, {"JFIF:ResolutionUnit", 0},
                           {"JFIF:XResolution", 1}, {"JFIF:YResolution", 1}};
    // For pHYs the unit decides: 2835 pixels per metre (about 72 per inch) is mere encoding, while
    // unit 0 gives an aspect ratio and must not be dismissed.
    const struct
    {
        const char* name;
        QVariantMap dictionary;
        const char* output;
        bool onlyEncoding;
    } cases[] = {
        {"PNG header", pngHeader, "png", true},
        {"pixels per metre", with(pngHeader, {{"PNG-pHYs:PixelUnits", 1}, {"PNG-pHYs:PixelsPerUnitX", 2835}}), "png", true},
        {"aspect ratio only", with(pngHeader, {{"PNG-pHYs:PixelUnits", 0}, {"PNG-pHYs:PixelsPerUnitX", 2}}), "png", false},
        {"PNG text", with(pngHeader, {{"PNG:Software", "drawn"}}), "png", false},
        {"PNG gamma", with(pngHeader, {{"PNG:Gamma", 2.2}}), "png", false},
        {"JFIF into PNG", jfif, "png", true},
        {"JFIF into JPEG", jfif, "JPG", false},
        {"EXIF", with(jfif, {{"IFD0:Orientation", 6}}), "png", false},
        {"XMP", with(jfif, {{"XMP-dc:Title", "t"}}), "png", false},
        {"ICC profile", with(jfif, {{"ICC_Profile:ProfileDescription", "sRGB"}}), "png", false},
        {"nothing at all", QVariantMap(), "png", true},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(EncodingTags::onlyDescribeEncoding(testCase.dictionary, QString::fromLatin1(testCase.output)),
                  testCase.onlyEncoding)
            << testCase.name;
}

TEST(EncodingTags, JPEGCommentsAreFoundBeforeTheImageData)
{
    QTemporaryDir folder;
    const QByteArray soi("\xFF\xD8", 2);
    // The explicit lengths keep the zero bytes, at which a plain literal would end. A segment's
    // length counts its own two bytes: 6 for "JFIF", 5 for "hi!".
    const QByteArray app0 = QByteArray("\xFF\xE0\x00\x06", 4) + QByteArray("JFIF", 4);
    const QByteArray comment = QByteArray("\xFF\xFE\x00\x05", 4) + QByteArray("hi!", 3);
    // The last four bytes look like a comment segment but lie in the image data, where the search
    // must already have ended.
    const QByteArray scan = QByteArray("\xFF\xDA\x00\x02", 4) + QByteArray("\xFF\xFE\x00\x02", 4);
    // Once a file starts as a JPEG, doubt counts as a comment: unreadable segments, or a length of
    // 0x4000 with nothing behind it, give true.
    const struct
    {
        const char* name;
        QByteArray contents;
        bool comment;
    } cases[] = {
        {"no comment", soi + app0 + scan, false},
        {"comment after APP0", soi + app0 + comment + scan, true},
        {"comment-like bytes in the scan", soi + scan, false},
        {"segments that do not read", soi + app0 + QByteArray("garbage"), true},
        {"cut inside a segment", soi + QByteArray("\xFF\xE0\x40\x00", 4), true},
        {"no JPEG", QByteArray("\x89PNG\r\n\x1A\n", 8) + comment, false},
        {"empty", QByteArray(), false},
    };
    for (const auto& testCase : cases) {
        const QString path = folder.filePath(QString::fromLatin1(testCase.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testCase.contents);
        // Closing flushes the buffered bytes before the file is read again by its path.
        file.close();
        EXPECT_EQ(EncodingTags::jpegHasComment(path), testCase.comment) << testCase.name;
    }
    EXPECT_FALSE(EncodingTags::jpegHasComment(folder.filePath(QStringLiteral("missing.jpg"))));
}
