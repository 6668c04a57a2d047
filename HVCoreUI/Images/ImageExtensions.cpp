/*
 * Decodes, reduces, recolours, averages and draws QImage pictures. Sizes are worked out in
 * device-independent units through sizeOf, while pixel loops and the source rectangles given to
 * QPainter count pixels, so the pixel ratio is applied where the two meet. Functions that produce
 * an image leave their argument unchanged; those given a painter save and restore its state around
 * their drawing. Nothing is kept between calls, so their order does not matter.
 */
#include "HVCoreUI/Images/ImageExtensions.h"

#include "HVCoreUI/Geometry/Geometry.h"
#include "HVCoreUI/Geometry/WholeNumbers.h"

#include <algorithm>
#include <cmath>

namespace HV::Image {

namespace {

QSizeF sizeOf(const QImage& image)
{
    return image.deviceIndependentSize();
}

bool isUsableSize(const QSizeF& size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() >= 0 && size.height() >= 0;
}

} // namespace

std::optional<QImage> fromData(const QByteArray& data)
{
    QImage image;
    if (data.isEmpty() || !image.loadFromData(data))
        return std::nullopt;
    return image;
}

std::optional<QImage> withSingleRepresentation(const QImage& image, const QSizeF& size)
{
    if (!isUsableSize(size) || Geometry::isZero(size) || image.isNull())
        return std::nullopt;
    const QSizeF own = sizeOf(image);
    // Tested before any pixels are counted, so a small image comes back as it is, pixel ratio
    // included, and is not enlarged.
    if (own.width() <= size.width() && own.height() <= size.height())
        return image;
    // Fractions are dropped, 10.7 giving 10 pixels, and a side below 1 leaves nothing to draw on.
    const int pixelWidth = truncatedToInteger<int>(size.width());
    const int pixelHeight = truncatedToInteger<int>(size.height());
    if (pixelWidth < 1 || pixelHeight < 1)
        return std::nullopt;
    QImage reduced(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    if (reduced.isNull())
        return std::nullopt;
    // A new QImage holds undefined bits, which would otherwise show in the room beside the
    // picture.
    reduced.fill(Qt::transparent);
    const QSizeF drawn = Geometry::fitting(own, size, true);
    // Half the spare room goes on each side: a 200 × 100 image put into 100 × 100 is drawn as 100
    // × 50 at (0, 25).
    const QRectF target((size.width() - drawn.width()) * 0.5, (size.height() - drawn.height()) * 0.5, drawn.width(),
                        drawn.height());
    QPainter painter(&reduced);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, image);
    painter.end();
    return reduced;
}

QImage applyingTint(const QImage& image, const QColor& color)
{
    if (image.isNull())
        return image;
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    // A translucent colour mixes with the image's own colours instead of replacing them, weighted
    // by the alpha of the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(QRectF(QPointF(0, 0), sizeOf(tinted)), color);
    painter.end();
    return tinted;
}

QColor averageColor(const QImage& image)
{
    const QSizeF own = sizeOf(image);
    if (image.isNull() || (own.width() == 0 && own.height() == 0))
        return Qt::transparent;
    // The mean of every pixel, premultiplied, then scaled by the share of
    // the 1 × 1 box that the fitted image covers.
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA64_Premultiplied);
    double sums[4] = {0, 0, 0, 0};
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgba64*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            sums[0] += line[x].red();
            sums[1] += line[x].green();
            sums[2] += line[x].blue();
            sums[3] += line[x].alpha();
        }
    }
    // 65535 is the full value of a 16-bit channel, so sum / count is a mean from 0 to 1.
    // Multiplying as doubles keeps a large image from overflowing an int.
    const double count = double(pixels.width()) * double(pixels.height()) * 65535.0;
    const QSizeF unit(1, 1);
    const QSizeF covered = (own.width() <= 1 && own.height() <= 1) ? unit : Geometry::fitting(own, unit, true);
    // A 200 × 100 image fits the unit box as 1 × 0.5, coverage 0.5, so an opaque red one averages
    // to red with alpha 0.5.
    const double coverage = std::clamp(covered.width() * covered.height(), 0.0, 1.0);
    const double alpha = sums[3] / count * coverage;
    // Returns before the division by alpha below, and treats NaN as transparent too.
    if (!(alpha > 0))
        return Qt::transparent;
    // Dividing by alpha undoes the premultiplication, as QColor expects plain components; the
    // clamp removes rounding overshoot.
    const auto component = [&](double sum) { return float(std::clamp(sum / count * coverage / alpha, 0.0, 1.0)); };
    return QColor::fromRgbF(component(sums[0]), component(sums[1]), component(sums[2]), float(alpha));
}

