#pragma once

#include "HVCore/Foundation/VariantExtensions.h"
#include "HVCore/Logging/HVError.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

// The values a settings key can hold and how each turns into a stored
// property-list object and back.
//
// Kinds of value:
// - primitive values are stored as they are: bool, the signed and unsigned
//   integers of 16, 32 and 64 bits, float, double, QString, QDateTime,
//   QByteArray, QVariant (any property-list value), lists of primitive values
//   and dictionaries from QString to primitive values;
// - raw-value types (enumerations) are stored as their raw value, a primitive
//   value (SettingsRawValueTraits);
// - codable values are stored as a binary property list in a data entry
//   (CodableSettingsValue).

// Thrown by a codable value that cannot be made from its stored form.
class PropertyListDecodingError final : public HVError
{
public:
    using HVError::HVError;
};

// Thrown where a value to store cannot be encoded as a property list.
class PropertyListEncodingError final : public HVError
{
public:
    using HVError::HVError;
};

// A value stored as encoded property-list data. The encoded form is any
// property-list value (usually a dictionary); decoding throws
// PropertyListDecodingError when the form does not hold the value.
template<typename T>
concept CodableSettingsValue = requires(const T& value, const QVariant& encoded) {
    { value.encodedPropertyList() } -> std::convertible_to<QVariant>;
    { T::decodedFromPropertyList(encoded) } -> std::same_as<T>;
};

namespace HV::SettingsValues {

// Conversion of a stored object to a primitive value type and back.
// fromStored fails (absent) where the object is of another kind or a number
// does not fit; toStored never fails.
template<typename T>
struct PrimitiveTraits
{
    static constexpr bool isPrimitive = false;
};

inline bool isNumber(const QVariant& object)
{
    const int typeId = object.metaType().id();
    return typeId == QMetaType::Bool || HV::Variant::isSizedIntegerType(typeId) || typeId == QMetaType::Float
           || typeId == QMetaType::Double;
}

inline bool isReal(const QVariant& object)
{
    const int typeId = object.metaType().id();
    return typeId == QMetaType::Float || typeId == QMetaType::Double;
}

template<typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) >= 2)
struct PrimitiveTraits<T>
{
    static constexpr bool isPrimitive = true;
    static std::optional<T> fromStored(const QVariant& object)
    {
        if (!isNumber(object))
            return std::nullopt;
        if (isReal(object)) {
            const double number = object.toDouble();
            if (!std::isfinite(number) || std::trunc(number) != number)
                return std::nullopt;
            if (number < double(std::numeric_limits<T>::min()) || number >= std::ldexp(1.0, std::numeric_limits<T>::digits))
                return std::nullopt;
            return T(number);
        }
        if (object.metaType().id() == QMetaType::ULongLong || object.metaType().id() == QMetaType::ULong) {
            const qulonglong number = object.toULongLong();
            if (number > qulonglong(std::numeric_limits<T>::max()))
                return std::nullopt;
            return T(number);
        }
        const qlonglong number = object.toLongLong();
        if constexpr (std::is_signed_v<T>) {
            if (number < qlonglong(std::numeric_limits<T>::min()) || number > qlonglong(std::numeric_limits<T>::max()))
                return std::nullopt;
        } else {
            if (number < 0 || qulonglong(number) > qulonglong(std::numeric_limits<T>::max()))
                return std::nullopt;
        }
        return T(number);
    }
    static QVariant toStored(T value)
    {
        if constexpr (std::is_signed_v<T>)
            return QVariant(qlonglong(value));
        else
            return QVariant(qulonglong(value));
    }
};

template<>
struct PrimitiveTraits<bool>
{
    static constexpr bool isPrimitive = true;
    static std::optional<bool> fromStored(const QVariant& object)
    {
        if (!isNumber(object))
            return std::nullopt;
        const double number = object.toDouble();
        if (number == 0)
            return false;
        if (number == 1)
            return true;
        return std::nullopt;
    }
    static QVariant toStored(bool value) { return QVariant(value); }
};

template<typename T>
    requires std::is_floating_point_v<T>
struct PrimitiveTraits<T>
{
    static constexpr bool isPrimitive = true;
    static std::optional<T> fromStored(const QVariant& object)
    {
        if (!isNumber(object))
            return std::nullopt;
        return T(object.toDouble());
    }
    static QVariant toStored(T value) { return QVariant(double(value)); }
};

// Texts, dates and data convert only to their own type.
template<typename T, int typeId>
struct SameTypeTraits
{
    static constexpr bool isPrimitive = true;
    static std::optional<T> fromStored(const QVariant& object)
    {
        if (object.metaType().id() != typeId)
            return std::nullopt;
        return object.value<T>();
    }
    static QVariant toStored(const T& value) { return QVariant::fromValue(value); }
};

