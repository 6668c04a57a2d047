#pragma once

#include "TalvoKit/Presets/PDFPresets.h"

#include <QPointer>
#include <QWidget>

class LabeledValuesPicker;

// The settings of a PDF filter preset: the "Filter" picker over every
// available PDF filter (QuartzFilterManager::availableFilters(), in its
// order), each shown by its localized name or "???" without one; choosing
// one stores it in the preset at once. No filter: an empty picker.
class PDFFilterPresetView final : public QWidget
{
    Q_OBJECT

public:
    explicit PDFFilterPresetView(PDFFilterPreset& preset, QWidget* parent = nullptr);

    // The label of a filter in the picker.
    static QString label(const QuartzFilter& filter);

    LabeledValuesPicker* filterPicker() const { return m_picker; }

private:
    QPointer<PDFFilterPreset> m_preset;
    LabeledValuesPicker* m_picker = nullptr;
};
