#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

// The interface's symbols, by the names of the symbol table
// (HVCoreUI/Symbols/Symbols.txt): "trash", "xmark.circle.fill", "play".
// Every symbol name the code uses is written as a literal in a call of one
// of these functions (symbolImage(u"trash"_s, ...)), where a test finds it
// and checks that the table holds it.
namespace HV {

// The names of the table, in its order.
const QStringList& symbolNames();
bool isKnownSymbol(const QString& name);

// The symbol drawn into a square of `size` logical pixels (size times the
// pixel ratio in device pixels), tinted with `color` where it is opaque, or
// in its own colours without one. An unknown name logs once and gives a
// visible placeholder (a crossed magenta box); a size below 1 gives a null
// image.
QImage symbolImage(const QString& name, const std::optional<QColor>& color, int size, qreal devicePixelRatio = 1.0);

// The symbol as an icon that draws itself at any size, tinted with `color`,
// or without one with the application palette's button text colour of the
// icon's mode (disabled, selected), so it follows a dark palette.
QIcon symbolIcon(const QString& name, const std::optional<QColor>& color = std::nullopt);

} // namespace HV
