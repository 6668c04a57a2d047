#include "HVCore/Text/StringProtocol+Numbers.h"

#include "HVCore/Text/TextCharacters.h"
#include "HVCore/Text/TextEncodingConversion.h"

#include <QByteArray>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <optional>

namespace {

// The POSIX locale for strtod, made once and never freed.
locale_t posixLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// The whole text as a floating-point number in the POSIX locale.
std::optional<double> wholeTextDouble(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    switch (text.front().unicode()) {
    case 0: case 9: case 10: case 11: case 12: case 13: case 32:
        return std::nullopt;
    default:
        break;
    }
    // Only ASCII text can be a number; this also keeps NUL out of the C text.
    for (QChar character : text) {
        if (character.unicode() == 0 || character.unicode() > 0x7F)
            return std::nullopt;
    }
    const QByteArray bytes = text.toLatin1();
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, posixLocale());
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

// An optional sign and ASCII digits only, within the signed 64-bit range.
std::optional<qint64> wholeTextInteger(QStringView text)
{
    qsizetype index = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        index = 1;
    }
    if (index == text.size())
        return std::nullopt;
    // Accumulate as a negative number, which reaches the smallest value too.
    qint64 value = 0;
    for (; index < text.size(); ++index) {
        const char16_t unit = text.at(index).unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_sub_overflow(value, unit - u'0', &value))
            return std::nullopt;
    }
    if (negative)
        return value;
    if (value == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -value;
}

// The leading characters whose first UTF-16 unit is a digit (or, when
// allowed, the first "."), each taken whole with any marks it carries.
QString leadingRun(QStringView text, bool allowPoint)
{
    QString run;
    bool sawPoint = false;
    for (QStringView character : HV::Internal::characters(text)) {
        const QChar first = character.front();
        if (first.isSurrogate())
            break;
        const char16_t unit = first.unicode();
        if (unit == u'.') {
            if (!allowPoint || sawPoint)
                break;
            sawPoint = true;
        } else if (unit < u'0' || unit > u'9') {
            break;
        }
        run.append(character);
    }
    return run;
}

bool isSingleAscii(QStringView character)
{
    return character.size() == 1 && character.front().unicode() < 0x80;
}

} // namespace

namespace HV::StringProtocol {

double doubleValue(QStringView text)
{
    if (const std::optional<double> value = wholeTextDouble(text))
        return *value;
    return wholeTextDouble(leadingRun(text, true)).value_or(0.0);
}

qint64 integerValue(QStringView text)
{
    if (text.isEmpty())
        return 0;
    if (const std::optional<qint64> value = wholeTextInteger(text))
        return *value;
    return wholeTextInteger(leadingRun(text, false)).value_or(0);
}

std::optional<qint64> wholeIntegerValue(QStringView text)
{
    return wholeTextInteger(text);
}

qint64 hexValue(QStringView text)
{
    // Wrapping arithmetic: digit runs beyond 64 bits keep their low bits.
    quint64 value = 0;
    bool skipping = true;
    for (QStringView character : HV::Internal::characters(text)) {
        if (skipping && (character == u"0" || character == u"x" || character == u"X"))
            continue;
        skipping = false;
        if (!isSingleAscii(character))
            break;
        const char16_t unit = character.front().unicode();
        int digit;
        if (unit >= u'0' && unit <= u'9')
            digit = unit - u'0';
        else if (unit >= u'a' && unit <= u'f')
            digit = unit - u'a' + 10;
        else if (unit >= u'A' && unit <= u'F')
            digit = unit - u'A' + 10;
        else
            break;
        value = value * 16 + quint64(digit);
    }
    return qint64(value);
}

} // namespace HV::StringProtocol

namespace HV::String {

qint64 octalValue(const QString& text)
{
    quint64 value = 0;
    for (QStringView character : HV::Internal::characters(text)) {
        if (!isSingleAscii(character))
            break;
        const char16_t unit = character.front().unicode();
        if (unit < u'0' || unit > u'7')
            break;
        value = value * 8 + quint64(unit - u'0');
    }
    return qint64(value);
}

qint64 fourCharCodeValue(const QString& text)
{
    const std::optional<QByteArray> bytes = HV::Internal::encodeStrictly(text, "macintosh");
    if (!bytes)
        return 0;
    quint64 value = 0;
    for (char byte : *bytes)
        value = (value << 8) | quint64(quint8(byte));
    return qint64(value);
}

} // namespace HV::String
