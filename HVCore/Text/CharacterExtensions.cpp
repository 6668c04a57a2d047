/*
 * Turns scalar values into texts, tests a text against a set and draws random characters from the
 * system generator. randomCharacter checks the range it is given, while the letter and digit draws
 * use fixed ranges and go straight to characterOfScalar. The upper bounds passed to bounded() are
 * exclusive.
 */
#include "HVCore/Text/CharacterExtensions.h"

#include "HVCore/Logging/HVFatalError.h"

#include <QRandomGenerator>

namespace {

QString characterOfScalar(char32_t scalar)
{
    return QString::fromUcs4(&scalar, 1);
}

bool isScalarValue(qint64 value)
{
    return value >= 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

bool coinFlip()
{
    return QRandomGenerator::system()->bounded(2) == 1;
}

} // namespace

namespace HV::Character {

QString fromByte(quint8 byte)
{
    return QString(QChar(char16_t(byte)));
}

const QString& null()
{
    static const QString character(QChar(char16_t(0)));
    return character;
}

bool isMember(const QString& character, const HV::CharacterSet& characterSet)
{
    if (character.isEmpty())
        return false;
    const QChar first = character.front();
    // A surrogate is half of a pair and no scalar value, so it must not be looked up as one.
    if (first.isSurrogate())
        return false;
    return characterSet.contains(char32_t(first.unicode()));
}

QString randomCharacter(qint64 lower, qint64 upper)
{
    // As upper is exclusive, 0x110000 is allowed. Only the ends are checked here; a range that
    // spans the surrogates, such as 0xD7FF to 0xE001, passes, and the drawn value is checked
    // below.
    HVAssert([&] { return lower < upper && isScalarValue(lower) && upper - 1 <= 0x10FFFF; },
             QStringLiteral("random characters need a non-empty range of scalar values"));
    const qint64 value = QRandomGenerator::system()->bounded(lower, upper);
    HVAssert([&] { return isScalarValue(value); }, QStringLiteral("the drawn value is no Unicode scalar value"));
    return characterOfScalar(char32_t(value));
}

QString randomASCIICharacter()
{
    return randomCharacter(0, 127);
}

QString randomLetterCharacter()
{
    qint64 value = QRandomGenerator::system()->bounded(qint64(65), qint64(90));
    // Lower case lies 32 above upper case: 65 (A) becomes 97 (a).
    if (coinFlip())
        value += 32;
    return characterOfScalar(char32_t(value));
}

QString randomLetterOrNumberCharacter()
{
    // A digit has the chance 1/2 × 1/10 = 1/20, a letter 1/2 × 1/25 × 1/2 = 1/100.
    if (coinFlip())
        return characterOfScalar(char32_t(QRandomGenerator::system()->bounded(qint64(48), qint64(58))));
    return randomLetterCharacter();
}

} // namespace HV::Character
