#pragma once

#include "HVCoreUI/Pickers/LabeledValuesPicker.h"

#include "HVCore/Localization/LabeledValue.h"

#include <functional>
#include <type_traits>

// The picker of one case of a labeled enumeration: the cases of
// T::allCases() that the filter keeps, in that order (never sorted), each
// row its label(), shown by a LabeledValuesPicker. The filter runs once per
// case when the picker is made; like the title and the display type, the
// rows then stay. The forms with a display type need cases with icons.
class EnumPicker final : public LabeledValuesPicker
{
    Q_OBJECT

public:
    template<LabeledEnum T>
    using Filter = std::type_identity_t<std::function<bool(const T&)>>;

    template<LabeledEnum T>
    EnumPicker(HV::Binding<T> selection, Filter<T> filter, LabelBuilder label)
        : LabeledValuesPicker(keptCases(filter), std::move(selection), std::move(label))
    {
    }
    template<LabeledEnum T>
    EnumPicker(const QString& title, HV::Binding<T> selection, Filter<T> filter)
        : EnumPicker(std::move(selection), std::move(filter), titleLabel(title))
    {
    }
    template<LabeledEnum T>
    EnumPicker(const QString& title, const QString& systemImage, HV::Binding<T> selection, Filter<T> filter)
        : EnumPicker(std::move(selection), std::move(filter), titleLabel(title, systemImage))
    {
    }

    template<LabeledEnum T>
        requires LabeledValueWithIcon<T>
    EnumPicker(HV::Binding<T> selection, DisplayType displayType, Filter<T> filter, LabelBuilder label)
        : LabeledValuesPicker(keptCases(filter), std::move(selection), displayType, std::move(label))
    {
    }
    template<LabeledEnum T>
        requires LabeledValueWithIcon<T>
    EnumPicker(const QString& title, HV::Binding<T> selection, DisplayType displayType, Filter<T> filter)
        : EnumPicker(std::move(selection), displayType, std::move(filter), titleLabel(title))
    {
    }
    template<LabeledEnum T>
        requires LabeledValueWithIcon<T>
    EnumPicker(const QString& title, const QString& systemImage, HV::Binding<T> selection, DisplayType displayType,
               Filter<T> filter)
        : EnumPicker(std::move(selection), displayType, std::move(filter), titleLabel(title, systemImage))
    {
    }

private:
    template<LabeledEnum T>
    static QList<T> keptCases(const std::function<bool(const T&)>& filter)
    {
        QList<T> kept;
        for (const T& value : T::allCases()) {
            if (!filter || filter(value))
                kept.append(value);
        }
        return kept;
    }
};
