/*
 * Builds white symbol icons for tool buttons, thickening the bold ones by painting the symbol
 * several times with small shifts. The button remembers the name and weight it last applied, so
 * repeated refreshes with the same values cost no new icon.
 */
#include "Talvo_4/QueueViews/FileView+ToolButton.h"

#include "Talvo_4/QueueViews/FileView+UIParts.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int symbolSize = 16;

// The symbol drawn over itself a little to each side: its strokes gain
// about a pixel, as a bold weight of a symbol font does.
QPixmap boldSymbol(const QString& name, qreal ratio)
{
    const QImage symbol = HV::symbolImage(name, QColor(Qt::white), symbolSize, ratio);
    QImage image(symbol.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Counted in image pixels: 0.5 at ratio 1 and 1 at ratio 2, which is half a logical pixel
    // either way. The pixmap gets its ratio only after painting.
    const qreal offset = 0.5 * ratio;
    for (const QPointF& shift : {QPointF(-offset, 0), QPointF(offset, 0), QPointF(0, -offset), QPointF(0, offset),
                                 QPointF(0, 0)})
        painter.drawImage(shift, symbol);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

FileViewToolButton::FileViewToolButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setIconSize(QSize(symbolSize, symbolSize));
    setFocusPolicy(Qt::TabFocus);
    FileViewParts::setSymbolButtonStyle(this);
}

QIcon FileViewToolButton::symbolIcon(const QString& name, bool bold)
{
    if (!bold)
        return HV::symbolIcon(name, QColor(Qt::white));
    QIcon icon;
    // One pixmap for each common screen scale, from which QIcon picks the fitting one.
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(boldSymbol(name, ratio));
    return icon;
}

void FileViewToolButton::setSymbol(const QString& name, bool bold)
{
    // The null check lets the icon be built even when name and weight equal the initial values.
    if (name == m_symbolName && bold == m_bold && !QToolButton::icon().isNull())
        return;
    m_symbolName = name;
    m_bold = bold;
    setIcon(symbolIcon(name, bold));
}
