#pragma once

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Values/GroupCustomizations.h"

#include <QList>
#include <QUrl>

#include <optional>

class LossyAudioFormat;

// What the audio formats are told about one output audio stream of a
// conversion. (The argument builders that fill it come later; this is the
// part the formats read.)
struct AudioArgumentsContext final
{
    // The audio input being encoded, when the builder names one.
    std::optional<AudioFile::AudioSource> currentSource;
    GroupCustomizations customizations;
    // The conversion's inputs, in order. Not owned: the files belong to the
    // conversion's group and outlive every call that reads the context.
    QList<const AudioFile*> inputFiles;
    QUrl outputURL;
    // The number of the output audio stream ("-b:a:" + number).
    int trackNumber = 0;

    // True when the group sets no audio bitrate, volume or speed change, the
    // format allows copying a compatible track and its quality is not custom
    // with a bitrate above 0.
    bool allowsCopying(const LossyAudioFormat& format) const;
};
