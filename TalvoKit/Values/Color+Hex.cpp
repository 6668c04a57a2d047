/*
 * Converts between colours and hexadecimal text. Reading accepts an opacity pair but writing drops
 * it, so a translucent colour does not survive a round trip.
 */
#include "TalvoKit/Values/Color+Hex.h"

#include <algorithm>

namespace HV::Color {

namespace {

bool isHexadecimalDigit(QChar character)
{
    // Compares code units because only ASCII counts here; digits of other scripts are refused.
    const char16_t code = character.unicode();
    return (code >= u'0' && code <= u'9') || (code >= u'a' && code <= u'f') || (code >= u'A' && code <= u'F');
}

} // namespace

std::optional<QColor> fromHexString(const QString& text)
{
    const QString digits = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    // With length and digits checked here, toInt() below cannot fail and needs no flag.
    if ((digits.size() != 6 && digits.size() != 8) || !std::all_of(digits.begin(), digits.end(), isHexadecimalDigit))
        return std::nullopt;
    // The index counts pairs, not characters: in "#FF7F0080" component(1) reads "7F", 127 / 255,
    // and component(3) reads "80", 128 / 255, about 0.502.
    const auto component = [&](qsizetype index) { return digits.mid(index * 2, 2).toInt(nullptr, 16) / 255.0F; };
    return QColor::fromRgbF(component(0), component(1), component(2), digits.size() == 8 ? component(3) : 1.0F);
}

QString hexString(const QColor& color)
{
    // QColor keeps 16 bits a component: x / 65535 times 255, rounded toward
    // zero, in whole numbers, so 127/255 stays 127 where a float would give
    // 126.99999.
    const QRgba64 components = color.toRgb().rgba64();
    const auto digits = [](quint16 component) {
        // For 127 the stored component is 127 * 257 = 32639, and 32639 * 255 / 65535 is exactly
        // 127. The largest product, 65535 * 255, fits in 32 bits.
        const int value = std::clamp(int(quint32(component) * 255U / 65535U), 0, 255);
        return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    };
    return digits(components.red()) + digits(components.green()) + digits(components.blue());
}

} // namespace HV::Color
