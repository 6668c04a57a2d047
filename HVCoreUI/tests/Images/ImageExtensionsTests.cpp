/*
 * Tests the image operations: fitting into a size, tinting, averaging, greying, tiling, centring,
 * decoding and redrawing. Many cases draw an image that is red on the left and blue on the right,
 * so one pixel tells which part of the source landed there, and a transparent or white one tells
 * that nothing did. The pixels read lie away from the seam between the halves, where scaling may
 * mix the colours. Unusable input has to give an empty optional or, for tiling, a count of 0.
 */
#include "HVCoreUI/Images/ImageExtensions.h"

#include "HVCoreUI/Images/ImageEncoding.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// An image whose left half is red and right half blue.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    // The blue part takes the remainder, so an odd width is covered to the edge: a width of 3
    // gives 1 red column and 2 blue ones.
    painter.fillRect(QRect(width / 2, 0, width - width / 2, height), Qt::blue);
    return image;
}

bool isTransparent(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y).alpha() == 0;
}

} // namespace

TEST(ImageExtensions, SingleRepresentationFitsByTheLimitingSide)
{
    const QImage wide = halves(100, 50);
    // Drawn 40 × 20 at (0, 10) in a 40 × 40 image of one pixel per point.
    const std::optional<QImage> square = HV::Image::withSingleRepresentation(wide, QSizeF(40, 40));
    ASSERT_TRUE(square);
    EXPECT_EQ(square->size(), QSize(40, 40));
    EXPECT_EQ(square->devicePixelRatio(), 1.0);
    // The scale is min(40 / 100, 40 / 50) = 0.4, so the picture fills rows 10 to 29, and rows 5
    // and 34 lie in the empty bands.
    EXPECT_TRUE(isTransparent(*square, 20, 5));
    EXPECT_TRUE(isTransparent(*square, 20, 34));
    EXPECT_TRUE(HV::Testing::isNear(square->pixelColor(5, 20), Qt::red));
    EXPECT_TRUE(HV::Testing::isNear(square->pixelColor(35, 20), Qt::blue));

    // A wider target of the same orientation: scaled by the height, which
    // limits, so the whole picture shows (30 × 10 at (35, 0)), unclipped.
    const std::optional<QImage> band = HV::Image::withSingleRepresentation(halves(300, 100), QSizeF(100, 10));
    ASSERT_TRUE(band);
    EXPECT_EQ(band->size(), QSize(100, 10));
    // The scale is min(100 / 300, 10 / 100) = 0.1, so columns 35 to 64 are filled. Scaling by the
    // width instead would give a height of 33 and cut the picture.
    EXPECT_TRUE(isTransparent(*band, 20, 5));
    EXPECT_TRUE(isTransparent(*band, 80, 5));
    EXPECT_TRUE(HV::Testing::isNear(band->pixelColor(37, 5), Qt::red));
    EXPECT_TRUE(HV::Testing::isNear(band->pixelColor(62, 5), Qt::blue));
    HV::Testing::saveScreenshot(*band, QStringLiteral("SingleRepresentation-band"));

    // Already fitting: the image itself.
    const std::optional<QImage> same = HV::Image::withSingleRepresentation(wide, QSizeF(200, 200));
    ASSERT_TRUE(same);
    // Copies of a QImage that share their data have the same cache key, while a redrawn image gets
    // a new one. This also shows that a small image is not enlarged.
    EXPECT_EQ(same->cacheKey(), wide.cacheKey());

    // NaN compares false with every number, so a plain test for "not above 0" would let it pass.
    // The size 0.5 × 0.5 is positive but less than a pixel, and counts as nothing as well.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const QSizeF& nothing : {QSizeF(0, 0), QSizeF(nan, 5), QSizeF(-1, 20), QSizeF(0.5, 0.5)})
        EXPECT_FALSE(HV::Image::withSingleRepresentation(wide, nothing)) << nothing.width() << " " << nothing.height();
    EXPECT_FALSE(HV::Image::withSingleRepresentation(QImage(), QSizeF(10, 10)));
}

