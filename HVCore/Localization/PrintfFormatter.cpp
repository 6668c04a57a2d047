/*
 * Walks the format once from left to right, copying plain characters and replacing each specifier
 * by an argument's text. A specifier is read in a fixed order: position, precision, length,
 * conversion letter; render() then checks the argument's type before turning it into text. A
 * failure at any step returns nothing and drops the partly built result, so a caller never sees
 * half a text.
 */
#include "HVCore/Localization/PrintfFormatter.h"

#include <QMetaType>

namespace {

enum class Kind { object, signedInteger, unsignedInteger, real };

// Compares exact type ids, so a bool or a text is refused even where QVariant could convert it to
// a number.
bool isInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isReal(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// The kind comes from the conversion letter; nothing comes back when the argument's type doesn't
// fit it. An object is never refused: a value QVariant can't convert to text gives an empty
// string.
std::optional<QString> render(Kind kind, std::optional<int> precision, const QVariant& value)
{
    switch (kind) {
    case Kind::object:
        return value.toString();
    case Kind::signedInteger:
        if (!isInteger(value))
            return std::nullopt;
        // Values above the signed 64-bit maximum would turn negative through toLongLong(), so
        // these types stay unsigned even for "%d".
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
            return QString::number(value.toULongLong());
        return QString::number(value.toLongLong());
    case Kind::unsignedInteger:
        if (!isInteger(value))
            return std::nullopt;
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
            return QString::number(value.toULongLong());
        // A negative value wraps at 64 bits whatever the length says: "%u" with -1 gives
        // 18446744073709551615.
        return QString::number(quint64(value.toLongLong()));
    case Kind::real:
        if (!isReal(value) && !isInteger(value))
            return std::nullopt;
        // Integers are welcome here: "%.2f" with 3 gives "3.00".
        return QString::number(value.toDouble(), 'f', precision.value_or(6));
    }
    return std::nullopt;
}

// Reads a run of decimal digits at `position`; nothing when there is none.
std::optional<int> readNumber(const QString& text, qsizetype& position)
{
    int number = 0;
    const qsizetype start = position;
    while (position < text.size() && text.at(position).isDigit() && text.at(position).unicode() < 128) {
        // Stops before the int can overflow. Tested ahead of each further digit, it lets "1001"
        // through and refuses "10010".
        if (number > 1000)
            return std::nullopt;
        number = number * 10 + (text.at(position).unicode() - '0');
        ++position;
    }
    if (position == start)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<QString> PrintfFormatter::format(const QString& format, const QVariantList& arguments)
{
    QString result;
    result.reserve(format.size());
    qsizetype nextArgument = 0;
    qsizetype position = 0;
    while (position < format.size()) {
        const QChar character = format.at(position);
        if (character != QLatin1Char('%')) {
            result.append(character);
            ++position;
            continue;
        }
        ++position;
        if (position >= format.size())
            return std::nullopt;
        if (format.at(position) == QLatin1Char('%')) {
            result.append(QLatin1Char('%'));
            ++position;
            continue;
        }

        // Optional position: digits followed by "$".
        std::optional<qsizetype> argumentIndex;
        {
            // Digits are a position only when "$" follows, so they are read on a copy. In "%5d"
            // the position stays at the 5, which no conversion accepts, and the format is refused.
            qsizetype lookahead = position;
            const std::optional<int> number = readNumber(format, lookahead);
            if (number && lookahead < format.size() && format.at(lookahead) == QLatin1Char('$')) {
                if (*number < 1)
                    return std::nullopt;
                argumentIndex = *number - 1;
                position = lookahead + 1;
            }
        }

        // Optional precision, for reals only.
        std::optional<int> precision;
        if (position < format.size() && format.at(position) == QLatin1Char('.')) {
            ++position;
            precision = readNumber(format, position);
            if (!precision || *precision > 20)
                return std::nullopt;
        }

        // Optional length: "l", "ll" or "q".
        bool hasLength = false;
        if (position < format.size() && format.at(position) == QLatin1Char('q')) {
            hasLength = true;
            ++position;
        } else {
            // The length only rules out "%l@" and "%lf" below; integers are written from their own
            // type, so "%d" doesn't shorten a 64-bit value.
            for (int count = 0; count < 2 && position < format.size() && format.at(position) == QLatin1Char('l');
                 ++count) {
                hasLength = true;
                ++position;
            }
        }
        if (position >= format.size())
            return std::nullopt;

        Kind kind;
        const QChar conversion = format.at(position++);
        if (conversion == QLatin1Char('@') && !hasLength && !precision)
            kind = Kind::object;
        else if ((conversion == QLatin1Char('d') || conversion == QLatin1Char('i')) && !precision)
            kind = Kind::signedInteger;
        else if (conversion == QLatin1Char('u') && !precision)
            kind = Kind::unsignedInteger;
        else if (conversion == QLatin1Char('f') && !hasLength)
            kind = Kind::real;
        else
            return std::nullopt;

        const qsizetype index = argumentIndex.value_or(nextArgument);
        // Positional specifiers leave the running index alone: in "%2$@ %@" the second one takes
        // the first argument.
        if (!argumentIndex)
            ++nextArgument;
        if (index >= arguments.size())
            return std::nullopt;
        const std::optional<QString> rendered = render(kind, precision, arguments.at(index));
        if (!rendered)
            return std::nullopt;
        result.append(*rendered);
    }
    return result;
}
