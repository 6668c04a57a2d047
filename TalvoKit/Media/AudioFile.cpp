/*
 * Joins the streams a probe found with the inputs a conversion is to use. The constructor wraps
 * each probed track in a shared source, and setAudioSources() can later replace that list, while
 * the probed lists and the duration stay constant. Sources are compared and hashed by the object
 * they share, not by its content. Descriptions are put together from short lists of text, and
 * thumbnails come from the system or, failing that and for FLAC, from FFmpeg.
 */
#include "TalvoKit/Media/AudioFile.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Media/FFmpegTask+Thumbnail.h"
#include "TalvoKit/Media/MediaFile+Thumbnails.h"
#include "TalvoKit/Media/MediaText.h"

#include "HVCore/Foundation/TimeUtilities.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QFileInfo>
#include <QImageReader>

AudioSideFile::AudioSideFile(AudioTrack track, double duration, QUrl fileURL, QObject* parent)
    : SourceFile(std::move(fileURL), parent), audioTrack(std::move(track)), m_duration(duration)
{
}

AudioTrack AudioFile::AudioSource::audioTrack() const
{
    // sourceTrack() and sourceFile() throw std::bad_variant_access for the wrong case, so the case
    // is tested before either is called.
    return isTrack() ? sourceTrack()->track() : sourceFile()->audioTrack;
}

bool AudioFile::AudioSource::isEnabled() const
{
    return isFile() || sourceTrack()->isEnabled();
}

QString AudioFile::AudioSource::id() const
{
    return isTrack() ? sourceTrack()->id() : sourceFile()->id();
}

const QObject* AudioFile::AudioSource::object() const
{
    return isTrack() ? static_cast<const QObject*>(sourceTrack().get()) : sourceFile().get();
}

size_t qHash(const AudioFile::AudioSource& source, size_t seed)
{
    // Hashes the case and address that operator== compares, so equal sources get equal hashes, and
    // switching a track on or off leaves the hash alone.
    return qHashMulti(seed, source.isTrack() ? 0 : 1, source.object());
}

AudioFile::AudioFile(QUrl url, QList<AudioTrack> audioTracks, QList<VideoTrack> deletedVideoTracks, double duration,
                     QList<Chapter> chapters, QObject* parent)
    : MediaFile(std::move(url), parent), m_audioTracks(std::move(audioTracks)), m_chapters(std::move(chapters)),
      m_deletedVideoTracks(std::move(deletedVideoTracks)), m_duration(duration)
{
    for (const AudioTrack& track : m_audioTracks) {
        // Both values must be 0: a 44100 Hz stream without a bitrate stays enabled. A disabled one
        // stays in the list, so it can be switched on later.
        auto source = std::make_shared<AudioSource::Track>(track);
        // A stream without bitrate and sample rate cannot be used as it is.
        if (track.bitrate() == 0 && track.frequency() == 0)
            source->setEnabled(false);
        m_audioSources << AudioSource::track(std::move(source));
    }
}

void AudioFile::setAudioSources(QList<AudioSource> sources)
{
    // Lists are equal when they hold the same objects in the same order, so a mere on/off change
    // of a track emits nothing here. The new list is stored before the signal, so slots already
    // read it.
    if (sources == m_audioSources)
        return;
    m_audioSources = std::move(sources);
    Q_EMIT audioSourcesChanged();
}

void AudioFile::setTimeRange(std::optional<TimeRange> range)
{
    if (range == m_timeRange)
        return;
    m_timeRange = std::move(range);
    Q_EMIT timeRangeChanged();
}

QList<AudioFile::AudioSource> AudioFile::enabledAudioSources() const
{
    QList<AudioSource> result;
    for (const AudioSource& source : m_audioSources) {
        if (source.isEnabled())
            result << source;
    }
    return result;
}

bool AudioFile::hasProtectedFormat(const QString& format)
{
    return format.startsWith(QStringLiteral("drm")) || format.startsWith(QStringLiteral("none (drm"));
}

bool AudioFile::isDRMProtected() const
{
    // Goes through the probed tracks, not the sources, so a switched-off or removed track still
    // counts.
    for (const AudioTrack& track : m_audioTracks) {
        if (hasProtectedFormat(track.format()))
            return true;
    }
    return MediaFile::isDRMProtected();
}

std::optional<AudioTrack> AudioFile::firstSourceTrack() const
{
    // Looks at the first source only, enabled or not; an external file in front gives none even
    // when tracks follow.
    if (m_audioSources.isEmpty() || !m_audioSources.first().isTrack())
        return std::nullopt;
    return m_audioSources.first().sourceTrack()->track();
}