TEST(ImageExtensions, TintAverageAndGrey)
{
    QImage disc(20, 20, QImage::Format_ARGB32_Premultiplied);
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setBrush(QColor(200, 30, 30));
    // Without an outline the square covers exactly the pixels 5 to 14. For the tint and the grey
    // below, (10, 10) is therefore inside it and (1, 1) outside.
    painter.setPen(Qt::NoPen);
    painter.drawRect(5, 5, 10, 10);
    painter.end();

    // The tint replaces the source colour instead of mixing with it, and transparent pixels stay
    // transparent.
    const QImage tinted = HV::Image::applyingTint(disc, QColor(0, 128, 255));
    EXPECT_TRUE(HV::Testing::isNear(tinted.pixelColor(10, 10), QColor(0, 128, 255), 2));
    EXPECT_EQ(tinted.pixelColor(1, 1).alpha(), 0);

    // The halves average to 255 / 2, about 128, in red and in blue. The 2 × 1 image shrinks to 1 ×
    // 0.5 and covers half of the one pixel, so its alpha is about 128 while its red stays 255, as
    // QColor holds colours that are not premultiplied.
    const struct
    {
        const char* label;
        QImage image;
        QColor expected;
    } averages[] = {
        {"empty", QImage(), Qt::transparent},
        {"uniform", [] { QImage image(8, 8, QImage::Format_RGB32); image.fill(QColor(10, 200, 30)); return image; }(), QColor(10, 200, 30)},
        {"two halves", halves(10, 10), QColor(128, 0, 128)},
        // Not square: the empty room beside it in the 1 × 1 box counts.
        {"a 2 × 1 image", [] { QImage image(2, 1, QImage::Format_ARGB32); image.fill(Qt::red); return image; }(), QColor(255, 0, 0, 128)},
    };
    for (const auto& testCase : averages) {
        const QColor average = HV::Image::averageColor(testCase.image);
        EXPECT_TRUE(HV::Testing::isNear(average, testCase.expected, 2))
            << testCase.label << ": " << average.name(QColor::HexArgb).toStdString();
    }

    const std::optional<QImage> grey = HV::Image::blackAndWhiteImage(disc);
    ASSERT_TRUE(grey);
    const QColor middle = grey->pixelColor(10, 10);
    // Equal channels mean grey. The alpha has to survive: opaque in the square, 0 around it.
    EXPECT_EQ(middle.red(), middle.green());
    EXPECT_EQ(middle.green(), middle.blue());
    EXPECT_EQ(middle.alpha(), 255);
    EXPECT_EQ(grey->pixelColor(1, 1).alpha(), 0);
    EXPECT_FALSE(HV::Image::blackAndWhiteImage(QImage()));
}

