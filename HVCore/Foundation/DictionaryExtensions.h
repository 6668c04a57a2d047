#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <concepts>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

// Reading loosely typed data (what JSON and property-list readers give):
// typed getters that never fail, bracket key paths such as "[a][b][0]" or
// "[items][(2|-1)]", first-present look-ups, form-encoded query strings and
// merging. Missing keys, other kinds and unreadable texts give false, 0, 0.0
// or absent; a stored zero cannot be told from a missing value.
namespace HV::Dictionary {

// The typed conversions shared by the single-key and key-path getters.
// Boolean: a boolean itself, a number true when non-zero, anything else
// (texts included) false. Integer: an integer itself, another number or a
// boolean truncated toward zero, a text read leniently, else 0. Double: a
// number or boolean as a double, a text read leniently, else 0.0.
bool booleanValue(const QVariant& value);
qint64 integerValue(const QVariant& value);
double doubleValue(const QVariant& value);

namespace Internal {

template<typename Value>
QVariant toVariant(const Value& value)
{
    if constexpr (std::is_same_v<Value, QVariant>)
        return value;
    else
        return QVariant::fromValue(value);
}

template<typename Map>
std::optional<QVariant> lookup(const Map& dictionary, const typename Map::key_type& key)
{
    const auto found = dictionary.constFind(key);
    if (found == dictionary.constEnd())
        return std::nullopt;
    return toVariant(found.value());
}

// A loosely typed value of exactly the requested type; a list of
// dictionaries qualifies only when every element is one.
template<typename T>
std::optional<T> valueOfType(const QVariant& value)
{
    if constexpr (std::is_same_v<T, QList<QVariantMap>>) {
        if (value.metaType() != QMetaType::fromType<QVariantList>())
            return std::nullopt;
        QList<QVariantMap> result;
        for (const QVariant& element : value.toList()) {
            if (element.metaType() != QMetaType::fromType<QVariantMap>())
                return std::nullopt;
            result.append(element.toMap());
        }
        return result;
    } else if constexpr (std::is_same_v<T, QVariant>) {
        return value;
    } else {
        if (value.metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return value.value<T>();
    }
}

QString urlQueryString(const QList<std::pair<QString, QVariant>>& entries);
QString textForm(const QVariant& value);

} // namespace Internal

// Single-key getters on any dictionary (QMap or QHash, any key type).
template<typename Map>
bool booleanForKey(const Map& dictionary, const typename Map::key_type& key)
{
    const auto value = Internal::lookup(dictionary, key);
    return value ? booleanValue(*value) : false;
}

template<typename Map>
qint64 integerForKey(const Map& dictionary, const typename Map::key_type& key)
{
    const auto value = Internal::lookup(dictionary, key);
    return value ? integerValue(*value) : 0;
}

template<typename Map>
double doubleForKey(const Map& dictionary, const typename Map::key_type& key)
{
    const auto value = Internal::lookup(dictionary, key);
    return value ? doubleValue(*value) : 0.0;
}

// The value at a bracket key path, or absent. A stored null counts as a
// present value. Two failures on arrays are logged: an alternative that is
// not an integer, and no index within range.
std::optional<QVariant> valueForKeyPath(const QVariantMap& dictionary, const QString& keyPath);
std::optional<QVariant> valueForKeyPath(const QVariantHash& dictionary, const QString& keyPath);

bool booleanForKeyPath(const QVariantMap& dictionary, const QString& keyPath);
qint64 integerForKeyPath(const QVariantMap& dictionary, const QString& keyPath);
double doubleForKeyPath(const QVariantMap& dictionary, const QString& keyPath);
// Only a text value; numbers are not converted.
std::optional<QString> stringForKeyPath(const QVariantMap& dictionary, const QString& keyPath);
std::optional<QVariantMap> dictionaryForKeyPath(const QVariantMap& dictionary, const QString& keyPath);
// Only an array whose every element is a dictionary (an empty array is one).
std::optional<QList<QVariantMap>> arrayOfDictionariesForKeyPath(const QVariantMap& dictionary,
                                                               const QString& keyPath);

// The first value of type T found under the key paths, in order; values of
// other types are passed over and later key paths are not evaluated.
template<typename T>
std::optional<T> firstNonNilValueForKeyPaths(const QVariantMap& dictionary, const QStringList& keyPaths)
{
    for (const QString& keyPath : keyPaths) {
        if (const auto value = valueForKeyPath(dictionary, keyPath)) {
            if (auto typed = Internal::valueOfType<T>(*value))
                return typed;
        }
    }
    return std::nullopt;
}

// The first present value under the key paths, of any type.
std::optional<QVariant> firstNonNilValueForKeyPaths(const QVariantMap& dictionary, const QStringList& keyPaths);

// The first value of type T under the plain keys, in order.
template<typename T, typename Map>
std::optional<T> firstNonNilValueForKeys(const Map& dictionary, const QList<typename Map::key_type>& keys)
{
    for (const auto& key : keys) {
        if (const auto value = Internal::lookup(dictionary, key)) {
            if (auto typed = Internal::valueOfType<T>(*value))
                return typed;
        }
    }
    return std::nullopt;
}

std::optional<QString> firstNonNilStringForKeyPaths(const QVariantMap& dictionary, const QStringList& keyPaths);

template<typename Map>
std::optional<QString> firstNonNilStringForKeys(const Map& dictionary, const QList<typename Map::key_type>& keys)
{
    return firstNonNilValueForKeys<QString>(dictionary, keys);
}

// The form-encoded text of the dictionary, pairs in its own order joined by
// "&", no leading "?": key=value, a list as key[]=item per item (an empty
// list gives no pair), a value without a text form as
// key=INVALID VALUE-<rendering>, a key that is no text as INVALID KEY-<key>.
// Letters, digits and -._~!$'()*,;=?@ stay; everything else is
// percent-encoded UTF-8.
template<typename Map>
QString urlQueryString(const Map& dictionary)
{
    QList<std::pair<QString, QVariant>> entries;
    entries.reserve(dictionary.size());
    for (auto entry = dictionary.constBegin(); entry != dictionary.constEnd(); ++entry) {
        QString key;
        if constexpr (std::is_same_v<typename Map::key_type, QString>)
            key = entry.key();
        else
            key = QStringLiteral("INVALID KEY-") + Internal::textForm(Internal::toVariant(entry.key()));
        entries.append({key, Internal::toVariant(entry.value())});
    }
    return Internal::urlQueryString(entries);
}

// A new dictionary: the left's entries, then the right's stored over them.
template<typename Map>
Map merging(const Map& left, const Map& right)
{
    Map result = left;
    for (auto entry = right.constBegin(); entry != right.constEnd(); ++entry)
        result.insert(entry.key(), entry.value());
    return result;
}

// Stores every entry of the right into the left.
template<typename Map>
void merge(Map& left, const Map& right)
{
    for (auto entry = right.constBegin(); entry != right.constEnd(); ++entry)
        left.insert(entry.key(), entry.value());
}

// An enumeration whose values have text raw values: rawValue(value) found by
// argument-dependent lookup.
template<typename Enum>
concept TextRawRepresentable = std::is_enum_v<Enum> && requires(Enum key) {
    { rawValue(key) } -> std::convertible_to<QString>;
};

// The value under the key's raw value, or absent.
template<TextRawRepresentable Enum>
std::optional<QVariant> value(const QVariantMap& dictionary, Enum key)
{
    return Internal::lookup(dictionary, QString(rawValue(key)));
}

// Stores under the key's raw value; absent removes the entry.
template<TextRawRepresentable Enum>
void setValue(QVariantMap& dictionary, Enum key, const std::optional<QVariant>& value)
{
    if (value)
        dictionary.insert(QString(rawValue(key)), *value);
    else
        dictionary.remove(QString(rawValue(key)));
}

} // namespace HV::Dictionary
