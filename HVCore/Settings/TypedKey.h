#pragma once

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

// Settings keys and the rules that turn a key's value into a stored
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

// The persistence key: the name under which a value is stored.
class SettingsPersistenceKey final
{
public:
    SettingsPersistenceKey() = default;
    SettingsPersistenceKey(QString rawValue) : rawValue(std::move(rawValue)) {}
    SettingsPersistenceKey(const char* rawValue) : rawValue(QString::fromUtf8(rawValue)) {}

    friend bool operator==(const SettingsPersistenceKey&, const SettingsPersistenceKey&) = default;

    QString rawValue;
};

inline size_t qHash(const SettingsPersistenceKey& key, size_t seed = 0)
{
    return qHash(key.rawValue, seed);
}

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
    switch (object.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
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

// A typed key: the persistence key and the value read when nothing usable is
// stored. Two typed keys are equal when both parts are equal. For an optional
// value type the default is never read: a key of std::optional<T> reads
// absent when nothing usable is stored.
template<typename T>
class TypedKey final
{
public:
    using Value = T;

    TypedKey(SettingsPersistenceKey persistenceKey, T defaultValue)
        : defaultValue(std::move(defaultValue)), persistenceKey(std::move(persistenceKey))
    {
    }
    // Boolean keys default to false, integer keys to 0, optional keys to absent.
    explicit TypedKey(SettingsPersistenceKey persistenceKey)
        requires std::is_default_constructible_v<T>
        : defaultValue(), persistenceKey(std::move(persistenceKey))
    {
    }

    friend bool operator==(const TypedKey& left, const TypedKey& right)
    {
        return left.persistenceKey == right.persistenceKey && left.defaultValue == right.defaultValue;
    }

    T defaultValue;
    SettingsPersistenceKey persistenceKey;
};

template<typename T>
size_t qHash(const TypedKey<T>& key, size_t seed = 0)
{
    return qHash(key.persistenceKey, seed);
}

// A list of primitive elements. Equal when the persistence keys are equal.
template<typename E>
    requires PrimitiveSettingsValue<E>
class ArrayKey final
{
public:
    ArrayKey(SettingsPersistenceKey persistenceKey, QList<E> defaultValue = {})
        : defaultValue(std::move(defaultValue)), persistenceKey(std::move(persistenceKey))
    {
    }
    friend bool operator==(const ArrayKey& left, const ArrayKey& right) { return left.persistenceKey == right.persistenceKey; }

    QList<E> defaultValue;
    SettingsPersistenceKey persistenceKey;
};

// An optional list: nothing stored reads absent; a stored object that is not
// such a list reads the default.
template<typename E>
    requires PrimitiveSettingsValue<E>
class OptionalArrayKey final
{
public:
    OptionalArrayKey(SettingsPersistenceKey persistenceKey, std::optional<QList<E>> defaultValue = std::nullopt)
        : defaultValue(std::move(defaultValue)), persistenceKey(std::move(persistenceKey))
    {
    }
    friend bool operator==(const OptionalArrayKey& left, const OptionalArrayKey& right)
    {
        return left.persistenceKey == right.persistenceKey;
    }

    std::optional<QList<E>> defaultValue;
    SettingsPersistenceKey persistenceKey;
};

// A dictionary from text to values. Equal when the persistence keys are equal.
template<typename V>
    requires PrimitiveSettingsValue<V>
class DictionaryKey final
{
public:
    DictionaryKey(SettingsPersistenceKey persistenceKey, QMap<QString, V> defaultValue = {})
        : defaultValue(std::move(defaultValue)), persistenceKey(std::move(persistenceKey))
    {
    }
    friend bool operator==(const DictionaryKey& left, const DictionaryKey& right)
    {
        return left.persistenceKey == right.persistenceKey;
    }

    QMap<QString, V> defaultValue;
    SettingsPersistenceKey persistenceKey;
};

// An optional dictionary: reads absent whenever nothing usable is stored.
template<typename V>
    requires PrimitiveSettingsValue<V>
class OptionalDictionaryKey final
{
public:
    OptionalDictionaryKey(SettingsPersistenceKey persistenceKey,
                          std::optional<QMap<QString, V>> defaultValue = std::nullopt)
        : defaultValue(std::move(defaultValue)), persistenceKey(std::move(persistenceKey))
    {
    }
    friend bool operator==(const OptionalDictionaryKey& left, const OptionalDictionaryKey& right)
    {
        return left.persistenceKey == right.persistenceKey;
    }

    std::optional<QMap<QString, V>> defaultValue;
    SettingsPersistenceKey persistenceKey;
};

namespace HV::SettingsValues {

template<typename T>
struct IsOptional : std::false_type
{
};
template<typename T>
struct IsOptional<std::optional<T>> : std::true_type
{
    using Wrapped = T;
};

template<typename T>
constexpr bool isIntegerKind = std::is_same_v<T, long long> || std::is_same_v<T, long>;

// Writes the one line of a codable value that cannot be decoded.
void printDecodingFailure(const QString& persistenceKey, const QString& description);
// Encodes a property-list value as binary property-list data; absent when it
// is not a property-list value.
std::optional<QByteArray> encodeCodable(const QVariant& encoded);
// The property-list value held in binary or XML property-list data; throws
// PropertyListDecodingError when the data is not a property list.
QVariant decodeCodableData(const QByteArray& data);
// A stable text for a stored object, used to tell keys apart in observation.
QString fingerprint(const QVariant& stored);

template<CodableSettingsValue T>
std::optional<T> decodeCodable(const QVariant& object, const QString& persistenceKey)
{
    if (object.metaType().id() != QMetaType::QByteArray)
        return std::nullopt;
    try {
        return T::decodedFromPropertyList(decodeCodableData(object.toByteArray()));
    } catch (const HVError& error) {
        printDecodingFailure(persistenceKey, error.errorDescription());
    } catch (const std::exception& error) {
        printDecodingFailure(persistenceKey, QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

// The stored-object rules of one typed key kind: read() turns the stored
// object (invalid when nothing is stored) into the key's value; store() gives
// the object to write, or an invalid QVariant to remove the entry; canStore is
// false when the value cannot be turned into a stored object (nothing is
// written then).
struct StoreInstruction
{
    QVariant object;    // invalid: remove the entry
    bool canStore = true;
};

template<typename T>
struct KindRules;

template<typename T>
    requires std::is_same_v<T, bool>
struct KindRules<T>
{
    static constexpr const char* name = "Boolean";
    static bool read(const QVariant& object, const TypedKey<bool>& key)
    {
        return isNumber(object) ? object.toDouble() != 0 : key.defaultValue;
    }
    static StoreInstruction store(bool value) { return {QVariant(value)}; }
};

template<typename T>
    requires isIntegerKind<T>
struct KindRules<T>
{
    static constexpr const char* name = "Integer";
    static T read(const QVariant& object, const TypedKey<T>& key)
    {
        if (!isNumber(object))
            return key.defaultValue;
        if (isReal(object)) {
            const double number = std::trunc(object.toDouble());
            if (!std::isfinite(number))
                return key.defaultValue;
            if (number <= double(std::numeric_limits<T>::min()))
                return std::numeric_limits<T>::min();
            if (number >= double(std::numeric_limits<T>::max()))
                return std::numeric_limits<T>::max();
            return T(number);
        }
        return T(object.toLongLong());
    }
    static StoreInstruction store(T value) { return {QVariant(qlonglong(value))}; }
};

template<typename T>
    requires(PrimitiveSettingsValue<T> && !std::is_same_v<T, bool> && !isIntegerKind<T>)
struct KindRules<T>
{
    static constexpr const char* name = "Primitive";
    static T read(const QVariant& object, const TypedKey<T>& key)
    {
        return PrimitiveTraits<T>::fromStored(object).value_or(key.defaultValue);
    }
    static StoreInstruction store(const T& value) { return {PrimitiveTraits<T>::toStored(value)}; }
};

template<typename T>
    requires(IsOptional<T>::value && PrimitiveSettingsValue<typename IsOptional<T>::Wrapped>)
struct KindRules<T>
{
    using Wrapped = typename IsOptional<T>::Wrapped;
    static constexpr const char* name = "OptionalPrimitive";
    static T read(const QVariant& object, const TypedKey<T>&) { return PrimitiveTraits<Wrapped>::fromStored(object); }
    static StoreInstruction store(const T& value)
    {
        return {value ? PrimitiveTraits<Wrapped>::toStored(*value) : QVariant()};
    }
};

template<typename T>
std::optional<T> readRawValue(const QVariant& object)
{
    using Traits = SettingsRawValueTraits<T>;
    const auto raw = PrimitiveTraits<typename Traits::RawValue>::fromStored(object);
    if (!raw)
        return std::nullopt;
    return Traits::fromRawValue(*raw);
}

template<typename T>
    requires RawValueSettingsValue<T>
struct KindRules<T>
{
    static constexpr const char* name = "RawValue";
    static T read(const QVariant& object, const TypedKey<T>& key) { return readRawValue<T>(object).value_or(key.defaultValue); }
    static StoreInstruction store(const T& value)
    {
        using Traits = SettingsRawValueTraits<T>;
        return {PrimitiveTraits<typename Traits::RawValue>::toStored(Traits::rawValue(value))};
    }
};

template<typename T>
    requires(IsOptional<T>::value && RawValueSettingsValue<typename IsOptional<T>::Wrapped>)
struct KindRules<T>
{
    using Wrapped = typename IsOptional<T>::Wrapped;
    static constexpr const char* name = "OptionalRawValue";
    static T read(const QVariant& object, const TypedKey<T>&) { return readRawValue<Wrapped>(object); }
    static StoreInstruction store(const T& value)
    {
        if (!value)
            return {QVariant()};
        return KindRules<Wrapped>::store(*value);
    }
};

template<typename T>
StoreInstruction storeCodable(const T& value)
{
    const std::optional<QByteArray> data = encodeCodable(value.encodedPropertyList());
    if (!data)
        return {QVariant(), false};
    return {QVariant(*data)};
}

template<typename T>
    requires(CodableSettingsValue<T> && !PrimitiveSettingsValue<T>)
struct KindRules<T>
{
    static constexpr const char* name = "Codable";
    static T read(const QVariant& object, const TypedKey<T>& key)
    {
        return decodeCodable<T>(object, key.persistenceKey.rawValue).value_or(key.defaultValue);
    }
    static StoreInstruction store(const T& value) { return storeCodable(value); }
};

// An absent value removes the stored entry, so that a later read is absent
// without a decoding failure.
template<typename T>
    requires(IsOptional<T>::value && CodableSettingsValue<typename IsOptional<T>::Wrapped>
             && !PrimitiveSettingsValue<typename IsOptional<T>::Wrapped>)
struct KindRules<T>
{
    using Wrapped = typename IsOptional<T>::Wrapped;
    static constexpr const char* name = "OptionalCodable";
    static T read(const QVariant& object, const TypedKey<T>& key)
    {
        return decodeCodable<Wrapped>(object, key.persistenceKey.rawValue);
    }
    static StoreInstruction store(const T& value)
    {
        if (!value)
            return {QVariant()};
        return storeCodable(*value);
    }
};

template<typename T>
concept SupportedTypedValue = requires { KindRules<T>::name; };

// The fingerprint of a key's default, part of the key's observation identity.
template<typename T>
QString defaultFingerprint(const TypedKey<T>& key)
{
    const StoreInstruction stored = KindRules<T>::store(key.defaultValue);
    return stored.object.isValid() ? fingerprint(stored.object) : QStringLiteral("absent");
}

} // namespace HV::SettingsValues
