/*
 * Reads and writes typed values in a QVariantMap, with the value's type fixed at compile time by
 * the key. read() passes the stored variant to primitiveFrom(), which checks its kind strictly
 * instead of letting QVariant convert it; write() stores what primitiveTo() makes, in a form
 * primitiveFrom() accepts again.
 */
#pragma once

// STAND-IN, to be reconciled by the lead: the typed keys of the persisted
// dictionaries, in the form the output formats define them. Replace this
// header by theirs.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <limits>
#include <optional>
#include <type_traits>

using PersistedDictionary = QVariantMap;

// T is not stored anywhere; it only selects the conversion when the key is passed to read() or
// write().
template<typename T>
struct PersistenceKey final
{
    QString rawValue;
    explicit PersistenceKey(QString text) : rawValue(std::move(text)) {}
};

namespace PersistedValue {

namespace Detail {

// Bool is left out, so a stored true is not read as the number 1.
inline bool holdsInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

template<typename T>
std::optional<T> primitiveFrom(const QVariant& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        if (value.typeId() != QMetaType::Bool)
            return std::nullopt;
        return value.toBool();
    } else if constexpr (std::is_integral_v<T>) {
        if (!holdsInteger(value))
            return std::nullopt;
        const qint64 number = value.toLongLong();
        // For an int key, a stored 3000000000 is above 2147483647 and gives none instead of a
        // wrapped number.
        if (number < qint64(std::numeric_limits<T>::min()) || number > qint64(std::numeric_limits<T>::max()))
            return std::nullopt;
        return T(number);
    } else if constexpr (std::is_floating_point_v<T>) {
        // A stored integer is refused here, even though QVariant could convert it.
        if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
            return std::nullopt;
        return T(value.toDouble());
    } else if constexpr (std::is_same_v<T, QStringList>) {
        // A list counts in either form: as QStringList, the way primitiveTo() leaves it, or as a
        // general list of texts. In the second form a single element of another kind refuses the
        // whole list, while an empty list gives an empty result, not none.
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
        // The types must match exactly, because value<T>() would convert a different type or
        // quietly return a default-constructed T.
        if (value.metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return value.value<T>();
    }
}

template<typename T>
QVariant primitiveTo(const T& value)
{
    // Stored as a general list, since primitiveFrom() looks for QVariantList and would refuse a
    // variant holding QList<QVariantMap> itself.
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

// None means either that the key is absent or that its value is of the wrong kind or out of range;
// callers cannot tell these apart.
template<typename T>
std::optional<T> read(const PersistedDictionary& dictionary, const PersistenceKey<T>& key)
{
    const auto found = dictionary.constFind(key.rawValue);
    if (found == dictionary.constEnd())
        return std::nullopt;
    return Detail::primitiveFrom<T>(found.value());
}

template<typename T>
void write(PersistedDictionary& dictionary, const PersistenceKey<T>& key, const std::optional<T>& value)
{
    // No value removes the entry rather than storing an invalid variant, so a later read() gives
    // none.
    if (!value) {
        dictionary.remove(key.rawValue);
        return;
    }
    dictionary.insert(key.rawValue, Detail::primitiveTo(*value));
}

// Template deduction does not turn a plain T into an optional, so this overload wraps it and calls
// the one above.
template<typename T>
void write(PersistedDictionary& dictionary, const PersistenceKey<T>& key, const T& value)
{
    write(dictionary, key, std::optional<T>(value));
}

} // namespace PersistedValue
