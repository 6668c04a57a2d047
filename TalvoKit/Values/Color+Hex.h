#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace HV::Color {

// A colour from hexadecimal text: one leading "#" is dropped, then six
// digits give red, green and blue, eight digits red, green, blue and
// opacity (each pair divided by 255; without opacity the colour is opaque).
// Any other length, or a character that is not a hexadecimal digit, gives
// none. The colour is in the sRGB space.
std::optional<QColor> fromHexString(const QString& text);

// Six upper-case hexadecimal digits of the colour's red, green and blue in
// the sRGB space ("FF7F00"), without "#" and without opacity: each
// component times 255, rounded toward zero.
QString hexString(const QColor& color);

} // namespace HV::Color