TEST(ImageExtensions, TilingAndCentredDrawing)
{
    const QImage tile = halves(10, 10);
    QImage canvas(40, 30, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // 2.5 by 1.5 image sizes: two rows of three tiles.
    EXPECT_EQ(HV::Image::tile(painter, tile, QRectF(5, 5, 25, 15)), 6);
    painter.end();
    HV::Testing::saveScreenshot(canvas, QStringLiteral("Tiles"));
    // The third column shows the left (red) half of the image, cut at the
    // rectangle's edge; the second row the top half, cut likewise.
    EXPECT_TRUE(HV::Testing::isNear(canvas.pixelColor(27, 8), Qt::red));
    // The columns start at x 5, 15 and 25, so the second one is blue from 20 to 24. The rectangle
    // ends before x 30 and y 20, which leaves x 31 and, further down, y 21 white.
    EXPECT_TRUE(HV::Testing::isNear(canvas.pixelColor(22, 8), Qt::blue));
    EXPECT_TRUE(HV::Testing::isNear(canvas.pixelColor(31, 8), Qt::white));
    EXPECT_TRUE(HV::Testing::isNear(canvas.pixelColor(8, 18), Qt::red));
    EXPECT_TRUE(HV::Testing::isNear(canvas.pixelColor(12, 21), Qt::white));

    // Only the tiles that can show are drawn, however large the rectangle.
    QImage small(20, 20, QImage::Format_ARGB32_Premultiplied);
    QPainter smallPainter(&small);
    // The grid starts at -1e12, a multiple of the tile size 10, so it lines up with the canvas: 20
    // / 10 tiles each way make 4. Walking the whole rectangle would mean 2e11 tiles per side and
    // would never finish in practice.
    EXPECT_EQ(HV::Image::tile(smallPainter, tile, QRectF(-1e12, -1e12, 2e12, 2e12)), 4);
    // A NaN width gives no usable number of columns, and a null image has a size of 0 to divide
    // by; both must end with nothing drawn.
    EXPECT_EQ(HV::Image::tile(smallPainter, tile, QRectF(0, 0, std::numeric_limits<double>::quiet_NaN(), 5)), 0);
    EXPECT_EQ(HV::Image::tile(smallPainter, QImage(), QRectF(0, 0, 20, 20)), 0);
    smallPainter.end();

    QImage frame(100, 50, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    QPainter framePainter(&frame);
    // The 10 × 10 image is enlarged by min(100 / 10, 50 / 10) = 5 to 50 × 50 and so fills columns
    // 25 to 74, with the seam at 50.
    HV::Image::drawCentered(framePainter, tile, QRectF(0, 0, 100, 50), 1.0);
    framePainter.end();
    EXPECT_TRUE(HV::Testing::isNear(frame.pixelColor(20, 25), Qt::white));
    EXPECT_TRUE(HV::Testing::isNear(frame.pixelColor(30, 25), Qt::red));
    EXPECT_TRUE(HV::Testing::isNear(frame.pixelColor(70, 25), Qt::blue));
    EXPECT_TRUE(HV::Testing::isNear(frame.pixelColor(80, 25), Qt::white));

    // The size is only ever reduced in these cases: 200 × 100 is halved to fit, whereas 50 × 50
    // stays as it is, unlike in drawCentered.
    EXPECT_EQ(HV::Image::proportionallyScaledSize(halves(200, 100), QSizeF(100, 100)), QSizeF(100, 50));
    EXPECT_EQ(HV::Image::proportionallyScaledSize(halves(50, 50), QSizeF(100, 100)), QSizeF(50, 50));
}

TEST(ImageExtensions, DecodingAndRedrawing)
{
    EXPECT_FALSE(HV::Image::fromData(QByteArray("not an image")));
    EXPECT_FALSE(HV::Image::fromData(QByteArray()));
    const std::optional<QByteArray> png = HV::Image::pngRepresentation(halves(6, 4));
    ASSERT_TRUE(png);
    const std::optional<QImage> decoded = HV::Image::fromData(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), QSize(6, 4));

    QImage opaque(3, 2, QImage::Format_RGB888);
    opaque.fill(Qt::green);
    // With true the format depends on the source: no alpha channel gives RGB32, an alpha channel
    // gives ARGB32, even if each pixel is opaque. With false the opaque source becomes
    // premultiplied ARGB too.
    EXPECT_EQ(HV::Image::redrawn(opaque, true)->format(), QImage::Format_RGB32);
    EXPECT_EQ(HV::Image::redrawn(halves(3, 2), true)->format(), QImage::Format_ARGB32);
    EXPECT_EQ(HV::Image::redrawn(opaque, false)->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(HV::Image::redrawn(QImage(), true));

    QImage canvas(20, 20, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // The empty source rectangle stands for the whole image. It is drawn at its own size over
    // pixels 5 to 14, with the seam at x 10, so (16, 16) stays white.
    HV::Image::draw(painter, halves(10, 10), QPointF(5, 5), QRectF(), QPainter::CompositionMode_SourceOver, 1.0);
    painter.end();
    EXPECT_TRUE(HV::Testing::isNear(canvas.pixelColor(7, 7), Qt::red));
    EXPECT_TRUE(HV::Testing::isNear(canvas.pixelColor(13, 13), Qt::blue));
    EXPECT_TRUE(HV::Testing::isNear(canvas.pixelColor(16, 16), Qt::white));
}
