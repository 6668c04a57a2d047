/*
 * Clamps and stores what the user enters, whichever control it came from. A slider move or a
 * committed field text ends in write(), which clamps, sets the binding and refreshes, so slider
 * and field are both filled again by display() from the stored value. The shorter constructors all
 * delegate to the first one, which alone builds the controls.
 */
#include "TalvoUIKit/Editors/DecimalSlider.h"

#include "TalvoUIKit/Editors/ContinuousSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/NumberTexts.h"

namespace {

// The slider's positions: fine enough that every pixel of a wide slider
// has its own number.
constexpr int sliderPositions = 10000;

} // namespace

DecimalSlider::DecimalSlider(HV::Binding<double> value, Range range, const LabelBuilder& label, QWidget* parent)
    : SliderRow(label, parent), m_value(std::move(value)), m_range(range)
{
    // The bound texts and the slider's range are read from m_range here, so the initialiser list
    // must have set it first.
    buildControls(TalvoUIKit::NumberTexts::decimalText(m_range.lowerBound),
                  TalvoUIKit::NumberTexts::decimalText(m_range.upperBound),
                  {m_range.lowerBound, m_range.upperBound, 0, sliderPositions}, fieldWidth);
}

DecimalSlider::DecimalSlider(const QString& title, HV::Binding<double> value, Range range, QWidget* parent)
    : DecimalSlider(std::move(value), range, titleLabel(title), parent)
{
}

DecimalSlider::DecimalSlider(const QString& title, const QString& systemImage, HV::Binding<double> value, Range range,
                             QWidget* parent)
    : DecimalSlider(std::move(value), range, titleLabel(title, systemImage), parent)
{
}

DecimalSlider::DecimalSlider(HV::Binding<double> value, Range range, QWidget* parent)
    : DecimalSlider(std::move(value), range, LabelBuilder(), parent)
{
}

void DecimalSlider::display()
{
    const double value = m_value.get();
    slider()->showValue(value);
    field()->setText(TalvoUIKit::NumberTexts::decimalText(value));
}

void DecimalSlider::sliderEdited(double value)
{
    write(value);
}

void DecimalSlider::fieldCommitted(const QString& text)
{
    // Text that does not parse leaves the binding untouched; the refresh only replaces the
    // rejected text.
    if (const std::optional<double> typed = TalvoUIKit::NumberTexts::decimalValue(text))
        write(*typed);
    else
        refresh();
}

void DecimalSlider::write(double value)
{
    // With a range of 0 to 1, 1.7 becomes 1 and -0.2 becomes 0. Both comparisons are false for
    // NaN, which therefore passes through.
    if (value < m_range.lowerBound)
        value = m_range.lowerBound;
    else if (value > m_range.upperBound)
        value = m_range.upperBound;
    m_value.set(value);
    refresh();
}
