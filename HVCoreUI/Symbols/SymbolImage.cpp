/*
 * Turns symbol names into images and icons by rendering SVG files from the library's resources.
 * symbolImage() does the drawing and falls back to a magenta crossed box when a name has no usable
 * file. Icons from symbolIcon() draw on demand through an engine, which picks a colour for the
 * icon's mode and keeps the resulting pixmaps in QPixmapCache. Direct calls to symbolImage()
 * bypass that cache and render each time.
 */
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Logging/HVLog.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QMutex>
#include <QPainter>
#include <QPixmapCache>
#include <QPalette>
#include <QSet>
#include <QSvgRenderer>

#include <cmath>
#include <optional>

namespace HV {

namespace {

const QString symbolFolder = QStringLiteral(":/HVCoreUI/symbols/");

QString symbolPath(const QString& name)
{
    return symbolFolder + name + QStringLiteral(".svg");
}

void logUnknownSymbolOnce(const QString& name)
{
    static QMutex mutex;
    // Grows by one entry for each unknown name and is shared by all callers, hence the mutex. The
    // lock is released before logging, so a slow log does not hold up other threads.
    static QSet<QString> logged;
    {
        const QMutexLocker locker(&mutex);
        if (logged.contains(name))
            return;
        logged.insert(name);
    }
    HVLog([&] { return QStringLiteral("Unknown symbol name: ") + name; });
}

void drawPlaceholder(QPainter& painter, const QRectF& area)
{
    const QColor magenta(255, 0, 255);
    const qreal line = std::max<qreal>(1, area.width() / 10);
    // Moves the box in by half the line width so that the stroke stays inside the area. At a width
    // of 40 the line is 4 and the box runs from 2 to 38.
    const QRectF box = area.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.setPen(QPen(magenta, line));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
}

// Reads the application palette on each call, so an icon without a colour of its own follows a
// palette change the next time it is drawn.
QColor paletteColor(QIcon::Mode mode)
{
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, QPalette::ButtonText);
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case QIcon::Normal:
    case QIcon::Active:
        break;
    }
    return palette.color(QPalette::Active, QPalette::ButtonText);
}

// The drawn symbol as a pixmap, made once for each name, colour, size and
// scale: views repaint their icons on every frame of a scroll.
QPixmap cachedSymbolPixmap(const QString& name, const QColor& color, int side, qreal scale)
{
    // Everything that affects the pixels has to be in the key, or one variant would be shown for
    // another. Opaque black at side 16 and scale 2 gives "HVSymbol/", the name, then
    // "/ff000000/16/2".
    const QString key = QStringLiteral("HVSymbol/%1/%2/%3/%4").arg(name).arg(color.rgba(), 0, 16).arg(side).arg(scale);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(symbolImage(name, color, side, scale));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

class SymbolIconEngine final : public QIconEngine
{
public:
    SymbolIconEngine(QString name, std::optional<QColor> color) : m_name(std::move(name)), m_color(std::move(color)) {}

    // Draws the largest square that fits, centred. A 24 × 16 rectangle gives side 16 and a
    // horizontal offset of 4.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = std::min(rect.width(), rect.height());
        if (side < 1)
            return;
        const QPixmap pixmap = cachedSymbolPixmap(m_name, colorFor(mode), side, ratio);
        if (pixmap.isNull())
            return;
        const QRect target(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
        painter->drawPixmap(target, pixmap);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const int side = std::min(size.width(), size.height());
        if (side < 1)
            return {};
        return cachedSymbolPixmap(m_name, colorFor(mode), side, scale);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QIconEngine* clone() const override { return new SymbolIconEngine(m_name, m_color); }
    QString key() const override { return QStringLiteral("HVSymbol"); }
    QString iconName() override { return m_name; }

private:
    // A fixed colour ignores the mode except for Disabled, which halves its alpha: 255 becomes
    // 127. Without one the palette decides.
    QColor colorFor(QIcon::Mode mode) const
    {
        if (m_color)
            return mode == QIcon::Disabled ? QColor(m_color->red(), m_color->green(), m_color->blue(), m_color->alpha() / 2)
                                           : *m_color;
        return paletteColor(mode);
    }

    QString m_name;
    std::optional<QColor> m_color;
};

} // namespace

// The table is read on the first call and kept for the life of the process. A failed read is kept
// as well, as an empty list, and is not tried again.
const QStringList& symbolNames()
{
    static const QStringList names = [] {
        QStringList read;
        QFile table(symbolFolder + QStringLiteral("Symbols.txt"));
        if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
            HVLog("The symbol table is missing from the UI library's resources.");
            return read;
        }
        while (!table.atEnd()) {
            const QString line = QString::fromUtf8(table.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // Only the first word of a line is the name; whatever follows the space is ignored.
            read.append(line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty));
        }
        return read;
    }();
    return names;
}

// Checks for the SVG file and not for an entry in the table, so symbolNames() and this function
// can disagree if the two do not match.
bool isKnownSymbol(const QString& name)
{
    return !name.isEmpty() && QFile::exists(symbolPath(name));
}

QImage symbolImage(const QString& name, const std::optional<QColor>& color, int size, qreal devicePixelRatio)
{
    // Written as !(ratio > 0) so that NaN is refused too. Infinity passes that test and needs the
    // finite check, since it could not be converted to an int below.
    if (size < 1 || !(devicePixelRatio > 0) || !std::isfinite(devicePixelRatio))
        return {};
    // Rounds up so that the image is never short of pixels: size 15 at ratio 1.25 is 18.75 and
    // becomes 19.
    const int pixels = std::max(1, int(std::ceil(size * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, 0, pixels, pixels);
    std::optional<QSvgRenderer> renderer;
    if (isKnownSymbol(name))
        renderer.emplace(symbolPath(name));
    // A file that exists but cannot be parsed as SVG gets the placeholder too. The placeholder
    // keeps its magenta whatever colour was asked for.
    if (!renderer || !renderer->isValid()) {
        logUnknownSymbolOnce(name);
        drawPlaceholder(painter, area);
    } else {
        renderer->render(&painter, area);
        if (color) {
            // SourceIn keeps the alpha of what was drawn and replaces its colour, so smooth edges
            // survive the tinting. Without a colour the SVG keeps its own.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(area, *color);
        }
    }
    painter.end();
    // Set only after painting, because the drawing above works in raw pixels and a ratio set
    // earlier would scale the painter's coordinates.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QIcon symbolIcon(const QString& name, const std::optional<QColor>& color)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(name, color));
}

} // namespace HV
