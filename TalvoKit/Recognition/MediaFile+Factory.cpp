/*
 * Turns a path into a media file through a chain of ever costlier checks. mediaFile refuses bad
 * paths, resolves links and hands the coordinated URL to recognise, which settles what it can by
 * extension and content and sends the rest to probe. The probe's text goes to
 * mediaFileFromProbeOutput, which collects the tracks and decides between audio and video. Errors
 * thrown on the way are turned into ProcessingError in mediaFile, so the inner steps may throw
 * what suits them. The probe queue is the one piece of state that recognitions share.
 */
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include "HVCore/Concurrency/BlockThreading.h"
#include "HVCore/Concurrency/FileCoordination.h"
#include "HVCore/Foundation/DataExtensions.h"
#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/Logging/HVLog.h"
#include "Spawnery/FFmpegTask.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/ImageSequenceVideoFile.h"
#include "TalvoKit/Media/PDFFile.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Media/TextFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Recognition/ContentSniffer.h"
#include "TalvoKit/Recognition/EncodingManager.h"
#include "TalvoKit/Recognition/ProbeOutputParser.h"
#include "TalvoKit/Recognition/WebPFileProcessor.h"
#include "TalvoKit/Values/ReadingTime.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace MediaFileFactory {

namespace {

using ProcessingError = MediaFile::ProcessingError;
using ErrorType = MediaFile::ProcessingErrorType;

QString fileName(const QUrl& url)
{
    return QFileInfo(url.toLocalFile()).fileName();
}

// The first bytes of the file, at most `length`.
QByteArray readFileStart(const QUrl& url, qint64 length)
{
    // A file that cannot be opened throws an HVError with its cause, which mediaFile passes on as
    // a ProcessingError with the same words.
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        throw HVError(QStringLiteral("The file %1 could not be read: %2").arg(url.toLocalFile(), file.errorString()));
    // A shorter file gives fewer bytes and a failed read gives none, so callers must not count on
    // the full length.
    return file.read(length);
}

// Reached by two routes: from recognise for the extension "webp", and from the probe text when the
// sole video track is WebP under another extension. The parameters are taken by value because the
// coroutine goes on using them after it suspends.
QCoro::Task<std::unique_ptr<MediaFile>> webPFile(QUrl url, std::stop_token stop)
{
    // The animation chunks are looked for in the head alone.
    const QByteArray data = readFileStart(url, 64);
    if (hasWebPAnimationChunk(data)) {
        // The processor is a local of the coroutine and has to outlive its task, so the task is
        // awaited inside this block.
        const WebPFileProcessor processor(url, stop);
        auto processing = processor.process();
        std::unique_ptr<MediaFile> file = co_await processing;
        co_return file;
    }
    co_return std::make_unique<PictureFile>(url, true);
}

// Hands out a reference to the one slot, so that probeQueue can fill it and setProbeQueue can swap
// it. An empty slot means that the default queue has yet to be made.
std::shared_ptr<Spawnery::Queue>& storedProbeQueue()
{
    static std::shared_ptr<Spawnery::Queue> queue;
    return queue;
}

} // namespace

bool startsAsFileList(const QByteArray& head)
{
    QByteArray text = head;
    // The UTF-8 byte order mark is not white space, so trimming would leave it in front and the
    // prefixes below would not match.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    text = text.trimmed();
    // XML alone is not refused: the manifest's root element must also appear within the bytes
    // given. A head of "\n#EXTM3U\n" counts as a list, because the leading line break has been
    // trimmed.
    return text.startsWith("#EXTM3U") || text.startsWith("ffconcat version")
           || (text.startsWith("<?xml") && text.contains("<MPD"));
}

