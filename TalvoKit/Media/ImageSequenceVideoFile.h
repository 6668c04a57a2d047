#pragma once

#include "TalvoKit/Media/FrameFolder.h"
#include "TalvoKit/Media/VideoFile.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

// A video file whose pictures are a folder of numbered still frames (the
// frames of an animated WebP file) rather than a video stream. It stands for
// the original file (url()). FFmpeg reads its concat list (timingListURL()),
// which shows every frame for its own duration; without one, baseURL() with
// nameFormat() appended as a numbered image sequence at a fixed rate. It has
// one video track made from the middle frame's size and no audio.
//
// The frame folder belongs to this file and to its copies together; the
// last of them to go removes it.
class ImageSequenceVideoFile final : public VideoFile
{
    Q_OBJECT

public:
    ImageSequenceVideoFile(QUrl url, std::shared_ptr<const FrameFolder> frameFolder, QList<QUrl> imageURLs,
                           QString nameFormat, QUrl timingListURL = {}, QObject* parent = nullptr);

    QUrl baseURL() const { return m_frameFolder ? m_frameFolder->url() : QUrl(); }
    // The FFmpeg concat list of the frames with their durations; empty when
    // the frames have none.
    const QUrl& timingListURL() const { return m_timingListURL; }
    // What FFmpeg reads: the concat list, else the numbered pattern.
    QString ffmpegInputPath() const;
    const QList<QUrl>& imageURLs() const { return m_imageURLs; }
    const QString& nameFormat() const { return m_nameFormat; }
    const std::shared_ptr<const FrameFolder>& frameFolder() const { return m_frameFolder; }

    // A fresh image-sequence file over the same frames.
    std::unique_ptr<MediaFile> createCopy() const override;
    // The middle frame; unsupported without frames.
    QCoro::Task<ThumbnailResult> loadThumbnail() override;

    // The frame that gives the size and the thumbnail: the middle one.
    static std::optional<QUrl> middleFrame(const QList<QUrl>& imageURLs);
    // The stream line the one video track is read from.
    static QString streamLine(int width, int height);
    // The seconds a concat list shows each of its frames, in order: its
    // "duration" lines, a frame without one counted as one frame of
    // FFmpeg's default rate (25 per second). None when the list cannot be
    // read.
    static std::optional<QList<double>> listedFrameDurations(const QString& listPath);
    // Their sum.
    static std::optional<double> listedDuration(const QString& listPath);
    // FFmpeg gives the last frame of a list one frame of its default rate
    // (it has no next frame to end it): the filter that holds it for the
    // rest of its listed duration, for the muxers and before the rate
    // filters alike. None when there is nothing to hold or the list cannot
    // be read.
    static std::optional<QString> lastFrameHoldFilter(const QString& listPath);

private:
    struct Frames;
    ImageSequenceVideoFile(QUrl url, std::shared_ptr<const FrameFolder> frameFolder, QList<QUrl> imageURLs,
                           QString nameFormat, QUrl timingListURL, const Frames& frames, QObject* parent);

    const std::shared_ptr<const FrameFolder> m_frameFolder;
    const QList<QUrl> m_imageURLs;
    const QString m_nameFormat;
    const QUrl m_timingListURL;
};
