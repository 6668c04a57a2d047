#pragma once

#include "TalvoKit/Media/FrameFolder.h"
#include "TalvoKit/Media/VideoFile.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

// A video file whose pictures are a folder of numbered still frames (the
// frames of an animated WebP file) rather than a video stream. It stands for
// the original file (url()), while FFmpeg reads baseURL() with nameFormat()
// appended as a numbered image sequence at 5 frames per second. It has one
// video track made from the middle frame's size and no audio.
//
// The frame folder belongs to this file and to its copies together; the
// last of them to go removes it.
class ImageSequenceVideoFile final : public VideoFile
{
    Q_OBJECT

public:
    ImageSequenceVideoFile(QUrl url, std::shared_ptr<const FrameFolder> frameFolder, QList<QUrl> imageURLs,
                           QString nameFormat, QObject* parent = nullptr);

    QUrl baseURL() const { return m_frameFolder ? m_frameFolder->url() : QUrl(); }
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

private:
    struct Frames;
    ImageSequenceVideoFile(QUrl url, std::shared_ptr<const FrameFolder> frameFolder, QList<QUrl> imageURLs,
                           QString nameFormat, const Frames& frames, QObject* parent);

    const std::shared_ptr<const FrameFolder> m_frameFolder;
    const QList<QUrl> m_imageURLs;
    const QString m_nameFormat;
};