std::optional<QImage> blackAndWhiteImage(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // An image without alpha is returned as Grayscale8, one with alpha as ARGB32, so callers
    // cannot count on a single format.
    if (!image.hasAlphaChannel())
        return grey;
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        const uchar* greyLine = grey.constScanLine(y);
        for (int x = 0; x < result.width(); ++x)
            line[x] = qRgba(greyLine[x], greyLine[x], greyLine[x], qAlpha(line[x]));
    }
    return result;
}

void draw(QPainter& painter, const QImage& image, const QPointF& point, const QRectF& source,
          QPainter::CompositionMode mode, qreal fraction)
{
    painter.save();
    painter.setCompositionMode(mode);
    painter.setOpacity(fraction);
    const qreal ratio = image.devicePixelRatio();
    // QPainter reads the source rectangle in pixels: at ratio 2, a 20 × 20 part at (10, 10)
    // becomes 40 × 40 at (20, 20).
    const QRectF sourcePixels = source.isEmpty() ? QRectF(image.rect())
                                                 : QRectF(source.topLeft() * ratio, source.size() * ratio);
    // The target spans the size of the whole image, so a smaller part is stretched to it.
    painter.drawImage(QRectF(point, sizeOf(image)), image, sourcePixels);
    painter.restore();
}

std::optional<QImage> redrawn(const QImage& source, bool asBitmap)
{
    if (source.isNull())
        return std::nullopt;
    const QImage::Format format = !asBitmap                 ? QImage::Format_ARGB32_Premultiplied
                                  : source.hasAlphaChannel() ? QImage::Format_ARGB32
                                                             : QImage::Format_RGB32;
    // The new image has ratio 1 whatever the source's is, so the rectangle drawn below is in
    // pixels and fills it.
    QImage image(source.size(), format);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(QRect(QPoint(0, 0), source.size()), source);
    painter.end();
    return image;
}

int tile(QPainter& painter, const QImage& image, const QRectF& rect)
{
    const QSizeF own = sizeOf(image);
    const QRectF area = rect.normalized();
    if (image.isNull() || !(own.width() > 0) || !(own.height() > 0) || !area.isValid())
        return 0;
    // What can show: the painter's clip, or else its device.
    QRectF visible = area;
    if (painter.hasClipping())
        visible &= painter.clipBoundingRect();
    else if (painter.device() != nullptr)
        visible &= painter.worldTransform().inverted().mapRect(QRectF(0, 0, painter.device()->width(), painter.device()->height()));
    if (visible.isEmpty())
        return 0;
    const qreal ratio = image.devicePixelRatio();
    // Tiles stay on the grid that starts at the area's corner. With tiles 10 wide and the visible
    // part starting 25 in, floor(2.5) is 2, so drawing starts at 20.
    const double firstColumn = std::floor((visible.left() - area.left()) / own.width());
    const double firstRow = std::floor((visible.top() - area.top()) / own.height());
    int drawn = 0;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    for (qreal y = area.top() + firstRow * own.height(); y < area.bottom() && y < visible.bottom(); y += own.height()) {
        const qreal height = own.height() - std::max<qreal>(0, y + own.height() - area.bottom());
        for (qreal x = area.left() + firstColumn * own.width(); x < area.right() && x < visible.right(); x += own.width()) {
            // A tile from 20 to 30 in an area ending at 25 keeps a width of 5. The source is cut
            // by the same amount, so the tile is cropped and not squeezed.
            const qreal width = own.width() - std::max<qreal>(0, x + own.width() - area.right());
            painter.drawImage(QRectF(x, y, width, height), image, QRectF(0, 0, width * ratio, height * ratio));
            ++drawn;
        }
    }
    painter.restore();
    return drawn;
}

void drawCentered(QPainter& painter, const QImage& image, const QRectF& rect, qreal fraction)
{
    const QSizeF own = sizeOf(image);
    const QRectF area = rect.normalized();
    if (image.isNull() || !(own.width() > 0) || !(own.height() > 0))
        return;
    QRectF target;
    // The side that limits is filled: a 200 × 100 image in a 100 × 100 rectangle has 1 < 2, so it
    // takes the full width, height 50, 25 from the top. Small images are enlarged as well.
    if (area.width() / area.height() < own.width() / own.height()) {
        const qreal height = own.height() * area.width() / own.width();
        target = QRectF(area.left(), area.top() + (area.height() - height) * 0.5, area.width(), height);
    } else {
        const qreal width = own.width() * area.height() / own.height();
        target = QRectF(area.left() + (area.width() - width) * 0.5, area.top(), width, area.height());
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(fraction);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

QSizeF proportionallyScaledSize(const QImage& image, const QSizeF& maximumSize)
{
    return Geometry::fitting(sizeOf(image), maximumSize, false);
}

} // namespace HV::Image
