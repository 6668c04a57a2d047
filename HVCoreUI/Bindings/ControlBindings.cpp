#include "HVCoreUI/Bindings/ControlBindings.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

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

ControlTie* bind(QAbstractButton* button, Binding<bool> binding)
{
    button->setCheckable(true);
    auto* tie = new ControlTie(button, [button, binding] { button->setChecked(binding.get()); });
    // clicked() comes from the user (or a click() on their behalf), never
    // from setChecked().
    QObject::connect(button, &QAbstractButton::clicked, tie, [tie, binding](bool checked) {
        if (tie->isRefreshing())
            return;
        binding.set(checked);
        tie->refresh();
    });
    return tie;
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
    auto* tie = new ControlTie(slider, [slider, binding] { slider->setValue(binding.get()); });
    QObject::connect(slider, &QAbstractSlider::valueChanged, tie, [tie, binding](int value) {
        if (tie->isRefreshing())
            return;
        binding.set(value);
        tie->refresh();
    });
    return tie;
}

ControlTie* bind(QSpinBox* spinBox, Binding<int> binding)
{
    auto* tie = new ControlTie(spinBox, [spinBox, binding] { spinBox->setValue(binding.get()); });
    QObject::connect(spinBox, &QSpinBox::valueChanged, tie, [tie, binding](int value) {
        if (tie->isRefreshing())
            return;
        binding.set(value);
        tie->refresh();
    });
    return tie;
}

ControlTie* bind(QDoubleSpinBox* spinBox, Binding<double> binding)
{
    auto* tie = new ControlTie(spinBox, [spinBox, binding] { spinBox->setValue(binding.get()); });
    QObject::connect(spinBox, &QDoubleSpinBox::valueChanged, tie, [tie, binding](double value) {
        if (tie->isRefreshing())
            return;
        binding.set(value);
        tie->refresh();
    });
    return tie;
}

ControlTie* bind(QComboBox* comboBox, Binding<int> binding)
{
    auto* tie = new ControlTie(comboBox, [comboBox, binding] { comboBox->setCurrentIndex(binding.get()); });
    // activated() comes from the user only.
    QObject::connect(comboBox, &QComboBox::activated, tie, [tie, binding](int index) {
        if (tie->isRefreshing())
            return;
        binding.set(index);
        tie->refresh();
    });
    return tie;
}

ControlTie* bindOptionalText(QLineEdit* lineEdit, Binding<std::optional<QString>> binding)
{
    return bind(lineEdit, Bindings::unwrapped(binding, QString()));
}

} // namespace HV
