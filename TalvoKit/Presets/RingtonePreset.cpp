/*
 * Turns the first file of a group into an FFmpeg argument list for a ringtone.
 * createArgumentBuilder() copies the request into a Builder, whose buildArguments() checks the
 * file, awaits the low-power setting and passes both to the static arguments(). The Builder must
 * outlive the task, because its members are read again after the wait.
 */
#include "TalvoKit/Presets/RingtonePreset.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Formats/Audio/AACFormat.h"
#include "TalvoKit/Media/AudioFile.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/SettingsManager.h"

QString RingtonePreset::staticDefaultName()
{
    return Localized(QStringLiteral("iPhone Ringtone"), HV::Bundle::talvoKit());
}

TALVO_PRESET_CLASS_DEFINITION(RingtonePreset)

std::unique_ptr<AudioFormat> RingtonePreset::createAudioFormat()
{
    return std::make_unique<AACFormat>();
}

std::unique_ptr<ArgumentBuilder> RingtonePreset::createArgumentBuilder(const MediaFiles& files,
                                                                       const GroupCustomizations& customizations,
                                                                       const QUrl& destination)
{
    return std::make_unique<Builder>(*this, files, customizations, destination);
}

RingtonePreset::Builder::Builder(RingtonePreset& preset, MediaFiles files, GroupCustomizations customizations,
                                 QUrl destination)
    : m_preset(&preset), m_files(std::move(files)), m_customizations(std::move(customizations)),
      m_destination(std::move(destination))
{
}

QCoro::Task<QStringList> RingtonePreset::Builder::buildArguments()
{
    if (m_files.isEmpty() || !m_files.first())
        throw ArgumentBuilderError(Localized(QStringLiteral("There is no file to make a ringtone from."), HV::Bundle::talvoKit()));
    const std::shared_ptr<MediaFile> file = m_files.first();
    // The cast gives a null pointer for media that is not an AudioFile, which is then reported
    // like a file without tracks. The pointer stays valid across the wait because the local shared
    // pointer holds the file.
    const auto* audioFile = dynamic_cast<const AudioFile*>(file.get());
    if (!audioFile || audioFile->audioTracks().isEmpty())
        throw ArgumentBuilderError(Localized(QStringLiteral("“%@” has no audio to make a ringtone from."),
                                             {file->url().fileName()}, HV::Bundle::talvoKit()));
    const bool lowPowerMode =
        co_await SettingsManager::talvoKit().read(SettingsManager::TypedKey<bool>(QStringLiteral("HVLowPowerMode")));
    co_return arguments(*audioFile, m_customizations, m_destination, lowPowerMode);
}

QStringList RingtonePreset::Builder::arguments(const AudioFile& file, const GroupCustomizations& customizations,
                                               const QUrl& destination, bool lowPowerMode)
{
    // Order matters to FFmpeg: options between -i and the destination apply to the output, so the
    // destination comes last.
    QStringList arguments{QStringLiteral("-y")};
    if (lowPowerMode)
        arguments << QStringLiteral("-threads") << QStringLiteral("1");
    arguments << QStringLiteral("-i") << file.url().toLocalFile();
    arguments << QStringLiteral("-vn");
    if (const std::optional<TimeRange> range = file.timeRange()) {
        // A range starting at 12.34 and lasting 55 seconds gives -ss 12.3 -t 40.0, while one
        // lasting 8 seconds gives -t 8.0.
        arguments << QStringLiteral("-ss") << QString::asprintf("%0.1f", range->start());
        arguments << QStringLiteral("-t") << QString::asprintf("%0.1f", std::min(range->duration(), maximumDuration));
    } else if (file.duration() >= maximumDuration) {
        // Shorter files get no -t and run to their end.
        arguments << QStringLiteral("-t") << QStringLiteral("40");
    }
    // Only a one-channel first track stays mono; six channels are mixed down to two. The empty
    // check serves direct callers of this static method, who skip buildArguments().
    const bool mono = !file.audioTracks().isEmpty() && file.audioTracks().first().numberOfChannels() == 1;
    arguments << QStringLiteral("-ac") << (mono ? QStringLiteral("1") : QStringLiteral("2"));
    arguments << QStringLiteral("-ab") << QStringLiteral("128k");
    // Names the container outright, so that FFmpeg need not infer it from the destination's
    // extension.
    arguments << QStringLiteral("-f") << QStringLiteral("mp4");
    arguments << QStringLiteral("-acodec") << QStringLiteral("aac");
    arguments << QStringLiteral("-metadata") << QStringLiteral("genre=Ringtone");
    arguments << QStringLiteral("-strict") << QStringLiteral("-2");
    arguments << QStringLiteral("-max_muxing_queue_size")
              << QString::number(customizations.maximumMuxingQueueSize.value_or(40000));
    arguments << destination.toLocalFile();
    return arguments;
}
