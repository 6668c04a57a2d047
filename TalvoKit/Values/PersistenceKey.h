#pragma once

#include "TalvoKit/Values/KitEnum.h"

#include "HVCore/Foundation/VariantExtensions.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <concepts>
#include <functional>
#include <typeinfo>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

// A persisted dictionary of the kit (a preset, the settings of its formats,
// an image filter, a helper payload): text keys to property-list values.
using PersistedDictionary = QVariantMap;

// A typed key of a persisted dictionary. The value type only chooses how the
// entry is read and written; keys with the same text address the same entry
// whatever their value types.
template<typename T>
struct PersistenceKey final
{
    QString rawValue;

    explicit PersistenceKey(QString text) : rawValue(std::move(text)) {}

    template<typename U>
    bool operator==(const PersistenceKey<U>& other) const
    {
        return rawValue == other.rawValue;
    }
};

template<typename T>
size_t qHash(const PersistenceKey<T>& key, size_t seed = 0)
{
    return qHash(key.rawValue, seed);
}

// A value stored as a binary property list of its coded form: a dictionary
// of texts, numbers and Booleans. `decoded` throws CodingError when the
// dictionary does not make a value.
template<typename T>
concept CodableValue = requires(const T& value, const QVariantMap& fields) {
    { value.encoded() } -> std::same_as<QVariantMap>;
    { T::decoded(fields) } -> std::same_as<T>;
};

namespace PersistenceCoding {

// The fields as a binary property list; none with `error` set when they hold
// a value a property list cannot take.
std::optional<QByteArray> encodeFields(const QVariantMap& fields, QString& error);
// The top-level dictionary of a binary or XML property list; none with
// `error` set when the bytes are no property list or hold no dictionary.
std::optional<QVariantMap> decodeFields(const QByteArray& bytes, QString& error);

// The unqualified name of a type, as log lines give it ("Profile").
QString typeName(const std::type_info& type);
// Runs `decode`; a CodingError it throws becomes false with `error` set.
bool runDecoding(const std::function<void()>& decode, QString& error);

void logEncodingFailure(const QString& typeName, const QString& key, const QString& error);
void logDecodingFailure(const QString& typeName, const QString& key, const QString& error);

} // namespace PersistenceCoding

namespace PersistedValue {

// An entry that read() found but could not use.
struct UnreadableEntry final
{
    QString key;
    // In words: what the key takes ("a whole number") and what the entry
    // held ("a text").
    QString expected;
    QString found;
    bool operator==(const UnreadableEntry&) const = default;
};

// While it lives, collects every entry that read() on this thread finds in
// a dictionary and cannot use (of another kind, a raw value no case has,
// bytes that do not decode), each key once; entries that are absent are
// not noted. The innermost collector of the thread collects. Reading is the
// same with or without one.
class UnreadableEntries final
{
public:
    UnreadableEntries();
    ~UnreadableEntries();
    UnreadableEntries(const UnreadableEntries&) = delete;
    UnreadableEntries& operator=(const UnreadableEntries&) = delete;

    const QList<UnreadableEntry>& entries() const { return m_entries; }

    // Whether a collector lives on this thread.
    static bool isCollecting();
    // Notes the entry in this thread's collector, if any: `found` in words
    // (kindOf), or the value itself where its kind is right.
    static void note(const QString& key, const QString& expected, const QVariant& found, bool namesValue = false);
    // A stored value in words, as `found` gives it.
    static QString kindOf(const QVariant& value);

private:
    UnreadableEntries* m_outer;
    QList<UnreadableEntry> m_entries;
};

namespace Detail {

// What a key of the type takes, in words.
template<typename T>
QString expectedKind()
{
    if constexpr (std::is_same_v<T, bool>)
        return QStringLiteral("a Boolean");
    else if constexpr (std::is_integral_v<T>)
        return QStringLiteral("a whole number");
    else if constexpr (std::is_floating_point_v<T>)
        return QStringLiteral("a number");
    else if constexpr (std::is_same_v<T, QString>)
        return QStringLiteral("a text");
    else if constexpr (std::is_same_v<T, QStringList>)
        return QStringLiteral("a list of texts");
    else if constexpr (std::is_same_v<T, QList<QVariantMap>>)
        return QStringLiteral("a list of dictionaries");
    else if constexpr (std::is_same_v<T, QVariantMap>)
        return QStringLiteral("a dictionary");
    else if constexpr (std::is_same_v<T, QByteArray>)
        return QStringLiteral("data");
    else if constexpr (std::is_same_v<T, QDateTime>)
        return QStringLiteral("a date");
    else
        return QString::fromUtf8(QMetaType::fromType<T>().name());
}

template<typename T>
constexpr bool isInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// A stored number of an integer kind as T, when it fits. Property-list
// readers hand integers back as 64-bit values, writers store whatever kind
// was given: any integer kind reads as any other, Booleans and reals do not.
template<typename T>
std::optional<T> integerFrom(const QVariant& value)
{
    if (!HV::Variant::isSizedIntegerType(value.typeId()))
        return std::nullopt;
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong
        || value.typeId() == QMetaType::UInt) {
        const quint64 number = value.toULongLong();
        if (number > quint64(std::numeric_limits<T>::max()))
            return std::nullopt;
        return T(number);
    }
    const qint64 number = value.toLongLong();
    if constexpr (std::is_signed_v<T>) {
        if (number < qint64(std::numeric_limits<T>::min()) || number > qint64(std::numeric_limits<T>::max()))
            return std::nullopt;
    } else {
        if (number < 0 || quint64(number) > quint64(std::numeric_limits<T>::max()))
            return std::nullopt;
    }
    return T(number);
}

template<typename T>
std::optional<T> primitiveFrom(const QVariant& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        if (value.typeId() != QMetaType::Bool)
            return std::nullopt;
        return value.toBool();
    } else if constexpr (isInteger<T>) {
        return integerFrom<T>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
            return std::nullopt;
        return T(value.toDouble());
    } else if constexpr (std::is_same_v<T, QStringList>) {
        if (value.typeId() == QMetaType::QStringList)
            return value.toStringList();
        if (value.typeId() != QMetaType::QVariantList)
            return std::nullopt;
        QStringList texts;
        for (const QVariant& element : value.toList()) {
            if (element.typeId() != QMetaType::QString)
                return std::nullopt;
            texts.append(element.toString());
        }
        return texts;
    } else if constexpr (std::is_same_v<T, QList<QVariantMap>>) {
        if (value.typeId() != QMetaType::QVariantList)
            return std::nullopt;
        QList<QVariantMap> dictionaries;
        for (const QVariant& element : value.toList()) {
            if (element.typeId() != QMetaType::QVariantMap)
                return std::nullopt;
            dictionaries.append(element.toMap());
        }
        return dictionaries;
    } else {
        if (value.metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return value.value<T>();
    }
}

template<typename T>
QVariant primitiveTo(const T& value)
{
    if constexpr (std::is_same_v<T, QList<QVariantMap>>) {
        QVariantList list;
        for (const QVariantMap& dictionary : value)
            list.append(dictionary);
        return list;
    } else {
        return QVariant::fromValue(value);
    }
}

} // namespace Detail

