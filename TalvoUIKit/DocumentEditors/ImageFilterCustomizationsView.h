#pragma once

#include "TalvoUIKit/Editors/DecimalSlider.h"

#include "TalvoKit/Arguments/ImageFilters/ImageFilter.h"

#include <QPointer>
#include <QWidget>

class QFormLayout;

// The parameter view of one image filter: one row per parameter, in the
// order of the class, each writing the very filter object the preset's chain
// holds at every change (no copy, no apply step). Rows follow the filter's
// changed() signal. The families' files make the rows of their classes.
// Main thread.
class ImageFilterCustomizationsView final : public QWidget
{
    Q_OBJECT

public:
    explicit ImageFilterCustomizationsView(ImageFilter& filter, QWidget* parent = nullptr);

    ImageFilter* filter() const { return m_filter; }
    QFormLayout* form() const { return m_form; }

    // A numeric row titled with the looked-up English label, bound to the
    // parameter, over the range.
    template<typename F>
    DecimalSlider* addSlider(const char* title, F* filter, double (F::*get)() const, void (F::*set)(double),
                             DecimalSlider::Range range)
    {
        return addRow(title, HV::Binding<double>::property(filter, get, set), range);
    }
    // An angle stored in radians, shown in degrees (-180 to 180): shown =
    // stored × 180 ÷ π, written = shown × π ÷ 180; nothing wraps.
    template<typename F>
    DecimalSlider* addAngleSlider(const char* title, F* filter, double (F::*get)() const, void (F::*set)(double))
    {
        return addRow(title, degrees(HV::Binding<double>::property(filter, get, set)), DecimalSlider::Range(-180, 180));
    }

    static HV::Binding<double> degrees(const HV::Binding<double>& radians);

private:
    DecimalSlider* addRow(const char* title, const HV::Binding<double>& value, DecimalSlider::Range range);

    QPointer<ImageFilter> m_filter;
    QFormLayout* m_form = nullptr;
};
