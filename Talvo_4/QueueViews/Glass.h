#pragma once

#include <QColor>
#include <QPainterPath>

class QPainter;
class QPalette;

// The glass of the group headers and the main window's status bar: the
// window's colour under a tint of the accent colour (40 % in the light
// appearance, 20 % in the dark one).
namespace Glass {

QColor groupHeader(const QPalette& palette);
// Fills the shape with the glass, opaque, and outlines it.
void paintGroupHeader(QPainter& painter, const QPainterPath& shape, const QPalette& palette);

} // namespace Glass
