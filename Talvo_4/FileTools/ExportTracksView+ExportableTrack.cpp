/*
 * Turns the tracks of a media file into items that can each be written to a file of their own by
 * FFmpeg, mostly without re-encoding. The table of tracks wraps each stream in a variant, and the
 * texts, the extension and the FFmpeg arguments branch on the kind it holds. An export is a
 * coroutine: it obtains a promised name, queues the FFmpeg task, claims the file only when that
 * task is about to launch, and on failure removes it only when it is still the claimed one. The
 * track object can be destroyed during any wait, so the code after one reaches it through a
 * guarded pointer.
 */
#include "Talvo_4/FileTools/ExportTracksView+ExportableTrack.h"

#include "TalvoKit/Arguments/FFmpegText.h"
#include "TalvoKit/Conversion/OutputNames.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/SubtitleSource.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Queue/DestinationManager.h"
#include "TalvoKit/Values/Language.h"

#include "Spawnery/FFmpegTask.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVError.h"
#include "HVCore/Logging/HVLog.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

// The file an export reserved, held open while FFmpeg writes into it, so
// that its inode cannot be taken by another file that replaces it under the
// same name. Closed when it goes.
class Reservation final
{
public:
    // Opening without O_CREAT makes no file: the claim must already have made it. When the open or
    // the fstat fails, the identity stays empty and remove() leaves the path alone.
    explicit Reservation(const QString& path)
        : m_path(path), m_descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        struct stat status {};
        if (m_descriptor >= 0 && ::fstat(m_descriptor, &status) == 0)
            m_identity = {status.st_dev, status.st_ino};
    }
    ~Reservation()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;

    // Removes the file at the path when it is still the reserved one (FFmpeg
    // writes into that same file); another file that took the name meanwhile
    // stays. Errors are ignored.
    void remove() const
    {
        // lstat examines the name itself, so a symbolic link put there is not followed and does
        // not pass for the reserved file. Device and inode are compared together because inode
        // numbers are unique only within one file system.
        struct stat status {};
        if (m_identity && ::lstat(QFile::encodeName(m_path).constData(), &status) == 0
            && std::pair(status.st_dev, status.st_ino) == *m_identity)
            QFile::remove(m_path);
    }

private:
    const QString m_path;
    const int m_descriptor;
    std::optional<std::pair<dev_t, ino_t>> m_identity;
};

// The name promised to an export, given up when the export ends: the file
// made for it goes again when it received nothing.
class PromisedName final
{
public:
    explicit PromisedName(QUrl url) : m_url(std::move(url)) {}
    // Runs on every way out of the export, thrown errors included, so a promised name is not held
    // after the export ends.
    ~PromisedName() { OutputNames::release(m_url); }
    PromisedName(const PromisedName&) = delete;
    PromisedName& operator=(const PromisedName&) = delete;

private:
    const QUrl m_url;
};

bool startsWith(const QString& text, const char* prefix)
{
    return text.startsWith(QLatin1String(prefix));
}

} // namespace

namespace ExportTrackTypes {

QList<ExportTrackType> allCases()
{
    return {ExportTrackType::video, ExportTrackType::audio, ExportTrackType::subtitles};
}

std::optional<ExportTrackType> fromRawValue(int rawValue)
{
    // The bounds follow the enumerators, 0 to 2, and make the cast below valid. A new kind needs
    // the upper bound raised and an entry in allCases().
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return ExportTrackType(rawValue);
}

QString label(ExportTrackType type)
{
    switch (type) {
    case ExportTrackType::video:
        return Localized(QStringLiteral("Video"), HVBundle::main());
    case ExportTrackType::audio:
        return Localized(QStringLiteral("Audio"), HVBundle::main());
    case ExportTrackType::subtitles:
        return Localized(QStringLiteral("Subtitles"), HVBundle::main());
    }
    // Reached only by a value that is no enumerator. With no default case, a compiler that checks
    // switches can point out a kind added without a label.
    return {};
}

QString systemImage(ExportTrackType type)
{
    switch (type) {
    case ExportTrackType::video:
        return QStringLiteral("film");
    case ExportTrackType::audio:
        return QStringLiteral("speaker.wave.3");
    case ExportTrackType::subtitles:
        return QStringLiteral("captions.bubble");
    }
    return {};
}

} // namespace ExportTrackTypes

