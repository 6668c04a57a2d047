#pragma once

// STAND-IN, to be reconciled by the lead: the smallest forms of the track
// values (AudioTrack, VideoTrack, SubtitleTrack) and the media files
// (AudioFile, VideoFile) that the formats read. They are built in full
// elsewhere in the kit; replace this header by theirs and adjust the field
// accesses of the formats where the real types differ.

#include "TalvoKit/GroupCustomizations.h"
#include "TalvoKit/Resolution.h"
#include "TalvoKit/Scaling.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct AudioTrack final
{
    int bitrate = 0;
    QString format;
    int frequency = 0;
    int numberOfChannels = 1;
};

struct VideoTrack final
{
    int bitrate = 0;
    std::optional<QString> colorspace;
    QString format;
    double framesPerSecond = 0;
    Resolution resolution;
};

struct SubtitleTrack final
{
    struct Format final
    {
        QString rawValue;
    };
    Format format;
};

// One audio input of a file: one of its own streams, which the user may
// switch off, or an added side file, which always counts.
struct AudioSource final
{
    enum class Kind { track, file };

    Kind kind = Kind::track;
    AudioTrack audioTrack;
    bool isEnabled = true;

    bool counts() const { return kind == Kind::file || isEnabled; }
};

struct AudioFile
{
    QUrl url;
    QList<AudioTrack> audioTracks;
    QList<AudioSource> audioSources;
    double duration = 0;
};

struct VideoFile : AudioFile
{
};
