#pragma once

#include "TalvoKit/StringEncoding.h"

#include <QString>

// STAND-IN, to be replaced by the kit settings (SettingsManager::talvoKit()
// with the kit's typed keys) once they land: the four kit settings that
// recognition and the side-file detectors read, with the kit's keys and
// defaults. Values live in memory for the run; main thread only.
namespace SideFileSettings {

// "ZQDefaultSubtitlesEncoding", default UTF-8.
StringEncoding defaultSubtitlesEncoding();
void setDefaultSubtitlesEncoding(StringEncoding encoding);

// "ZQDefaultSubtitlesLanguage": a language code, empty when unset.
QString defaultSubtitlesLanguageCode();
void setDefaultSubtitlesLanguageCode(const QString& code);

// "ZQAutomaticallyAddSubtitles", default true.
bool automaticallyDetectExternalSubtitles();
void setAutomaticallyDetectExternalSubtitles(bool value);

// "ZQAutomaticallyDetectSubtitlesLanguage", default true.
bool automaticallyDetectSubtitlesLanguage();
void setAutomaticallyDetectSubtitlesLanguage(bool value);

// Back to the defaults (tests).
void reset();

} // namespace SideFileSettings
