#pragma once

#include "HVCoreUI/Environment/Environment.h"

#include <QColor>
#include <QPalette>

// Light or dark, and the accent colour, as the palette says.
namespace HV::Appearance {

enum class ColorScheme { light, dark };

// Dark when the window background is darker than the text on it.
ColorScheme colorScheme(const QPalette& palette);
bool isDark(const QPalette& palette);
// The palette's highlight colour.
QColor accentColor(const QPalette& palette);

// The colour scheme handed down the widget tree; standard: the widget's
// palette's.
extern const Environment::Key<ColorScheme> systemColorSchemeKey;

} // namespace HV::Appearance
