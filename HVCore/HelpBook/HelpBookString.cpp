/*
 * Compares, hashes and lower-cases texts. Comparing and hashing both bring the text to NFC first,
 * so equal and hash agree and can serve a hash container together. ICU does the ordering and the
 * case mapping directly on the UTF-16 units of a QString.
 */
#include "HVCore/HelpBook/HelpBookString.h"

#include <QHash>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

namespace {

QString composed(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

const UChar* units(const QString& text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

} // namespace

namespace HelpBookString {

int compare(const QString& left, const QString& right)
{
    const QString composedLeft = composed(left);
    const QString composedRight = composed(right);
    // Code-point order: a supplementary character sorts after U+FFFF, which
    // plain UTF-16 unit order gets wrong.
    return u_strCompare(units(composedLeft), int32_t(composedLeft.size()), units(composedRight),
                        int32_t(composedRight.size()), true);
}

bool equal(const QString& left, const QString& right)
{
    // Identical units settle the answer without composing; otherwise "é" as one character and as
    // "e" plus a combining accent still come out equal.
    return left == right || compare(left, right) == 0;
}

bool less(const QString& left, const QString& right)
{
    return compare(left, right) < 0;
}

size_t hash(const QString& text, size_t seed)
{
    return qHash(composed(text), seed);
}

QString lowercased(const QString& text)
{
    if (text.isEmpty())
        return text;
    // The root locale: no language-specific rules (no Turkish dotless i).
    std::vector<UChar> buffer(size_t(text.size()) + 16);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strToLower(buffer.data(), int32_t(buffer.size()), units(text), int32_t(text.size()), "",
                                  &status);
    // Lower-casing can lengthen a text: twenty "İ" become 40 units, more than the 20 + 16
    // reserved. ICU then reports the full length needed, so one retry with that size is enough.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        buffer.resize(size_t(length));
        status = U_ZERO_ERROR;
        length = u_strToLower(buffer.data(), int32_t(buffer.size()), units(text), int32_t(text.size()), "", &status);
    }
    if (U_FAILURE(status))
        return text.toLower();
    return QString(reinterpret_cast<const QChar*>(buffer.data()), length);
}

} // namespace HelpBookString
