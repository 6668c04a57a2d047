/*
 * Checks the whole text first and only then turns its digit pairs into a colour.
 */
#include "HVCoreUI/Images/Color+Hex.h"

#include <algorithm>

namespace HV::Color {

namespace {

// Accepts ASCII only, whereas QChar::isDigit() also takes digits of other scripts.
bool isHexadecimalDigit(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= u'0' && code <= u'9') || (code >= u'a' && code <= u'f') || (code >= u'A' && code <= u'F');
}

} // namespace

std::optional<QColor> fromHexString(const QString& text)
{
    const QString digits = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    if ((digits.size() != 6 && digits.size() != 8) || !std::all_of(digits.begin(), digits.end(), isHexadecimalDigit))
        return std::nullopt;
    // In "#FF8000" index 1 reads "80", so green is 128 / 255, about 0.502.
    const auto component = [&](qsizetype index) { return digits.mid(index * 2, 2).toInt(nullptr, 16) / 255.0F; };
    return QColor::fromRgbF(component(0), component(1), component(2), digits.size() == 8 ? component(3) : 1.0F);
}

} // namespace HV::Color
