/*
 * Holds what a conversion needs to know about a video and reports changes to it by signals. The
 * constructor picks one video track through select() and turns each embedded subtitle stream into
 * a subtitle input. Crop, selected track and subtitle inputs can change afterwards, and their
 * setters emit only on a real change. The two detection coroutines look for files next to the
 * video and add what they find through the same kind of setter. The description methods build
 * their texts from the selected track and the audio data.
 */
#include "TalvoKit/Media/VideoFile.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Media/MediaText.h"
#include "TalvoKit/Media/SideFileServices.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Concurrency/BlockThreading.h"
#include "HVCore/Foundation/TimeUtilities.h"
#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVFatalError.h"

#include <cmath>

VideoFile::Selection VideoFile::select(const QList<VideoTrack>& tracks)
{
    HVAssert([&] { return !tracks.isEmpty(); }, QStringLiteral("a video file needs a video track"));
    if (tracks.size() == 1)
        return {tracks.first(), tracks};
    // largest() is empty only for an empty list, which the assertion above excludes, so it can be
    // dereferenced.
    VideoTrack candidate = *VideoTrack::largest(tracks);
    bool replaced = false;
    const auto replaceWhen = [&](const QString& format) {
        if (candidate.format() != format)
            return;
        for (const VideoTrack& track : tracks) {
            if (track.format() != format) {
                candidate = track;
                replaced = true;
                return;
            }
        }
    };
    replaceWhen(QStringLiteral("png"));
    replaceWhen(QStringLiteral("gif"));
    // Without a replacement the list stays whole: a small PNG stream next to a larger H.264 one is
    // kept.
    if (!replaced)
        return {candidate, tracks};
    QList<VideoTrack> kept;
    for (const VideoTrack& track : tracks) {
        if (track.format() != u"png" && track.format() != u"gif")
            kept << track;
    }
    // Pictures only (PNG and GIF streams): keep them all, so that the
    // selected track is always one of the file's tracks.
    if (kept.isEmpty())
        kept = tracks;
    return {candidate, kept};
}

// Members are initialised in the order of their declaration, and m_selection is declared ahead of
// m_selectedVideoTrack and m_videoTracks, which both read it. Moving it below them in the class
// would make them copy an object that is not built yet.
VideoFile::VideoFile(QUrl url, QList<VideoTrack> videoTracks, QList<AudioTrack> audioTracks,
                     QList<SubtitleTrack> subtitleTracks, double duration, QList<Chapter> chapters,
                     std::optional<double> start, bool hasQuickTimeMetadata, QObject* parent)
    : AudioFile(std::move(url), std::move(audioTracks), {}, duration, std::move(chapters), parent),
      m_hasQuickTimeMetadata(hasQuickTimeMetadata), m_selection(select(videoTracks)),
      m_selectedVideoTrack(m_selection.selected), m_start(start), m_subtitleTracks(std::move(subtitleTracks)),
      m_videoTracks(m_selection.kept)
{
    // Filled directly and not through setSubtitles(), as nothing can be connected to the signal
    // during construction.
    for (const SubtitleTrack& track : m_subtitleTracks)
        m_subtitles << SubtitleSource::track(std::make_shared<SubtitleSourceTrack>(track));
}

void VideoFile::setCrop(std::optional<Crop> crop)
{
    // Setting an equal value ends here, so a slot that writes the value back does not start a loop
    // of signals.
    if (crop == m_crop)
        return;
    m_crop = std::move(crop);
    Q_EMIT cropChanged();
}

void VideoFile::setSelectedVideoTrack(VideoTrack track)
{
    // Equality includes the track's id, so a second parse of the same probe line counts as another
    // track and emits the signal.
    if (track == m_selectedVideoTrack)
        return;
    m_selectedVideoTrack = std::move(track);
    Q_EMIT selectedVideoTrackChanged();
}

