#pragma once

#include "TalvoUIKit/Editors/SliderRow.h"

#include "HVCoreUI/Bindings/Binding.h"

#include "HVCore/Foundation/NumberExtensions.h"

#include <QString>

// The real-number row of the editors: a label, then the range's lower
// bound, a slider without steps, the upper bound and a 54-point number
// field, all editing one number through its binding. Bounds and field show
// the number in the current locale with at most two fraction digits ("0.33",
// "2"). Slider and field store what they take clamped to the range (a NaN is
// stored as it is); a stored value outside the range shows unchanged in the
// field, with the slider at its end. The field takes typed text on Return
// and on leaving it after an edit; text that is no number writes nothing and
// the field shows the stored value again.
//
// The range and the label are fixed at construction; the value follows its
// binding (refresh(), refreshOn()). Main thread.
class DecimalSlider final : public SliderRow
{
    Q_OBJECT

public:
    using Range = HV::ClosedRange<double>;

    static constexpr int fieldWidth = 54;

    DecimalSlider(HV::Binding<double> value, Range range, const LabelBuilder& label, QWidget* parent = nullptr);
    // With the title as given (no look-up in string tables).
    DecimalSlider(const QString& title, HV::Binding<double> value, Range range, QWidget* parent = nullptr);
    // With the title after the named symbol.
    DecimalSlider(const QString& title, const QString& systemImage, HV::Binding<double> value, Range range,
                  QWidget* parent = nullptr);
    // Without a label.
    DecimalSlider(HV::Binding<double> value, Range range, QWidget* parent = nullptr);

    Range range() const { return m_range; }

    // Refreshes whenever the sender emits the signal (while both live).
    template<typename Sender, typename Signal>
    DecimalSlider* refreshOn(const Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, this, [this] { refresh(); });
        return this;
    }

protected:
    void display() override;
    void sliderEdited(double value) override;
    void fieldCommitted(const QString& text) override;

private:
    void write(double value);

    HV::Binding<double> m_value;
    Range m_range;
};
