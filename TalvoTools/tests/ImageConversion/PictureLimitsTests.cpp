/*
 * Checks the limits that keep a conversion within memory and within what HEIC and AVIF allow,
 * first as plain arithmetic and then through real runs of the helper. The first test calls
 * PictureLimits directly and asks two things of a result: it must fit the limit, and it must use
 * more than nine tenths of it, so that pictures aren't shrunk without need. The second feeds the
 * helper oversized sources, looks for the warning and reads the output's size back. It ends with
 * the peak memory of the child processes.
 */
#include "TalvoTools/ImageConversion/PictureLimits.h"
#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sys/resource.h>

namespace {

using namespace ImageConversionTestSupport;

// Returns the path so that a call can stand where a source is expected. The check is an EXPECT
// because GoogleTest's fatal ASSERT can't be used in a function that returns a value.
QString writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

// The largest resident size of any child this process waited for, in bytes.
qint64 largestChildResidentSize()
{
    // Linux gives ru_maxrss in kilobytes, hence the factor 1024. The value is a peak over all
    // children that have ended and been waited for, so it never falls and can't be read for one
    // run alone.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

} // namespace

TEST(PictureLimits, SizesScaleIntoTheBudget)
{
    // 4000 × 3000 with 3 bands of 1 byte is 36 million bytes, within the budget. The scale must
    // then be exactly 1.0, which leaves the picture untouched.
    EXPECT_EQ(PictureLimits::budgetScale(4000, 3000, 3, 1), 1.0);
    // From 648 million bytes (9000 × 9000 × 4 × 2) to 40 billion (100000 × 100000 × 4). Bands and
    // bytes per sample vary, so a budget that counted pixels alone would fail.
    const struct {
        qint64 width, height;
        int bands, bytes;
    } large[] = {{100000, 100000, 4, 1}, {20000, 20000, 3, 1}, {9000, 9000, 4, 2}, {50000, 30000, 1, 2}};
    for (const auto& entry : large) {
        const double scale = PictureLimits::budgetScale(entry.width, entry.height, entry.bands, entry.bytes);
        ASSERT_LT(scale, 1.0);
        const QSize fitted = PictureLimits::scaled(entry.width, entry.height, scale);
        // The cast comes before the first multiplication, so the whole product is worked out in 64
        // bits.
        EXPECT_LE(qint64(fitted.width()) * fitted.height() * entry.bands * entry.bytes, PictureLimits::sampleBytesBudget);
        EXPECT_GT(qint64(fitted.width()) * fitted.height() * entry.bands * entry.bytes, PictureLimits::sampleBytesBudget * 9 / 10);
        EXPECT_GE(fitted.width(), 1);
    }

    // HEIC and AVIF: the decoders' side, then the encoders' pixels.
    const struct {
        int width, height;
        QSize fitted;
    } heif[] = {{4000, 3000, {4000, 3000}}, {20000, 40, {16384, 32}}, {40, 20000, {32, 16384}}};
    for (const auto& entry : heif)
        EXPECT_EQ(PictureLimits::heifFitted(entry.width, entry.height), entry.fitted);
    // These break the pixel limit: 48, 400 and 64 million pixels. Only the middle one also passes
    // the side limit, so both rules must hold at once there.
    for (const QSize size : {QSize(8000, 6000), QSize(20000, 20000), QSize(16000, 4000)}) {
        const QSize fitted = PictureLimits::heifFitted(size.width(), size.height());
        EXPECT_LE(qint64(fitted.width()) * fitted.height(), PictureLimits::heifPixels);
        EXPECT_GT(qint64(fitted.width()) * fitted.height(), PictureLimits::heifPixels * 9 / 10);
        EXPECT_LE(std::max(fitted.width(), fitted.height()), PictureLimits::heifSide);
        // Width and height are rounded to whole pixels, so the proportions are compared with a
        // small tolerance and not for equality.
        EXPECT_NEAR(double(fitted.width()) / fitted.height(), double(size.width()) / size.height(), 0.01);
    }
}

// A tiny file that declares a huge picture is drawn within the budget of one
// conversion, and a HEIC or AVIF output is never larger than its decoders
// read; each after a line naming both sizes.
TEST(PictureLimits, HugePicturesAreScaledToFitWithAWarning)
{
    HelperRun run;
    // About a hundred bytes of text that declare ten billion pixels, so the limit must act on the
    // declared size and not on the file's.
    const QString svg = writeText(run.path(QStringLiteral("huge.svg")),
                                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\">"
                                  "<rect width=\"100%\" height=\"100%\" fill=\"red\"/></svg>");
    // Only 800,000 pixels, but one side passes 16384, so the side limit is tested apart from the
    // pixel limit.
    const QString wide = save(coordinatePicture(20000, 40), run.path(QStringLiteral("wide.png")));
    const struct {
        QString source;
        int format;
        QString extension;
        QString warning;
        // Each case judges its own output: the HEIC and AVIF sizes are known exactly, while the
        // drawn SVG only has bounds.
        std::function<bool(int, int)> sizeIsRight;
    } cases[] = {
        {svg, 4, QStringLiteral("jpg"),
         QStringLiteral("Warning: the picture of 100000 × 100000 pixels passes what one conversion holds in memory"),
         [](int width, int height) {
             // Still square, within the budget at 4 bytes a pixel, and wider than 5000, so that a
             // result shrunk far too small also fails.
             return width == height && qint64(width) * height * 4 <= PictureLimits::sampleBytesBudget && width > 5000;
         }},
        {wide, 3, QStringLiteral("heic"),
         QStringLiteral("Warning: HEIC and AVIF are read up to 16384 pixels a side and made up to 25 megapixels; the "
                        "picture of 20000 × 40 pixels is made 16384 × 32 pixels."),
         [](int width, int height) { return width == 16384 && height == 32; }},
        {wide, 0, QStringLiteral("avif"),
         QStringLiteral("Warning: HEIC and AVIF are read up to 16384 pixels a side and made up to 25 megapixels; the "
                        "picture of 20000 × 40 pixels is made 16384 × 32 pixels."),
         [](int width, int height) { return width == 16384 && height == 32; }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.extension.toStdString());
        const QString destination = run.path(QStringLiteral("out.") + entry.extension);
        const TalvoTestSupport::RunResult result = run.convert(entry.source, destination, {{QStringLiteral("Format"), entry.format}});
        ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
        const QStringList lines = result.outputLines();
        // Compares the start of the lines, because the SVG's warning goes on after the text given
        // here.
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) { return line.startsWith(entry.warning); }))
            << result.standardOutput.toStdString();
        // Read back by libvips' own loader (libheif for HEIC and AVIF).
        const QStringList size = vipsHeaderSize(destination).split(QLatin1Char('x'));
        // An unreadable output wouldn't split into two numbers; stopping here keeps the indexes
        // below within range.
        ASSERT_EQ(size.size(), 2) << vipsHeaderSize(destination).toStdString();
        EXPECT_TRUE(entry.sizeIsRight(size[0].toInt(), size[1].toInt())) << vipsHeaderSize(destination).toStdString();
    }
    // No run came near what the whole huge picture would take.
    EXPECT_LT(largestChildResidentSize(), qint64(1200) << 20);
}
