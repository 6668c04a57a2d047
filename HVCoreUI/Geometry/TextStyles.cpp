/*
 * Derives each style's font from the application's font at the time of the call; a widget styled
 * earlier is not updated here.
 */
#include "HVCoreUI/Geometry/TextStyles.h"

#include <QApplication>
#include <QWidget>

namespace HV::TextStyles {

QFont font(Style style)
{
    QFont font = QApplication::font();
    // A font sized in pixels reports a point size of -1, so 10 stands in: title 20, caption 8.5.
    const qreal body = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
    switch (style) {
    case Style::title:
        font.setPointSizeF(body * 2);
        break;
    case Style::title2:
        font.setPointSizeF(body * 1.5);
        break;
    case Style::body:
        break;
    case Style::subheadline:
        font.setPointSizeF(body * 0.9);
        break;
    case Style::caption:
        font.setPointSizeF(body * 0.85);
        break;
    }
    return font;
}

void apply(QWidget* widget, Style style)
{
    widget->setFont(font(style));
}

} // namespace HV::TextStyles
