#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

// The width and height an SVG "viewBox" attribute gives: four numbers
// separated by white space and/or a comma ("0 0 640 480", "0,0,640,480",
// "0  0 640 480"). None when it holds another count of numbers or its width
// or height is not a number as a whole.
namespace SVGViewBox {

std::optional<QSizeF> size(const QString& viewBox);

} // namespace SVGViewBox
