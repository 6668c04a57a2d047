#pragma once

#include "TalvoKit/Crop.h"
#include "TalvoKit/Language.h"
#include "TalvoKit/Resolution.h"
#include "TalvoKit/TimeRange.h"

#include <optional>

// The settings that the media files and tracks read.
//
// STAND-IN: these read and write process memory until the settings store and
// the kit's keys land; the real reads go to SettingsManager::talvoKit() (and
// SettingsManager::shared() for the thumbnail switch) under the keys named
// below. Any thread may call them.
class MediaFileSettings final
{
public:
    MediaFileSettings() = delete;

    // "ZQMoveOriginalFilesToTrash" (kit store), default false.
    static bool removeOriginalFiles();
    static void setRemoveOriginalFiles(bool value);
    // "ZQDisableThumbnails" (application store), default false.
    static bool disableThumbnails();
    static void setDisableThumbnails(bool value);
    // "ZQAutomaticallyAddSubtitles" (kit store), default true.
    static bool automaticallyDetectExternalSubtitles();
    static void setAutomaticallyDetectExternalSubtitles(bool value);
    // "ZQDefaultSubtitlesLanguage" (kit store), default none.
    static std::optional<Language> defaultSubtitlesLanguage();
    static void setDefaultSubtitlesLanguage(std::optional<Language> value);
    // "HVDefaultAudioLanguage" (kit store), default none.
    static std::optional<Language> defaultAudioLanguage();
    static void setDefaultAudioLanguage(std::optional<Language> value);
};