namespace {

// Returns the error and leaves the throwing to the caller. It serves both the check of the first
// bytes before the probe and the check of the format names after it.
ProcessingError refusalOfFileList(const QUrl& url, const QString& kind)
{
    HVLog([&] { return QStringLiteral("Refusing ") + url.toString() + QStringLiteral(", which is ") + kind
                       + QStringLiteral(" and would bring other files into its conversion."); });
    return ProcessingError(ErrorType::refersToOtherFiles, url);
}

QCoro::Task<std::unique_ptr<MediaFile>> probe(QUrl url, Options options)
{
    // A folder has no bytes to read, and opening it would throw, so it goes on to the probe
    // without this check.
    if (QFileInfo(url.toLocalFile()).isFile() && startsAsFileList(readFileStart(url, 1024)))
        throw refusalOfFileList(url, QStringLiteral("a playlist"));
    // FFmpeg describes its input on standard error, so that is the output the parser needs.
    auto task = std::make_unique<FFmpegTask>(probeArguments(url), Spawnery::OutputSet::error);
    task->setSuppressLogging(options.suppressLogging);
    task->setQueue(probeQueue());
    // A probe that never answers (a volume that hangs) fails in words.
    task->setTimeLimit(ReadingTime::limitForFile(url.toLocalFile()));
    // A stop callback that is built after the stop was requested runs at once, inside its
    // constructor. Checking first keeps it from cancelling a task that has not been run yet.
    if (options.stopToken.stop_requested())
        throw Spawnery::CancellationError();
    // The callback holds a plain pointer to the task. It is declared after the task so that an
    // exception destroys it first, and it is optional so that it can be dropped by hand below.
    std::optional<std::stop_callback<std::function<void()>>> stopping;
    if (options.stopToken.stop_possible())
        stopping.emplace(options.stopToken, std::function<void()>([probe = task.get()] { probe->cancel(); }));
    // Whatever the exit status, the text goes to the parser.
    auto running = task->run(Spawnery::OutputFormattingOptions{});
    const Spawnery::TaskResult result = co_await running;
    // The callback goes before the task. In the reverse order a late stop request would call
    // cancel on a destroyed object.
    stopping.reset();
    task.reset();
    // A cancelled probe may leave part of its text behind, and parsing that would report an
    // unrecognised format where the recognition was in fact stopped.
    if (options.stopToken.stop_requested())
        throw Spawnery::CancellationError();
    auto parsing = mediaFileFromProbeOutput(result.output, url, options);
    std::unique_ptr<MediaFile> file = co_await parsing;
    co_return file;
}

// The chain on the URL that the coordinated read handed out.
QCoro::Task<std::unique_ptr<MediaFile>> recognise(QUrl url, Options options)
{
    const QString path = url.toLocalFile();
    // Lower case lets "Photo.PNG" match the filters as "png". Just the last suffix counts, so
    // "notes.tar.gz" gives "gz".
    const QString extension = QFileInfo(path).suffix().toLower();

    if (extension.isEmpty() && !HV::URL::isDirectory(url)) {
        HVLog([&] {
            return QStringLiteral("File at ") + url.toString()
                   + QStringLiteral(" has no path extension and is not a directory. Will attempt FourCC detection.");
        });
        // A file that is no still picture is not refused here: it continues down the chain with
        // its empty extension.
        if (ContentSniffer::isStillPicture(url))
            co_return std::make_unique<PictureFile>(url, true);
    }

    // Stands before the picture, PDF and text steps, so an extension on this list is refused even
    // if another filter holds it too.
    if (MediaFile::ExtensionFilters::blacklist().contains(extension)) {
        HVLog([&] { return QStringLiteral("Ignoring ") + fileName(url) + QStringLiteral(" due to extension filter"); });
        throw ProcessingError(ErrorType::blacklisted, url);
    }

    if (MediaFile::ExtensionFilters::images().contains(extension)) {
        if (extension == QLatin1String("webp")) {
            auto making = webPFile(url, options.stopToken);
            std::unique_ptr<MediaFile> file = co_await making;
            co_return file;
        }
        // Of the remaining picture types, GIF and PNG are the ones examined for frames. An
        // animated one leaves this block without a result and moves on to the later steps, while
        // the others become pictures by extension alone.
        const bool animated =
            (extension == QLatin1String("gif") || extension == QLatin1String("png")) && isAnimatedPicture(path);
        if (!animated) {
            HVLog([&] { return QStringLiteral("Returning a picture file for ") + fileName(url); });
            co_return std::make_unique<PictureFile>(url, true);
        }
    }

    if (extension == QLatin1String("pdf")) {
        // A null document covers both a locked and a damaged file, so a second question picks the
        // error.
        auto document = PDFFile::openDocument(path);
        if (!document)
            throw ProcessingError(PDFFile::needsPassword(path) ? ErrorType::passwordProtected : ErrorType::unreadable,
                                  url);
        co_return std::make_unique<PDFFile>(url, std::move(document));
    }

    if (MediaFile::ExtensionFilters::text().contains(extension)) {
        // Too large a text is refused by its size, before it is read.
        if (QFileInfo(path).size() > EncodingManager::maximumTextSize)
            throw ProcessingError(ErrorType::textTooLarge, url);
        auto settling = EncodingManager::shared().encodingForFile(url, std::nullopt);
        const std::optional<StringEncoding> encoding = co_await settling;
        // An empty name stands for two failures: no encoding was settled on, or the one found has
        // no converter name. Both are then sorted into "not text" or "unreadable".
        const auto name = encoding ? EncodingManager::converterName(*encoding) : std::nullopt;
        if (!name)
            throw ProcessingError(EncodingManager::fileIsNotText(url) ? ErrorType::notText : ErrorType::unreadable,
                                  url);
        co_return std::make_unique<TextFile>(url, QString::fromLatin1(*name));
    }

    auto probing = probe(url, options);
    std::unique_ptr<MediaFile> file = co_await probing;
    co_return file;
}

// Why a path cannot be recognised at all, or none.
std::optional<ErrorType> refusalOfPath(const QString& path)
{
    const QFileInfo information(path);
    // QFileInfo looks through links here, so a link whose target is missing or out of reach counts
    // as not existing, though isSymLink still holds for it.
    if (!information.exists()) {
        if (information.isSymLink()) {
            struct stat target {};
            // Asks the system why the link does not resolve. Two links that point at each other
            // give ELOOP, a target in a folder that may not be searched gives EACCES, and other
            // causes are reported as dangling. errno is read within the same expression, before
            // another call can change it.
            const int error = ::stat(QFile::encodeName(path).constData(), &target) != 0 ? errno : 0;
            if (error == EACCES)
                return ErrorType::linkRefused;
            return error == ELOOP ? ErrorType::linkLoop : ErrorType::danglingLink;
        }
        // Bytes that are not UTF-8 reach the kit as replacement characters,
        // and the path then names nothing.
        if (path.contains(QChar::ReplacementCharacter))
            return ErrorType::invalidFileName;
        return ErrorType::fileNotFound;
    }
    // Pipes, sockets and devices are refused, while folders pass. If stat itself fails, the path
    // passes too and the later steps report the trouble.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode)
        && !S_ISDIR(status.st_mode))
        return ErrorType::notARegularFile;
    return std::nullopt;
}