QUuid ExportTrack::id() const
{
    // The generic lambda compiles only while all track types in the variant offer id();
    // trackNumber() relies on the same.
    return std::visit([](const auto& track) { return track.id(); }, m_value);
}

ExportTrackType ExportTrack::type() const
{
    if (std::holds_alternative<AudioTrack>(m_value))
        return ExportTrackType::audio;
    if (std::holds_alternative<VideoTrack>(m_value))
        return ExportTrackType::video;
    return ExportTrackType::subtitles;
}

int ExportTrack::trackNumber() const
{
    return std::visit([](const auto& track) { return track.trackNumber(); }, m_value);
}

// The variant's index is not the raw value of ExportTrackType: audio is 0 and video 1 here, the
// other way round there. It serves only to keep the kinds apart in the hash.
size_t qHash(const ExportTrack& track, size_t seed)
{
    // The case index (audio, video, subtitles), then the track's identity.
    return qHashMulti(seed, int(track.value().index()), track.id());
}

ExportableTrack::ExportableTrack(AudioFile& file, ExportTrack track, QObject* parent)
    : QObject(parent), m_file(&file), m_track(std::move(track))
{
}

ExportableTrack::~ExportableTrack() = default;

QMap<ExportTrackType, QList<ExportableTrack*>> ExportableTrack::tracks(AudioFile& file, QObject* parent)
{
    QMap<ExportTrackType, QList<ExportableTrack*>> table;
    auto make = [&](ExportTrack::Value value) { return new ExportableTrack(file, ExportTrack(std::move(value)), parent); };
    // operator[] inserts the empty list, which is why the audio key exists even for a file without
    // audio. The reference stays valid during the later insertions because QMap does not move its
    // entries.
    QList<ExportableTrack*>& audio = table[ExportTrackType::audio];
    if (auto* video = qobject_cast<VideoFile*>(&file)) {
        QList<ExportableTrack*>& videoTracks = table[ExportTrackType::video];
        for (const VideoTrack& track : video->videoTracks())
            videoTracks.append(make(track));
        for (const AudioTrack& track : video->audioTracks())
            audio.append(make(track));
        QList<ExportableTrack*> subtitles;
        for (const SubtitleSource& source : video->subtitles()) {
            if (source.isTrack())
                subtitles.append(make(source.sourceTrack()->track()));
        }
        // The key is left out when there is nothing to list: a video file with one video track, no
        // audio and only side-file subtitles gives one video entry, an empty audio list and no
        // subtitle key.
        if (!subtitles.isEmpty())
            table.insert(ExportTrackType::subtitles, subtitles);
        return table;
    }
    for (const AudioTrack& track : file.audioTracks())
        audio.append(make(track));
    return table;
}

QString ExportableTrack::title() const
{
    QString title = QStringLiteral("Track ") + QString::number(m_track.trackNumber());
    if (const auto* audio = std::get_if<AudioTrack>(&m_track.value())) {
        if (audio->trackName())
            title += QStringLiteral(" '") + *audio->trackName() + QLatin1Char('\'');
    }
    return title;
}

QString ExportableTrack::subtitle() const
{
    const QString separator = QStringLiteral(" - ");
    auto withBitrate = [&](QString text, int bitrate) {
        // A bitrate below 1 adds nothing, so "AAC" with 0 stays "AAC" instead of ending in "0
        // kbit/s".
        if (bitrate >= 1)
            text += separator + QString::number(bitrate) + QStringLiteral(" kbit/s");
        return text;
    };
    if (const auto* audio = std::get_if<AudioTrack>(&m_track.value())) {
        // The title stands in the track's heading.
        QString text = audio->humanReadableFormat();
        if (const std::optional<Language>& language = audio->language();
            language && language->id() != Language::unspecified().id())
            text += separator + language->name();
        return withBitrate(text, audio->bitrate());
    }
    if (const auto* video = std::get_if<VideoTrack>(&m_track.value())) {
        return withBitrate(video->humanReadableFormat() + separator + QString::number(video->resolution().width())
                               + QLatin1Char('x') + QString::number(video->resolution().height()),
                           video->bitrate());
    }
    const auto& subtitles = std::get<SubtitleTrack>(m_track.value());
    // Joining a list leaves no stray separator for an absent part: without a name the text is
    // "subrip - English".
    QStringList parts{subtitles.format().displayName()};
    if (subtitles.trackName())
        parts.append(*subtitles.trackName());
    if (subtitles.language())
        parts.append(subtitles.language()->name());
    return parts.join(separator);
}

