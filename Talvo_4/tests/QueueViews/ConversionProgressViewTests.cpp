#include "Talvo_4/QueueViews/FileView+ConversionProgressView.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Span final
{
    double from = 0;
    double to = 0;
};

} // namespace

// The pieces of the fill in a bar 200 wide and 24 high: the smallest fill
// is 24 wide, the right end rounds once the fill reaches the bar's rounded
// end, and progress outside 0…1 is clamped to it.
TEST(ConversionProgressView, PiecesOfTheFill)
{
    const struct {
        double progress;
        Span middle;
        std::optional<Span> rightEnd;
    } cases[] = {
        {0, {12, 24}, std::nullopt},
        {0.5, {12, 100}, std::nullopt},
        {0.9, {12, 180}, std::nullopt},
        {0.95, {12, 178}, Span{178, 190}},
        {1, {12, 188}, Span{188, 200}},
        {1.7, {12, 188}, Span{188, 200}},
        {-0.5, {12, 24}, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), {12, 24}, std::nullopt},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.progress);
        const auto geometry = FileViewConversionProgressView::geometry(entry.progress, 200, 24);
        EXPECT_DOUBLE_EQ(geometry.leftEnd.left(), 0);
        EXPECT_DOUBLE_EQ(geometry.leftEnd.right(), 12);
        EXPECT_NEAR(geometry.middle.left(), entry.middle.from, 1e-9);
        EXPECT_NEAR(geometry.middle.right(), entry.middle.to, 1e-9);
        ASSERT_EQ(geometry.rightEnd.has_value(), entry.rightEnd.has_value());
        if (entry.rightEnd) {
            EXPECT_NEAR(geometry.rightEnd->left(), entry.rightEnd->from, 1e-9);
            EXPECT_NEAR(geometry.rightEnd->right(), entry.rightEnd->to, 1e-9);
        }
        EXPECT_LE(geometry.filled, 200);
    }
}

// The half circles lie in the rectangle's leftmost h/2, on their sides.
TEST(ConversionProgressView, HalfCircles)
{
    const QRectF left = FileViewConversionProgressView::halfCircle(QRectF(0, 0, 100, 24), true).boundingRect();
    EXPECT_NEAR(left.left(), 0, 0.01);
    EXPECT_NEAR(left.right(), 12, 0.01);
    EXPECT_NEAR(left.height(), 24, 0.01);
    const QRectF right = FileViewConversionProgressView::halfCircle(QRectF(50, 0, 12, 24), false).boundingRect();
    EXPECT_NEAR(right.left(), 50, 0.01);
    EXPECT_NEAR(right.right(), 62, 0.01);
}

// Drawn, the fill covers the share of the bar's width that the progress
// says, in the accent colour at half opacity.
TEST(ConversionProgressView, PaintedFillWidth)
{
    FileViewConversionProgressView view;
    view.resize(200, 24);
    QImage sheet(200, 24 * 4, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    const double progresses[] = {0, 0.4, 0.95, 1};
    for (int index = 0; index < 4; ++index) {
        view.setProgress(progresses[index]);
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QPainter(&sheet).drawImage(0, 24 * index, image);
        // Along the middle line, the painted columns.
        int painted = 0;
        for (int x = 0; x < image.width(); ++x)
            painted += image.pixelColor(x, 12).alpha() > 60 ? 1 : 0;
        const double expected = std::max(progresses[index] * 200, 24.0);
        EXPECT_NEAR(painted, expected, 2) << progresses[index];
        const QColor middle = image.pixelColor(int(expected / 2), 12);
        EXPECT_NEAR(middle.alphaF(), 0.5, 0.05);
    }
    HV::Testing::saveScreenshot(sheet, QStringLiteral("ConversionProgressView-fills"));
}
