#pragma once

#include "HVCoreUI/Bindings/Binding.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

// A small entry for one whole number with a caption below it, over a
// floating-point value its owner holds. The field shows the owner's value
// truncated toward zero. When the user presses Return or the field loses the
// keyboard focus (typed into or not), the shown number goes through the
// owner's validator; its answer is written to the owner as it is, fraction
// included, and shown truncated. Typing alone changes nothing of the
// owner's; text that is not a whole number in the user's locale is left
// aside, and the next commit starts from the last number that was one. A
// value that is not finite or lies beyond the 64-bit range is shown as 0.
// Caption and validator are those given when the field is made. 128 points
// wide. Main thread.
class VStackTextField final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fieldWidth = 128;
    using Validator = std::function<double(double)>;

    VStackTextField(const QString& caption, HV::Binding<double> value, Validator validator,
                    QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_field; }
    QLabel* captionLabel() const { return m_caption; }
    // The whole number shown and edited.
    qint64 internalValue() const { return m_internalValue; }

    // Puts the shown number through the validator now, as Return does (for
    // an owner whose own Return shortcut takes the key first).
    void commit() { validate(); }

    // Shows the owner's value again, without the validator (the owner
    // changed it by other means).
    void refresh();
    template<typename Sender, typename Signal>
    VStackTextField* refreshOn(const Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, this, [this] { refresh(); });
        return this;
    }

    // The number shown for a value: truncated toward zero; 0 for a value
    // that is not finite or lies outside the range of a signed 64-bit
    // integer.
    static qint64 wholeNumber(double value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void validate();
    void show(qint64 number);
    void readTypedText();

    HV::Binding<double> m_value;
    Validator m_validator;
    QLineEdit* m_field = nullptr;
    QLabel* m_caption = nullptr;
    qint64 m_internalValue = 0;
};
