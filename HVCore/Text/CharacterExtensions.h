#pragma once

#include "HVCore/Platform/CharacterSet.h"

#include <QString>

// Additions to characters. A character is one user-perceived character held
// as a text; characters are identified by Unicode scalar values.
namespace HV::Character {

// The character whose scalar value equals the byte (the ISO 8859-1 mapping).
QString fromByte(quint8 byte);

// U+0000.
const QString& null();

// Whether the set holds the character. Only the first scalar decides, and a
// character beyond U+FFFF is a member of no set.
bool isMember(const QString& character, const HV::CharacterSet& characterSet);

// A character drawn uniformly from the scalar values lower ..< upper, from
// the system's secure random source. The range must be non-empty and hold
// only Unicode scalar values.
QString randomCharacter(qint64 lower, qint64 upper);
// U+0000 to U+007E (DEL is never drawn).
QString randomASCIICharacter();
// A to Y or a to y, each with the same chance (z is never drawn).
QString randomLetterCharacter();
// A digit (each 1/20) or a letter as above (each 1/100).
QString randomLetterOrNumberCharacter();

} // namespace HV::Character
