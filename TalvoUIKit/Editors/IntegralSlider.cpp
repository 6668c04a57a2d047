/*
 * Edits an integer that lives only in the binding, shown divided by the multiplier. Slider and
 * field edits meet in write(), which clamps in displayed units, multiplies and stores; display()
 * then sets both controls from the binding. All constructors end in the first one, the optional
 * forms after wrapping their binding so that an absent value reads as the default.
 */
#include "TalvoUIKit/Editors/IntegralSlider.h"

#include "TalvoUIKit/Editors/ContinuousSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/NumberTexts.h"

#include "HVCoreUI/Geometry/WholeNumbers.h"

#include "HVCore/Logging/HVFatalError.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Narrows by pinning to the int limits instead of wrapping: 3000000000 becomes 2147483647.
int clampedToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The smallest qint64 has no positive counterpart, so std::abs would overflow on it; the largest
// value stands in, which is exact enough for comparing widths.
qint64 magnitude(qint64 value)
{
    return value == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : std::abs(value);
}

} // namespace

IntegralSlider::IntegralSlider(HV::Binding<qint64> value, qint64 multiplier, Range range, const LabelBuilder& label,
                               QWidget* parent)
    : SliderRow(label, parent), m_value(std::move(value)), m_multiplier(multiplier), m_range(range)
{
    // displayedRange(), called next, divides by the multiplier, so zero must be ruled out first.
    HVAssert([multiplier] { return multiplier >= 1; },
             QStringLiteral("an integral slider's multiplier is at least 1, not %1").arg(multiplier));
    const Range displayed = displayedRange();
    buildControls(QString::number(displayed.lowerBound), QString::number(displayed.upperBound),
                  {double(displayed.lowerBound), double(displayed.upperBound), clampedToInt(displayed.lowerBound),
                   clampedToInt(displayed.upperBound)},
                  fieldWidth(displayed));
}

IntegralSlider::IntegralSlider(const HV::Binding<std::optional<qint64>>& value, qint64 multiplier,
                               qint64 defaultValue, Range range, const LabelBuilder& label, QWidget* parent)
    : IntegralSlider(HV::Bindings::nonoptional(value, defaultValue), multiplier, range, label, parent)
{
}

IntegralSlider::IntegralSlider(const QString& title, HV::Binding<qint64> value, qint64 multiplier, Range range,
                               QWidget* parent)
    : IntegralSlider(std::move(value), multiplier, range, titleLabel(title), parent)
{
}

IntegralSlider::IntegralSlider(const QString& title, const HV::Binding<std::optional<qint64>>& value,
                               qint64 multiplier, qint64 defaultValue, Range range, QWidget* parent)
    : IntegralSlider(value, multiplier, defaultValue, range, titleLabel(title), parent)
{
}

IntegralSlider::IntegralSlider(const QString& title, const QString& systemImage, HV::Binding<qint64> value,
                               qint64 multiplier, Range range, QWidget* parent)
    : IntegralSlider(std::move(value), multiplier, range, titleLabel(title, systemImage), parent)
{
}

IntegralSlider::IntegralSlider(const QString& title, const QString& systemImage,
                               const HV::Binding<std::optional<qint64>>& value, qint64 multiplier,
                               qint64 defaultValue, Range range, QWidget* parent)
    : IntegralSlider(value, multiplier, defaultValue, range, titleLabel(title, systemImage), parent)
{
}

IntegralSlider::IntegralSlider(HV::Binding<qint64> value, qint64 multiplier, Range range, QWidget* parent)
    : IntegralSlider(std::move(value), multiplier, range, LabelBuilder(), parent)
{
}

IntegralSlider::IntegralSlider(const HV::Binding<std::optional<qint64>>& value, qint64 multiplier,
                               qint64 defaultValue, Range range, QWidget* parent)
    : IntegralSlider(value, multiplier, defaultValue, range, LabelBuilder(), parent)
{
}

// Both bounds are divided with truncation. With a multiplier of 1000, {500, 2500} becomes {1, 2}:
// the lower 0 is raised to 1. {0, 300} becomes {1, 1}, as the upper bound is lifted to the lower.
IntegralSlider::Range IntegralSlider::displayedRange() const
{
    if (m_multiplier == 1)
        return m_range;
    const qint64 lower = std::max<qint64>(m_range.lowerBound / m_multiplier, 1);
    return {lower, std::max(lower, m_range.upperBound / m_multiplier)};
}

// Not clamped to the range. With a multiplier of 1000 a stored 1999 shows as 1; the remainder
// survives until an edit stores a multiple of 1000.
qint64 IntegralSlider::displayedValue() const
{
    return m_value.get() / m_multiplier;
}

// Steps the width by the bound of larger magnitude and adds 6 for a minus sign. {-50, 1000} gives
// 38 + 6 = 44.
int IntegralSlider::fieldWidth(Range displayedRange)
{
    const qint64 largest = std::max(magnitude(displayedRange.lowerBound), magnitude(displayedRange.upperBound));
    int width = 56;
    if (largest <= 100)
        width = 32;
    else if (largest <= 1000)
        width = 38;
    else if (largest <= 9999)
        width = 44;
    else if (largest <= 99999)
        width = 50;
    return displayedRange.lowerBound < 0 ? width + 6 : width;
}

void IntegralSlider::display()
{
    const qint64 displayed = displayedValue();
    slider()->showValue(double(displayed));
    field()->setText(TalvoUIKit::NumberTexts::integerText(displayed));
}

void IntegralSlider::sliderEdited(double value)
{
    write(HV::truncatedToInteger<qint64>(value));
}

void IntegralSlider::fieldCommitted(const QString& text)
{
    if (const std::optional<qint64> typed = TalvoUIKit::NumberTexts::integerValue(text))
        write(*typed);
    else
        refresh();
}

// Clamps before multiplying, which also keeps the product from overflowing. With displayed bounds
// {1, 2} and a multiplier of 1000, a typed 5 becomes 2 and is stored as 2000.
void IntegralSlider::write(qint64 displayed)
{
    const Range bounds = displayedRange();
    qint64 clamped = displayed;
    if (clamped < bounds.lowerBound)
        clamped = bounds.lowerBound;
    else if (clamped > bounds.upperBound)
        clamped = bounds.upperBound;
    m_value.set(clamped * m_multiplier);
    // Needed even if the stored number stays the same: a typed 5 clamped to an already stored 2
    // must still give way to 2 in the field.
    refresh();
}
