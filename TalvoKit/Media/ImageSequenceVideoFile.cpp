/*
 * Presents a set of still frames on disk as a video with a single track. The public constructor
 * reads the middle frame and the concat list into a Frames value and delegates to the private one,
 * because the VideoFile base needs the track and the duration before any member exists. One list
 * parser, listedFrameDurations(), feeds both the total duration and the hold filter of the last
 * frame, so the two agree on each frame's time. Copies and running thumbnail loads share ownership
 * of the frame folder.
 */
#include "TalvoKit/Media/ImageSequenceVideoFile.h"

#include "HVCore/Logging/HVError.h"
#include "TalvoKit/Values/BackgroundWork.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>

#include <numeric>

namespace {

// FFmpeg shows a still picture for one frame at 25 frames per second.
constexpr double defaultFrameSeconds = 1.0 / 25.0;

} // namespace

// What the frames give the video part: the middle frame, its track and the
// duration.
struct ImageSequenceVideoFile::Frames final
{
    QImage middle;
    QList<VideoTrack> tracks;
    double duration = 0;

    // Blocks while it decodes one image and parses the list. An unreadable image leaves a null
    // middle and a size of 0x0, an unreadable list leads to the estimated duration; neither stops
    // the construction.
    static Frames read(const QList<QUrl>& imageURLs, const QUrl& timingListURL)
    {
        Frames frames;
        if (const auto middle = middleFrame(imageURLs))
            frames.middle = QImage(middle->toLocalFile());
        const std::optional<double> listed =
            timingListURL.isEmpty() ? std::nullopt : listedDuration(timingListURL.toLocalFile());
        // Without a readable list a frame counts as a fifth of a second: 10 frames give 2.0
        // seconds. A list that opens but names no frame yields 0.0, which is a value, so the
        // estimate is not used.
        frames.duration = listed.value_or(double(imageURLs.size()) / 5.0);
        const int width = frames.middle.isNull() ? 0 : frames.middle.width();
        const int height = frames.middle.isNull() ? 0 : frames.middle.height();
        if (auto track = VideoTrack::fromLine(streamLine(width, height), frames.duration))
            frames.tracks.append(*track);
        else if (auto fallback = VideoTrack::fromLine(streamLine(0, 0), frames.duration))
            frames.tracks.append(*fallback);
        return frames;
    }
};

// imageURLs and timingListURL are copied here, not moved: Frames::read() uses them in the same
// argument list, and the order in which arguments are evaluated is not fixed.
ImageSequenceVideoFile::ImageSequenceVideoFile(QUrl url, std::shared_ptr<const FrameFolder> frameFolder,
                                               QList<QUrl> imageURLs, QString nameFormat, QUrl timingListURL,
                                               QObject* parent)
    : ImageSequenceVideoFile(url, std::move(frameFolder), imageURLs, std::move(nameFormat), timingListURL,
                             Frames::read(imageURLs, timingListURL), parent)
{
}

// The thumbnail is set from the event loop, so whoever creates the file can connect to its signals
// first. With this as the context, the call is dropped if the file is destroyed before.
ImageSequenceVideoFile::ImageSequenceVideoFile(QUrl url, std::shared_ptr<const FrameFolder> frameFolder,
                                               QList<QUrl> imageURLs, QString nameFormat, QUrl timingListURL,
                                               const Frames& frames, QObject* parent)
    : VideoFile(std::move(url), frames.tracks, {}, {}, frames.duration, {}, std::nullopt, false, parent),
      m_frameFolder(std::move(frameFolder)), m_imageURLs(std::move(imageURLs)), m_nameFormat(std::move(nameFormat)),
      m_timingListURL(std::move(timingListURL))
{
    // The middle frame is the thumbnail, without a separate request.
    QMetaObject::invokeMethod(
        this, [this, image = frames.middle] { setThumbnail(image); }, Qt::QueuedConnection);
}

