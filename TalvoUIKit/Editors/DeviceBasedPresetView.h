#pragma once

#include "TalvoKit/Presets/DeviceBasedPreset.h"

#include <QWidget>

class AutomaticSetupView;
class OptionPickerRow;
class QLabel;
class VideoPresetDefaultView;

// The editor of a device preset: the automatic setups ("Small File", "Good
// Quality", "Good Battery Life"), the "Device" picker where the class offers
// two or more devices, else a sentence naming its device, then the default
// video editor.
class DeviceBasedPresetView final : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceBasedPresetView(DeviceBasedPreset& preset, QWidget* parent = nullptr);

    AutomaticSetupView* automaticSetup() const { return m_automaticSetup; }
    // One of the two is null.
    OptionPickerRow* device() const { return m_device; }
    QLabel* singleDevice() const { return m_singleDevice; }
    VideoPresetDefaultView* defaultView() const { return m_defaultView; }

private:
    AutomaticSetupView* m_automaticSetup = nullptr;
    OptionPickerRow* m_device = nullptr;
    QLabel* m_singleDevice = nullptr;
    VideoPresetDefaultView* m_defaultView = nullptr;
};
