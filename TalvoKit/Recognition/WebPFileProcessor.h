#pragma once

#include "TalvoKit/Media/FrameFolder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

class ImageSequenceVideoFile;

// Splits an animated WebP file into numbered PNG frames with the frame
// dumper that ships with the application in its libexec folder
// ("anim_dump") and makes an image-sequence video file of them.
class WebPFileProcessor final
{
public:
    // A stop of the recognition stops the dumper, and the extraction ends
    // with Spawnery::CancellationError.
    explicit WebPFileProcessor(QUrl url, std::stop_token stop = {}) : m_url(std::move(url)), m_stop(std::move(stop)) {}
    const QUrl& url() const { return m_url; }

    // The frames of one extraction: the folder (owned, shared by every file
    // that reads it), the frame files in listing order, their name pattern
    // inside the folder and the FFmpeg concat list that shows each frame for
    // its own duration (in the folder, not among the frame files).
    struct Frames final
    {
        std::shared_ptr<const FrameFolder> folder;
        QList<QUrl> imageURLs;
        QString nameFormat;
        QUrl timingListURL;
    };

    // Extracts the frames into a fresh folder of the temporary folder. None
    // when the dumper fails on the file (it exits with a status other than
    // 0); the folder is removed then. Throws HVError when the folder cannot
    // be made or listed, and the process runner's errors when the dumper
    // cannot run; the folder is removed on every failure.
    QCoro::Task<std::optional<Frames>> extractFrames() const;

    // The frames as an image-sequence video file. Throws a ProcessingError
    // (unrecognised format) for the file when the dumper fails on it, and
    // the errors of extractFrames() otherwise.
    QCoro::Task<std::unique_ptr<ImageSequenceVideoFile>> process() const;

    // The dumper's command line after the program.
    static QStringList demuxerArguments(const QString& folder, const QString& webpPath);
    // The name of the frames' concat list in the frame folder.
    static QString timingListName() { return QStringLiteral("frames.ffconcat"); }
    // The frame names the dumper gives for a folder of that many entries.
    static QString nameFormat(qsizetype frameCount);

private:
    class Demuxer;
    QUrl m_url;
    std::stop_token m_stop;
};
