/*
 * Answers lookups of named references from a hash that the first call to any of the public
 * functions fills from the generated array. The same pass counts the replacements of two code
 * points, so later calls only read.
 */
#include "HVCore/Text/HTMLNamedReferences.h"

#include <QHash>

namespace {

struct GeneratedEntry
{
    const char* reference;
    // A zero in the second place means that the replacement is a single code point.
    char32_t codePoints[2];
};

constexpr GeneratedEntry generatedEntries[] = {
#include "HVCore/Text/HTMLNamedReferences.inc"
};

struct Table
{
    QHash<QString, QString> replacements;
    qsizetype twoCodePoints = 0;
};

const Table& table()
{
    // Function-local static: built once, concurrent first callers wait.
    static const Table built = [] {
        Table result;
        result.replacements.reserve(qsizetype(std::size(generatedEntries)));
        for (const GeneratedEntry& entry : generatedEntries) {
            // {0x41, 0} gives length 1 and {0x41, 0x301} length 2; a fixed length of 2 would add
            // U+0000 to single replacements.
            const qsizetype length = entry.codePoints[1] == 0 ? 1 : 2;
            if (length == 2)
                ++result.twoCodePoints;
            result.replacements.insert(QString::fromLatin1(entry.reference),
                                       QString::fromUcs4(entry.codePoints, length));
        }
        return result;
    }();
    return built;
}

} // namespace

namespace HV::HTMLNamedReferences {

std::optional<QString> replacement(QStringView reference)
{
    const auto& replacements = table().replacements;
    // The match is exact and case-sensitive. The view is copied into a QString because that is the
    // hash's key type.
    const auto found = replacements.constFind(reference.toString());
    if (found == replacements.constEnd())
        return std::nullopt;
    return found.value();
}

qsizetype count()
{
    return table().replacements.size();
}

qsizetype twoCodePointCount()
{
    return table().twoCodePoints;
}

} // namespace HV::HTMLNamedReferences
