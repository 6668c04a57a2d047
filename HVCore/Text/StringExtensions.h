#pragma once

#include "HVCore/Platform/CharacterSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Everyday text operations. Lengths, counts and positions are in
// user-perceived characters; where a character is tested against a character
// set, its first UTF-16 unit decides. None depends on the process locale.
namespace HV::String {

// The UTF-8 bytes of the text.
QByteArray utf8Data(const QString& text);

// Text from bytes: UTF-8 when the bytes are valid UTF-8, else the first of
// the legacy encodings (Windows Latin 1, then ISO Latin 1) that decodes them.
// An empty buffer gives the empty text.
std::optional<QString> fromData(const QByteArray& data);

// MD5 of the UTF-8 bytes as 32 lowercase hex digits.
QString md5Digest(const QString& text);

// The lines of the text: carriage-return line-feed pairs count as one break,
// then every newline character splits. The empty text gives one empty line.
QStringList lines(const QString& text);

// Hard wrap: each line cut into pieces of at most width characters, all
// pieces joined with line feeds. A width below 1 counts as 1.
QString wrapped(const QString& text, qsizetype width);

// Case-insensitive tests, independent of the locale. An empty search text is
// never found.
bool containsCaseInsensitive(QStringView text, QStringView search);
// The first case-insensitive occurrence starts at the beginning.
bool hasCaseInsensitivePrefix(QStringView text, QStringView prefix);
// The first case-insensitive occurrence ends at the end.
bool hasCaseInsensitiveSuffix(QStringView text, QStringView suffix);
bool isCaseInsensitivelyEqual(QStringView text, QStringView other);

// Exact prefix and suffix handling (case-sensitive, canonically equivalent
// forms compare equal). An empty prefix or suffix always counts as present.
QString ensuringPrefix(const QString& text, const QString& prefix);
QString ensuringSuffix(const QString& text, const QString& suffix);
QString deletingPrefix(const QString& text, const QString& prefix);
QString deletingSuffix(const QString& text, const QString& suffix);

// The text without its last character; the empty text stays empty.
QString deletingLastCharacter(const QString& text);

// Inserts the prefix at the start of the text.
void prepend(QString& text, const QString& prefix);

// The first character upper-cased (or lower-cased) with full case mapping;
// the rest unchanged.
QString capitalizingFirstLetter(const QString& text);
QString lowercasingFirstLetter(const QString& text);

// The first length characters followed by "…" when the text is longer.
QString truncated(const QString& text, qsizetype length);

// When the text is not shorter than the maximum: the first and last
// (maximum - 1) / 2 characters around "…".
QString truncatingMiddle(const QString& text, qsizetype maximumLength);

// Whole copies of the pad put in front while the result stays within length
// characters. An empty pad leaves the text unchanged.
QString paddingFront(const QString& text, qsizetype length, const QString& pad);

// The first or last length characters (clamped to the text).
QString prefixOfLength(const QString& text, qsizetype length);
QString suffixOfLength(const QString& text, qsizetype length);

// The text without its leading or trailing characters in the set. A
// character whose first UTF-16 unit is a surrogate is never trimmed.
QString trimmingLeftCharacters(const QString& text, const CharacterSet& set);
QString trimmingRightCharacters(const QString& text, const CharacterSet& set);

// White space and newlines removed from both ends.
QString trimmingWhitespace(const QString& text);

// Whether some code point of the text is in the set.
bool containsCharacter(const QString& text, const CharacterSet& set);

// Base64 decoding that skips characters outside the alphabet, then fromData.
std::optional<QString> base64DecodedString(const QString& text);

// Strict Base64 decoding (any character outside the alphabet, or a length
// that is not a whole number of groups, fails), then fromData.
std::optional<QString> fromBase64EncodedString(const QString& base64);

// The numeric code of the text encoding that a Core Foundation
// string-encoding constant names, as stored with encodings in settings.
quint64 encodingFromCFStringEncoding(quint32 cfStringEncoding);

} // namespace HV::String
