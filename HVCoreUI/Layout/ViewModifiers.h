#pragma once

#include "HVCoreUI/Bindings/Binding.h"

#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QSpacerItem;

// Small helpers that every view uses. Applying a function to a view, an
// if or an if-let around one are plain C++ in widget code and have no
// helpers here.
class QFrame;

namespace HV {

// Hides or shows the widget; hidden, it keeps its room in the layout and
// takes no input.
void hidden(QWidget* widget, bool isHidden);

// The widget in a vertical scroll area (indicators as needed, content
// resized to the area's width) when `wrap` is true, else the widget itself.
QWidget* wrappedInScrollView(QWidget* widget, bool wrap);

// Fixes the widget's size to the scaled rectangle's and places its centre at
// the scaled rectangle's middle, in its parent's coordinates.
void frame(QWidget* widget, const QRectF& rect, qreal scale);
// Fixes the widget's size to a square of dimension × scale.
void frame(QWidget* widget, qreal dimension, qreal scale);
// Fixes the widget's size to size × scale.
void frame(QWidget* widget, const QSizeF& size, qreal scale);

// Sets the flag to whether the pointer is over the widget, each time it
// enters or leaves (main thread). `animated` asks views that animate their
// reaction to do so; the write itself is the same.
void trackHover(QWidget* widget, Binding<bool> isHovering, bool animated = false);

// Spacers of an exact length that neither grow nor shrink, and take no
// room across.
QSpacerItem* fixedHeightSpacer(int height);
QSpacerItem* fixedWidthSpacer(int width);

// A sunken horizontal line between two parts of a view.
QFrame* divider(QWidget* parent);

} // namespace HV