template<>
struct PrimitiveTraits<QString> : SameTypeTraits<QString, QMetaType::QString>
{
};
template<>
struct PrimitiveTraits<QByteArray> : SameTypeTraits<QByteArray, QMetaType::QByteArray>
{
};
template<>
struct PrimitiveTraits<QDateTime> : SameTypeTraits<QDateTime, QMetaType::QDateTime>
{
};

// Any property-list value, taken as it is stored.
template<>
struct PrimitiveTraits<QVariant>
{
    static constexpr bool isPrimitive = true;
    static std::optional<QVariant> fromStored(const QVariant& object)
    {
        if (!object.isValid())
            return std::nullopt;
        return object;
    }
    static QVariant toStored(const QVariant& value) { return value; }
};

inline bool isList(const QVariant& object)
{
    const int typeId = object.metaType().id();
    return typeId == QMetaType::QVariantList || typeId == QMetaType::QStringList;
}

inline bool isDictionary(const QVariant& object)
{
    const int typeId = object.metaType().id();
    return typeId == QMetaType::QVariantMap || typeId == QMetaType::QVariantHash;
}

template<typename E>
    requires PrimitiveTraits<E>::isPrimitive
struct PrimitiveTraits<QList<E>>
{
    static constexpr bool isPrimitive = true;
    static std::optional<QList<E>> fromStored(const QVariant& object)
    {
        if (!isList(object))
            return std::nullopt;
        QList<E> list;
        for (const QVariant& element : object.toList()) {
            std::optional<E> converted = PrimitiveTraits<E>::fromStored(element);
            if (!converted)
                return std::nullopt;
            list.append(std::move(*converted));
        }
        return list;
    }
    static QVariant toStored(const QList<E>& list)
    {
        QVariantList stored;
        stored.reserve(list.size());
        for (const E& element : list)
            stored.append(PrimitiveTraits<E>::toStored(element));
        return stored;
    }
};

template<typename V>
    requires PrimitiveTraits<V>::isPrimitive
struct PrimitiveTraits<QMap<QString, V>>
{
    static constexpr bool isPrimitive = true;
    static std::optional<QMap<QString, V>> fromStored(const QVariant& object)
    {
        if (!isDictionary(object))
            return std::nullopt;
        QMap<QString, V> dictionary;
        const QVariantMap stored = object.toMap();
        for (auto entry = stored.constBegin(); entry != stored.constEnd(); ++entry) {
            std::optional<V> converted = PrimitiveTraits<V>::fromStored(entry.value());
            if (!converted)
                return std::nullopt;
            dictionary.insert(entry.key(), std::move(*converted));
        }
        return dictionary;
    }
    static QVariant toStored(const QMap<QString, V>& dictionary)
    {
        QVariantMap stored;
        for (auto entry = dictionary.constBegin(); entry != dictionary.constEnd(); ++entry)
            stored.insert(entry.key(), PrimitiveTraits<V>::toStored(entry.value()));
        return stored;
    }
};

} // namespace HV::SettingsValues

template<typename T>
concept PrimitiveSettingsValue = HV::SettingsValues::PrimitiveTraits<T>::isPrimitive;

// How a raw-value type turns into its raw value and back. Enumerations use
// their underlying integer by default and accept every raw value; specialise
// the traits to give an enumeration text raw values or to refuse raw values
// that name no case:
//
//   template<> struct SettingsRawValueTraits<Mode> {
//       using RawValue = QString;
//       static QString rawValue(Mode mode);
//       static std::optional<Mode> fromRawValue(const QString& raw);
//   };
//
// A class type may instead provide rawValue() and a static fromRawValue().
template<typename T>
struct SettingsRawValueTraits
{
    static constexpr bool isRawValueType = false;
};

template<typename T>
    requires std::is_enum_v<T>
struct SettingsRawValueTraits<T>
{
    static constexpr bool isRawValueType = true;
    using RawValue = std::underlying_type_t<T>;
    static RawValue rawValue(T value) { return static_cast<RawValue>(value); }
    static std::optional<T> fromRawValue(RawValue raw) { return static_cast<T>(raw); }
};

template<typename T>
    requires(std::is_class_v<T> && requires(const T& value) {
        { value.rawValue() };
        { T::fromRawValue(value.rawValue()) } -> std::same_as<std::optional<T>>;
    })
struct SettingsRawValueTraits<T>
{
    static constexpr bool isRawValueType = true;
    using RawValue = std::decay_t<decltype(std::declval<const T&>().rawValue())>;
    static RawValue rawValue(const T& value) { return value.rawValue(); }
    static std::optional<T> fromRawValue(const RawValue& raw) { return T::fromRawValue(raw); }
};

template<typename T>
concept RawValueSettingsValue = SettingsRawValueTraits<T>::isRawValueType
                                && PrimitiveSettingsValue<typename SettingsRawValueTraits<T>::RawValue>;