void VideoFile::setSubtitles(QList<SubtitleSource> subtitles)
{
    if (subtitles == m_subtitles)
        return;
    // Stored before the signal goes out, so that slots calling subtitles() see the new list.
    m_subtitles = std::move(subtitles);
    Q_EMIT subtitlesChanged();
}

QCoro::Task<bool> VideoFile::automaticallyDetectSubtitles()
{
    // The setting is read through the main queue, whichever thread runs this coroutine.
    const bool detect =
        HV::DispatchQueue::onMain([] { return TalvoKitSettings::kit().automaticallyDetectExternalSubtitles(); });
    if (!detect)
        co_return false;
    // The file may be destroyed while the search is awaited. The guard turns null then, and no
    // member may be touched after the wait before it has been checked.
    QPointer<VideoFile> guard(this);
    auto detecting = SideFileServices::detectSubtitles(url());
    const QList<std::shared_ptr<SubtitleSideFile>> files = co_await detecting;
    if (!guard || files.isEmpty())
        co_return false;
    // Read after the wait, so subtitles added or removed during the search are respected.
    QList<SubtitleSource> subtitles = m_subtitles;
    for (const std::shared_ptr<SubtitleSideFile>& file : files)
        subtitles << SubtitleSource::file(file);
    setSubtitles(std::move(subtitles));
    co_return true;
}

QCoro::Task<> VideoFile::automaticallyDetectExternalAudio()
{
    // Any existing audio source, embedded or not, is enough to skip the search.
    if (!audioSources().isEmpty())
        co_return;
    QPointer<VideoFile> guard(this);
    auto detecting = SideFileServices::detectExternalAudio(url());
    std::shared_ptr<AudioSideFile> file = co_await detecting;
    if (!guard || !file)
        co_return;
    // Appends to the sources as they are now, so one that was set during the search stays in
    // front.
    setAudioSources(audioSources() + QList<AudioSource>{AudioSource::file(std::move(file))});
}

QList<SubtitleSource> VideoFile::enabledSubtitles() const
{
    QList<SubtitleSource> result;
    for (const SubtitleSource& source : m_subtitles) {
        if (source.isEnabled())
            result << source;
    }
    return result;
}

void VideoFile::selectMaximumVideoTrack()
{
    // Goes by area and frame rate alone, without the preference select() has against picture
    // streams. The signal follows only when the selection changes.
    if (std::optional<VideoTrack> largest = VideoTrack::largest(m_videoTracks))
        setSelectedVideoTrack(std::move(*largest));
}

bool VideoFile::isDRMProtected() const
{
    // One protected video stream is enough; the audio side decides only when there is none.
    for (const VideoTrack& track : m_videoTracks) {
        if (hasProtectedFormat(track.format()))
            return true;
    }
    return AudioFile::isDRMProtected();
}

QStringList VideoFile::basicDescriptionElements() const
{
    QStringList elements;
    const VideoTrack& track = m_selectedVideoTrack;
    // True only for a plain VideoFile: an object of a derived class with its own meta-object gets
    // no file size here.
    if (metaObject() == &VideoFile::staticMetaObject) {
        if (const qint64 size = HV::URL::fileSize(url()); size != 0)
            elements << MediaText::fileSizeText(size);
    }
    if (track.resolution().width() != 0 || track.resolution().height() != 0)
        elements << QStringLiteral("%1x%2").arg(track.resolution().width()).arg(track.resolution().height());
    elements << MediaText::firstWord(track.humanReadableFormat());
    if (track.bitrate() != 0)
        elements << QString::number(track.bitrate()) + QStringLiteral(" kbps");
    if (duration() != 0)
        elements << durationText();
    // Two or more audio streams are summed up as a count; otherwise the first source's codec and
    // bitrate are shown, if there is one.
    if (audioTracks().size() >= 2) {
        elements << Localized(QStringLiteral("%i audio tracks"), {qsizetype(audioTracks().size())},
                              HV::Bundle::talvoKit());
    } else if (const std::optional<AudioTrack> audio = firstSourceTrack()) {
        elements << MediaText::firstWord(audio->format()).toUpper();
        if (audio->bitrate() != 0)
            elements << QString::number(audio->bitrate()) + QStringLiteral(" kbps");
    }
    return elements;
}

