#pragma once

#include "HVCoreUI/Bindings/Binding.h"

#include <QComboBox>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <optional>

class QAbstractButton;
class QAbstractSlider;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace HV {

// Ties a control to a binding both ways. The control shows the binding's
// value when tied and again whenever refresh() runs, which refreshOn()
// connects to a model's change signal; the binding is written only when the
// user edits the control, never while it is being refreshed, so no
// feedback loop can start. The tie is a child of the control and ends with
// it.
class ControlTie final : public QObject
{
    Q_OBJECT

public:
    ControlTie(QObject* control, std::function<void()> refresh);

    // Shows the binding's value in the control again.
    void refresh();
    // Refreshes whenever the sender emits the signal (while both live).
    template<typename Sender, typename Signal>
    ControlTie* refreshOn(const Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, this, [this] { refresh(); });
        return this;
    }

    // True while refresh() runs: control signals seen then are no edits.
    bool isRefreshing() const { return m_refreshing; }

private:
    std::function<void()> m_refresh;
    bool m_refreshing = false;
};

// A check box (or any checkable button) over a flag.
ControlTie* bind(QAbstractButton* button, Binding<bool> binding);
// A line edit over a text; the text is written on each edit.
ControlTie* bind(QLineEdit* lineEdit, Binding<QString> binding);
// A slider (or dial, scroll bar) and spin boxes over numbers.
ControlTie* bind(QAbstractSlider* slider, Binding<int> binding);
ControlTie* bind(QSpinBox* spinBox, Binding<int> binding);
ControlTie* bind(QDoubleSpinBox* spinBox, Binding<double> binding);
// A combo box over the index of its chosen row (-1: none).
ControlTie* bind(QComboBox* comboBox, Binding<int> binding);

// A combo box whose rows stand for `values`, in order: the row of the
// bound value is chosen, or none when the value is not among them (the
// binding is left untouched); choosing a row writes its value.
template<typename T>
ControlTie* bind(QComboBox* comboBox, QList<T> values, Binding<T> binding)
{
    return bind(comboBox, Binding<int>([values, binding] { return int(values.indexOf(binding.get())); },
                                       [values, binding](const int& index) {
                                           if (index >= 0 && index < values.size())
                                               binding.set(values.at(index));
                                       }));
}

// A line edit over an optional text: it shows the text, or an empty field
// when there is none; an edit stores the text as present, so clearing the
// field stores an empty text, never nothing.
ControlTie* bindOptionalText(QLineEdit* lineEdit, Binding<std::optional<QString>> binding);

// A check box over an optional value: checked while it holds one; checking
// stores the default only when it holds nothing, unchecking stores nothing
// only when it holds a value.
template<typename T>
ControlTie* bindOptionalToggle(QAbstractButton* button, Binding<std::optional<T>> binding, T defaultValue)
{
    return bind(button, Bindings::boolean(binding, std::move(defaultValue)));
}

// The same, with the value made when checked and handed back when
// unchecked. A switch changes nothing at once: on the main thread's next
// turn it reads the binding again; unchecking a held value passes it to
// `destroyer` and then stores nothing, checking with nothing held stores
// what `provider` makes. Neither is called when the binding is already in
// the asked state.
template<typename T>
ControlTie* bindOptionalToggle(QAbstractButton* button, Binding<std::optional<T>> binding,
                               std::function<T()> provider, std::function<void(const T&)> destroyer)
{
    auto tie = std::make_shared<ControlTie*>(nullptr);
    ControlTie* made = bind(button, Binding<bool>([binding] { return binding.get().has_value(); },
                                                  [button, binding, provider, destroyer, tie](const bool& on) {
                                                      QTimer::singleShot(0, button, [=] {
                                                          const std::optional<T> current = binding.get();
                                                          if (!on && current) {
                                                              destroyer(*current);
                                                              binding.set(std::nullopt);
                                                          } else if (on && !current) {
                                                              binding.set(std::optional<T>(provider()));
                                                          }
                                                          if (*tie)
                                                              (*tie)->refresh();
                                                      });
                                                  }));
    *tie = made;
    return made;
}

} // namespace HV