bool ExportableTrack::isExportable() const
{
    const auto* subtitles = std::get_if<SubtitleTrack>(&m_track.value());
    return !subtitles || subtitles->format().canBeExported();
}

std::optional<QString> ExportableTrack::customFileName() const
{
    // Only subtitles with a known language get a name of their own. completeBaseName() drops just
    // the last suffix, so "Film.2.mkv" with the language code "en" gives "Film.2 [en]".
    const auto* subtitles = std::get_if<SubtitleTrack>(&m_track.value());
    if (!subtitles || !m_file)
        return std::nullopt;
    const std::optional<Language>& language = subtitles->language();
    if (!language || language->id() == Language::unspecified().id())
        return std::nullopt;
    return QFileInfo(m_file->url().fileName()).completeBaseName() + QStringLiteral(" [") + language->code()
           + QLatin1Char(']');
}

QString ExportableTrack::pathExtension() const
{
    // The extension also decides the container, since arguments() names no output format and
    // FFmpeg then goes by the file name. Formats are matched by prefix and in lower case: "aac
    // (LC)" gives "m4a", while "ac3" matches none and gets "mov".
    if (const auto* audio = std::get_if<AudioTrack>(&m_track.value())) {
        const QString& format = audio->format();
        if (startsWith(format, "mp3"))
            return QStringLiteral("mp3");
        if (startsWith(format, "aac"))
            return QStringLiteral("m4a");
        // The QuickTime muxer refuses these two; their own muxers take them.
        if (startsWith(format, "flac"))
            return QStringLiteral("flac");
        if (startsWith(format, "opus"))
            return QStringLiteral("opus");
        return QStringLiteral("mov");
    }
    // A copied video stream keeps the suffix of its source, "mkv" for "clip.mkv"; the suffix is
    // empty once the file object is gone.
    if (std::holds_alternative<VideoTrack>(m_track.value()))
        return m_file ? QFileInfo(m_file->url().fileName()).suffix() : QString();
    return std::get<SubtitleTrack>(m_track.value()).format().pathExtension();
}

QStringList ExportableTrack::arguments(const QUrl& output) const
{
    // The claimed file already exists when FFmpeg starts, so without "-y" FFmpeg would not simply
    // write over it.
    QStringList arguments{QStringLiteral("-y"), QStringLiteral("-i"), m_file ? m_file->url().toLocalFile() : QString()};
    switch (m_track.type()) {
    case ExportTrackType::audio: {
        arguments << QStringLiteral("-vn") << QStringLiteral("-sn") << QStringLiteral("-c:a") << QStringLiteral("copy");
        // FFmpeg copies the track's title, but the QuickTime muxer keeps it
        // only as the handler's name.
        const std::optional<QString>& name = std::get<AudioTrack>(m_track.value()).trackName();
        // The specifier counts streams in the output, where the mapped track is the only audio
        // stream; it is therefore 0 whatever the track's number in the source.
        if (name && !name->isEmpty())
            arguments += FFmpegText::streamTitleArguments(QStringLiteral("-metadata:s:a:0"), *name, output.toLocalFile());
        break;
    }
    case ExportTrackType::video:
        arguments << QStringLiteral("-c:v") << QStringLiteral("copy") << QStringLiteral("-an") << QStringLiteral("-sn");
        break;
    case ExportTrackType::subtitles:
        arguments << QStringLiteral("-c:s") << std::get<SubtitleTrack>(m_track.value()).format().exportEncoder()
                  << QStringLiteral("-vn") << QStringLiteral("-an");
        break;
    }
    // The track number is used as FFmpeg's stream index over all kinds in the first input: track 2
    // gives "0:2", not the second audio stream. The output comes last because FFmpeg applies the
    // options before a file name to that file.
    arguments << QStringLiteral("-map") << QStringLiteral("0:") + QString::number(m_track.trackNumber())
              << output.toLocalFile();
    return arguments;
}

