/*
 * Builds everyday text operations on grapheme clusters: a length or count given in characters is
 * turned into a UTF-16 offset by the TextCharacters helpers, and the text is then sliced at that
 * offset, so a cluster is not split. Exact prefix and suffix work goes through hasPrefix and
 * hasSuffix, which compare canonical forms, while the case-insensitive tests compare the text as
 * it is spelled. Both Base64 readers hand their bytes to fromData, which picks the encoding. The
 * functions share no mutable state and need no order of calls.
 */
#include "HVCore/Text/StringExtensions.h"

#include "HVCore/Foundation/DataExtensions.h"
#include "HVCore/Text/TextCharacters.h"
#include "HVCore/Text/TextEncodingConversion.h"

#include <QCryptographicHash>
#include <QStringDecoder>

#include <algorithm>

namespace HV::String {

namespace {

const QString ellipsis = QStringLiteral("\u2026");

// These code points all lie outside the surrogate range, so testing single UTF-16 units is enough
// and cannot match half of a pair.
bool isNewlineUnit(char16_t unit)
{
    return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

// Membership of a character by its first UTF-16 unit; characters that begin
// with a surrogate are never members.
bool firstUnitIsIn(QStringView character, const CharacterSet& set)
{
    // front() needs a non-empty view, which holds for the clusters that characters() produces.
    const QChar first = character.front();
    return !first.isSurrogate() && set.contains(first.unicode());
}

// The plain comparison spares normalizing in the common case. Otherwise both sides are decomposed,
// so "é" as one unit equals "e" plus U+0301.
bool canonicallyEqual(QStringView first, QStringView second)
{
    if (first == second)
        return true;
    return first.toString().normalized(QString::NormalizationForm_D)
           == second.toString().normalized(QString::NormalizationForm_D);
}

// Exact prefix test that compares whole characters in canonical form: "é"
// written with a combining accent starts with "é" but not with "e".
bool hasPrefix(const QString& text, const QString& prefix)
{
    if (prefix.isEmpty())
        return true;
    // Takes as many characters from the text as the prefix has, whatever their size in units. A
    // shorter text is taken whole and then simply compares unequal.
    const qsizetype end = HV::Internal::offsetAfterCharacters(text, HV::Internal::characterCount(prefix));
    return canonicallyEqual(QStringView(text).first(end), prefix);
}

bool hasSuffix(const QString& text, const QString& suffix)
{
    if (suffix.isEmpty())
        return true;
    const qsizetype start =
        HV::Internal::offsetOfLastCharacters(text, HV::Internal::characterCount(suffix));
    return canonicallyEqual(QStringView(text).sliced(start), suffix);
}

// The whole first cluster is mapped as a string because the result may be longer than the input:
// "ßa" upper-cased gives "SSa".
QString changingFirstLetter(const QString& text, bool toUpper)
{
    if (text.isEmpty())
        return text;
    const qsizetype end = HV::Internal::offsetAfterCharacters(text, 1);
    const QString first = text.first(end);
    return (toUpper ? first.toUpper() : first.toLower()) + text.sliced(end);
}

} // namespace

QByteArray utf8Data(const QString& text)
{
    return text.toUtf8();
}

// Every path returns a text, so the result is never absent here. A lone byte 0xE9, for example, is
// incomplete UTF-8 and becomes "é" through Windows Latin 1.
std::optional<QString> fromData(const QByteArray& data)
{
    if (data.isEmpty())
        return QString();
    // UTF-8 first. Text that is valid ASCII is valid UTF-8 too, so the
    // separate ASCII step of the chain is covered here.
    // Stateless, so that a sequence cut off at the end is an error too.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // Converting to QString is what runs the decoder, so hasError() means something only after
    // this line.
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    if (std::optional<QString> windowsLatin1 = HV::Internal::decodeStrictly(data, "windows-1252"))
        return windowsLatin1;
    // ISO Latin 1 defines every byte, so decoding ends here.
    return QString::fromLatin1(data);
}

// The exact spelling is hashed, without normalization, so canonically equal texts can have
// different digests.
QString md5Digest(const QString& text)
{
    return HV::Data::hexEncodedString(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5));
}

QStringList lines(const QString& text)
{
    QString unified = text;
    // Must come before the splitting loop, which would otherwise break at both units of a pair:
    // "a\r\nb" would give "a", "", "b".
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList result;
    qsizetype start = 0;
    for (qsizetype index = 0; index < unified.size(); ++index) {
        if (isNewlineUnit(unified.at(index).unicode())) {
            result.append(unified.sliced(start, index - start));
            start = index + 1;
        }
    }
    // Added even when nothing is left, so "a\n" gives "a" and "", and the list is never empty.
    result.append(unified.sliced(start));
    return result;
}

// With width 2, "abcde" becomes "ab", "cd" and "e" on separate lines. Original breaks of any kind
// come out as line feeds.
QString wrapped(const QString& text, qsizetype width)
{
    width = std::max<qsizetype>(width, 1);
    QStringList pieces;
    for (const QString& line : lines(text)) {
        const QList<QStringView> characters = HV::Internal::characters(line);
        // An empty line has no characters to cut, so it is added here to keep blank lines in the
        // result.
        if (characters.isEmpty()) {
            pieces.append(QString());
            continue;
        }
        for (qsizetype index = 0; index < characters.size(); index += width) {
            const qsizetype last = std::min(index + width, characters.size()) - 1;
            // The views point into the line's own buffer, so pointer differences give offsets in
            // UTF-16 units.
            const qsizetype begin = characters[index].data() - line.data();
            const qsizetype end = characters[last].data() + characters[last].size() - line.data();
            pieces.append(line.sliced(begin, end - begin));
        }
    }
    return pieces.join(QLatin1Char('\n'));
}

bool containsCaseInsensitive(QStringView text, QStringView search)
{
    return !search.isEmpty() && text.contains(search, Qt::CaseInsensitive);
}

// An empty prefix gives false here, while hasPrefix treats it as present.
bool hasCaseInsensitivePrefix(QStringView text, QStringView prefix)
{
    return !prefix.isEmpty() && text.indexOf(prefix, 0, Qt::CaseInsensitive) == 0;
}

bool hasCaseInsensitiveSuffix(QStringView text, QStringView suffix)
{
    if (suffix.isEmpty())
        return false;
    const qsizetype position = text.indexOf(suffix, 0, Qt::CaseInsensitive);
    // The test for a found position matters: with -1, a missing suffix one unit longer than the
    // text would pass the sum.
    return position >= 0 && position + suffix.size() == text.size();
}

// Two empty texts are equal, unlike in the searches above. Composed and decomposed accents stay
// different, since nothing is normalized.
bool isCaseInsensitivelyEqual(QStringView text, QStringView other)
{
    return text.compare(other, Qt::CaseInsensitive) == 0;
}

QString ensuringPrefix(const QString& text, const QString& prefix)
{
    return hasPrefix(text, prefix) ? text : prefix + text;
}

QString ensuringSuffix(const QString& text, const QString& suffix)
{
    return hasSuffix(text, suffix) ? text : text + suffix;
}

QString deletingPrefix(const QString& text, const QString& prefix)
{
    if (prefix.isEmpty() || !hasPrefix(text, prefix))
        return text;
    // The cut is measured in the text's own characters, not by prefix.size(), because the two may
    // spell the same character with different numbers of units. Only one occurrence goes: "aab"
    // without "a" is "ab".
    return text.sliced(HV::Internal::offsetAfterCharacters(text, HV::Internal::characterCount(prefix)));
}

QString deletingSuffix(const QString& text, const QString& suffix)
{
    if (suffix.isEmpty() || !hasSuffix(text, suffix))
        return text;
    return text.first(HV::Internal::offsetOfLastCharacters(text, HV::Internal::characterCount(suffix)));
}

QString deletingLastCharacter(const QString& text)
{
    return text.first(HV::Internal::offsetOfLastCharacters(text, 1));
}

void prepend(QString& text, const QString& prefix)
{
    text.prepend(prefix);
}

QString capitalizingFirstLetter(const QString& text)
{
    return changingFirstLetter(text, true);
}

QString lowercasingFirstLetter(const QString& text)
{
    return changingFirstLetter(text, false);
}

// The ellipsis comes on top of the length: "abcdef" at 3 gives "abc…", four characters. At 0 or
// below, a non-empty text becomes just "…".
QString truncated(const QString& text, qsizetype length)
{
    length = std::max<qsizetype>(length, 0);
    const qsizetype end = HV::Internal::offsetAfterCharacters(text, length);
    if (end >= text.size() && length > 0)
        return text;
    if (length == 0 && text.isEmpty())
        return text;
    return text.first(end) + ellipsis;
}

QString truncatingMiddle(const QString& text, qsizetype maximumLength)
{
    const qsizetype count = HV::Internal::characterCount(text);
    // A text of exactly the maximum length is shortened too: "abcde" at 5 gives "ab…de".
    if (count < maximumLength)
        return text;
    // One character is reserved for the ellipsis and the rest is halved, rounding down, so a
    // maximum of 6 also keeps 2 on each side. The clamp covers maximums below 1.
    const qsizetype half = std::max<qsizetype>((maximumLength - 1) / 2, 0);
    return text.first(HV::Internal::offsetAfterCharacters(text, half)) + ellipsis
           + text.sliced(HV::Internal::offsetOfLastCharacters(text, half));
}

QString paddingFront(const QString& text, qsizetype length, const QString& pad)
{
    const qsizetype padLength = HV::Internal::characterCount(pad);
    const qsizetype textLength = HV::Internal::characterCount(text);
    // Leaves when not even one copy fits, and keeps a zero pad length away from the division
    // below.
    if (padLength == 0 || length < textLength + padLength)
        return text;
    // Only whole copies are used, so the result can stay short of the length: "7" to length 4 with
    // "ab" gives "ab7".
    const qsizetype copies = (length - textLength) / padLength;
    return pad.repeated(copies) + text;
}

QString prefixOfLength(const QString& text, qsizetype length)
{
    return text.first(HV::Internal::offsetAfterCharacters(text, length));
}

QString suffixOfLength(const QString& text, qsizetype length)
{
    return text.sliced(HV::Internal::offsetOfLastCharacters(text, length));
}

QString trimmingLeftCharacters(const QString& text, const CharacterSet& set)
{
    for (QStringView character : HV::Internal::characters(text)) {
        if (!firstUnitIsIn(character, set))
            return text.sliced(character.data() - text.data());
    }
    // Reached when every character was in the set, or the text was empty.
    return QString();
}

QString trimmingRightCharacters(const QString& text, const CharacterSet& set)
{
    const QList<QStringView> characters = HV::Internal::characters(text);
    for (auto character = characters.crbegin(); character != characters.crend(); ++character) {
        if (!firstUnitIsIn(*character, set))
            return text.first(character->data() + character->size() - text.data());
    }
    return QString();
}

// Works on code points, unlike the two trimming functions above, which test whole clusters by
// their first unit.
QString trimmingWhitespace(const QString& text)
{
    const CharacterSet whitespace = CharacterSet::whitespacesAndNewlines();
    const QList<uint> codePoints = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = codePoints.size();
    while (begin < end && whitespace.contains(codePoints[begin]))
        ++begin;
    // The bound stops at begin, so a text of only white space ends as an empty range instead of
    // running past the front.
    while (end > begin && whitespace.contains(codePoints[end - 1]))
        --end;
    if (begin == 0 && end == codePoints.size())
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()) + begin, end - begin);
}

