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

} // namespace HV::Color