QStringList VideoFile::humanReadableDescriptionElements() const
{
    QStringList elements;
    const VideoTrack& track = m_selectedVideoTrack;
    if (track.resolution().width() != 0 || track.resolution().height() != 0)
        elements << QStringLiteral("%1x%2").arg(track.resolution().width()).arg(track.resolution().height());
    if (duration() > 0)
        elements << durationText();
    elements << MediaText::firstWord(track.humanReadableFormat());
    if (track.bitrate() != 0)
        elements << QString::number(track.bitrate()) + QStringLiteral(" kbps");
    if (const double fps = track.framesPerSecond(); fps != 0) {
        // Whole rates lose their decimals: 25 gives "25 fps", while 23.976 gives "23.98 fps". An
        // infinite value also equals its truncation, so the finite check and the bound keep the
        // cast to qint64 within range.
        if (std::isfinite(fps) && fps == std::trunc(fps) && std::fabs(fps) < 1e15)
            elements << Localized(QStringLiteral("%i fps"), {qint64(fps)}, HV::Bundle::talvoKit());
        else
        {
            // The shared formatter knows "%.2f" but not the zero flag of this
            // key, so the number goes in here.
            QString text = Localized(QStringLiteral("%0.2f fps"), HV::Bundle::talvoKit());
            elements << text.replace(QStringLiteral("%0.2f"), QString::number(fps, 'f', 2));
        }
    }
    // The length is given above, not again with the audio.
    return elements + audioDescriptionElements() + baseHumanReadableDescriptionElements();
}

std::unique_ptr<MediaFile> VideoFile::createCopy() const
{
    // The constructor chooses the selected track anew and rebuilds the subtitle inputs from the
    // embedded streams. Crop, a selection made later and added subtitle files therefore do not
    // pass to the copy.
    auto copy = std::make_unique<VideoFile>(url(), m_videoTracks, audioTracks(), m_subtitleTracks, duration(), chapters(),
                                            m_start, m_hasQuickTimeMetadata);
    copy->setProbedIdentity(probedIdentity());
    return copy;
}

QImage VideoFile::placeholderImage() const
{
    return placeholder(QStringLiteral("Video"));
}

QString VideoFile::description() const
{
    QString text = AudioFile::description() + QStringLiteral("\n\tCrop: ");
    if (m_crop) {
        text += QStringLiteral("Crop(x: %1, y: %2, width: %3, height: %4)")
                    .arg(m_crop->x)
                    .arg(m_crop->y)
                    .arg(m_crop->width)
                    .arg(m_crop->height);
    } else {
        text += QStringLiteral("nil");
    }
    text += QStringLiteral("\n\tVideo tracks: ");
    for (const VideoTrack& track : m_videoTracks) {
        // The star marks the selected track by its stream number, not by full equality.
        text += QStringLiteral("\n\t\t") + (track.trackNumber() == m_selectedVideoTrack.trackNumber() ? u'*' : u' ')
                + track.description();
    }
    text += QStringLiteral("\n\tSubtitles: ");
    for (const SubtitleTrack& track : m_subtitleTracks) {
        text += QStringLiteral("\n\t\t'") + track.trackName().value_or(QStringLiteral("Track"))
                + QStringLiteral("': track number ") + QString::number(track.trackNumber())
                + QStringLiteral(" of format ") + track.format().description();
    }
    text += QStringLiteral("\n\tTarget subtitles: ");
    QString targets;
    for (const SubtitleSource& source : m_subtitles)
        targets += QStringLiteral("\n\t\t") + source.debugDescription();
    return text + MediaText::maskingUserName(targets);
}