// Recognises a video track that is really a still picture, such as the cover of a song. PNG counts
// at any frame rate, MJPEG just below one frame a second: at 0.5 it is a picture, at 25 it is
// video.
bool isPictureLike(const VideoTrack& track)
{
    return track.format().contains(QLatin1String("png"))
           || (track.format().contains(QLatin1String("mjpeg")) && track.framesPerSecond() < 1.0);
}

} // namespace

std::shared_ptr<Spawnery::Queue> probeQueue()
{
    // The reference matters: assigning to it fills the shared slot, so that later calls get the
    // same queue and its limit holds across recognitions.
    std::shared_ptr<Spawnery::Queue>& queue = storedProbeQueue();
    if (!queue)
        queue = std::make_shared<Spawnery::Queue>(std::max(1, QThread::idealThreadCount()));
    return queue;
}

// Gives back null when no queue had been made yet. Passing that null in again later restores the
// default, so a caller can put back what it got without testing it.
std::shared_ptr<Spawnery::Queue> setProbeQueue(std::shared_ptr<Spawnery::Queue> queue)
{
    return std::exchange(storedProbeQueue(), std::move(queue));
}

QStringList probeArguments(const QUrl& url)
{
    // The path is one list element, so spaces or quotes in it need no escaping.
    return {QStringLiteral("-i"), url.toLocalFile()};
}

