#pragma once

#include "TalvoKit/Presets/MP4Preset.h"

#include <QWidget>

class AutomaticSetupView;
class DeviceBasedPresetView;
class EditorSection;
class OptionPickerRow;
class VideoPresetDefaultView;

// The editor of the MP4 presets (also MKV). A device preset gets the device
// editor alone; every other gets the automatic setups ("Small File",
// "Compatible Small File", "Good Quality", "Best Quality"), the "Video
// Format" picker between H.264 and HEVC with a note on HEVC, and the
// default video editor, whose format part follows an encoder change.
class MP4PresetView final : public QWidget
{
    Q_OBJECT

public:
    explicit MP4PresetView(MP4Preset& preset, QWidget* parent = nullptr);

    // Null for a device preset.
    AutomaticSetupView* automaticSetup() const { return m_automaticSetup; }
    OptionPickerRow* encoder() const { return m_encoder; }
    VideoPresetDefaultView* defaultView() const { return m_defaultView; }
    // Only for a device preset.
    DeviceBasedPresetView* deviceView() const { return m_deviceView; }

private:
    AutomaticSetupView* m_automaticSetup = nullptr;
    OptionPickerRow* m_encoder = nullptr;
    VideoPresetDefaultView* m_defaultView = nullptr;
    DeviceBasedPresetView* m_deviceView = nullptr;
};
