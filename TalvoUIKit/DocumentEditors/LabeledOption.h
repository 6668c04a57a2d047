#pragma once

#include "HVCoreUI/Bindings/Binding.h"

#include <QList>
#include <QString>

// A value of a fixed list shown in the UI library's pickers
// (LabeledValuesPicker): the value, its label and its identity. Options
// compare by their values.
template<typename T>
class LabeledOption final
{
public:
    LabeledOption() = default;
    LabeledOption(T value, QString label, QString identifier)
        : m_value(std::move(value)), m_label(std::move(label)), m_identifier(std::move(identifier))
    {
    }

    const T& value() const { return m_value; }
    const QString& label() const { return m_label; }
    const QString& id() const { return m_identifier; }
    bool operator==(const LabeledOption& other) const { return m_value == other.m_value; }

    // The option of a bound value: reads the option holding the value (a
    // label-less one when none does, so that the picker shows no row);
    // writing stores the option's value.
    static HV::Binding<LabeledOption> binding(QList<LabeledOption> options, HV::Binding<T> source)
    {
        return HV::Binding<LabeledOption>(
            [options, source] {
                const T current = source.get();
                for (const LabeledOption& option : options) {
                    if (option.value() == current)
                        return option;
                }
                return LabeledOption(current, QString(), QString());
            },
            [source](const LabeledOption& option) { source.set(option.value()); });
    }

private:
    T m_value{};
    QString m_label;
    QString m_identifier;
};
