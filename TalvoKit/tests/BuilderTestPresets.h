/*
 * Provides a light audio preset and makers of audio tracks and files, so builder tests can
 * describe their input by values instead of recognising media.
 */
#pragma once

#include "TalvoKit/Formats/Audio/AudioFormat.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/AudioTrack.h"

#include <QString>
#include <QUrl>

#include <memory>

// Test presets with the members that the builders read of the real
// presets, over the real output formats.
class BuilderTestAudioPreset
{
public:
    // Takes ownership of the format, which must not be null because audioFormat dereferences it.
    explicit BuilderTestAudioPreset(std::unique_ptr<AudioFormat> format, bool keepsCover = false)
        : m_format(std::move(format)), m_keepsCover(keepsCover)
    {
    }
    AudioFormat& audioFormat() { return *m_format; }
    // Destroys the previous format, so references obtained from audioFormat before this call are
    // dangling afterwards.
    void setAudioFormat(std::unique_ptr<AudioFormat> format) { m_format = std::move(format); }
    bool supportsPictureStream() const { return m_keepsCover; }
    bool copyMetadata() const { return true; }
    QString name() const { return QStringLiteral("Test Audio"); }

private:
    std::unique_ptr<AudioFormat> m_format;
    bool m_keepsCover;
};

namespace BuilderTestFiles {

// Sets only these five values; the others keep the defaults of AudioTrack::Values.
inline AudioTrack audioTrack(const QString& format, int frequency, int channels, int trackNumber, int bitrate = 128)
{
    AudioTrack::Values values;
    values.format = format;
    values.frequency = frequency;
    values.numberOfChannels = channels;
    values.trackNumber = trackNumber;
    values.bitrate = bitrate;
    return AudioTrack(values);
}

// Tracks, covers and duration are taken as given, and the chapter list is always empty.
inline std::shared_ptr<AudioFile> audioFile(const QString& path, QList<AudioTrack> tracks, double duration,
                                            QList<VideoTrack> covers = {})
{
    return std::make_shared<AudioFile>(QUrl::fromLocalFile(path), std::move(tracks), std::move(covers), duration,
                                       QList<AudioFile::Chapter>{});
}

} // namespace BuilderTestFiles
