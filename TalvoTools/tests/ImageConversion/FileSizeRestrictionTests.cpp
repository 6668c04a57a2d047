/*
 * Runs the helper on noise pictures with a byte limit in the payload, then checks the size of the
 * written file and the lines printed during the search. A test makes its source with noisePicture,
 * builds the payload with limited, converts inside the scratch folder of its HelperRun and counts
 * progress lines with linesMatching, so the exact wording of those lines matters here. The
 * arithmetic test calls Converter and PrintedForms directly and starts no helper.
 */
#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"

#include "TalvoTools/ImageConversion/Converter.h"
#include "TalvoTools/PrintedForms.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace ImageConversionTestSupport;

// Noise that no encoder shrinks much.
QString noisePicture(const QString& path, int width, int height)
{
    VipsImaging::start();
    // With a mean of 128 and a sigma of 60, samples a little over two sigmas out fall outside 0 to
    // 255; the cast to 8 bits below clips them to the ends of the range.
    const VImage noise = VImage::gaussnoise(width, height, VImage::option()->set("sigma", 60.0)->set("mean", 128.0));
    const VImage picture = noise.bandjoin(noise.rot180().flip(VIPS_DIRECTION_HORIZONTAL))
                               .bandjoin(noise.flip(VIPS_DIRECTION_VERTICAL))
                               .cast(VIPS_FORMAT_UCHAR)
                               .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    // libvips picks the file format from the suffix of the path, so the caller's file name decides
    // between a PNG and a JPEG source.
    return save(picture, path);
}

// A true compression flag does not rule out scaling: the PNG run below passes it and is still
// brought under its limit by its dimensions.
QVariantMap limited(int format, qint64 limit, bool compression)
{
    return {{QStringLiteral("Format"), format},
            {QStringLiteral("FileSizeRestriction"), limit},
            {QStringLiteral("FileSizeRestrictionUsesCompression"), compression}};
}

// Counts lines, not matches, and a pattern may match anywhere in a line, so callers anchor theirs
// with ^ and, where the whole line matters, $.
int linesMatching(const QStringList& lines, const QString& pattern)
{
    const QRegularExpression expression(pattern);
    int count = 0;
    for (const QString& line : lines)
        count += expression.match(line).hasMatch() ? 1 : 0;
    return count;
}

// GoogleTest builds a new fixture object for each test, so no test sees the files or leftovers of
// another.
class FileSizeRestrictionTests : public ::testing::Test
{
protected:
    HelperRun m_run;
};

} // namespace

TEST(FileSizeRestrictionArithmetic, FirstScaleAndPrintedNumbers)
{
    // The values fit the square root of limit over size, held between 0.05 and 0.95, as bytes go
    // roughly with area. 1000 / 100000 is 0.01, whose root is 0.1; 1000 / 1000000 has the root
    // 0.032, raised to 0.05; 1000 / 1010 has the root 0.995, lowered to 0.95.
    EXPECT_DOUBLE_EQ(Converter::firstScale(100 * 1000, 1000), 0.1);
    EXPECT_DOUBLE_EQ(Converter::firstScale(1000 * 1000, 1000), 0.05);
    EXPECT_DOUBLE_EQ(Converter::firstScale(1010, 1000), 0.95);
    // Whole numbers keep their ".0", and others take as many digits as are needed to read the same
    // double back, hence the 17 digits of 0.1 + 0.2.
    const struct
    {
        double value;
        const char* text;
    } numbers[] = {{0.47, "0.47"}, {1.0, "1.0"}, {0.5, "0.5"}, {0.05, "0.05"}, {2048.0, "2048.0"}, {-3.0, "-3.0"},
                   {0.1 + 0.2, "0.30000000000000004"}};
    for (const auto& number : numbers)
        EXPECT_EQ(PrintedForms::number(number.value), QLatin1String(number.text));
    EXPECT_EQ(PrintedForms::size(1, 1), QStringLiteral("(1.0, 1.0)"));
}

