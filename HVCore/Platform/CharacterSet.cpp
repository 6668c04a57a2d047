/*
 * Builds each character set as a predicate over code points, held behind a shared pointer to
 * const. The standard sets test the code point's Unicode category, a few with tab or newlines
 * added by value, while inverted() and united() wrap the predicates of existing sets in a new one.
 * No predicate is replaced after construction, so copies share it and a combined set keeps its
 * parts alive by itself.
 */
#include "HVCore/Platform/CharacterSet.h"

#include <QChar>
#include <QList>

#include <utility>

namespace HV {

namespace {

bool isNewline(char32_t codePoint)
{
    return (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x85 || codePoint == 0x2028
           || codePoint == 0x2029;
}

// Anything above U+10FFFF counts as unassigned, so 0x110000 is in no category set here but is in
// the inverse of each.
QChar::Category categoryOf(char32_t codePoint)
{
    return codePoint > QChar::LastValidCodePoint ? QChar::Other_NotAssigned : QChar::category(codePoint);
}

template<typename... Categories>
CharacterSet categories(Categories... wanted)
{
    // The wanted categories are captured by value because the predicate outlives this call.
    return CharacterSet([=](char32_t codePoint) {
        const QChar::Category category = categoryOf(codePoint);
        return ((category == wanted) || ...);
    });
}

} // namespace

CharacterSet::CharacterSet() : CharacterSet([](char32_t) { return false; }) {}

CharacterSet::CharacterSet(Predicate predicate)
    : m_predicate(std::make_shared<const Predicate>(std::move(predicate)))
{
}

CharacterSet CharacterSet::characters(const QString& text)
{
    // UCS-4 joins surrogate pairs: U+1F600 is stored as one entry, and its halves 0xD83D and
    // 0xDE00 do not match it when tested singly.
    const QList<uint> codePoints = text.toUcs4();
    return CharacterSet([codePoints](char32_t codePoint) { return codePoints.contains(uint(codePoint)); });
}

CharacterSet CharacterSet::whitespaces()
{
    // U+00A0 is a space separator and so a member; U+200B is a format character and is not.
    return CharacterSet(
        [](char32_t codePoint) { return codePoint == 0x09 || categoryOf(codePoint) == QChar::Separator_Space; });
}

CharacterSet CharacterSet::newlines()
{
    return CharacterSet(isNewline);
}

CharacterSet CharacterSet::whitespacesAndNewlines()
{
    return CharacterSet([](char32_t codePoint) {
        if (codePoint == 0x09 || isNewline(codePoint))
            return true;
        const QChar::Category category = categoryOf(codePoint);
        return category == QChar::Separator_Space || category == QChar::Separator_Line
               || category == QChar::Separator_Paragraph;
    });
}

CharacterSet CharacterSet::decimalDigits()
{
    return categories(QChar::Number_DecimalDigit);
}

CharacterSet CharacterSet::letters()
{
    return categories(QChar::Letter_Uppercase, QChar::Letter_Lowercase, QChar::Letter_Titlecase,
                      QChar::Letter_Modifier, QChar::Letter_Other, QChar::Mark_NonSpacing,
                      QChar::Mark_SpacingCombining, QChar::Mark_Enclosing);
}

CharacterSet CharacterSet::alphanumerics()
{
    // U+00BD (one half) is Number_Other, so it belongs here but not to decimalDigits().
    return letters().united(
        categories(QChar::Number_DecimalDigit, QChar::Number_Letter, QChar::Number_Other));
}

CharacterSet CharacterSet::uppercaseLetters()
{
    return categories(QChar::Letter_Uppercase, QChar::Letter_Titlecase);
}

CharacterSet CharacterSet::lowercaseLetters()
{
    return categories(QChar::Letter_Lowercase);
}

CharacterSet CharacterSet::punctuationCharacters()
{
    return categories(QChar::Punctuation_Connector, QChar::Punctuation_Dash, QChar::Punctuation_Open,
                      QChar::Punctuation_Close, QChar::Punctuation_InitialQuote,
                      QChar::Punctuation_FinalQuote, QChar::Punctuation_Other);
}

CharacterSet CharacterSet::symbols()
{
    return categories(QChar::Symbol_Math, QChar::Symbol_Currency, QChar::Symbol_Modifier,
                      QChar::Symbol_Other);
}

CharacterSet CharacterSet::controlCharacters()
{
    return categories(QChar::Other_Control, QChar::Other_Format);
}

bool CharacterSet::contains(char32_t codePoint) const
{
    return (*m_predicate)(codePoint);
}

CharacterSet CharacterSet::inverted() const
{
    // Captures the shared pointer, not this, so the result stays valid after the source set is
    // gone.
    return CharacterSet([predicate = m_predicate](char32_t codePoint) { return !(*predicate)(codePoint); });
}

CharacterSet CharacterSet::united(const CharacterSet& other) const
{
    return CharacterSet([first = m_predicate, second = other.m_predicate](char32_t codePoint) {
        return (*first)(codePoint) || (*second)(codePoint);
    });
}

} // namespace HV
