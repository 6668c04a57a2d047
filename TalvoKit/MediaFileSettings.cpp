/*
 * Keeps the media settings in one process-wide record that is reached only through read() and
 * write(). Both take the same mutex for the length of one access, so a single get or set is
 * atomic, but a get followed by a set is not. Values last as long as the process.
 */
#include "TalvoKit/MediaFileSettings.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct Values final
{
    bool removeOriginalFiles = false;
    bool disableThumbnails = false;
    bool automaticallyDetectExternalSubtitles = true;
    std::optional<Language> defaultSubtitlesLanguage;
    std::optional<Language> defaultAudioLanguage;
};

// Created on first use, which C++ makes thread-safe, so callers do not depend on the order in
// which globals are initialised.
QMutex& mutex()
{
    static QMutex instance;
    return instance;
}

Values& values()
{
    static Values instance;
    return instance;
}

// The plain auto return type makes a copy, and the copy is complete before the lock is released.
// Returning a reference would let callers read the record without the lock.
template<typename Member>
auto read(Member member)
{
    QMutexLocker locker(&mutex());
    return values().*member;
}

template<typename Member, typename Value>
void write(Member member, Value value)
{
    QMutexLocker locker(&mutex());
    values().*member = std::move(value);
}

} // namespace

bool MediaFileSettings::removeOriginalFiles() { return read(&Values::removeOriginalFiles); }
void MediaFileSettings::setRemoveOriginalFiles(bool value) { write(&Values::removeOriginalFiles, value); }
bool MediaFileSettings::disableThumbnails() { return read(&Values::disableThumbnails); }
void MediaFileSettings::setDisableThumbnails(bool value) { write(&Values::disableThumbnails, value); }
bool MediaFileSettings::automaticallyDetectExternalSubtitles()
{
    return read(&Values::automaticallyDetectExternalSubtitles);
}
void MediaFileSettings::setAutomaticallyDetectExternalSubtitles(bool value)
{
    write(&Values::automaticallyDetectExternalSubtitles, value);
}
std::optional<Language> MediaFileSettings::defaultSubtitlesLanguage()
{
    return read(&Values::defaultSubtitlesLanguage);
}
void MediaFileSettings::setDefaultSubtitlesLanguage(std::optional<Language> value)
{
    write(&Values::defaultSubtitlesLanguage, std::move(value));
}
std::optional<Language> MediaFileSettings::defaultAudioLanguage() { return read(&Values::defaultAudioLanguage); }
void MediaFileSettings::setDefaultAudioLanguage(std::optional<Language> value)
{
    write(&Values::defaultAudioLanguage, std::move(value));
}
