#pragma once

#include <QString>

#include <cstddef>

// The text rules of the help-book model. Texts compare by Unicode scalar
// values after canonical composition (NFC): canonically equivalent texts are
// equal, and the order depends on neither locale nor case rules.
namespace HelpBookString {

// Negative, zero or positive as left sorts before, with or after right.
int compare(const QString& left, const QString& right);
bool equal(const QString& left, const QString& right);
bool less(const QString& left, const QString& right);
// Equal texts hash equally.
size_t hash(const QString& text, size_t seed = 0);

// The full Unicode lower-case mapping, independent of the process locale.
QString lowercased(const QString& text);

// Mixes one more hash into a running one.
constexpr size_t combine(size_t seed, size_t value)
{
    return seed ^ (value + size_t(0x9e3779b97f4a7c15ull) + (seed << 6) + (seed >> 2));
}

} // namespace HelpBookString
