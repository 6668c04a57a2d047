#pragma once

#include "HVCore/tests/AwaitTask.h"
#include "Spawnery/Spawnery.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/AudioTrack.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Media/VideoTrack.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Runs a program through the process runner and gives its exit status and
// collected output; none when it could not be run.
inline std::optional<Spawnery::TaskResult> runProgram(const QString& path, const QStringList& arguments)
{
    Spawnery task(QUrl::fromLocalFile(path), arguments, Spawnery::OutputSet::all, std::nullopt);
    TaskOutcome<Spawnery::TaskResult> outcome = awaitTask(task.run(Spawnery::OutputFormattingOptions{}), 120000);
    if (!outcome.finished || !outcome.value)
        return std::nullopt;
    return outcome.value;
}

// An audio stream with the codec text, sample rate, channels and kbit/s given.
inline AudioTrack audioTrackWith(const QString& format, int frequency, int channels, int bitrate)
{
    AudioTrack::Values values;
    values.bitrate = bitrate;
    values.format = format;
    values.frequency = frequency;
    values.humanReadableFormat = format;
    values.numberOfChannels = channels;
    return AudioTrack(values);
}

// The input files the format tests point their argument contexts at. Each
// file lives until the end of the test that made it, so a context may be
// copied and handed on freely within the test.
namespace FormatTestFiles {

// An audio file with a track source for each track (a track without bitrate
// and sample rate starts switched off, as in a probed file).
AudioFile* audioFile(QList<AudioTrack> tracks, const QString& path = QStringLiteral("/in/a.mp4"), double duration = 0);
// A video file of at least one video track.
VideoFile* videoFile(QList<VideoTrack> videoTracks, QList<AudioTrack> audioTracks = {},
                     const QString& path = QStringLiteral("/in/a.mp4"), double duration = 10);

} // namespace FormatTestFiles
