#pragma once

#include "TalvoKit/Presets/ColorReplacementPreset.h"

#include <QWidget>

class ColorReplacementEditorView;

// The editor of the colour replacement preset: the colour replacement
// section with the note that the output is ProRes.
class ColorReplacementPresetView final : public QWidget
{
    Q_OBJECT

public:
    explicit ColorReplacementPresetView(ColorReplacementPreset& preset, QWidget* parent = nullptr);

    ColorReplacementEditorView* editor() const { return m_editor; }

private:
    ColorReplacementEditorView* m_editor = nullptr;
};
