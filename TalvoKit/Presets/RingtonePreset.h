#pragma once

#include "TalvoKit/Presets/AudioPreset.h"

#include <QPointer>

class AudioFile;

// A phone ringtone: AAC at 128 kbit/s in an MP4 file named ".m4r", at most 40
// seconds long, tagged with the genre "Ringtone". Its builder writes a fixed
// FFmpeg command line; the preset's audio format is kept and persisted but
// not read by it.
class RingtonePreset final : public AudioPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("RingtonePreset", "com.halvard.ringtone")

public:
    // The longest ringtone, in seconds.
    static constexpr double maximumDuration = 40;

    // Builds the ringtone command line for the first of its files.
    class Builder final : public ArgumentBuilder
    {
    public:
        Builder(RingtonePreset& preset, MediaFiles files, GroupCustomizations customizations, QUrl destination);
        // Throws ArgumentBuilderError when there is no file or the first file
        // has no audio track.
        QCoro::Task<QStringList> buildArguments() override;
        ArgumentsInitiable conversionType() const override { return ArgumentsInitiable::ffmpegTask(); }
        // The list for a file and the low-power setting, without reading
        // settings.
        static QStringList arguments(const AudioFile& file, const GroupCustomizations& customizations,
                                     const QUrl& destination, bool lowPowerMode);

    private:
        QPointer<RingtonePreset> m_preset;
        MediaFiles m_files;
        GroupCustomizations m_customizations;
        QUrl m_destination;
    };

    RingtonePreset(QString identifier, QString name) : AudioPreset(std::move(identifier), std::move(name)) {}

    std::optional<QString> pathExtension() override { return QStringLiteral("m4r"); }
    bool supportsStitching() const override { return false; }
    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override;

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
};
