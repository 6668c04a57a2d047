/*
 * Pins the arithmetic behind cropping with fixed inputs and expected results, without showing a
 * widget. Crop rectangles are in picture pixels. Handle drags and typed values are held to the
 * same two limits: the result stays inside the picture and keeps at least 30 on a side. Ratio
 * reshaping, ruler and time ticks, the text form of saved crops and letterbox detection follow,
 * the last on frames painted in memory. The larger tests loop over tables and print the failing
 * row's name or input. The tests share no state, so they can run in any order.
 */
#include "Talvo_4/FileTools/CropAspectRatio.h"
#include "Talvo_4/FileTools/CropCorner.h"
#include "Talvo_4/FileTools/CropDetector.h"
#include "Talvo_4/FileTools/CropFieldChecks.h"
#include "Talvo_4/FileTools/CropImageView.h"
#include "Talvo_4/FileTools/CropTimeSlider.h"
#include "Talvo_4/FileTools/SavedCrops.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

// GoogleTest finds this printer by argument-dependent lookup. QRectF lives in the global
// namespace, so the function has to stay there too; inside the unnamed namespace below it would
// not be found and failures would print raw bytes.
inline void PrintTo(const QRectF& rect, std::ostream* stream)
{
    *stream << '(' << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ')';
}

namespace {

using Kind = CropCorner::Kind;

// Compares with an absolute tolerance because ratios such as 16.0 / 9 have no exact binary form,
// so a derived height may miss 972 by a rounding error. A NaN in any component makes the
// comparison false, so it fails the test.
bool near(const QRectF& left, const QRectF& right)
{
    const auto close = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
    return close(left.x(), right.x()) && close(left.y(), right.y()) && close(left.width(), right.width())
           && close(left.height(), right.height());
}

// One drag: the handle moves by the whole translation, measured from the rectangle at the start of
// the drag. An empty ratio means freeform.
struct DragCase
{
    const char* name;
    Kind handle;
    QSizeF translation;
    QRectF from;
    QSizeF picture;
    std::optional<double> ratio;
    QRectF expected;
};

TEST(CropCornerTest, handleDragsFollowTheirEdgesInsideThePicture)
{
    const QSizeF fullHD(1920, 1080);
    // In the first row the width becomes 1920 - 192 = 1728, the height 1728 * 9 / 16 = 972, and y
    // is (1080 - 972) / 2 = 54. With a ratio, a side that hits the picture pulls the other back:
    // "top left at 2 limited by the top" would be 300 by 150, but its bottom edge lies at 110, so
    // it ends 110 high and 220 wide, with x at 300 - 220 = 80. The opposite corner stays put
    // there, at (300, 110).
    const DragCase cases[] = {
        {"right at 16:9 keeps the ratio about the centre", Kind::right, {-192, 0}, {0, 0, 1920, 1080}, fullHD, 16.0 / 9,
         {0, 54, 1728, 972}},
        {"top past the bottom leaves 30", Kind::top, {0, 500}, {100, 100, 200, 100}, fullHD, {}, {100, 170, 200, 30}},
        {"right beyond the picture stops at its edge", Kind::right, {500, 0}, {1800, 0, 100, 100}, fullHD, {},
         {1800, 0, 120, 100}},
        {"left moved vertically changes nothing", Kind::left, {0, 80}, {100, 100, 200, 100}, fullHD, {},
         {100, 100, 200, 100}},
        {"bottom at 2 too wide fills the width", Kind::bottom, {0, 200}, {0, 0, 1000, 400}, {1000, 1000}, 2.0,
         {0, 0, 1000, 500}},
        {"top at 2 too wide keeps the bottom", Kind::top, {0, -200}, {0, 500, 1000, 400}, {1000, 1000}, 2.0,
         {0, 400, 1000, 500}},
        {"bottom right without ratio", Kind::bottomRight, {50, 20}, {100, 100, 200, 100}, fullHD, {},
         {100, 100, 250, 120}},
        {"bottom right stops at the right edge", Kind::bottomRight, {200, 0}, {1800, 100, 100, 100}, fullHD, {},
         {1800, 100, 120, 100}},
        {"top left keeps 30 wide", Kind::topLeft, {190, 0}, {100, 100, 200, 100}, fullHD, {}, {270, 100, 30, 100}},
        {"top left stops at both edges", Kind::topLeft, {-80, -60}, {50, 40, 200, 100}, fullHD, {}, {0, 0, 250, 140}},
        {"bottom left at 2 limited by the bottom", Kind::bottomLeft, {-100, 0}, {100, 100, 200, 100}, {1920, 200}, 2.0,
         {100, 100, 200, 100}},
        {"top left at 2 limited by the top", Kind::topLeft, {-100, 0}, {100, 10, 200, 100}, fullHD, 2.0,
         {80, 0, 220, 110}},
        {"top right at 2 limited by the top", Kind::topRight, {100, 0}, {100, 10, 200, 100}, fullHD, 2.0,
         {100, 0, 220, 110}},
        {"bottom right at 1, the height leads", Kind::bottomRight, {10, 40}, {100, 100, 200, 100}, fullHD, 1.0,
         {100, 100, 140, 140}},
        {"bottom right at 1 shrinking, the height leads", Kind::bottomRight, {-50, -10}, {100, 100, 200, 100}, fullHD,
         1.0, {100, 100, 90, 90}},
    };
    for (const DragCase& test : cases) {
        const QRectF result = CropCorner(test.handle).crop(test.translation, test.from, test.picture, test.ratio);
        EXPECT_TRUE(near(result, test.expected)) << test.name << ": " << testing::PrintToString(result);
    }
}

// Moving never trades size for position. A shift of -500 would put x at -400 and stops at 0; a
// shift of 5000 stops at 1920 - 200 = 1720 and 1080 - 100 = 980.
TEST(CropCornerTest, movingKeepsTheRectangleAndItsSizeInside)
{
    const QSizeF picture(1920, 1080);
    EXPECT_EQ(CropCorner::moved({100, 100, 200, 100}, {20, 0}, picture), QRectF(120, 100, 200, 100));
    EXPECT_EQ(CropCorner::moved({100, 100, 200, 100}, {-500, 0}, picture), QRectF(0, 100, 200, 100));
    EXPECT_EQ(CropCorner::moved({100, 100, 200, 100}, {5000, 5000}, picture), QRectF(1720, 980, 200, 100));
}

TEST(CropCornerTest, handlesHaveTheirPlaceShapeAndResizeCursor)
{
    // The order of the list is part of what is checked: the four corners and four edges start with
    // the top left and end with the right.
    const QList<CropCorner> corners = CropCorner::allCases();
    ASSERT_EQ(corners.size(), 8);
    EXPECT_EQ(corners.first().kind(), Kind::topLeft);
    EXPECT_EQ(corners.last().kind(), Kind::right);
    // A handle's place is given in fractions of the rectangle, so (0.5, 1) is the middle of the
    // bottom edge whatever the size of the crop.
    EXPECT_EQ(CropCorner(Kind::bottom).point(), QPointF(0.5, 1));
    EXPECT_EQ(CropCorner(Kind::left).handleSize(), QSizeF(6, 12));
    EXPECT_TRUE(CropCorner(Kind::topRight).isRound());
    // Qt's SizeFDiagCursor runs from top left to bottom right and SizeBDiagCursor the other way,
    // so the two top corners need different shapes.
    EXPECT_EQ(CropCorner(Kind::topLeft).cursor(), Qt::SizeFDiagCursor);
    EXPECT_EQ(CropCorner(Kind::bottomLeft).cursor(), Qt::SizeBDiagCursor);
    EXPECT_EQ(CropCorner(Kind::top).cursor(), Qt::SizeVerCursor);
    EXPECT_EQ(CropCorner(Kind::right).cursor(), Qt::SizeHorCursor);
}

TEST(CropImageViewTest, rulerStepsAndDimmingBands)
{
    // The arguments are a length in pixels and the points it is drawn over. At 1920 over 960 a
    // step of 100 pixels takes 50 points on screen.
    EXPECT_EQ(CropImageView::tickDistance(1920, 960), 100);
    EXPECT_EQ(CropImageView::tickDistance(1080, 540), 100);
    // A picture shorter than one step still gets a step: 50 is already past the length of 40.
    // Below, at 12 pixels per point, 100 still lies within 120 and 150 is the first multiple of 50
    // past it.
    EXPECT_EQ(CropImageView::tickDistance(40, 20), 50);
    EXPECT_EQ(CropImageView::tickDistance(120, 10), 150); // past the length
    EXPECT_TRUE(CropImageView::maskBands({0, 0, 960, 540}, {960, 540}).isEmpty());
    // The rectangle touches the left edge, so there is no band on that side. The upper and lower
    // bands take the full width and the right one only the rectangle's height, 100 to 300. The
    // bands therefore do not overlap, and a translucent fill darkens no area twice.
    const QList<QRectF> bands = CropImageView::maskBands({0, 100, 500, 200}, {960, 540});
    ASSERT_EQ(bands.size(), 3);
    EXPECT_EQ(bands[0], QRectF(0, 0, 960, 100));
    EXPECT_EQ(bands[1], QRectF(0, 300, 960, 240));
    EXPECT_EQ(bands[2], QRectF(500, 100, 460, 200));
}

TEST(CropAspectRatioTest, casesReductionsAndMatching)
{
    // Positions count here as well as labels: the ratio picker's test chooses its rows by index,
    // so a case inserted in the middle shifts the numbers in both places.
    const QList<CropAspectRatio> cases = CropAspectRatio::allCases();
    ASSERT_EQ(cases.size(), 9);
    EXPECT_EQ(cases[6].label(), QStringLiteral("16:9"));
    EXPECT_EQ(cases[7].label(), QStringLiteral("22:5 (debug)"));
    EXPECT_EQ(cases[1].label(), QStringLiteral("Keep Original Ratio"));
    EXPECT_FALSE(CropAspectRatio::fromRawValue(QStringLiteral("9")));

    EXPECT_EQ(CropAspectRatio::reduced({640, 360}), QSize(16, 9));
    EXPECT_EQ(CropAspectRatio::reduced({96, 40}), QSize(12, 5));
    // Divided by 2 to 250 by 249, which have no common factor left.
    EXPECT_EQ(CropAspectRatio::reduced({500, 498}), QSize(250, 249));
    // The common factor 17 stays in: the result is the size itself and not 2 by 1, so a plain
    // division by the greatest common divisor would fail here.
    EXPECT_EQ(CropAspectRatio::reduced({34, 17}), QSize(34, 17));
    // Nothing to reduce, and no endless division of zero.
    EXPECT_EQ(CropAspectRatio::reduced({0, 0}), QSize(0, 0));
    EXPECT_EQ(CropAspectRatio::reduced({0, 360}), QSize(0, 360));

    EXPECT_EQ(CropAspectRatio::matching(std::nullopt).type(), CropAspectRatio::Type::freeform);
    EXPECT_EQ(CropAspectRatio::matching(0.8).type(), CropAspectRatio::Type::fourFive);
    EXPECT_EQ(CropAspectRatio::matching(16.0 / 9).type(), CropAspectRatio::Type::sixteenNine);
    // 1.5 belongs to none of the named ratios and falls back to custom, whereas no ratio at all is
    // freeform.
    EXPECT_EQ(CropAspectRatio::matching(1.5).type(), CropAspectRatio::Type::custom);
}

TEST(CropAspectRatioTest, reshapingFollowsTheWidthInsideThePictureHeight)
{
    // The width of 300 is kept and the height becomes 300 / (4 / 3) = 225. From y = 200 that would
    // reach 425, so y moves up to 360 - 225 = 135.
    EXPECT_EQ(CropAspectRatio::reshaped({100, 200, 300, 100}, 4.0 / 3, 360), QRectF(100, 135, 300, 225));
    // Here 300 / (2 / 3) = 450 is higher than the picture. The height is held at 360, and only
    // then does the width give way, to 360 * 2 / 3 = 240.
    EXPECT_EQ(CropAspectRatio::reshaped({100, 200, 300, 100}, 2.0 / 3, 360), QRectF(100, 0, 240, 360));
    EXPECT_EQ(CropAspectRatio::reshaped({0, 0, 640, 360}, 1.0, 360), QRectF(0, 0, 360, 360));
    EXPECT_EQ(CropAspectRatio::reshaped({0, 0, 640, 360}, 16.0 / 9, 360), QRectF(0, 0, 640, 360));
    EXPECT_TRUE(near(CropAspectRatio::reshaped({0, 0, 96, 40}, 96.0 / 40, 40), QRectF(0, 0, 96, 40)));
}

TEST(CropFieldChecksTest, entriesKeepTheRectangleInsideAndTheRatio)
{
    const QSizeF picture(640, 360);
    struct Case
    {
        const char* name;
        // The four checks share one signature, so a table row can name its check as a plain
        // function pointer.
        QRectF (*check)(double, const QRectF&, std::optional<double>, const QSizeF&);
        double value;
        QRectF crop;
        std::optional<double> ratio;
        QRectF expected;
    };
    // A new X or Y first narrows a freeform rectangle: X 500 leaves 640 - 500 = 140. If less than
    // 30 would remain, as with X 620, or a ratio forbids narrowing, the rectangle keeps its size
    // and moves to 640 - 200 = 440. "Height 300 at 1" is cut to 360 - 100 = 260 below y = 100; the
    // width follows to 260, and x goes back to 640 - 260 = 380.
    const Case cases[] = {
        {"X 500 narrows a freeform rectangle", &CropFieldChecks::x, 500, {0, 0, 200, 100}, {}, {500, 0, 140, 100}},
        {"X 620 moves it to the edge", &CropFieldChecks::x, 620, {0, 0, 200, 100}, {}, {440, 0, 200, 100}},
        {"X -5 is 0", &CropFieldChecks::x, -5, {0, 0, 200, 100}, {}, {0, 0, 200, 100}},
        {"X 600 with a ratio moves it", &CropFieldChecks::x, 600, {0, 0, 200, 100}, 2.0, {440, 0, 200, 100}},
        {"Y 300 narrows", &CropFieldChecks::y, 300, {0, 0, 200, 100}, {}, {0, 300, 200, 60}},
        {"Width 800 at 16:9 fills the picture", &CropFieldChecks::width, 800, {0, 0, 320, 180}, 16.0 / 9,
         {0, 0, 640, 360}},
        {"Width 300 at 1 moves up", &CropFieldChecks::width, 300, {100, 100, 100, 100}, 1.0, {100, 60, 300, 300}},
        {"Width 500 at 1 fills the height", &CropFieldChecks::width, 500, {100, 100, 100, 100}, 1.0,
         {100, 0, 360, 360}},
        {"Height 300 at 1 moves left", &CropFieldChecks::height, 300, {500, 100, 100, 100}, 1.0, {380, 100, 260, 260}},
        {"Width 0 stays 30", &CropFieldChecks::width, 0, {0, 0, 200, 100}, {}, {0, 0, 30, 100}},
        {"Height -40 stays 30", &CropFieldChecks::height, -40, {0, 0, 200, 100}, {}, {0, 0, 200, 30}},
    };
    for (const Case& test : cases) {
        const QRectF result = test.check(test.value, test.crop, test.ratio, picture);
        EXPECT_TRUE(near(result, test.expected)) << test.name << ": " << testing::PrintToString(result);
    }
}

TEST(CropFieldChecksTest, storedRectanglesAreInsideAndAtLeast30)
{
    const QSizeF picture(640, 360);
    EXPECT_EQ(CropFieldChecks::bounded({-10, -10, 700, 400}, picture), QRectF(0, 0, 640, 360));
    // The size is raised to 30 by 30 first and the position corrected afterwards, to 640 - 30 =
    // 610 and 360 - 30 = 330. In the other order the enlarged rectangle would stick out of the
    // picture.
    EXPECT_EQ(CropFieldChecks::bounded({630, 350, 4, 2}, picture), QRectF(610, 330, 30, 30));
    // The picture wins over the minimum of 30: on 20 by 20 the crop is the whole picture, and on a
    // picture without size it is empty.
    EXPECT_EQ(CropFieldChecks::bounded({10, 10, 100, 100}, {20, 20}), QRectF(0, 0, 20, 20));
    EXPECT_EQ(CropFieldChecks::bounded({10, 10, 100, 100}, {0, 0}), QRectF(0, 0, 0, 0));
    // NaN fails every ordered comparison and can slip through a simple range check. The bad
    // coordinate becomes 0 while the others are kept.
    EXPECT_EQ(CropFieldChecks::bounded({std::nan(""), 0, 100, 100}, picture), QRectF(0, 0, 100, 100));
}

// A rectangle made on another picture keeps the part of it that lies inside;
// one with too little inside is moved in whole.
TEST(CropFieldChecksTest, rectanglesFromElsewhereAreHeldToThePicture)
{
    struct Case
    {
        const char* name;
        QRectF crop;
        QRectF expected;
    };
    // "Too little" means under 30. The larger frame's crop is cut to 640 wide and 360 - 92 = 268
    // high, but the sliver keeps only 640 - 630 = 10 and is moved whole to x = 640 - 100 = 540. A
    // negative size is turned round first: from (640, 360) by (-100, -60) is the rectangle at
    // (540, 300).
    const QList<Case> cases{
        {"a crop of a larger frame", {0, 92, 1280, 536}, {0, 92, 640, 268}},
        {"over the top left corner", {-10, -20, 100, 100}, {0, 0, 90, 80}},
        {"inside", {10, 20, 300, 200}, {10, 20, 300, 200}},
        {"wholly outside", {700, 400, 100, 100}, {540, 260, 100, 100}},
        {"a sliver inside", {630, 0, 100, 100}, {540, 0, 100, 100}},
        {"drawn backwards", {640, 360, -100, -60}, {540, 300, 100, 60}},
        {"not a number", {std::nan(""), 0, 100, 100}, {0, 0, 100, 100}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(CropFieldChecks::clamped(test.crop, {640, 360}), test.expected) << test.name;
}

TEST(CropTimeSliderTest, tickStridesFollowDurationAndWidth)
{
    // With 400 points for 59 seconds, 8 seconds take about 54 points. The calls at width 100000
    // leave ample room, so their strides depend on the duration alone.
    EXPECT_EQ(CropTimeSlider::stride(59, 400), 8);
    EXPECT_EQ(CropTimeSlider::stride(60, 1000), 10);
    EXPECT_EQ(CropTimeSlider::stride(600, 100000), 90);
    EXPECT_EQ(CropTimeSlider::stride(1800, 100000), 120);
    EXPECT_EQ(CropTimeSlider::stride(3600, 100000), 300);
    // Without width the stride stops at the duration itself, which leaves a single tick, at 0.
    EXPECT_EQ(CropTimeSlider::stride(59, 0), 59);

    const QList<CropTimeSlider::Tick> ticks = CropTimeSlider::ticks(59, 400);
    ASSERT_EQ(ticks.size(), 8);
    EXPECT_EQ(ticks.last().value, 56);
    EXPECT_EQ(ticks.last().label, QStringLiteral("00:56"));
    const QList<CropTimeSlider::Tick> minute = CropTimeSlider::ticks(60, 1000);
    // The ticks run from 0 to 50; the end at 60 gets none.
    ASSERT_EQ(minute.size(), 6);
    EXPECT_EQ(minute.last().value, 50);
    EXPECT_EQ(CropTimeSlider::ticks(59, -3).size(), 1);
    // No time axis, no ticks (and no endless doubling).
    for (const double duration : {0.0, -5.0, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_TRUE(CropTimeSlider::ticks(duration, 400).isEmpty()) << duration;
    EXPECT_EQ(CropTimeSlider::timeText(3725), QStringLiteral("01:02:05"));
    // The fraction of a second is cut off, not rounded, and the hours appear only when there are
    // some.
    EXPECT_EQ(CropTimeSlider::timeText(75.9), QStringLiteral("01:15"));
}

TEST(SavedCropsTest, textsAndTitles)
{
    EXPECT_EQ(SavedCrops::text({10, 20, 1280, 720}), QStringLiteral("{{10, 20}, {1280, 720}}"));
    EXPECT_EQ(SavedCrops::text({0.5, 20, 1280.25, 720}), QStringLiteral("{{0.5, 20}, {1280.25, 720}}"));
    // Titles drop the fractions, so 10.7 reads as 10. Two different rectangles can therefore have
    // the same title; only the text form tells them apart.
    EXPECT_EQ(SavedCrops::title({10.7, 20.2, 1280.9, 720}), QStringLiteral("1280x720 @ (10, 20)"));
    EXPECT_EQ(SavedCrops::title({0, 0, 640, 360}), QStringLiteral("640x360 @ (0, 0)"));

    // Loose spacing, signs, exponents and a missing leading zero are accepted. Missing numbers or
    // braces are not, nor are values that are not finite: 1e999 overflows a double.
    const struct
    {
        const char* text;
        std::optional<QRectF> expected;
    } cases[] = {
        {"{{10, 20}, {1280, 720}}", QRectF(10, 20, 1280, 720)},
        {"{{10.5,20},{1280.25, 7.2e2}}", QRectF(10.5, 20, 1280.25, 720)},
        {" { {-3, 0}, {.5, 1} } ", QRectF(-3, 0, 0.5, 1)},
        {"{{10, 20}, {1280}}", std::nullopt},
        {"10 20 1280 720", std::nullopt},
        {"", std::nullopt},
        {"{{nan, 0}, {1, 1}}", std::nullopt},
        {"{{1e999, 0}, {1, 1}}", std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(SavedCrops::fromText(QString::fromLatin1(test.text)), test.expected) << test.text;
    // Thirds have no finite decimal form, so the text must carry enough digits to read back as an
    // equal rectangle.
    const QRectF fractional(1.0 / 3, 2.0 / 3, 100.1, 0.1);
    EXPECT_EQ(SavedCrops::fromText(SavedCrops::text(fractional)), fractional);
}

// A frame of `size`, black, with a grey picture (`grey` in each component)
// over `content`.
QImage frame(QSize size, QRect content, int grey = 128)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    // The temporary painter ends with this statement and lets go of the image before it is
    // returned. An empty content paints nothing, which is how the tests below get a black frame.
    QPainter(&image).fillRect(content, QColor(grey, grey, grey));
    return image;
}

TEST(CropDetectorTest, samplingFollowsTheDuration)
{
    // At 1200 seconds there is a sample every 60 seconds, 20 in all; just above, the step is 300.
    // The end itself is not sampled, and a duration that is zero or not finite still gives the one
    // sample at 0.
    const struct
    {
        double duration;
        QList<int> times;
    } cases[] = {
        {1200, {0, 60, 120, 180, 240, 300, 360, 420, 480, 540, 600, 660, 720, 780, 840, 900, 960, 1020, 1080, 1140}},
        {1200.5, {0, 300, 600, 900}},
        {25, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}},
        {1.5, {0}},
        {1, {0}},
        {0, {0}},
        {std::numeric_limits<double>::infinity(), {0}},
        {std::nan(""), {0}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CropDetector::sampling(test.duration).times(), test.times) << test.duration;
    EXPECT_EQ(CropDetector::sampling(36000).times().size(), 120);
}

TEST(CropDetectorTest, framesAreMeasuredAlongTheirCentreLines)
{
    // The picture covers rows 100 to 1019, which leaves 1080 - 1020 = 60 below. Left and right are
    // read along the centre row, which lies in the picture from its first column.
    const CropDetector::Padding bars = CropDetector::padding(frame({1920, 1080}, {0, 100, 1920, 920}));
    EXPECT_EQ(bars.top, 100);
    EXPECT_EQ(bars.bottom, 60);
    EXPECT_EQ(bars.left, 0);
    EXPECT_EQ(bars.right, 0);
    // 12 of 255 in each component is black, 13 is not.
    EXPECT_EQ(CropDetector::padding(frame({200, 100}, {0, 0, 200, 100}, 12)).left, 200);
    EXPECT_EQ(CropDetector::padding(frame({200, 100}, {0, 0, 200, 100}, 13)).left, 0);
    // 1079 rows: the centre row is 539.
    EXPECT_EQ(CropDetector::padding(frame({100, 1079}, {10, 539, 80, 1})).left, 10);
    // An image without pixels is reported as unset, which differs from a measured padding of 0:
    // zero would claim that the picture reaches the edges.
    EXPECT_TRUE(CropDetector::padding(QImage()).isUnset());
}

TEST(CropDetectorTest, paddingsCombineIntoACropInsideTheFrame)
{
    const Resolution fullHD(1920, 1080);
    const auto measured = [](QSize size, QRect content) { return CropDetector::padding(frame(size, content)); };
    const CropDetector::Padding letterbox = measured({1920, 1080}, {0, 140, 1920, 800});
    // A black frame measures bars as long as the frame itself. Since the smallest bar of each side
    // wins, it drops out as soon as another frame shows a picture.
    const CropDetector::Padding black = measured({1920, 1080}, {});
    // The half-size frame has a bar of 70 in 540 rows, which becomes 140 in 1080. The combining
    // call receives only paddings and the target resolution, so a padding has to carry the size of
    // its own frame. When all frames are black, top and bottom together exceed the height, and the
    // whole frame is used.
    const struct
    {
        const char* name;
        QList<CropDetector::Padding> paddings;
        Resolution resolution;
        Crop expected;
    } cases[] = {
        {"bars above and below", {letterbox}, fullHD, {0, 140, 1920, 800}},
        {"a black first frame changes nothing", {black, letterbox}, fullHD, {0, 140, 1920, 800}},
        {"the smallest bar of each side wins",
         {letterbox, measured({1920, 1080}, {100, 200, 1700, 600})}, fullHD, {0, 140, 1920, 800}},
        {"nothing measured is the whole frame", {CropDetector::Padding(), CropDetector::Padding()}, fullHD,
         {0, 0, 1920, 1080}},
        {"no frames at all", {}, fullHD, {0, 0, 1920, 1080}},
        {"only black frames: bars that cross", {black, black}, fullHD, {0, 0, 1920, 1080}},
        {"a frame at half size is scaled per axis", {measured({960, 540}, {0, 70, 960, 400})}, fullHD,
         {0, 140, 1920, 800}},
        {"a rotated frame", {measured({1080, 1920}, {0, 0, 1080, 1920})}, fullHD, {0, 0, 1920, 1080}},
        {"a thin picture stays 30 high", {measured({1920, 1080}, {0, 535, 1920, 10})}, fullHD, {0, 535, 1920, 30}},
    };
    for (const auto& test : cases) {
        const Crop crop = CropDetector::crop(test.paddings, test.resolution);
        EXPECT_EQ(crop, test.expected) << test.name << ": " << crop.x << ", " << crop.y << ", " << crop.width << ", "
                                       << crop.height;
    }
}

} // namespace
