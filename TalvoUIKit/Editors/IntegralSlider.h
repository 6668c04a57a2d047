#pragma once

#include "TalvoUIKit/Editors/SliderRow.h"

#include "HVCoreUI/Bindings/Binding.h"

#include "HVCore/Foundation/NumberExtensions.h"

#include <QString>

#include <optional>

// The whole-number row of the editors: a label, then the displayed range's
// lower bound, a slider without steps, the upper bound and a number field,
// all editing one integer through its binding. The stored value is the
// displayed value times `multiplier` (at least 1); with a multiplier above 1
// the displayed range starts at 1 at the least and is never empty.
//
// The slider's real value is rounded toward zero; slider and field clamp
// what they write to the displayed range. A stored value outside the range
// shows unchanged in the field (the slider at its nearer end) and stays
// until the user edits. The field shows the value with the grouping of the
// current locale and takes typed text on Return and on leaving it after an
// edit; text that is no whole number writes nothing and the field shows the
// stored value again. The optional forms read an absent value as
// `defaultValue`, and every edit stores a present value.
//
// The range and the label are fixed at construction; the value follows its
// binding (refresh(), refreshOn()). Main thread.
class IntegralSlider final : public SliderRow
{
    Q_OBJECT

public:
    using Range = HV::ClosedRange<qint64>;

    IntegralSlider(HV::Binding<qint64> value, qint64 multiplier, Range range, const LabelBuilder& label,
                   QWidget* parent = nullptr);
    IntegralSlider(const HV::Binding<std::optional<qint64>>& value, qint64 multiplier, qint64 defaultValue,
                   Range range, const LabelBuilder& label, QWidget* parent = nullptr);
    // With the title as given (no look-up in string tables).
    IntegralSlider(const QString& title, HV::Binding<qint64> value, qint64 multiplier, Range range,
                   QWidget* parent = nullptr);
    IntegralSlider(const QString& title, const HV::Binding<std::optional<qint64>>& value, qint64 multiplier,
                   qint64 defaultValue, Range range, QWidget* parent = nullptr);
    // With the title after the named symbol.
    IntegralSlider(const QString& title, const QString& systemImage, HV::Binding<qint64> value, qint64 multiplier,
                   Range range, QWidget* parent = nullptr);
    IntegralSlider(const QString& title, const QString& systemImage, const HV::Binding<std::optional<qint64>>& value,
                   qint64 multiplier, qint64 defaultValue, Range range, QWidget* parent = nullptr);
    // Without a label.
    IntegralSlider(HV::Binding<qint64> value, qint64 multiplier, Range range, QWidget* parent = nullptr);
    IntegralSlider(const HV::Binding<std::optional<qint64>>& value, qint64 multiplier, qint64 defaultValue,
                   Range range, QWidget* parent = nullptr);

    qint64 multiplier() const { return m_multiplier; }
    Range range() const { return m_range; }
    Range displayedRange() const;
    // The stored value divided by the multiplier, rounded toward zero.
    qint64 displayedValue() const;

    // The field's width for a displayed range, in points.
    static int fieldWidth(Range displayedRange);

    // Refreshes whenever the sender emits the signal (while both live).
    template<typename Sender, typename Signal>
    IntegralSlider* refreshOn(const Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, this, [this] { refresh(); });
        return this;
    }

protected:
    void display() override;
    void sliderEdited(double value) override;
    void fieldCommitted(const QString& text) override;

private:
    // Stores a displayed value, clamped to the displayed range.
    void write(qint64 displayed);

    HV::Binding<qint64> m_value;
    qint64 m_multiplier;
    Range m_range;
};
