#pragma once

#include "TalvoKit/Media/MediaFile.h"

#include <optional>

class Preset;
class QWidget;

// What the preset menu's "Manage Presets..." sheet shows until the presets
// pane exists: the selected preset's name and its editor from the media UI
// kit (nothing below the name for a preset without one), scrolling.
namespace PresetManagementEditor {

QWidget* make(Preset* selectedPreset, std::optional<MediaFile::FileType> addPresetType, QWidget* parent);

} // namespace PresetManagementEditor
