#pragma once

#include "TalvoKit/Recognition/StringEncoding.h"

// The kit settings that the text-encoding choice and the subtitle language
// guess read, typed for them; stored in the kit's settings store. Main
// thread.
namespace SideFileSettings {

// "ZQDefaultSubtitlesEncoding", default UTF-8.
StringEncoding defaultSubtitlesEncoding();
void setDefaultSubtitlesEncoding(StringEncoding encoding);

// "ZQAutomaticallyDetectSubtitlesLanguage", default true.
bool automaticallyDetectSubtitlesLanguage();
void setAutomaticallyDetectSubtitlesLanguage(bool value);

// Both back to their defaults (tests).
void reset();

} // namespace SideFileSettings
