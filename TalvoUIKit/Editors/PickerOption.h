#pragma once

#include "TalvoKit/Values/KitEnum.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QIcon>
#include <QList>
#include <QString>

#include <concepts>
#include <optional>

// The kit's enumerations (KitEnum.h: KitEnums::allCases and label) and its
// value classes with allCases(), label() and an integer rawValue()
// (ResolutionScaling::ScaleOptions, GroupCustomizations::Transform), as the
// options of the UI library's pickers (EnumPicker, LabeledValuesPicker),
// which take labeled enumerations with text raw values.
template<typename E>
concept KitValueClass = requires(const E& value) {
    E::allCases();
    { value.label() } -> std::convertible_to<QString>;
    { value.rawValue() } -> std::integral;
};

template<typename E>
concept PickerListable = (KitEnum<E> || KitValueClass<E>) && std::equality_comparable<E>;

// The icon of an option type, where the editors give it one: a
// specialisation with `static QIcon icon(E)`.
template<typename E>
struct PickerOptionIcon
{
};

template<PickerListable E>
class PickerOption final
{
public:
    PickerOption() = default;
    PickerOption(E value) : m_value(value) {}

    E value() const { return m_value; }

    static QList<PickerOption> allCases()
    {
        QList<PickerOption> options;
        if constexpr (KitEnum<E>) {
            for (const E& value : KitEnums::allCases<E>())
                options.append(PickerOption(value));
        } else {
            for (const E& value : E::allCases())
                options.append(PickerOption(value));
        }
        return options;
    }
    static std::optional<PickerOption> fromRawValue(const QString& raw)
    {
        for (const PickerOption& option : allCases()) {
            if (option.rawValue() == raw)
                return option;
        }
        return std::nullopt;
    }

    QString label() const
    {
        if constexpr (KitEnum<E>)
            return KitEnums::label(m_value);
        else
            return m_value.label();
    }
    // The raw value as text.
    QString rawValue() const
    {
        if constexpr (KitEnum<E>)
            return KitEnums::id(m_value);
        else
            return QString::number(m_value.rawValue());
    }
    QString id() const { return rawValue(); }
    bool isPrivate() const { return false; }

    QIcon icon() const
        requires requires(const E& value) {
            { PickerOptionIcon<E>::icon(value) } -> std::convertible_to<QIcon>;
        }
    {
        return PickerOptionIcon<E>::icon(m_value);
    }

    bool operator==(const PickerOption& other) const { return m_value == other.m_value; }

    // A binding of the option over a binding of the value.
    static HV::Binding<PickerOption> binding(const HV::Binding<E>& source)
    {
        return HV::Binding<PickerOption>([source] { return PickerOption(source.get()); },
                                         [source](const PickerOption& option) { source.set(option.value()); });
    }

private:
    E m_value{};
};