// The copy goes through the public constructor and so reads the middle frame and the list from
// disk again. The probed identity is no constructor argument and has to be handed over separately.
std::unique_ptr<MediaFile> ImageSequenceVideoFile::createCopy() const
{
    auto copy = std::make_unique<ImageSequenceVideoFile>(url(), m_frameFolder, m_imageURLs, m_nameFormat, m_timingListURL);
    copy->setProbedIdentity(probedIdentity());
    return copy;
}

QString ImageSequenceVideoFile::ffmpegInputPath() const
{
    if (!m_timingListURL.isEmpty())
        return m_timingListURL.toLocalFile();
    return baseURL().toLocalFile() + u'/' + m_nameFormat;
}

std::optional<QList<double>> ImageSequenceVideoFile::listedFrameDurations(const QString& listPath)
{
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Starting with timed set makes a duration line before the first file line ignored, which also
    // keeps last() from being called on an empty list.
    QList<double> durations;
    // Whether the frame last named has had its own duration line.
    bool timed = true;
    while (!list.atEnd()) {
        const QByteArray line = list.readLine().trimmed();
        if (line.startsWith("file ")) {
            // The default goes in first and a following duration line replaces it: "file a",
            // "duration 0.1", "file b" gives 0.1 and 0.04.
            durations.append(defaultFrameSeconds);
            timed = false;
        } else if (line.startsWith("duration ") && !timed) {
            bool ok = false;
            const double value = line.mid(9).trimmed().toDouble(&ok);
            if (ok && value >= 0)
                durations.last() = value;
            // Also set after an unreadable or negative number: the frame keeps its 0.04 and
            // further duration lines for it are ignored.
            timed = true;
        }
    }
    return durations;
}

std::optional<double> ImageSequenceVideoFile::listedDuration(const QString& listPath)
{
    const std::optional<QList<double>> durations = listedFrameDurations(listPath);
    if (!durations)
        return std::nullopt;
    return std::accumulate(durations->begin(), durations->end(), 0.0);
}

std::optional<QString> ImageSequenceVideoFile::lastFrameHoldFilter(const QString& listPath)
{
    const std::optional<QList<double>> durations = listedFrameDurations(listPath);
    if (!durations || durations->isEmpty())
        return std::nullopt;
    // A last frame listed with 0.5 seconds leaves 0.46 to hold, written as stop_duration=0.460.
    // One listed with 0.04 or less needs no filter.
    const double held = durations->last() - defaultFrameSeconds;
    if (held <= 0)
        return std::nullopt;
    return QStringLiteral("tpad=stop_mode=clone:stop_duration=") + QString::number(held, 'f', 3);
}

// Nothing of this object is used after the co_await; path and frames are locals of the coroutine,
// so the file may be destroyed meanwhile.
QCoro::Task<MediaFile::ThumbnailResult> ImageSequenceVideoFile::loadThumbnail()
{
    const auto middle = middleFrame(m_imageURLs);
    if (!middle)
        co_return ThumbnailResult::unsupported();
    const QString path = middle->toLocalFile();
    // The frames stay while the load runs, even when this file goes.
    const auto frames = m_frameFolder;
    auto loading = runInBackground([path] { return QImage(path); });
    const QImage image = co_await loading;
    if (!image.isNull())
        co_return ThumbnailResult::success(image);
    co_return ThumbnailResult::failure(std::make_exception_ptr(HVError(
        QStringLiteral("Failed to create thumbnail from file at ") + QFileInfo(path).fileName() + QLatin1Char('.'))));
}

std::optional<QUrl> ImageSequenceVideoFile::middleFrame(const QList<QUrl>& imageURLs)
{
    if (imageURLs.isEmpty())
        return std::nullopt;
    // The division rounds down: 5 frames give index 2, 4 also give index 2, and a single frame
    // gives index 0.
    return imageURLs.at(imageURLs.size() / 2);
}

QString ImageSequenceVideoFile::streamLine(int width, int height)
{
    // Worded like a stream line of FFmpeg's own output, since VideoTrack::fromLine() parses it; a
    // change here has to stay readable to that parser.
    return QStringLiteral("    Stream #0:0: Video: webp, bgra, %1x%2, none, 25 tbr, 25 tbn, 25 tbc").arg(width).arg(height);
}
