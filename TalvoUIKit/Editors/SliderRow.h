#pragma once

#include "TalvoUIKit/Editors/LabeledRow.h"

class ContinuousSlider;
class NumberField;
class QLabel;

namespace HV {
class ControlTie;
}

// The row of the editors' sliders: a label, then the range's lower bound as
// text (in the footnote font), a slider without steps, the upper bound and
// a small number field, all showing one value, and the value's unit where
// it has one. The subclass shows the value (display()) and takes the
// slider's real values and the field's typed texts; both are edits of the
// user, never seen while the row shows the value again (refresh()).
class SliderRow : public LabeledRow
{
    Q_OBJECT

public:
    ContinuousSlider* slider() const { return m_slider; }
    NumberField* field() const { return m_field; }
    QLabel* lowerBoundLabel() const { return m_lowerBoundLabel; }
    QLabel* upperBoundLabel() const { return m_upperBoundLabel; }

    // Shows the value again.
    void refresh();

    // Puts the unit of the value after the number field, as given
    // ("kbit/s"); rows without one end with the field.
    void setUnit(const QString& unit);
    QLabel* unitLabel() const { return m_unitLabel; }

protected:
    using LabeledRow::LabeledRow;

    // The slider's range and its integer positions (ContinuousSlider).
    struct SliderBounds final
    {
        double lowerBound;
        double upperBound;
        int firstPosition;
        int lastPosition;
    };

    // Makes the controls and shows the value; called once by the subclass's
    // constructor, whose display() is then in place.
    void buildControls(const QString& lowerBoundText, const QString& upperBoundText, SliderBounds bounds,
                       int fieldWidth);

    virtual void display() = 0;
    virtual void sliderEdited(double value) = 0;
    virtual void fieldCommitted(const QString& text) = 0;

private:
    QLabel* m_lowerBoundLabel = nullptr;
    ContinuousSlider* m_slider = nullptr;
    QLabel* m_upperBoundLabel = nullptr;
    NumberField* m_field = nullptr;
    QLabel* m_unitLabel = nullptr;
    HV::ControlTie* m_tie = nullptr;
};
