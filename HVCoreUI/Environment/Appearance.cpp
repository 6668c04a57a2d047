/*
 * Derives the colour scheme and accent colour from a palette alone, without asking the system.
 */
#include "HVCoreUI/Environment/Appearance.h"

namespace HV::Appearance {

ColorScheme colorScheme(const QPalette& palette)
{
    return isDark(palette) ? ColorScheme::dark : ColorScheme::light;
}

bool isDark(const QPalette& palette)
{
    // Text lighter than its background means dark: window 0.2 with text 0.9 is dark, and equal
    // values count as light.
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

QColor accentColor(const QPalette& palette)
{
    return palette.color(QPalette::Highlight);
}

const Environment::Key<ColorScheme> systemColorSchemeKey{
    "systemColorScheme", [](const QWidget* widget) { return colorScheme(widget != nullptr ? widget->palette() : QPalette()); }};

} // namespace HV::Appearance