QStringList AudioFile::basicDescriptionElements() const
{
    QStringList elements = baseHumanReadableDescriptionElements();
    if (const std::optional<AudioTrack> track = firstSourceTrack()) {
        elements << MediaText::firstWord(track->humanReadableFormat());
        if (track->bitrate() != 0)
            elements << QString::number(track->bitrate()) + QStringLiteral(" kbps");
    }
    return elements;
}

QStringList AudioFile::audioDescriptionElements() const
{
    QStringList elements;
    // From two probed tracks on, the count stands in for the details; otherwise they come from the
    // first source, and an external file there leaves the list empty.
    if (m_audioTracks.size() >= 2) {
        elements << Localized(QStringLiteral("%i audio tracks"), {qsizetype(m_audioTracks.size())},
                              HV::Bundle::talvoKit());
    } else if (const std::optional<AudioTrack> track = firstSourceTrack()) {
        elements << MediaText::firstWord(track->humanReadableFormat());
        if (track->bitrate() != 0)
            elements << QString::number(track->bitrate()) + QStringLiteral(" kbps");
        switch (track->numberOfChannels()) {
        case 0:
            break;
        case 1:
            elements << QStringLiteral("Mono");
            break;
        case 2:
            elements << QStringLiteral("Stereo");
            break;
        default:
            elements << Localized(QStringLiteral("%i channels"), {track->numberOfChannels()}, HV::Bundle::talvoKit());
        }
    }
    return elements;
}

QString AudioFile::durationText() const
{
    return TimeUtilities::timeString(m_timeRange ? m_timeRange->duration() : m_duration, true, false, 100);
}

QStringList AudioFile::humanReadableDescriptionElements() const
{
    QStringList elements = audioDescriptionElements();
    // The whole duration decides whether a length is shown, though durationText() gives the
    // trimmed one when a range is set.
    if (m_duration > 0)
        elements << durationText();
    return elements + baseHumanReadableDescriptionElements();
}

std::unique_ptr<MediaFile> AudioFile::createCopy() const
{
    // The copy is built from the probe results and gets source objects of its own, so switching a
    // track off in one file does not reach the other. Trim range, external files and on/off
    // changes are not carried over.
    auto copy = std::make_unique<AudioFile>(url(), m_audioTracks, m_deletedVideoTracks, m_duration, m_chapters);
    copy->setProbedIdentity(probedIdentity());
    return copy;
}

QImage AudioFile::placeholderImage() const
{
    return placeholder(QStringLiteral("Audio"));
}

QString AudioFile::audioDescription() const
{
    QString text = QStringLiteral("\n\tDuration: ") + MediaText::decimal(m_duration) + QStringLiteral("\n\tTrim: ");
    if (m_timeRange) {
        text += QStringLiteral("TimeRange(start: ") + MediaText::decimal(m_timeRange->start())
                + QStringLiteral(", duration: ") + MediaText::decimal(m_timeRange->duration()) + u')';
    } else {
        text += QStringLiteral("nil");
    }
    text += QStringLiteral("\n\tAudio tracks: ");
    for (const AudioSource& source : m_audioSources) {
        text += QStringLiteral("\n\t\t");
        if (source.isFile())
            text += QStringLiteral("File: ") + source.sourceFile()->debugDescription();
        else
            text += (source.sourceTrack()->isEnabled() ? u'*' : u' ') + source.sourceTrack()->track().description();
    }
    return text;
}

QString AudioFile::description() const
{
    return baseDescription() + audioDescription();
}

QCoro::Task<MediaFile::ThumbnailResult> AudioFile::loadThumbnail()
{
    try {
        // The position is worked out before the first suspension, and makeThumbnail() is static
        // with its own copy of the URL, so it does not depend on this object. An exception becomes
        // a failure result instead of leaving through the task.
        auto making = makeThumbnail(url(), FFmpegThumbnail::framePosition(*this));
        QImage image = co_await making;
        co_return ThumbnailResult::success(std::move(image));
    } catch (...) {
        co_return ThumbnailResult::failure(std::current_exception());
    }
}

QCoro::Task<QImage> AudioFile::makeThumbnail(QUrl url, int position)
{
    HVLog("Starting thumbnail generation.");
    // FLAC files, in any letter case of the suffix, skip the system's attempt and go straight to
    // FFmpeg; others get there only when the system gives no image.
    if (QFileInfo(url.path()).suffix().toLower() != u"flac") {
        auto creating = createSystemThumbnail(url);
        if (std::optional<QImage> image = co_await creating)
            co_return *image;
    }
    auto extracting = FFmpegThumbnail::extractThumbnailFrame(url, position);
    const QUrl frame = co_await extracting;
    QImage image(frame.toLocalFile());
    if (image.isNull())
        throw GenericImageGenerationError();
    HVLog([&] {
        return url.fileName() + QStringLiteral(" - Generated thumbnail QImage(%1x%2).").arg(image.width()).arg(image.height());
    });
    co_return image;
}
