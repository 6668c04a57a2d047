#pragma once

#include "TalvoKit/Media/AudioTrack.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Media/SourceFile.h"
#include "TalvoKit/Media/SourceTrack.h"
#include "TalvoKit/Media/VideoTrack.h"

#include <QList>

#include <memory>
#include <optional>
#include <variant>

// An external audio file added to a media file: the stream it contributes
// and its length.
class AudioSideFile final : public SourceFile
{
    Q_OBJECT

public:
    AudioSideFile(AudioTrack audioTrack, double duration, QUrl fileURL, QObject* parent = nullptr);

    // Changed by the track editor; not observed.
    AudioTrack audioTrack;
    double duration() const { return m_duration; }

private:
    const double m_duration;
};

// A media file whose content is audio, and the base of video files. Holds
// what the probe found (audio streams, chapters, duration, set-aside video
// streams), the audio inputs of a conversion and an optional trim range.
class AudioFile : public MediaFile
{
    Q_OBJECT

public:
    // One audio input: a stream of the file or an external audio file. A
    // value that shares its object: switching a track off through one copy
    // shows in all copies. Equal when the case and the object are the same.
    class AudioSource final
    {
    public:
        using Track = SourceTrack<AudioTrack>;
        using File = AudioSideFile;

        static AudioSource track(std::shared_ptr<Track> track) { return AudioSource(std::move(track)); }
        static AudioSource file(std::shared_ptr<File> file) { return AudioSource(std::move(file)); }

        bool isTrack() const { return std::holds_alternative<std::shared_ptr<Track>>(m_source); }
        bool isFile() const { return !isTrack(); }
        const std::shared_ptr<Track>& sourceTrack() const { return std::get<std::shared_ptr<Track>>(m_source); }
        const std::shared_ptr<File>& sourceFile() const { return std::get<std::shared_ptr<File>>(m_source); }
        // The stream of either case.
        AudioTrack audioTrack() const;
        // Whether a conversion uses it: a file always, a track when enabled.
        bool isEnabled() const;
        QString id() const;
        const QObject* object() const;

        bool operator==(const AudioSource& other) const { return m_source == other.m_source; }

    private:
        explicit AudioSource(std::shared_ptr<Track> track) : m_source(std::move(track)) {}
        explicit AudioSource(std::shared_ptr<File> file) : m_source(std::move(file)) {}

        std::variant<std::shared_ptr<Track>, std::shared_ptr<File>> m_source;
    };

    struct Chapter final
    {
        TimeRange timeRange;
        std::optional<QString> title;
    };

    AudioFile(QUrl url, QList<AudioTrack> audioTracks, QList<VideoTrack> deletedVideoTracks, double duration,
              QList<Chapter> chapters, QObject* parent = nullptr);

    const QList<AudioSource>& audioSources() const { return m_audioSources; }
    void setAudioSources(QList<AudioSource> sources);
    const std::optional<TimeRange>& timeRange() const { return m_timeRange; }
    void setTimeRange(std::optional<TimeRange> range);

    const QList<AudioTrack>& audioTracks() const { return m_audioTracks; }
    const QList<Chapter>& chapters() const { return m_chapters; }
    const QList<VideoTrack>& deletedVideoTracks() const { return m_deletedVideoTracks; }
    double duration() const { return m_duration; }

    // The sources a conversion uses, in order.
    QList<AudioSource> enabledAudioSources() const;

    bool isDRMProtected() const override;
    QStringList basicDescriptionElements() const override;
    std::unique_ptr<MediaFile> createCopy() const override;
    QImage placeholderImage() const override;
    QString description() const override;
    QStringList humanReadableDescriptionElements() const override;
    QCoro::Task<ThumbnailResult> loadThumbnail() override;
    FileType mediaFileType() const override { return FileType::audio; }

Q_SIGNALS:
    void audioSourcesChanged();
    void timeRangeChanged();

protected:
    // The elements this class adds in front of the base's.
    QStringList audioDescriptionElements() const;
    // The length of what a conversion makes of the file (its trimmed part's
    // when a range is set), as "01:05" (hours only when there are some).
    QString durationText() const;
    // The first track source's track, when the first source is a track.
    std::optional<AudioTrack> firstSourceTrack() const;
    // The audio lines of the log text.
    QString audioDescription() const;
    static bool hasProtectedFormat(const QString& format);

private:
    static QCoro::Task<QImage> makeThumbnail(QUrl url, int position);

    QList<AudioSource> m_audioSources;
    const QList<AudioTrack> m_audioTracks;
    const QList<Chapter> m_chapters;
    const QList<VideoTrack> m_deletedVideoTracks;
    const double m_duration;
    std::optional<TimeRange> m_timeRange;
};

size_t qHash(const AudioFile::AudioSource& source, size_t seed = 0);
