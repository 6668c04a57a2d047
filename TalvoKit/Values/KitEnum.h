#pragma once

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The kit's enumerations with raw values: every case in declaration order,
// its raw value (an integer or a text, as persisted) and the label key that
// pickers show, looked up in the kit's string tables.
//
// An enumeration takes part by specialising KitEnumTraits with `Raw` and
// `cases()` (TALVO_KIT_ENUM below); a traits class may add a static
// `customLabel(E)` for labels that are not a plain table look-up.
template<typename E>
struct KitEnumTraits;

template<typename E, typename R>
struct KitEnumCase final
{
    E value;
    R rawValue;
    const char* labelKey;
};

template<typename E>
concept KitEnum = requires { KitEnumTraits<E>::cases(); typename KitEnumTraits<E>::Raw; };

namespace KitEnums {

// The kit's resources, where the labels' string tables live.
inline const HVBundle& kitBundle()
{
    return HV::Bundle::talvoKit();
}

template<KitEnum E>
QList<E> allCases()
{
    QList<E> result;
    for (const auto& entry : KitEnumTraits<E>::cases())
        result.append(entry.value);
    return result;
}

template<KitEnum E>
typename KitEnumTraits<E>::Raw rawValue(E value)
{
    for (const auto& entry : KitEnumTraits<E>::cases())
        if (entry.value == value)
            return entry.rawValue;
    return {};
}

// The case with that raw value; none when no case has it.
template<KitEnum E>
std::optional<E> fromRawValue(const typename KitEnumTraits<E>::Raw& raw)
{
    for (const auto& entry : KitEnumTraits<E>::cases())
        if (entry.rawValue == raw)
            return entry.value;
    return std::nullopt;
}

template<KitEnum E>
QString label(E value)
{
    if constexpr (requires { KitEnumTraits<E>::customLabel(value); }) {
        return KitEnumTraits<E>::customLabel(value);
    } else {
        for (const auto& entry : KitEnumTraits<E>::cases())
            if (entry.value == value)
                return Localized(QString::fromUtf8(entry.labelKey), kitBundle());
        return {};
    }
}

// The identity of a case for pickers: its raw value as text.
template<KitEnum E>
QString id(E value)
{
    const auto raw = rawValue(value);
    if constexpr (std::is_same_v<std::decay_t<decltype(raw)>, QString>)
        return raw;
    else
        return QString::number(raw);
}

} // namespace KitEnums

#define TALVO_KIT_ENUM(EnumType, RawType, ...)                                                     \
    template<>                                                                                     \
    struct KitEnumTraits<EnumType>                                                                 \
    {                                                                                              \
        using Raw = RawType;                                                                       \
        using Case = KitEnumCase<EnumType, RawType>;                                               \
        static const std::vector<Case>& cases()                                                    \
        {                                                                                          \
            using enum EnumType;                                                                   \
            static const std::vector<Case> list{__VA_ARGS__};                                      \
            return list;                                                                           \
        }                                                                                          \
    }
