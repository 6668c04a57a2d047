#include "HVCore/Text/String+Markup.h"

#include "HVCore/Text/HTMLNamedReferences.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <array>
#include <optional>

namespace {

struct Diacritic
{
    const char16_t* name;
    char16_t combiningMark;
};

// Applied in this order; the marks are the ones the system has always
// written (U+0341 for acute and U+0337 for slash included).
constexpr std::array<Diacritic, 12> diacritics{{
    {u"acute", 0x0341},
    {u"caron", 0x030C},
    {u"grave", 0x0300},
    {u"dot", 0x0307},
    {u"uml", 0x0308},
    {u"tilde", 0x0303},
    {u"slash", 0x0337},
    {u"circ", 0x0302},
    {u"ring", 0x030A},
    {u"breve", 0x0306},
    {u"macr", 0x0304},
    {u"ogon", 0x0328},
}};

// The longest name of the named-reference table has 31 characters.
constexpr qsizetype longestReferenceName = 40;

bool isASCIILetter(QChar character)
{
    const char16_t unit = character.unicode();
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

bool isASCIILetterOrDigit(QChar character)
{
    return isASCIILetter(character) || (character.unicode() >= u'0' && character.unicode() <= u'9');
}

int hexDigitValue(QChar character)
{
    const char16_t unit = character.unicode();
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return -1;
}

bool isUnicodeScalarValue(qint64 value)
{
    return value >= 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

void appendScalar(QString& text, char32_t scalar)
{
    text.append(QString::fromUcs4(&scalar, 1));
}

const QRegularExpression& numericReferencePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("&#(?<char>x?[0-9a-f]{1,6}|[0-9]{1,7});"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// A numeric reference at the position: its replacement and length, or absent
// when none starts there or its number names no scalar value.
std::optional<std::pair<char32_t, qsizetype>> numericReference(const QString& text, qsizetype position)
{
    const QRegularExpressionMatch match = numericReferencePattern().match(
        text, position, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch())
        return std::nullopt;
    const QStringView capture = match.capturedView(u"char");
    const bool isHex = capture.startsWith(u'x', Qt::CaseInsensitive);
    const qint64 value = isHex ? HV::StringProtocol::hexValue(capture.mid(1)) : HV::StringProtocol::integerValue(capture);
    if (!isUnicodeScalarValue(value))
        return std::nullopt;
    return std::make_pair(char32_t(value), match.capturedLength());
}

// A named or accented-letter reference at the position (text[position] is
// "&"): its replacement and length, or absent.
std::optional<std::pair<QString, qsizetype>> namedReference(const QString& text, qsizetype position)
{
    const qsizetype end = std::min(text.size(), position + longestReferenceName + 2);
    qsizetype semicolon = position + 1;
    while (semicolon < end && isASCIILetterOrDigit(text[semicolon]))
        ++semicolon;
    if (semicolon == position + 1 || semicolon >= end || text[semicolon] != u';')
        return std::nullopt;

    const qsizetype length = semicolon - position + 1;
    const QStringView reference = QStringView(text).mid(position, length);
    if (auto replacement = HV::HTMLNamedReferences::replacement(reference))
        return std::make_pair(*replacement, length);

    const QChar letter = reference[1];
    if (!isASCIILetter(letter))
        return std::nullopt;
    const QStringView name = reference.mid(2, length - 3);
    for (const Diacritic& diacritic : diacritics) {
        if (name == QStringView(diacritic.name))
            return std::make_pair(QString(letter) + QChar(diacritic.combiningMark), length);
    }
    return std::nullopt;
}

std::optional<QString> percentDecoded(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] != u'%') {
            const qsizetype start = index;
            while (index + 1 < text.size() && text[index + 1] != u'%')
                ++index;
            bytes.append(text.mid(start, index - start + 1).toUtf8());
            continue;
        }
        if (index + 2 >= text.size())
            return std::nullopt;
        const int high = hexDigitValue(text[index + 1]);
        const int low = hexDigitValue(text[index + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
        index += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

} // namespace

namespace HV::String {

QString htmlEscapedString(const QString& text)
{
    QString result = text;
    result.replace(u'&', QStringLiteral("&amp;"));
    result.replace(u'"', QStringLiteral("&quot;"));
    result.replace(u'\'', QStringLiteral("&#x27;"));
    result.replace(u'>', QStringLiteral("&gt;"));
    result.replace(u'<', QStringLiteral("&lt;"));
    return result;
}

QString htmlUnescapedString(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype index = 0;
    while (index < text.size()) {
        const qsizetype ampersand = text.indexOf(u'&', index);
        if (ampersand < 0) {
            result.append(QStringView(text).mid(index));
            break;
        }
        result.append(QStringView(text).mid(index, ampersand - index));
        index = ampersand;

        if (index + 1 < text.size() && text[index + 1] == u'#') {
            if (const auto numeric = numericReference(text, index)) {
                appendScalar(result, numeric->first);
                index += numeric->second;
                continue;
            }
        } else if (const auto named = namedReference(text, index)) {
            result.append(named->first);
            index += named->second;
            continue;
        }
        result.append(u'&');
        ++index;
    }
    return result;
}

QString jsonDecodedString(const QString& text)
{
    QString result;
    result.reserve(text.size());
    const qsizetype size = text.size();

    // The value of the four characters after "\u" at the position, when they
    // are there and hold no backslash of a following escape.
    const auto codeUnitAt = [&](qsizetype position) -> std::optional<char16_t> {
        if (position + 6 > size || text[position] != u'\\' || text[position + 1] != u'u')
            return std::nullopt;
        const QStringView digits = QStringView(text).mid(position + 2, 4);
        if (digits.contains(u'\\'))
            return std::nullopt;
        return char16_t(HV::StringProtocol::hexValue(digits));
    };

    qsizetype index = 0;
    while (index < size) {
        const QChar character = text[index];
        if (character != u'\\' || index + 1 >= size) {
            result.append(character);
            ++index;
            continue;
        }
        const QChar escaped = text[index + 1];
        if (escaped == u'r' || escaped == u'n' || escaped == u't') {
            result.append(escaped == u'r' ? u'\r' : escaped == u'n' ? u'\n' : u'\t');
            index += 2;
            continue;
        }
        if (const auto unit = codeUnitAt(index)) {
            if (QChar::isHighSurrogate(*unit)) {
                // A surrogate pair decodes only as a whole; a lone half stays
                // as written.
                const auto low = codeUnitAt(index + 6);
                if (low && QChar::isLowSurrogate(*low)) {
                    result.append(QChar(*unit));
                    result.append(QChar(*low));
                    index += 12;
                    continue;
                }
            } else if (!QChar::isSurrogate(*unit)) {
                result.append(QChar(*unit));
                index += 6;
                continue;
            }
            result.append(QStringView(text).mid(index, 6));
            index += 6;
            continue;
        }
        result.append(character);
        ++index;
    }
    return result;
}

QMap<QString, QString> urlQueryDictionary(const QString& text)
{
    QMap<QString, QString> dictionary;
    for (const QStringView part : QStringView(text).split(u'&')) {
        const qsizetype equals = part.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QStringView name = part.left(equals);
        const QStringView value = part.mid(equals + 1);
        const auto decodedName = percentDecoded(name);
        const auto decodedValue = percentDecoded(value);
        if (decodedName && decodedValue)
            dictionary.insert(*decodedName, *decodedValue);
        else
            dictionary.insert(name.toString(), value.toString());
    }
    return dictionary;
}

QString encodingIllegalURLCharacters(const QString& text)
{
    // Letters, digits and "-._~" are never encoded; these are the rest of the
    // characters a URL path or query may hold, less "/", ":", "&" and "+".
    static const QByteArray alsoAllowed = QByteArrayLiteral("!$'()*,;=?@");
    return QString::fromLatin1(QUrl::toPercentEncoding(text, alsoAllowed));
}

} // namespace HV::String
