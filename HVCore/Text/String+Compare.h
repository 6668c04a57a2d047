#pragma once

#include <QCollator>
#include <QFlags>
#include <QLocale>
#include <QString>

#include <optional>

namespace HV::String {

// Options of the text comparison used for sorting texts shown to the user.
enum class CompareOption {
    caseInsensitive = 1,      // letters compare regardless of case
    literal = 2,              // code units compare as they are (no canonical equivalence)
    numeric = 64,             // runs of digits compare by their numeric value
    diacriticInsensitive = 128, // accents and other marks are ignored
    widthInsensitive = 256,   // full-width and half-width forms compare equal
};
Q_DECLARE_FLAGS(CompareOptions, CompareOption)

// Compares whole texts with the given options, under the locale's collation
// when a locale is given, else by Unicode code units. Build one per sort:
// it holds the collator.
class Comparator final
{
public:
    explicit Comparator(CompareOptions options, const std::optional<QLocale>& locale = std::nullopt);

    // Negative, zero or positive as left sorts before, with or after right.
    int compare(const QString& left, const QString& right) const;

private:
    QString prepared(const QString& text) const;

    CompareOptions m_options;
    std::optional<QCollator> m_collator;
};

// The comparison of two texts; see Comparator.
int compare(const QString& left, const QString& right, CompareOptions options,
            const std::optional<QLocale>& locale = std::nullopt);

} // namespace HV::String

Q_DECLARE_OPERATORS_FOR_FLAGS(HV::String::CompareOptions)
