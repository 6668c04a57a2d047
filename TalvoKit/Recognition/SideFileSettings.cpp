/*
 * Converts between the encoding number in the kit's store and StringEncoding, and passes the
 * language switch through as it is. The number is wrapped unchecked, so a code without a converter
 * name can come back. reset() writes through the same setters.
 */
#include "TalvoKit/Recognition/SideFileSettings.h"

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

namespace SideFileSettings {

StringEncoding defaultSubtitlesEncoding()
{
    return {TalvoKitSettings::kit().defaultSubtitlesEncoding()};
}

void setDefaultSubtitlesEncoding(StringEncoding encoding)
{
    TalvoKitSettings::kit().setDefaultSubtitlesEncoding(encoding.rawValue);
}

bool automaticallyDetectSubtitlesLanguage()
{
    return TalvoKitSettings::kit().automaticallyDetectSubtitlesLanguage();
}

void setAutomaticallyDetectSubtitlesLanguage(bool value)
{
    TalvoKitSettings::kit().setAutomaticallyDetectSubtitlesLanguage(value);
}

void reset()
{
    setDefaultSubtitlesEncoding(StringEncoding::utf8());
    setAutomaticallyDetectSubtitlesLanguage(true);
}

} // namespace SideFileSettings
