#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace HV {

// A set of Unicode code points, tested one code point (or one UTF-16 unit
// read as a code point) at a time. A cheap copyable value; the standard sets
// follow the Unicode general categories.
class CharacterSet final
{
public:
    using Predicate = std::function<bool(char32_t)>;

    // The empty set.
    CharacterSet();
    explicit CharacterSet(Predicate predicate);

    // Exactly the code points of the text.
    static CharacterSet characters(const QString& text);

    // Space separators (Zs) and tab.
    static CharacterSet whitespaces();
    // Line feed, vertical tab, form feed, carriage return, U+0085, U+2028, U+2029.
    static CharacterSet newlines();
    // Separators (Z*), tab and the newlines.
    static CharacterSet whitespacesAndNewlines();
    // Decimal digits (Nd).
    static CharacterSet decimalDigits();
    // Letters and marks (L*, M*).
    static CharacterSet letters();
    // Letters, marks and numbers (L*, M*, N*).
    static CharacterSet alphanumerics();
    // Upper-case and title-case letters (Lu, Lt).
    static CharacterSet uppercaseLetters();
    // Lower-case letters (Ll).
    static CharacterSet lowercaseLetters();
    // Punctuation (P*).
    static CharacterSet punctuationCharacters();
    // Symbols (S*).
    static CharacterSet symbols();
    // Control and format characters (Cc, Cf).
    static CharacterSet controlCharacters();

    bool contains(char32_t codePoint) const;

    CharacterSet inverted() const;
    CharacterSet united(const CharacterSet& other) const;

private:
    std::shared_ptr<const Predicate> m_predicate;
};

} // namespace HV
