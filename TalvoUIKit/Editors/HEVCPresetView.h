#pragma once

#include "TalvoKit/Presets/VideoCodecPresets.h"

#include <QWidget>

class AutomaticSetupView;
class VideoPresetDefaultView;

// The editor of the HEVC preset: the automatic setups ("Small File", "Good
// Quality", "Best Quality") above the default video editor.
class HEVCPresetView final : public QWidget
{
    Q_OBJECT

public:
    explicit HEVCPresetView(HEVCPreset& preset, QWidget* parent = nullptr);

    AutomaticSetupView* automaticSetup() const { return m_automaticSetup; }
    VideoPresetDefaultView* defaultView() const { return m_defaultView; }

private:
    AutomaticSetupView* m_automaticSetup = nullptr;
    VideoPresetDefaultView* m_defaultView = nullptr;
};