QCoro::Task<std::optional<QUrl>> ExportableTrack::destination() const
{
    if (!m_file)
        co_return std::nullopt;
    // The destination manager keeps nothing of the list; the file is the
    // caller's. The name is promised, and its file made only when FFmpeg's
    // turn comes.
    const std::shared_ptr<MediaFile> file(std::shared_ptr<MediaFile>(), m_file.data());
    // The pointer in the list has an empty owner, so dropping its last copy does not delete the
    // file.
    auto choosing = DestinationManager::shared().destinationURL({file}, nullptr, customFileName(), pathExtension(),
                                                                DestinationManager::Reservation::promise);
    co_return co_await choosing;
}

void ExportableTrack::setExporting(bool exporting)
{
    if (exporting == m_isExporting)
        return;
    // Stored before the signal, because the connected rows read isExporting() while it is being
    // sent.
    m_isExporting = exporting;
    Q_EMIT isExportingChanged();
}

QCoro::Task<bool> ExportableTrack::startExport()
{
    // Each wait below can outlast this object. After one, members are reached only through this
    // pointer; the other values needed are locals of the coroutine.
    const QPointer<ExportableTrack> self(this);
    auto choosing = destination();
    const std::optional<QUrl> output = co_await choosing;
    if (!output)
        co_return false;
    const QString path = output->toLocalFile();
    // Declared before the reservation and therefore destroyed after it: the descriptor is closed
    // before the name is released.
    const PromisedName promised(*output);
    // The track may have gone while the folder question was open.
    if (!self)
        co_return false;
    std::optional<Reservation> reservation;
    // From here every way out, by error, failure status or success, must set this back to false,
    // or the row would keep its spinner.
    setExporting(true);
    // The arguments are built now, while the track is known to exist; the task may wait in the
    // queue until after it has gone.
    FFmpegTask task(arguments(*output), Spawnery::OutputSet::error);
    // The file is made when FFmpeg is about to write it, so that an export
    // that waits for its turn, or one the program never reaches, leaves no
    // empty file behind.
    task.setLaunchPreparation([&] {
        // Only a successful claim fills the reservation. The other outcomes throw with it empty,
        // so the cleanup below cannot remove a file this export did not make.
        const OutputNames::Claim claim = OutputNames::claim(*output);
        switch (claim.outcome) {
        case OutputNames::Claim::Outcome::claimed:
            reservation.emplace(path);
            return;
        case OutputNames::Claim::Outcome::taken:
            throw HVError(Localized(QStringLiteral("“%@” was made by another program meanwhile; nothing was written."),
                                    QVariantList{output->fileName()}, HVBundle::main()));
        case OutputNames::Claim::Outcome::failed:
            throw HVError(Localized(QStringLiteral("The output file “%@” cannot be created in %@: %@."),
                                    QVariantList{output->fileName(), QFileInfo(path).absolutePath(), claim.failure},
                                    HVBundle::main()));
        }
    });
    int status = 0;
    try {
        auto running = task.run(Spawnery::OutputFormattingOptions::all);
        status = (co_await running).terminationStatus;
    } catch (...) {
        // Empty when the run ended before the claim, for example when it was cancelled while still
        // waiting for its turn.
        if (reservation)
            reservation->remove();
        if (self)
            self->setExporting(false);
        throw;
    }
    // FFmpeg ran but reported failure: this is logged and returned as false, not thrown, and the
    // partly written file is removed.
    if (status != 0) {
        HVLog([&] { return QStringLiteral("The export of a track into %1 failed with status %2.").arg(path).arg(status); });
        if (reservation)
            reservation->remove();
        if (self)
            self->setExporting(false);
        co_return false;
    }
    // The file is written even if the track has gone meanwhile, so the result is true either way.
    // The URL is set before exporting ends, so a row refreshed by the second signal already finds
    // the file.
    if (self) {
        if (self->m_exportedFileURL != output) {
            self->m_exportedFileURL = output;
            Q_EMIT self->exportedFileURLChanged();
        }
        self->setExporting(false);
    }
    co_return true;
}
