#pragma once

#include "TalvoKit/Values/KitEnum.h"
#include "TalvoKit/Values/Scaling.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QWidget>

#include <optional>
#include <vector>

class ColorWell;
class EnumPicker;
class LabeledRow;
class NumberField;
class QAbstractButton;
class QStackedWidget;

namespace HV {
class ControlTie;
}

// The editor of an optional output scaling, in up to three rows: the
// "Resize" switch; while a scaling is set, the type picker (resolution or
// percentage) with the detail editor of the stored case; and for a
// letter-boxed resolution, the bar colour. Switching on stores the default
// resolution scaling (1024 × 768, scale down, black), off stores nothing; a
// new type stores that type's default (resolution as above, 100 %), never
// keeping what was entered before. Widths and heights below
// minimumDimension, and percentages below minimumPercentage, are stored as
// that minimum, which the field then shows; text that is no whole number
// writes nothing.
// The colour is stored as opaque sRGB. Every edit writes the whole value.
//
// The icon flag is fixed at construction; the value follows its binding
// (refresh(), refreshOn()). Main thread.
class ScalingView final : public QWidget
{
    Q_OBJECT

public:
    enum class ScalingType { resolution = 0, percentual = 1 };

    static ResolutionScaling defaultResolutionScaling();
    static constexpr qint64 defaultPercentage = 100;
    // The smallest width and height of a frame, and the smallest percentage.
    static constexpr qint64 minimumDimension = 16;
    static constexpr qint64 minimumPercentage = 1;

    ScalingView(HV::Binding<std::optional<Scaling>> scaling, bool showLabelIcon, QWidget* parent = nullptr);

    ScalingType scalingType() const { return m_scalingType; }

    QAbstractButton* resizeToggle() const { return m_resizeToggle; }
    EnumPicker* typePicker() const { return m_typePicker; }
    // The percentage field, and the width and height fields with the scale
    // option picker; shown by the case of the stored value.
    NumberField* percentageField() const { return m_percentage; }
    NumberField* widthField() const { return m_width; }
    NumberField* heightField() const { return m_height; }
    EnumPicker* scaleOptionsPicker() const { return m_scaleOptions; }
    QWidget* letterBoxRow() const { return m_letterBoxRow; }
    ColorWell* letterBoxWell() const { return m_letterBoxWell; }

    void refresh();
    template<typename Sender, typename Signal>
    ScalingView* refreshOn(const Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, this, [this] { refresh(); });
        return this;
    }

private:
    QWidget* makePercentualEditor();
    QWidget* makeResolutionEditor();
    void display();
    void chooseType(ScalingType type);
    // The stored resolution scaling (the default when none is stored),
    // changed and written back whole.
    void editResolution(const std::function<void(ResolutionScaling&)>& change);
    void store(std::optional<Scaling> scaling);

    HV::Binding<std::optional<Scaling>> m_scaling;
    ScalingType m_scalingType;
    QAbstractButton* m_resizeToggle = nullptr;
    QWidget* m_detailRow = nullptr;
    EnumPicker* m_typePicker = nullptr;
    QStackedWidget* m_details = nullptr;
    QWidget* m_percentualEditor = nullptr;
    QWidget* m_resolutionEditor = nullptr;
    NumberField* m_percentage = nullptr;
    NumberField* m_width = nullptr;
    NumberField* m_height = nullptr;
    EnumPicker* m_scaleOptions = nullptr;
    QWidget* m_letterBoxRow = nullptr;
    ColorWell* m_letterBoxWell = nullptr;
    HV::ControlTie* m_tie = nullptr;
};

template<>
struct KitEnumTraits<ScalingView::ScalingType>
{
    using Raw = int;
    using Case = KitEnumCase<ScalingView::ScalingType, int>;
    static const std::vector<Case>& cases();
    // "Resolution" and "Percentual", from the editors' string tables.
    static QString customLabel(ScalingView::ScalingType type);
};
