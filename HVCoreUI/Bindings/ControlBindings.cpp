#include "HVCoreUI/Bindings/ControlBindings.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

#include <functional>

namespace HV {

ControlTie::ControlTie(QObject* control, std::function<void()> refresh) : QObject(control), m_refresh(std::move(refresh))
{
    this->refresh();
}

void ControlTie::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_refresh();
    m_refreshing = false;
}

namespace {

// A control whose value is set by `setter` and whose `edited` signal carries
// each new value: refreshed from the binding, and after each edit written to
// it and refreshed again (the model may adjust what it takes).
template<typename Control, typename Value, typename Setter, typename Signal>
ControlTie* tieValue(Control* control, const Binding<Value>& binding, Setter setter, Signal edited)
{
    auto* tie = new ControlTie(control, [control, binding, setter] { std::invoke(setter, control, binding.get()); });
    QObject::connect(control, edited, tie, [tie, binding](auto value) {
        if (tie->isRefreshing())
            return;
        binding.set(value);
        tie->refresh();
    });
    return tie;
}

} // namespace

ControlTie* bind(QAbstractButton* button, Binding<bool> binding)
{
    button->setCheckable(true);
    // clicked() comes from the user (or a click() on their behalf), never
    // from setChecked().
    return tieValue(button, binding, &QAbstractButton::setChecked, &QAbstractButton::clicked);
}

ControlTie* bind(QLineEdit* lineEdit, Binding<QString> binding)
{
    auto* tie = new ControlTie(lineEdit, [lineEdit, binding] {
        const QString text = binding.get();
        if (lineEdit->text() != text)
            lineEdit->setText(text);
    });
    QObject::connect(lineEdit, &QLineEdit::textEdited, tie, [tie, binding](const QString& text) {
        if (!tie->isRefreshing())
            binding.set(text);
    });
    return tie;
}

ControlTie* bind(QAbstractSlider* slider, Binding<int> binding)
{
    return tieValue(slider, binding, &QAbstractSlider::setValue, &QAbstractSlider::valueChanged);
}

ControlTie* bind(QSpinBox* spinBox, Binding<int> binding)
{
    return tieValue(spinBox, binding, &QSpinBox::setValue, &QSpinBox::valueChanged);
}

ControlTie* bind(QDoubleSpinBox* spinBox, Binding<double> binding)
{
    return tieValue(spinBox, binding, &QDoubleSpinBox::setValue, &QDoubleSpinBox::valueChanged);
}

ControlTie* bind(QComboBox* comboBox, Binding<int> binding)
{
    // activated() comes from the user only.
    return tieValue(comboBox, binding, &QComboBox::setCurrentIndex, &QComboBox::activated);
}

ControlTie* bindOptionalText(QLineEdit* lineEdit, Binding<std::optional<QString>> binding)
{
    return bind(lineEdit, Bindings::unwrapped(binding, QString()));
}

} // namespace HV
