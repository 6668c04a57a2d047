/*
 * Saves images of widgets as PNG files and measures their pixels. Both saveScreenshot() overloads
 * return the image they wrote, so a test can pass it straight on to the colour checks. Those
 * checks share one rule for their area: an empty one means the whole image, and any other is
 * clipped to the image.
 */
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

namespace HV::Testing {

namespace {

QString& folderStorage()
{
    static QString folder = QDir::temp().filePath(QStringLiteral("talvo-screenshots"));
    return folder;
}

QRect areaOf(const QImage& image, const QRect& area)
{
    // An area wholly outside the image becomes empty here, not the whole image; meanColor() then
    // returns an invalid colour, countPixels() 0 and hasInk() false.
    return area.isEmpty() ? image.rect() : area.intersected(image.rect());
}

} // namespace

void setScreenshotFolder(const QString& folder)
{
    folderStorage() = folder;
}

QString screenshotFolder()
{
    return folderStorage();
}

QImage saveScreenshot(const QImage& image, const QString& name)
{
    QDir().mkpath(screenshotFolder());
    image.save(QDir(screenshotFolder()).filePath(name + QStringLiteral(".png")), "PNG");
    return image;
}

QImage saveScreenshot(QWidget* widget, const QString& name)
{
    QImage image;
    if (QGuiApplication::platformName() == QStringLiteral("xcb") && widget->isWindow() && widget->isVisible()
        && widget->screen() != nullptr) {
        // The frame geometry includes the window manager's title bar and borders, so they are in
        // the picture too.
        const QRect frame = widget->frameGeometry();
        image = widget->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    }
    // Covers child widgets, hidden windows, other platforms and a screen grab that yielded
    // nothing.
    if (image.isNull())
        image = widget->grab().toImage();
    return saveScreenshot(image, name);
}

bool isNear(const QColor& first, const QColor& second, int tolerance)
{
    // The limit is inclusive: with a tolerance of 8, red values of 100 and 108 are near, 100 and
    // 109 are not.
    return std::abs(first.red() - second.red()) <= tolerance && std::abs(first.green() - second.green()) <= tolerance
           && std::abs(first.blue() - second.blue()) <= tolerance && std::abs(first.alpha() - second.alpha()) <= tolerance;
}

QColor meanColor(const QImage& image, const QRect& area)
{
    const QRect region = areaOf(image, area);
    if (region.isEmpty())
        return {};
    double sums[4] = {0, 0, 0, 0};
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            sums[0] += pixel.red();
            sums[1] += pixel.green();
            sums[2] += pixel.blue();
            sums[3] += pixel.alpha();
        }
    }
    // Adding 0.5 before the cut to int rounds to the nearest value: a mean of 10.5 becomes 11, one
    // of 10.4 becomes 10.
    const double count = double(region.width()) * region.height();
    return QColor(int(sums[0] / count + 0.5), int(sums[1] / count + 0.5), int(sums[2] / count + 0.5),
                  int(sums[3] / count + 0.5));
}

int countPixels(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& accepts)
{
    const QRect region = areaOf(image, area);
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (accepts(image.pixelColor(x, y)))
                ++count;
        }
    }
    return count;
}

bool hasInk(const QImage& image, const QRect& area)
{
    const QRect region = areaOf(image, area);
    if (region.isEmpty())
        return false;
    // Counts exact pixel values, so the background is the single most frequent one. On a tie the
    // hash's iteration order decides, which is not fixed.
    QHash<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb common = 0;
    int most = -1;
    for (auto entry = counts.constBegin(); entry != counts.constEnd(); ++entry) {
        if (entry.value() > most) {
            most = entry.value();
            common = entry.key();
        }
    }
    const QColor background = QColor::fromRgba(common);
    // One channel more than 48 away from the background is enough to count as ink, while fainter
    // differences, such as a slight tint, do not.
    return countPixels(image, region, [&](const QColor& pixel) { return !isNear(pixel, background, 48); }) > 0;
}

} // namespace HV::Testing
