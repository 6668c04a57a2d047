#pragma once

#include <QList>
#include <QString>

class DeviceBasedPreset;
class HEVCPreset;
class MP4Preset;

// The one-click setups of the MP4, device and HEVC preset editors. Each
// writes, on the preset's current video format, hardware acceleration on,
// whether a compatible track may be copied, the custom quality by a
// constant quality and its value; "Good Battery Life" then also the H.264
// Baseline profile, level 3.2 and a 1280 × 720 scale-down-to-fit scaling
// with black bars. Nothing else changes and nothing is saved. A preset
// whose video format is not of the class its kind holds (H.264 for a
// device, HEVC for the HEVC preset) is left as it is, with a log line, and
// false is answered.
namespace AutomaticSetups {

enum class Setup { smallFile, compatibleSmallFile, goodQuality, bestQuality, goodBatteryLife };

// The English title of the setup's menu entry.
QString title(Setup setup);
// The setups each editor offers, in menu order.
QList<Setup> mp4Setups();
QList<Setup> deviceSetups();
QList<Setup> hevcSetups();

// An MP4-family preset: "Small File" and "Best Quality" are the preset's
// own tunings on HEVC; "Compatible Small File" and "Good Quality" switch
// to H.264 first.
bool apply(MP4Preset& preset, Setup setup);
bool apply(DeviceBasedPreset& preset, Setup setup);
bool apply(HEVCPreset& preset, Setup setup);

} // namespace AutomaticSetups
