#pragma once

#include "HVCore/Settings/SettingsValueTraits.h"

#include "HVCore/Logging/HVError.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

// Settings keys and the rules that turn a key's value into a stored
// property-list object and back.
//
// The kinds of value and their conversions are in SettingsValueTraits.h.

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