bool hasWebPAnimationChunk(const QByteArray& data)
{
    // Cuts longer data, so the answer does not depend on how much the caller read. In a plain
    // animated file the RIFF header takes 12 bytes and the VP8X chunk 18, which puts "ANIM" at
    // offset 30, well inside the limit.
    const QByteArray head = data.left(64);
    return head.contains("ANIM") || head.contains("ANMF");
}

bool isAnimatedPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(8);
    // The content decides, not the name: a GIF file called "a.png" fails this test and is left to
    // the image reader below.
    if (head.startsWith("\x89PNG\r\n\x1a\n")) {
        // Chunks up to the first image data: an animation control chunk
        // with more than one frame makes an animated PNG.
        while (!file.atEnd()) {
            // A chunk starts with four bytes of length and four of type. A short read means that
            // the file ends inside a header, and it then counts as still.
            const QByteArray header = file.read(8);
            if (header.size() != 8)
                return false;
            const quint32 length = qFromBigEndian(HV::Data::readInteger<quint32>(header, 0));
            const QByteArray type = header.mid(4, 4);
            // The animation chunk has to come before the image data to take effect, so the search
            // can stop here without reading the pixels.
            if (type == "IDAT" || type == "IEND")
                return false;
            if (type == "acTL") {
                // The first four of these bytes are the number of frames. A count of 1 is a still
                // picture, 2 or more an animation.
                const QByteArray control = file.read(8);
                return control.size() == 8 && qFromBigEndian(HV::Data::readInteger<quint32>(control, 0)) > 1;
            }
            // Skips the chunk's data and its four checksum bytes. The first chunk after the
            // signature has its data at offset 16 and a length of 13, so the next header is read
            // at 16 + 13 + 4 = 33. The sum is done in 64 bits because a 32-bit length could
            // overflow.
            if (!file.seek(file.pos() + qint64(length) + 4))
                return false;
        }
        return false;
    }
    file.close();
    QImageReader reader(path);
    // Support for animation is a property of the format, so a GIF with a single frame passes that
    // test and is told apart by its image count.
    return reader.canRead() && reader.supportsAnimation() && reader.imageCount() > 1;
}

QCoro::Task<std::unique_ptr<MediaFile>> mediaFile(QUrl url, Options options)
{
    // What is not there, or is no file that can be read from the start more
    // than once (a pipe would keep the probe waiting for a writer), is
    // refused before anything runs.
    if (const std::optional<ErrorType> refusal = refusalOfPath(url.toLocalFile())) {
        HVLog([&] { return QStringLiteral("Refusing ") + url.toString() + QStringLiteral(": ")
                           + ProcessingError(*refusal, url).localizedDescription(); });
        throw ProcessingError(*refusal, url);
    }
    // Symbolic links are followed; a path that does not resolve (a file
    // that went away) is kept as given.
    const QFileInfo information(url.toLocalFile());
    const QString canonical = information.canonicalFilePath();
    const QUrl resolved = canonical.isEmpty() ? QUrl::fromLocalFile(information.absoluteFilePath())
                                              : QUrl::fromLocalFile(canonical);
    HVLog([&] { return QStringLiteral("Will be processing file ") + fileName(resolved); });
    // Which file is read, taken before it is read: its conversion reads
    // this file or nothing.
    const std::optional<FileIdentity> identity = FileIdentity::of(resolved.toLocalFile());
    try {
        auto coordinating = HV::FileCoordinator::coordinateReading(
            resolved, HV::FileCoordinator::ReadingOption::withoutChanges);
        const QUrl coordinated = co_await coordinating;
        // Recognition works on the URL the coordinator gave, which may differ from the resolved
        // one.
        auto recognising = recognise(coordinated, options);
        std::unique_ptr<MediaFile> file = co_await recognising;
        // The identity was taken from the resolved path, so it is attached just to a file that
        // bears that same URL. Otherwise it would vouch for a different file.
        if (file && file->url() == resolved)
            file->setProbedIdentity(identity);
        co_return file;
    } catch (const ProcessingError&) {
        // Has its kind and file name already, so it passes unchanged. Without this handler the
        // broader ones below could swallow it and report an unknown error.
        throw;
    } catch (const HVError& error) {
        // A cause in words (the prober could not be started: too many open
        // files) is said with the file's name.
        const QString cause = error.errorDescription();
        HVLog([&] { return QStringLiteral("Failed to process ") + resolved.toString() + QStringLiteral(": ") + cause; });
        // An error without words falls through to the unknown case at the end.
        if (!cause.isEmpty())
            throw ProcessingError(resolved, cause);
    } catch (const std::exception& error) {
        HVLog([&] {
            return QStringLiteral("Unknown error while processing ") + resolved.toString() + QStringLiteral(": ")
                   + QString::fromUtf8(error.what());
        });
    } catch (...) {
        HVLog([&] {
            return QStringLiteral("Unknown error while processing ") + resolved.toString()
                   + QStringLiteral(": unknown exception");
        });
    }
    // Reached after a handler that did nothing but log, which includes a recognition that was
    // stopped.
    throw ProcessingError(ErrorType::unknown, resolved);
}

