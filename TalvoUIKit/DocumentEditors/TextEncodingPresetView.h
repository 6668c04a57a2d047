#pragma once

#include "TalvoKit/Presets/TextPresets.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class LabeledValuesPicker;

// The settings of a text-encoding preset: the "Encoding" picker over every
// known encoding (EncodingManager::shared().sortedEncodings(), in that order,
// by localized name) and "Overwrite Input". Edits are written at once.
class TextEncodingPresetView final : public QWidget
{
    Q_OBJECT

public:
    explicit TextEncodingPresetView(TextEncodingPreset& preset, QWidget* parent = nullptr);

    LabeledValuesPicker* encodingPicker() const { return m_encoding; }
    QCheckBox* overwriteToggle() const { return m_overwrite; }

private:
    LabeledValuesPicker* m_encoding = nullptr;
    QCheckBox* m_overwrite = nullptr;
};