// The value of `key`, or none when the entry is absent or unusable: of
// another kind, a raw value no case has, bytes that do not decode (logged).
template<typename T>
std::optional<T> read(const PersistedDictionary& dictionary, const PersistenceKey<T>& key)
{
    const auto found = dictionary.constFind(key.rawValue);
    if (found == dictionary.constEnd())
        return std::nullopt;
    const QVariant& entry = found.value();
    if constexpr (KitEnum<T>) {
        using Raw = typename KitEnumTraits<T>::Raw;
        const auto raw = Detail::primitiveFrom<Raw>(entry);
        if (!raw) {
            UnreadableEntries::note(key.rawValue, Detail::expectedKind<Raw>(), entry);
            return std::nullopt;
        }
        std::optional<T> value = KitEnums::fromRawValue<T>(*raw);
        if (!value && UnreadableEntries::isCollecting())
            UnreadableEntries::note(key.rawValue, QStringLiteral("one of its known values"), entry, true);
        return value;
    } else if constexpr (CodableValue<T>) {
        if (entry.typeId() != QMetaType::QByteArray) {
            UnreadableEntries::note(key.rawValue, Detail::expectedKind<QByteArray>(), entry);
            return std::nullopt;
        }
        QString error;
        std::optional<QVariantMap> fields = PersistenceCoding::decodeFields(entry.toByteArray(), error);
        std::optional<T> value;
        if (fields)
            PersistenceCoding::runDecoding([&] { value = T::decoded(*fields); }, error);
        if (!value) {
            PersistenceCoding::logDecodingFailure(PersistenceCoding::typeName(typeid(T)), key.rawValue, error);
            UnreadableEntries::note(key.rawValue, QStringLiteral("the coded form of ")
                                                      + PersistenceCoding::typeName(typeid(T)), entry);
        }
        return value;
    } else {
        std::optional<T> value = Detail::primitiveFrom<T>(entry);
        if (!value && UnreadableEntries::isCollecting())
            UnreadableEntries::note(key.rawValue, Detail::expectedKind<T>(), entry);
        return value;
    }
}

// Stores the value under `key`; none removes the entry. A codable value that
// cannot be encoded is logged and leaves the dictionary as it was.
template<typename T>
void write(PersistedDictionary& dictionary, const PersistenceKey<T>& key, const std::optional<T>& value)
{
    if (!value) {
        dictionary.remove(key.rawValue);
        return;
    }
    if constexpr (KitEnum<T>) {
        dictionary.insert(key.rawValue, QVariant::fromValue(KitEnums::rawValue(*value)));
    } else if constexpr (CodableValue<T>) {
        QString error;
        std::optional<QByteArray> bytes = PersistenceCoding::encodeFields(value->encoded(), error);
        if (!bytes) {
            PersistenceCoding::logEncodingFailure(PersistenceCoding::typeName(typeid(T)), key.rawValue, error);
            return;
        }
        dictionary.insert(key.rawValue, *bytes);
    } else {
        dictionary.insert(key.rawValue, Detail::primitiveTo(*value));
    }
}

template<typename T>
void write(PersistedDictionary& dictionary, const PersistenceKey<T>& key, const T& value)
{
    write(dictionary, key, std::optional<T>(value));
}

// Reads with the read rule, lets `change` work on the value and writes the
// result back with the write rule (none removes the entry).
template<typename T, typename Change>
void modify(PersistedDictionary& dictionary, const PersistenceKey<T>& key, Change&& change)
{
    std::optional<T> value = read(dictionary, key);
    change(value);
    write(dictionary, key, value);
}

} // namespace PersistedValue
