/*
 * Keeps the side-file settings in one in-memory Values object that every getter and setter reaches
 * through values(). Nothing is written to disk, so changes end with the process, and no lock
 * guards the object.
 */
#include "TalvoKit/SideFileSettings.h"

namespace SideFileSettings {

namespace {

struct Values
{
    // These initialisers are the single place where the defaults are set: both the first use and
    // reset() build a Values from them.
    StringEncoding defaultSubtitlesEncoding = StringEncoding::utf8();
    QString defaultSubtitlesLanguageCode;
    bool automaticallyDetectExternalSubtitles = true;
    bool automaticallyDetectSubtitlesLanguage = true;
};

Values& values()
{
    // Made on the first call, which avoids depending on the initialisation order of other static
    // objects.
    static Values stored;
    return stored;
}

} // namespace

StringEncoding defaultSubtitlesEncoding() { return values().defaultSubtitlesEncoding; }
void setDefaultSubtitlesEncoding(StringEncoding encoding) { values().defaultSubtitlesEncoding = encoding; }
QString defaultSubtitlesLanguageCode() { return values().defaultSubtitlesLanguageCode; }
void setDefaultSubtitlesLanguageCode(const QString& code) { values().defaultSubtitlesLanguageCode = code; }
bool automaticallyDetectExternalSubtitles() { return values().automaticallyDetectExternalSubtitles; }
void setAutomaticallyDetectExternalSubtitles(bool value) { values().automaticallyDetectExternalSubtitles = value; }
bool automaticallyDetectSubtitlesLanguage() { return values().automaticallyDetectSubtitlesLanguage; }
void setAutomaticallyDetectSubtitlesLanguage(bool value) { values().automaticallyDetectSubtitlesLanguage = value; }
void reset() { values() = Values{}; }

} // namespace SideFileSettings
