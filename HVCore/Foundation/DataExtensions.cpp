/*
 * Converts byte buffers to and from hex text, and reads, searches, splits and trims them, without
 * keeping state. Input that does not fit is answered with 0, an absent value or an empty list, not
 * with an error. The overloads taking a braced byte list wrap it in a view and pass it on, and
 * contains() rests on firstIndex().
 */
#include "HVCore/Foundation/DataExtensions.h"

#include "HVCore/Text/TextCharacters.h"

#include <algorithm>

namespace HV::Data {

namespace {

// Anything but a single hex digit counts as 0, including a character of several UTF-16 units.
int hexDigitValue(QStringView character)
{
    if (character.size() != 1)
        return 0;
    const char16_t unit = character.front().unicode();
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return 0;
}

// The view borrows the list's bytes, so it may be used within the caller's call but not stored.
QByteArrayView viewOf(std::initializer_list<quint8> bytes)
{
    return QByteArrayView(reinterpret_cast<const char*>(std::data(bytes)), qsizetype(bytes.size()));
}

} // namespace

QString hexEncodedString(const QByteArray& data)
{
    return QString::fromLatin1(data.toHex());
}

QByteArray fromHexEncodedString(QStringView text)
{
    const QList<QStringView> characters = HV::Internal::characters(text);
    QByteArray result;
    result.reserve((characters.size() + 1) / 2);
    for (qsizetype index = 0; index < characters.size(); index += 2) {
        const int high = hexDigitValue(characters[index]);
        // A last digit without a partner is the high half: "ABC" gives the bytes AB and C0.
        const int low = index + 1 < characters.size() ? hexDigitValue(characters[index + 1]) : 0;
        result.append(char(high * 16 + low));
    }
    return result;
}

// An offset outside the data reads as 0, which can't be told from a stored zero byte.
quint8 byte(const QByteArray& data, qint64 offset)
{
    if (offset < 0 || offset >= qint64(data.size()))
        return 0;
    return quint8(data.at(qsizetype(offset)));
}

// Jumps with memchr to each place where the first byte occurs and compares the whole pattern
// there. An empty pattern is found at 0, even in empty data.
std::optional<qint64> firstIndex(const QByteArray& data, QByteArrayView pattern)
{
    const qint64 patternLength = pattern.size();
    const qint64 count = data.size();
    if (patternLength == 0)
        return 0;
    if (patternLength > count)
        return std::nullopt;
    const char* bytes = data.constData();
    const char first = pattern.front();
    qint64 start = 0;
    while (start < count) {
        const void* found = std::memchr(bytes + start, first, size_t(count - start));
        if (!found)
            return std::nullopt;
        const qint64 position = static_cast<const char*>(found) - bytes;
        // Candidates only move forward, so once one leaves too little room, no later one can fit.
        if (position + patternLength > count)
            return std::nullopt;
        if (std::memcmp(bytes + position, pattern.data(), size_t(patternLength)) == 0)
            return position;
        // Goes on one byte after the candidate, not after the pattern's length, so overlaps are
        // found: AAB in AAAB fails at 0 and matches at 1.
        start = position + 1;
    }
    return std::nullopt;
}

std::optional<qint64> firstIndex(const QByteArray& data, std::initializer_list<quint8> pattern)
{
    return firstIndex(data, viewOf(pattern));
}

bool contains(const QByteArray& data, QByteArrayView pattern)
{
    return firstIndex(data, pattern).has_value();
}

bool contains(const QByteArray& data, std::initializer_list<quint8> pattern)
{
    return firstIndex(data, viewOf(pattern)).has_value();
}

std::optional<qint64> indexOfFirstOccurrence(const QByteArray& data, const void* bytes, qint64 length)
{
    // Null bytes are accepted with length 0, as an empty pattern.
    if (length < 0 || (!bytes && length > 0))
        return std::nullopt;
    const qsizetype position =
        data.indexOf(QByteArrayView(static_cast<const char*>(bytes), qsizetype(length)));
    if (position < 0)
        return std::nullopt;
    return position;
}

bool hasPrefix(const QByteArray& data, QByteArrayView prefix)
{
    return QByteArrayView(data).startsWith(prefix);
}

bool hasPrefix(const QByteArray& data, std::initializer_list<quint8> prefix)
{
    return hasPrefix(data, viewOf(prefix));
}

QList<QByteArray> splitIntoParts(const QByteArray& data, qint64 maximumSize)
{
    const qint64 count = data.size();
    if (maximumSize < 0)
        return {};
    // Tested before the zero size, so empty data gives one empty part even with a maximum of 0.
    if (count <= maximumSize)
        return {data};
    // A zero size would divide by zero below and never advance the loop.
    if (maximumSize == 0)
        return {};
    QList<QByteArray> parts;
    // Rounded up: 10 bytes in parts of 4 make (10 + 3) / 4 = 3, holding 4, 4 and 2.
    parts.reserve(qsizetype((count + maximumSize - 1) / maximumSize));
    for (qint64 start = 0; start < count; start += maximumSize)
        parts.append(data.mid(qsizetype(start), qsizetype(std::min(maximumSize, count - start))));
    return parts;
}

// Zeros before the last nonzero byte stay; data of zeros alone becomes empty.
QByteArray trimmingTrailingZeros(const QByteArray& data)
{
    qsizetype end = data.size();
    while (end > 0 && data.at(end - 1) == '\0')
        --end;
    if (end == data.size())
        return data;
    return data.first(end);
}

} // namespace HV::Data
