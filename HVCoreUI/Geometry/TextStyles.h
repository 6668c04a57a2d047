#pragma once

#include <QFont>

class QWidget;

// The named text styles of the views, sized from the application's font
// (the body): titles larger, the subheadline and caption smaller.
namespace HV::TextStyles {

enum class Style { title, title2, body, subheadline, caption };

QFont font(Style style);
// Gives the widget the style's font.
void apply(QWidget* widget, Style style);

} // namespace HV::TextStyles
