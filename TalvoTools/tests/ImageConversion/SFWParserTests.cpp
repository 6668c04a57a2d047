/*
 * Builds SFW files out of ordinary JPEGs and checks that SFWParser turns them back into JPEGs with
 * the same pixels. standardJPEG() makes the source and sfwFromJPEG() rewrites it with the inverse
 * of the parser's own marker table. The tests then parse the result directly, damage it to provoke
 * each error, or hand it to the helper as a file. The round trip holds only while the source uses
 * the standard Huffman tables, because the SFW form carries none and the parser has to supply
 * them.
 */
#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"

#include "TalvoTools/ImageConversion/Picture.h"
#include "TalvoTools/ImageConversion/SFWParser.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace ImageConversionTestSupport;

// A baseline JPEG with the standard Huffman tables, without metadata.
QByteArray standardJPEG(int width, int height)
{
    // Leaving optimize_coding off makes the encoder use the standard tables. With tables fitted to
    // the picture, the scan could not be decoded once sfwFromJPEG() has removed them.
    const VImage picture = coordinatePicture(width, height);
    void* buffer = nullptr;
    size_t size = 0;
    picture.write_to_buffer(".jpg", &buffer, &size,
                            VImage::option()->set("optimize_coding", false)->set("strip", true)->set("Q", 90));
    // The bytes are copied first, since the buffer comes from libvips and has to be released with
    // g_free.
    QByteArray data(static_cast<const char*>(buffer), qsizetype(size));
    g_free(buffer);
    // libvips writes no JFIF segment when it strips the metadata.
    if (!data.startsWith(QByteArray::fromHex("FFD8FFE0")))
        data.insert(2, QByteArray::fromHex("FFE000104A46494600010100000100010000"));
    return data;
}

// The JPEG as an SFW file: bytes before the start, every marker through the
// inverse table, its Huffman segments removed, an extra segment of the code
// when given, bytes after the end.
QByteArray sfwFromJPEG(const QByteArray& jpeg, std::optional<std::uint8_t> extraCode = std::nullopt)
{
    // Indexed by the JPEG code and giving the SFW code. Zero means that no SFW code is known, and
    // such a marker is later copied unchanged.
    std::array<std::uint8_t, 256> inverse{};
    const SFWParser::MarkerTable table = SFWParser::standardMarkerTable();
    for (int code = 0; code < 256; ++code) {
        if (table[size_t(code)] != 0)
            inverse[table[size_t(code)]] = std::uint8_t(code);
    }
    QByteArray sfw = QByteArray("leading bytes");
    // The SFW start marker, written by hand in place of the JPEG's FFD8. That is why reading
    // begins at position 2.
    sfw += QByteArray::fromHex("FFC8");
    qsizetype position = 2;
    bool first = true;
    for (;;) {
        const std::uint8_t code = std::uint8_t(jpeg.at(position + 1));
        // The length field is big-endian and counts itself but not the marker, so a whole segment
        // is length + 2 bytes: a field of 0010 means 16, and the next marker lies 18 bytes on. The
        // loop trusts its input to be a well-formed JPEG with a scan.
        const qsizetype length = qsizetype(std::uint8_t(jpeg.at(position + 2))) * 256 + std::uint8_t(jpeg.at(position + 3));
        if (code != 0xC4) {
            QByteArray segment = jpeg.mid(position, length + 2);
            segment[1] = char(inverse[code] ? inverse[code] : code);
            // The first segment is kept only if it is the JFIF one, which standardJPEG() provides.
            if (!first || code == 0xE0)
                sfw += segment;
        }
        // The extra segment follows the first one. Its length of 6 covers the field itself and the
        // four letters of "junk".
        if (first && extraCode)
            sfw += QByteArray::fromHex("FF") + char(*extraCode) + QByteArray::fromHex("0006") + QByteArray("junk");
        first = false;
        if (code == 0xDA) {
            // The compressed data has no length of its own, so everything from the end of the scan
            // header to the last end marker is taken as it stands. The end marker is left out and
            // written below as FFC9.
            const qsizetype end = jpeg.lastIndexOf(QByteArray::fromHex("FFD9"));
            sfw += jpeg.mid(position + length + 2, end - position - length - 2);
            break;
        }
        position += length + 2;
    }
    sfw += QByteArray::fromHex("FFC9") + QByteArray("trailing bytes");
    return sfw;
}

} // namespace

