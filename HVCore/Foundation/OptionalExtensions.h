#pragma once

#include <QDebug>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <concepts>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>

namespace HV {

// Recognises values that may be absent (std::optional of any type).
template<typename T>
struct IsOptional : std::false_type
{
};
template<typename T>
struct IsOptional<std::optional<T>> : std::true_type
{
};
template<typename T>
inline constexpr bool isOptionalType = IsOptional<std::remove_cvref_t<T>>::value;

namespace Internal {

template<typename T>
concept DebugStreamable = requires(QDebug debug, const T& value) { debug << value; };

QString describeFloatingPoint(double value);
QString quotedDebugText(const QString& text);

// The plain text form of a value: texts as they are, numbers in the C
// locale, other values as the debug stream prints them.
template<typename T>
QString description(const T& value)
{
    if constexpr (std::same_as<T, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::convertible_to<const T&, QString>) {
        return QString(value);
    } else if constexpr (std::floating_point<T>) {
        return describeFloatingPoint(double(value));
    } else if constexpr (std::integral<T>) {
        return QString::number(value);
    } else if constexpr (IsOptional<T>::value) {
        return value ? description(*value) : QStringLiteral("nil");
    } else if constexpr (DebugStreamable<T>) {
        QString text;
        QDebug(&text).nospace().noquote() << value;
        return text;
    } else {
        static_assert(DebugStreamable<T>, "The value has no text form");
    }
}

// The debugging form: texts quoted with escapes, values that may be absent
// marked as wrapped ("Optional(42)") or named "nil".
template<typename T>
QString debugDescription(const T& value)
{
    if constexpr (IsOptional<T>::value) {
        return value ? QStringLiteral("Optional(") + debugDescription(*value) + QLatin1Char(')')
                     : QStringLiteral("nil");
    } else if constexpr (std::convertible_to<const T&, QString> && !std::same_as<T, bool>) {
        return quotedDebugText(QString(value));
    } else {
        return description(value);
    }
}

} // namespace Internal

} // namespace HV

namespace HV::Optional {

// The value's text form when present, else the default text.
template<typename T>
QString descriptionWithDefaultValue(const std::optional<T>& value, const QString& defaultValue)
{
    return value ? HV::Internal::description(*value) : defaultValue;
}

// "Optional(...)" with the value's debugging form, or "nil".
template<typename T>
QString detailedDescription(const std::optional<T>& value)
{
    return HV::Internal::debugDescription(value);
}

// Whether the collection is absent or empty.
template<std::ranges::range Collection>
bool isNilOrEmpty(const std::optional<Collection>& collection)
{
    return !collection || std::ranges::empty(*collection);
}

// The elements of the collection, none when it is absent.
template<std::ranges::range Collection>
QList<std::ranges::range_value_t<Collection>> values(const std::optional<Collection>& collection)
{
    QList<std::ranges::range_value_t<Collection>> result;
    if (collection) {
        for (const auto& element : *collection)
            result.append(element);
    }
    return result;
}

// When the variable is absent it takes the value (which may itself be
// absent); a present variable stays as it is.
template<typename T>
void assignIfAbsent(std::optional<T>& variable, const std::optional<T>& value)
{
    if (!variable)
        variable = value;
}

// Whether the loosely typed value holds a value that may be absent (a
// std::optional of any type), present or not.
bool isOptional(const QVariant& value);

// The loosely typed value as T when it holds one (also inside a
// std::optional<T>, and QObject pointers by their dynamic type), else absent.
template<typename T>
std::optional<T> asOptional(const QVariant& value)
{
    if constexpr (std::same_as<T, QVariant>) {
        return value;
    } else {
        if (value.metaType() == QMetaType::fromType<T>())
            return value.value<T>();
        if (value.metaType() == QMetaType::fromType<std::optional<T>>())
            return value.value<std::optional<T>>();
        if constexpr (std::is_pointer_v<T> && std::derived_from<std::remove_pointer_t<T>, QObject>) {
            if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
                if (T object = qobject_cast<T>(value.value<QObject*>()))
                    return object;
            }
        }
        return std::nullopt;
    }
}

} // namespace HV::Optional
