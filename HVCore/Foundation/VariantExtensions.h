#pragma once

#include <QMetaType>

// What kind of number a loosely typed value holds, by its type id.
namespace HV::Variant {

// The sized integer kinds: short, int, long and long long, signed or
// unsigned. The character kinds are not among them.
inline bool isSizedIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Every integer kind: the sized ones and the character kinds (char, signed
// char, unsigned char). Booleans are not integers here.
inline bool isIntegerType(int typeId)
{
    return isSizedIntegerType(typeId) || typeId == QMetaType::Char || typeId == QMetaType::SChar
           || typeId == QMetaType::UChar;
}

// The floating-point kinds: double and float.
inline bool isFloatingType(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

} // namespace HV::Variant
