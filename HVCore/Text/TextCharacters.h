#pragma once

#include <QList>
#include <QStringView>

// Splitting text into user-perceived characters (extended grapheme clusters),
// shared by the text helpers of this library.
namespace HV::Internal {

// The characters of the text in order, as views into it.
QList<QStringView> characters(QStringView text);

// Number of characters in the text.
qsizetype characterCount(QStringView text);

// Offset in UTF-16 units where character number `count` begins; the text's
// size when it has no more characters than that.
qsizetype offsetAfterCharacters(QStringView text, qsizetype count);

// Offset in UTF-16 units where the last `count` characters begin; 0 when the
// text has no more characters than that.
qsizetype offsetOfLastCharacters(QStringView text, qsizetype count);

} // namespace HV::Internal
