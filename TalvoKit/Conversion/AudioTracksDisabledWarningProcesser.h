#pragma once

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Media/MediaFileGroup.h"

#include "HVCore/Application/ProcessorWithUIResponse.h"

#include <QPointer>
#include <QUuid>

// The group and the file by identity, and a new identity of its own.
struct AudioTracksDisabledWarningPayload final
{
    AudioTracksDisabledWarningPayload(MediaFileGroup* group, MediaFile* file)
        : group(group), file(file), id(QUuid::createUuid())
    {
    }

    QPointer<MediaFileGroup> group;
    QPointer<MediaFile> file;
    QUuid id;

    bool operator==(const AudioTracksDisabledWarningPayload& other) const
    {
        return group.data() == other.group.data() && file.data() == other.file.data() && id == other.id;
    }
};

inline size_t qHash(const AudioTracksDisabledWarningPayload& payload, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<const void*>(payload.group.data()), static_cast<const void*>(payload.file.data()),
                      payload.id);
}

// The notice that a group switched off all but the first enabled audio
// source of a file, because its preset keeps one audio stream.
class AudioTracksDisabledWarningProcesser final
    : public ProcessorWithUIResponse<AudioTracksDisabledWarningPayload, void>
{
    Q_OBJECT

public:
    using RequestPayload = AudioTracksDisabledWarningPayload;

    static AudioTracksDisabledWarningProcesser& shared();

private:
    AudioTracksDisabledWarningProcesser() = default;
};
