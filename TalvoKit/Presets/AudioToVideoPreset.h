#pragma once

#include "TalvoKit/Presets/SelfBuildingVideoPreset.h"

// One still picture shown for the whole length of an audio file, as an MP4
// video at one frame per second. Made for one group by the tool that joins
// audio with a picture: `file` is the counterpart the user picked (the
// picture or the audio) and the group holds files of the other kind. Never
// registered, stored or restored. No group customization applies.
class AudioToVideoPreset final : public SelfBuildingVideoPreset<AudioToVideoPreset>
{
    Q_OBJECT

public:
    static QString staticClassName() { return QStringLiteral("AudioToVideoPreset"); }
    static QString staticPresetTypeIdentifier() { return QStringLiteral("com.halvard.audio.to.video"); }
    static QString staticDefaultName() { return QStringLiteral("Audio to Video"); }
    const PresetClass& presetClass() const override { return PresetClass::transientOf<AudioToVideoPreset>(); }

    // A new UUID as identifier; the name "Create video with '<file name>'".
    AudioToVideoPreset(std::shared_ptr<MediaFile> file, qint64 bitrate);

    const std::shared_ptr<MediaFile>& file() const { return m_file; }
    // Audio bitrate in kbit/s when the audio is re-encoded.
    qint64 bitrate() const { return m_bitrate; }

    QList<Format::Container> supportedContainers() const override { return {Format::Container::mp4}; }
    std::optional<QString> pathExtension() override { return QStringLiteral("mp4"); }
    FeatureSet customizableFeatureSet() override { return {}; }
    // Audio files when `file` is the picture, pictures otherwise.
    bool canHandleMedia(MediaFile::FileType type) const override;

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;

private:
    const std::shared_ptr<MediaFile> m_file;
    const qint64 m_bitrate;
};
