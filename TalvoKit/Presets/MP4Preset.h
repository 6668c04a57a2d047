#pragma once

#include "TalvoKit/Presets/VideoPreset.h"

// AAC audio and H.264 or HEVC video in an MP4 file. Switching the encoder
// replaces the video format by one of the other kind that takes over the
// settings both kinds share.
class MP4Preset : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("MP4Preset", "com.halvard.mp4")

public:
    enum class Encoder { h264, hevc };

    MP4Preset(QString identifier, QString name);

    Encoder encoder() const { return m_encoder; }
    // A different value switches the video format.
    void setEncoder(Encoder encoder);

    // Tunings for small files (constant quality 40, no stream copy) and for
    // high quality (70, stream copy allowed), both on HEVC.
    void configureForSmallFile();
    void configureForHighQuality();

    QList<Format::Container> supportedContainers() const override { return {Format::Container::mp4}; }
    bool supportsSubtitleMuxing() override { return true; }
    PersistedDictionary dictionaryRepresentation() override;
    // H.264 again, then the video reset (to H.264's own settings).
    void reset() override;

Q_SIGNALS:
    void encoderChanged();

protected:
    bool restore(const PersistedDictionary& dictionary) override;
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;

private:
    void configure(bool allowsCopying, int constantQuality);

    Encoder m_encoder = Encoder::h264;
};

TALVO_KIT_ENUM(MP4Preset::Encoder, QString, {h264, QStringLiteral("h264"), "AVC (H.264)"},
               {hevc, QStringLiteral("hevc"), "HEVC (H.265)"});

// The MP4 recipe in a Matroska file.
class MKVPreset final : public MP4Preset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("MKVPreset", "com.halvard.mkv")

public:
    MKVPreset(QString identifier, QString name) : MP4Preset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::mkv}; }
};

namespace MP4PresetKeys {
inline const PersistenceKey<MP4Preset::Encoder> encoder{QStringLiteral("Encoder")};
} // namespace MP4PresetKeys
