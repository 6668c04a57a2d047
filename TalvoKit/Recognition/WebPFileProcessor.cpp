/*
 * Runs the frame dumper on an animated WebP file and turns the PNG files it leaves into an
 * image-sequence video file. process() awaits extractFrames(), which makes a folder, runs a
 * Demuxer over it, and sorts the folder's entries into frames and timing list. Ownership of the
 * folder travels along in Frames and ends up with the video file, so the frames last as long as
 * something reads them. Demuxer is declared with Q_OBJECT in this source, so the moc include at
 * the end has to stay.
 */
#include "TalvoKit/Recognition/WebPFileProcessor.h"

#include "HVCore/Logging/HVError.h"
#include "HVCore/System/TemporaryDirectoryManager.h"
#include "Spawnery/Spawnery.h"
#include "TalvoKit/Media/ImageSequenceVideoFile.h"
#include "TalvoKit/Media/MediaFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

#include <exception>
#include <functional>

// The frame dumper's task. It reads no progress from the dumper's lines.
class WebPFileProcessor::Demuxer final : public Spawnery
{
    Q_OBJECT
    Q_CLASSINFO("Module", "TalvoKit")

public:
    explicit Demuxer(QStringList arguments)
        : Spawnery(QStringLiteral("anim_dump"), BinaryLocation::libexecFolder,
                   QCoreApplication::applicationDirPath(), std::move(arguments), OutputSet::standard, std::nullopt)
    {
    }
};

QStringList WebPFileProcessor::demuxerArguments(const QString& folder, const QString& webpPath)
{
    // The timing list goes into the frame folder too, so it is removed together with the frames.
    // extractFrames() tells it apart by this same name.
    return {QStringLiteral("-folder"), folder, QStringLiteral("-timing"), QDir(folder).filePath(timingListName()),
            webpPath};
}

QString WebPFileProcessor::nameFormat(qsizetype frameCount)
{
    // 9999 frames still give the four-digit pattern, 10000 give the five-digit one.
    return frameCount < 10000 ? QStringLiteral("dump_%04d.png") : QStringLiteral("dump_%05d.png");
}

QCoro::Task<std::optional<WebPFileProcessor::Frames>> WebPFileProcessor::extractFrames() const
{
    // A fresh UUID for each run keeps the frames of parallel extractions apart.
    const QString folderPath = QDir(TemporaryDirectoryManager::temporaryDirectoryPath())
                                   .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!QDir().mkpath(folderPath))
        throw HVError(QStringLiteral("The folder %1 could not be created.").arg(folderPath));
    // From here on the folder goes away with the last owner, also when the
    // extraction fails.
    auto folder = FrameFolder::adopt(folderPath);

    auto demuxer = std::make_unique<Demuxer>(demuxerArguments(folderPath, m_url.toLocalFile()));
    // A stop callback registered on an already stopped token runs inside its constructor, which
    // would cancel the dumper before run(). Checking first means no process is started at all.
    if (m_stop.stop_requested())
        throw Spawnery::CancellationError();
    // The callback holds a bare pointer to the dumper and runs on whichever thread requests the
    // stop. It is declared after demuxer, so it is also destroyed first when the await throws.
    auto stopping = std::make_unique<std::stop_callback<std::function<void()>>>(
        m_stop, std::function<void()>([dumper = demuxer.get()] { dumper->cancel(); }));
    auto running = demuxer->run(Spawnery::OutputFormattingOptions::all);
    const Spawnery::TaskResult result = co_await running;
    // Unregister before deleting the dumper: the destructor waits for a callback running on
    // another thread, so cancel() can't reach a deleted object.
    stopping.reset();
    demuxer.reset();
    // Returning here drops the only owner of the folder, and partly written frames go with it.
    if (result.terminationStatus != 0)
        co_return std::nullopt;

    if (!QFileInfo(folderPath).isDir())
        throw HVError(QStringLiteral("The folder %1 could not be listed.").arg(folderPath));
    // Unsorted means that imageURLs follows the directory's order, not the frame numbers.
    const QStringList names =
        QDir(folderPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Unsorted);
    Frames frames;
    frames.folder = std::move(folder);
    for (const auto& name : names) {
        if (name == timingListName())
            frames.timingListURL = QUrl::fromLocalFile(QDir(folderPath).filePath(name));
        else
            frames.imageURLs.append(QUrl::fromLocalFile(QDir(folderPath).filePath(name)));
    }
    // Counted after the loop, so the timing list is not taken for a frame.
    frames.nameFormat = nameFormat(frames.imageURLs.size());
    co_return frames;
}

QCoro::Task<std::unique_ptr<ImageSequenceVideoFile>> WebPFileProcessor::process() const
{
    // The processor may be gone once the extraction has ended.
    const QUrl url = m_url;
    auto extracting = extractFrames();
    // Errors thrown by the extraction pass through unchanged; only an empty result becomes a
    // ProcessingError.
    std::optional<Frames> frames = co_await extracting;
    if (!frames)
        throw MediaFile::ProcessingError(MediaFile::ProcessingErrorType::unrecognizedFileFormat, url);
    co_return std::make_unique<ImageSequenceVideoFile>(url, std::move(frames->folder), std::move(frames->imageURLs),
                                                       std::move(frames->nameFormat), std::move(frames->timingListURL));
}

#include "WebPFileProcessor.moc"