// The rebuilt stream: JFIF 1.0 at bytes 6 to 12, one standard table right
// before the scan, an unknown segment turned into a comment, nothing
// before the start or after the end; it decodes at the source's size.
TEST(SFWParserTests, RebuildsADecodableJPEG)
{
    // Has to exist before parse() is called, as the warning is looked up in what it captured.
    const CapturedHelperOutput output;
    const QByteArray jpeg = standardJPEG(97, 61);
    ASSERT_TRUE(jpeg.startsWith(QByteArray::fromHex("FFD8FFE0")));
    const SFWParser parser{QUrl()};
    const QByteArray rebuilt = parser.parse(sfwFromJPEG(jpeg, 0xE1));
    ASSERT_TRUE(rebuilt.startsWith(QByteArray::fromHex("FFD8FFE0")));
    // Offset 6 skips the start marker, the segment's marker and its length, two bytes each.
    EXPECT_EQ(rebuilt.mid(6, 7), QByteArray("JFIF\0\1\0", 7));
    EXPECT_TRUE(rebuilt.endsWith(QByteArray::fromHex("FFD9")));
    // The length 01A2 is 418, and with the two marker bytes the segment takes 420. The scan header
    // must therefore begin at table + 420, and no second table may follow.
    const qsizetype table = rebuilt.indexOf(QByteArray::fromHex("FFC401A2"));
    ASSERT_GT(table, 0);
    EXPECT_EQ(rebuilt.indexOf(QByteArray::fromHex("FFC4"), table + 1), -1);
    EXPECT_EQ(rebuilt.mid(table + 420, 2), QByteArray::fromHex("FFDA"));
    EXPECT_EQ(SFWParser::standardHuffTable().size(), 420);
    // 0xE1 is 225, the number in the warning. The segment keeps its length and content and changes
    // only its marker to FFFE, a JPEG comment.
    EXPECT_TRUE(rebuilt.contains(QByteArray::fromHex("FFFE0006") + QByteArray("junk")));
    EXPECT_TRUE(output.lines().contains(QStringLiteral("Warning: unknown marker 225.")));

    const std::optional<Picture> picture = Picture::fromData(rebuilt);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelSize(), QSize(97, 61));
    // The pixels are the source's, not a grey field.
    const std::optional<Picture> original = Picture::fromData(jpeg);
    ASSERT_TRUE(original);
    // Pixel values are whole numbers, so a largest difference below 1.0 means there is none.
    EXPECT_LT((picture->image() - original->image()).abs().max(), 1.0);
}

// Malformed streams fail with their reasons, never reading past the buffer.
TEST(SFWParserTests, MalformedStreamsFailWithTheirReasons)
{
    const CapturedHelperOutput output;
    const QByteArray sfw = sfwFromJPEG(standardJPEG(16, 16));
    const qsizetype start = sfw.indexOf(QByteArray::fromHex("FFC8FFD0"));
    // The second marker: past the start marker (2), the JFIF marker (2) and the 16 bytes its
    // length counts.
    const qsizetype firstSegment = start + 2 + 2 + 16;
    QByteArray notAMarker = sfw;
    notAMarker[firstSegment] = char(0x12);
    // FFCA opens the scan in the SFW form; the last case expects its index in the message.
    const qsizetype scan = sfw.indexOf(QByteArray::fromHex("FFCA"));
    const struct
    {
        QByteArray data;
        QString reason;
    } cases[] = {
        {QByteArray("no start at all"), QStringLiteral("Cannot find start of JFIF data.")},
        {QByteArray::fromHex("FFC8FFD0"), QStringLiteral("Cannot find start of JFIF data.")},
        {notAMarker, QStringLiteral("Marker must begin with 0xFF - 12 [index: ") + QString::number(firstSegment) + QLatin1Char(']')},
        {sfw.left(firstSegment + 3), QStringLiteral("Marker must begin with 0xFF - end of data")},
        {sfw.left(sfw.indexOf(QByteArray::fromHex("FFC9"))),
         QStringLiteral("No end marker after position ") + QString::number(scan)},
    };
    for (const auto& malformed : cases) {
        SCOPED_TRACE(malformed.reason.toStdString());
        // Returning without an exception fails the case. Only the beginning of the description is
        // compared, so a reason may be followed by more detail.
        try {
            SFWParser(QUrl()).parse(malformed.data);
            ADD_FAILURE();
        } catch (const SFWParser::SFWParserError& error) {
            EXPECT_TRUE(error.errorDescription().startsWith(malformed.reason)) << error.errorDescription().toStdString();
        }
    }
}

// The converter reads an .sfw source through the rebuilt JPEG and leaves
// no temporary file.
TEST(SFWParserTests, SFWSourcesConvert)
{
    const HelperRun run;
    const QString source = run.path(QStringLiteral("scan.sfw"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(sfwFromJPEG(standardJPEG(97, 61)));
    }
    const QString destination = run.path(QStringLiteral("scan.png"));
    const TalvoTestSupport::RunResult result = run.convert(source, destination, {{QStringLiteral("Format"), 7}});
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    EXPECT_EQ(vipsHeaderSize(destination), QStringLiteral("97x61"));
    EXPECT_EQ(run.leftovers(), QStringList());

    const QString truncated = run.path(QStringLiteral("cut.sfw"));
    {
        QFile file(truncated);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("nothing like a picture"));
    }
    // Text without a start marker must end with exit code 1 and the parser's reason in the output,
    // and must leave no destination.
    const TalvoTestSupport::RunResult failed = run.convert(truncated, run.path(QStringLiteral("cut.png")), {{QStringLiteral("Format"), 7}});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.standardOutput.contains(QStringLiteral("Cannot find start of JFIF data.")));
    EXPECT_FALSE(QFileInfo::exists(run.path(QStringLiteral("cut.png"))));
}