// A 3000 × 2000 noise picture brought below 200,000 bytes: JPEG by its
// quality, PNG by its size; a limit above the first encoding encodes once.
TEST_F(FileSizeRestrictionTests, SearchesBringTheOutputBelowTheLimit)
{
    const QString source = noisePicture(m_run.path(QStringLiteral("noise.png")), 3000, 2000);

    const QString jpeg = m_run.path(QStringLiteral("limited.jpg"));
    const TalvoTestSupport::RunResult compressed = m_run.convert(source, jpeg, limited(4, 200000, true));
    ASSERT_EQ(compressed.exitCode, 0) << compressed.standardOutput.toStdString();
    EXPECT_LT(QFileInfo(jpeg).size(), 200000);
    // The quality search must leave the dimensions alone.
    EXPECT_EQ(vipsHeaderSize(jpeg), QStringLiteral("3000x2000"));
    EXPECT_GE(linesMatching(compressed.outputLines(),
                            QStringLiteral("^Testing \\[\\d+\\]: compression 0\\.\\d+ - data size \\d+, restriction 200000\\.\\.\\.$")),
              2)
        << compressed.standardOutput.toStdString();
    // From the factor 1.0 the bisection starts at the middle.
    EXPECT_EQ(linesMatching(compressed.outputLines(), QStringLiteral("^Testing \\[1\\]: compression 0\\.5 - ")), 1);

    const QString png = m_run.path(QStringLiteral("limited.png"));
    const TalvoTestSupport::RunResult scaled = m_run.convert(source, png, limited(7, 200000, true));
    ASSERT_EQ(scaled.exitCode, 0) << scaled.standardOutput.toStdString();
    EXPECT_LT(QFileInfo(png).size(), 200000);
    const QStringList size = vipsHeaderSize(png).split(QLatin1Char('x'));
    ASSERT_EQ(size.size(), 2);
    EXPECT_LT(size[0].toInt(), 3000);
    // At three bytes a pixel, 200,000 bytes hold about 66,000 pixels, some 316 × 211 at this
    // shape. A width of 100 or less would mean that the search had shrunk the picture far more
    // than the limit asks.
    EXPECT_GT(size[0].toInt(), 100);
    EXPECT_GE(linesMatching(scaled.outputLines(), QStringLiteral("^Testing \\[\\d+\\]: scale [0-9.]+ - \\([0-9.]+, [0-9.]+\\) "
                                                                 "- data size \\d+, restriction 200000\\.\\.\\.$")),
              2)
        << scaled.standardOutput.toStdString();
    EXPECT_EQ(linesMatching(scaled.outputLines(), QStringLiteral("^Image with original size amounts to \\d+ bytes which "
                                                                 "is more than 200000 \\(±0\\)$")),
              1);

    // The raw samples come to 3000 × 2000 × 3 = 18,000,000 bytes, far below this limit, so no
    // search step is expected. The line about the initial compression belongs to the search by
    // quality and must be absent from the PNG run.
    for (const auto& [format, compression] : {std::pair{4, true}, std::pair{7, false}}) {
        const TalvoTestSupport::RunResult once =
            m_run.convert(source, m_run.path(QStringLiteral("once")), limited(format, 100000000, compression));
        ASSERT_EQ(once.exitCode, 0);
        EXPECT_EQ(linesMatching(once.outputLines(), QStringLiteral("^Testing ")), 0);
        EXPECT_EQ(linesMatching(once.outputLines(), QStringLiteral("^Initial compression is enough to satisfy size "
                                                                   "restriction: \\d+$")),
                  compression ? 1 : 0);
    }
    // Checked last, so that it covers the temporary files of all the conversions above.
    EXPECT_EQ(m_run.leftovers(), QStringList());
}

// Limits no picture meets fail with internalInconsistency and write
// nothing: a one-pixel picture at once, a 3 × 3 one below two pixels, and
// a JPEG whose lowest quality is still too large.
TEST_F(FileSizeRestrictionTests, LimitsThatCannotBeMetFail)
{
    // Each reason is only the beginning of what the helper prints, as the check below looks for it
    // without a closing quote; the 3 × 3 case stops before the part that follows "2px. ".
    const struct
    {
        int side;
        int format;
        bool compression;
        qint64 limit;
        QString reason;
    } cases[] = {
        {1, 7, false, 10, QStringLiteral("The file size restriction is too strict - no fitting size found. (1.0, 1.0) - 10")},
        {3, 7, false, 10, QStringLiteral("The file size restriction is too strict - gotten below 2px. ")},
        {64, 4, true, 100, QStringLiteral("The file size restriction is too strict - no fitting compression found. 0.01 - 100")},
    };
    for (const auto& failing : cases) {
        SCOPED_TRACE(failing.reason.toStdString());
        const QString source = noisePicture(m_run.path(QStringLiteral("small.png")), failing.side, failing.side);
        const QString destination = m_run.path(QStringLiteral("never"));
        const TalvoTestSupport::RunResult result =
            m_run.convert(source, destination, limited(failing.format, failing.limit, failing.compression));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.standardOutput.contains(QStringLiteral("internalInconsistency(reason: \"") + failing.reason))
            << result.standardOutput.toStdString();
        EXPECT_FALSE(QFileInfo::exists(destination));
    }
}

// With metadata copying on, a re-encoding that would pass the limit is not
// written: the searched bytes are.
TEST_F(FileSizeRestrictionTests, MetadataNeverUndoesTheSearch)
{
    const QString source = noisePicture(m_run.path(QStringLiteral("noise.jpg")), 600, 400);
    QProcess tagging;
    // The long description makes the metadata alone weigh some 60,000 bytes against a limit of
    // 150,000. A searched picture of 100,000 bytes fits by itself but would reach about 160,000
    // with the description added.
    tagging.start(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                               QStringLiteral("-XMP-dc:Description=") + QString(60000, QLatin1Char('c')),
                                               QStringLiteral("-Make=Talvo Camera"), source});
    tagging.waitForFinished(60000);
    // The tags are written into the source in place, so exiftool must have finished and succeeded
    // before the helper reads it.
    ASSERT_EQ(tagging.exitCode(), 0);
    QVariantMap payload = limited(7, 150000, false);
    payload.insert(QStringLiteral("CopyMetadata"), true);
    const QString destination = m_run.path(QStringLiteral("out.png"));
    const TalvoTestSupport::RunResult result = m_run.convert(source, destination, payload);
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    EXPECT_LT(QFileInfo(destination).size(), 150000);
    // The size check alone would also pass if the metadata had happened to fit; this line shows
    // that the output with metadata was made, measured and turned down.
    EXPECT_EQ(linesMatching(result.outputLines(), QStringLiteral("^The output with metadata amounts to \\d+ bytes, more "
                                                                 "than the file size restriction 150000 allows; writing "
                                                                 "it without metadata\\.$")),
              1)
        << result.standardOutput.toStdString();
}
