#pragma once

#include "HVCore/Localization/LabeledValue.h"

#include <QIcon>

#include <concepts>

// An option value that also has an icon, shown beside its label in pop-up
// rows and alone in segmented pickers.
template<typename T>
concept LabeledValueWithIcon = LabeledValue<T> && requires(const T& value) {
    { value.icon() } -> std::convertible_to<QIcon>;
};