bool containsCharacter(const QString& text, const CharacterSet& set)
{
    // Code points keep surrogate pairs together, so characters beyond U+FFFF can be found in the
    // set as well.
    const QList<uint> codePoints = text.toUcs4();
    return std::any_of(codePoints.cbegin(), codePoints.cend(),
                       [&set](uint codePoint) { return set.contains(char32_t(codePoint)); });
}

std::optional<QString> base64DecodedString(const QString& text)
{
    // toLatin1 turns characters it cannot hold into "?", which is outside the Base64 alphabet and
    // so is skipped like other stray characters.
    return fromData(QByteArray::fromBase64(text.toLatin1()));
}

std::optional<QString> fromBase64EncodedString(const QString& base64)
{
    for (QChar character : base64) {
        if (character.unicode() > 0x7F)
            return std::nullopt;
    }
    // Padding is required: "YQ==" decodes to "a", but "YQ" is refused. The empty text passes and
    // gives an empty text.
    if (base64.size() % 4 != 0)
        return std::nullopt;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return fromData(*decoded);
}

quint64 encodingFromCFStringEncoding(quint32 cfStringEncoding)
{
    // The encodings with a numeric code of their own; every other encoding's
    // code is its Core Foundation constant with the high bit set.
    struct Mapping
    {
        quint32 cfStringEncoding;
        quint64 encoding;
    };
    static constexpr Mapping mappings[] = {
        {0x0600, 1},      // ASCII
        {0x0B01, 2},      // NeXTSTEP Latin
        {0x0920, 3},      // Japanese EUC
        {0x08000100, 4},  // UTF-8
        {0x0201, 5},      // ISO Latin 1
        {0x0021, 6},      // Mac Symbol
        {0x0BFF, 7},      // non-lossy ASCII
        {0x0421, 8},      // Shift JIS (DOS Japanese)
        {0x0202, 9},      // ISO Latin 2
        {0x0100, 10},     // UTF-16 (Unicode)
        {0x0502, 11},     // Windows Cyrillic
        {0x0500, 12},     // Windows Latin 1
        {0x0503, 13},     // Windows Greek
        {0x0504, 14},     // Windows Latin 5
        {0x0501, 15},     // Windows Latin 2
        {0x0820, 21},     // ISO-2022-JP
        {0x0000, 30},     // Mac Roman
    };
    // A listed constant gives its small code, such as 0x0503 giving 13. An unlisted one keeps its
    // value under bit 31, such as 0x0203 giving 0x80000203.
    for (const Mapping& mapping : mappings) {
        if (mapping.cfStringEncoding == cfStringEncoding)
            return mapping.encoding;
    }
    return quint64(cfStringEncoding) | 0x80000000ULL;
}

} // namespace HV::String
