#pragma once

#include <QString>

#include <concepts>

// An option value with a text shown to the user and an identity.
template<typename T>
concept LabeledValue = std::equality_comparable<T> && requires(const T& value) {
    { value.label() } -> std::convertible_to<QString>;
    value.id();
};

// An option of a fixed list: every case, a raw text and whether the option
// is hidden from ordinary pickers.
template<typename T>
concept LabeledEnum = LabeledValue<T> && requires(const T& value, const QString& raw) {
    T::allCases();
    { value.rawValue() } -> std::convertible_to<QString>;
    { value.isPrivate() } -> std::convertible_to<bool>;
    T::fromRawValue(raw);
};