QCoro::Task<std::unique_ptr<MediaFile>> mediaFileFromProbeOutput(QString text, QUrl url, Options options)
{
    const QString pathExtension = QFileInfo(url.toLocalFile()).suffix().toLower();
    // The size serves the parser for guessing a duration when the probe text gives none.
    const qint64 fileSize = HV::URL::fileSize(url);
    QList<AudioTrack> audioTracks;
    QList<VideoTrack> videoTracks;
    QList<SubtitleTrack> subtitleTracks;
    // The kit store is read on the main thread.
    const auto defaultAudioLanguage = [] {
        return HV::DispatchQueue::onMain([] { return TalvoKitSettings::kit().defaultAudioLanguage(); });
    };
    // The filter does two jobs: it tells the parser whether to keep a stream, and it stores the
    // track. It must return true exactly when it has appended one, since the names are later
    // matched to the tracks by position.
    const ProbeOutputParser::Result parsed = ProbeOutputParser::parse(
        text, fileSize, [&](ProbeOutputParser::StreamKind kind, const QString& line, double seconds) {
            switch (kind) {
            case ProbeOutputParser::StreamKind::audio: {
                auto track = AudioTrack::parse(line, defaultAudioLanguage);
                if (!track)
                    return false;
                // Returning false keeps the stream out of the parsed list as well, so the names of
                // later audio streams do not shift by one.
                if (track->format().startsWith(QLatin1String("none"))) {
                    HVLog([&] {
                        return QStringLiteral("Ignoring track ") + track->description() + QStringLiteral(" from ")
                               + line + QStringLiteral(" as it has an incompatible format.");
                    });
                    return false;
                }
                audioTracks.append(*track);
                return true;
            }
            case ProbeOutputParser::StreamKind::video: {
                auto track = VideoTrack::fromLine(line, seconds);
                if (track)
                    videoTracks.append(*track);
                return track.has_value();
            }
            case ProbeOutputParser::StreamKind::subtitle: {
                auto track = SubtitleTrack::fromLine(line);
                if (track)
                    subtitleTracks.append(*track);
                return track.has_value();
            }
            }
            return false;
        });
    // A playlist or list that FFmpeg opened as such reads other files: it
    // is no media file of its own.
    if (ProbeOutputParser::opensOtherFiles(parsed.formatNames))
        throw refusalOfFileList(url, QStringLiteral("read as ") + parsed.formatNames.join(QLatin1Char(',')));
    // Names of the kept streams, in the order of the tracks.
    qsizetype audioIndex = 0;
    qsizetype subtitleIndex = 0;
    // With the streams video, audio "A", subtitle "S", audio "B", the first audio track gets "A"
    // and the second "B", while the subtitle has a counter of its own. The indices stay in range
    // because a kept stream has its track.
    for (const auto& stream : parsed.streams) {
        if (stream.kind == ProbeOutputParser::StreamKind::audio)
            audioTracks[audioIndex++].setTrackName(stream.name);
        else if (stream.kind == ProbeOutputParser::StreamKind::subtitle)
            subtitleTracks[subtitleIndex++].setTrackName(stream.name);
    }

    const auto isProtected = [](const QString& format) { return format.contains(QLatin1String("drms"), Qt::CaseInsensitive); };
    for (const auto& track : audioTracks) {
        if (isProtected(track.format()))
            throw ProcessingError(ErrorType::drmProtected, url);
    }
    // One protected track is enough to refuse the whole file, whichever kind it is.
    for (const auto& track : videoTracks) {
        if (isProtected(track.format()))
            throw ProcessingError(ErrorType::drmProtected, url);
    }

    // Rotation is one flag for the whole text, so the video tracks are turned together: 1920 by
    // 1080 becomes 1080 by 1920.
    if (parsed.rotated) {
        for (auto& track : videoTracks)
            track.swapWidthAndHeight();
    }

    if (videoTracks.size() >= 2) {
        // Beside other video an MJPEG track is taken for a cover and dropped, unless its format
        // also mentions "dmb". A lone MJPEG track is kept. This comes before the tests below,
        // which depend on how many video tracks remain.
        videoTracks.removeIf([](const VideoTrack& track) {
            return track.format().startsWith(QLatin1String("mjpeg")) && !track.format().contains(QLatin1String("dmb"));
        });
    }

    if (videoTracks.size() == 1 && videoTracks.first().format().startsWith(QLatin1String("webp"))) {
        auto making = webPFile(url, options.stopToken);
        std::unique_ptr<MediaFile> file = co_await making;
        co_return file;
    }

    QList<AudioFile::Chapter> chapters;
    for (const auto& chapter : parsed.chapters)
        chapters.append({TimeRange{chapter.start, chapter.duration}, chapter.title});

    bool audio = false;
    if (!audioTracks.isEmpty()) {
        // all_of is true for an empty list, so a file without video tracks is audio. So is a song
        // whose video tracks are just covers. A real video track makes it a video, unless the
        // extension is an audio one.
        audio = std::all_of(videoTracks.begin(), videoTracks.end(), isPictureLike)
                || MediaFile::ExtensionFilters::audio().contains(pathExtension);
    } else if (videoTracks.isEmpty()) {
        // Neither audio nor video was found. Subtitles alone do not make a media file, so they end
        // here too.
        HVLog([&] {
            return QStringLiteral("No recognizable content for ") + fileName(url) + QStringLiteral(" [size: ")
                   + QString::number(fileSize) + QStringLiteral("], output: ") + text;
        });
        throw ProcessingError(ErrorType::unrecognizedFileFormat, url);
    }

    if (audio) {
        const QString path = url.path();
        const bool musicPlayerPath = path.contains(QStringLiteral("网易云音乐")) || path.contains(QStringLiteral("QQ音乐"))
                                     || path.contains(QLatin1String("com.tencent.QQMusicMac"));
        // Under these folders one track with a bitrate of 0 is enough to report protection.
        // Elsewhere such a track is accepted.
        if (musicPlayerPath && std::any_of(audioTracks.begin(), audioTracks.end(),
                                           [](const AudioTrack& track) { return track.bitrate() == 0; }))
            throw ProcessingError(ErrorType::drmProtected, url);
        auto file = std::make_unique<AudioFile>(url, audioTracks, videoTracks, parsed.seconds, chapters);
        file->startLoadingThumbnail();
        HVLog([&] { return QStringLiteral("Returning audio file for ") + url.toString() + QLatin1Char('.'); });
        co_return file;
    }

    auto file = std::make_unique<VideoFile>(url, videoTracks, audioTracks, subtitleTracks, parsed.seconds, chapters,
                                            parsed.start, parsed.hasQuickTimeMetadata);
    // The two searches run one after the other, and the file stays owned by this coroutine until
    // both are done.
    if (options.detectSideFiles) {
        auto subtitles = file->automaticallyDetectSubtitles();
        co_await subtitles;
        auto externalAudio = file->automaticallyDetectExternalAudio();
        co_await externalAudio;
    }
    HVLog([&] { return QStringLiteral("Returning video file for ") + url.toString() + QLatin1Char('.'); });
    co_return file;
}

} // namespace MediaFileFactory
