#pragma once

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/CroppableFile.h"
#include "TalvoKit/Media/SubtitleSource.h"
#include "TalvoKit/Media/SubtitleTrack.h"
#include "TalvoKit/Media/VideoTrack.h"

// A media file with moving pictures: an audio file plus its video streams
// and the one a conversion uses, an optional crop, its subtitle streams and
// the subtitle inputs of a conversion.
class VideoFile : public AudioFile, public CroppableFile
{
    Q_OBJECT

public:
    using SubtitleSource = ::SubtitleSource;

    // At least one video track. Chooses the selected track (the largest,
    // passing over PNG and GIF picture streams when there is another) and
    // runs no side-file detection.
    VideoFile(QUrl url, QList<VideoTrack> videoTracks, QList<AudioTrack> audioTracks,
              QList<SubtitleTrack> subtitleTracks, double duration, QList<Chapter> chapters,
              std::optional<double> start, bool hasQuickTimeMetadata, QObject* parent = nullptr);

    const std::optional<Crop>& crop() const override { return m_crop; }
    void setCrop(std::optional<Crop> crop) override;
    // The selected track's frame size.
    Resolution effectiveResolution() const override { return m_selectedVideoTrack.resolution(); }
    double duration() const override { return AudioFile::duration(); }
    const VideoTrack& selectedVideoTrack() const { return m_selectedVideoTrack; }
    void setSelectedVideoTrack(VideoTrack track);
    const QList<SubtitleSource>& subtitles() const { return m_subtitles; }
    void setSubtitles(QList<SubtitleSource> subtitles);

    bool hasQuickTimeMetadata() const { return m_hasQuickTimeMetadata; }
    const std::optional<double>& start() const { return m_start; }
    const QList<SubtitleTrack>& subtitleTracks() const { return m_subtitleTracks; }
    const QList<VideoTrack>& videoTracks() const { return m_videoTracks; }

    // Appends the subtitle files found next to the video when the setting
    // asks for it; true when it added any.
    QCoro::Task<bool> automaticallyDetectSubtitles();
    // Adds the audio file found next to a video that has no audio source.
    QCoro::Task<> automaticallyDetectExternalAudio();

    QList<SubtitleSource> enabledSubtitles() const;
    bool hasAudioTrack() const { return !audioTracks().isEmpty(); }
    bool hasSubtitles() const { return !m_subtitles.isEmpty(); }
    void selectMaximumVideoTrack();

    bool isDRMProtected() const override;
    QStringList basicDescriptionElements() const override;
    std::unique_ptr<MediaFile> createCopy() const override;
    QImage placeholderImage() const override;
    QString description() const override;
    QStringList humanReadableDescriptionElements() const override;
    FileType mediaFileType() const override { return FileType::video; }

Q_SIGNALS:
    void cropChanged();
    void selectedVideoTrackChanged();
    void subtitlesChanged();

private:
    struct Selection final
    {
        VideoTrack selected;
        QList<VideoTrack> kept;
    };
    static Selection select(const QList<VideoTrack>& tracks);

    std::optional<Crop> m_crop;
    const bool m_hasQuickTimeMetadata;
    Selection m_selection;
    VideoTrack m_selectedVideoTrack;
    const std::optional<double> m_start;
    QList<SubtitleSource> m_subtitles;
    const QList<SubtitleTrack> m_subtitleTracks;
    const QList<VideoTrack> m_videoTracks;
};
