#include "Talvo_4/QueueViews/Glass.h"

#include "HVCoreUI/Environment/Appearance.h"

#include <QPainter>
#include <QPalette>

namespace Glass {

QColor groupHeader(const QPalette& palette)
{
    QColor tint = HV::Appearance::accentColor(palette);
    tint.setAlphaF(HV::Appearance::isDark(palette) ? 0.2 : 0.4);
    return tint;
}

void paintGroupHeader(QPainter& painter, const QPainterPath& shape, const QPalette& palette)
{
    // Opaque: a pinned header lies over the rows that scroll under it.
    painter.fillPath(shape, palette.color(QPalette::Window));
    painter.fillPath(shape, groupHeader(palette));
    painter.setPen(QPen(QColor(0, 0, 0, 84), 1));
    painter.drawPath(shape);
}

} // namespace Glass
