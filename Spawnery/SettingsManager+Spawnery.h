#pragma once

#include "HVCore/Settings/SettingsManager.h"

#include <QString>

#include <optional>

// The process runner's settings, on the core settings store.
namespace HV::SettingsManager {

// The user-chosen FFmpeg: "HVCustomFFmpegPath", or, when that holds
// nothing, the older "YRCustomFFmpegPath".
std::optional<QString> customFFmpegPath(const ::SettingsManager& settings);
// Writes "HVCustomFFmpegPath" (absent removes it; the older key is left as it
// is) and makes new FFmpeg tasks use the value.
void setCustomFFmpegPath(::SettingsManager& settings, const std::optional<QString>& path);

const ::TypedKey<std::optional<QString>>& customFFmpegPathKey();
const ::TypedKey<std::optional<QString>>& olderCustomFFmpegPathKey();

// The store the runner was started with (Spawnery::initialize); the
// application's store until then.
::SettingsManager& spawneryPreferences();
void setSpawneryPreferences(::SettingsManager& settings);

} // namespace HV::SettingsManager
