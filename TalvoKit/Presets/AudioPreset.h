#pragma once

#include "TalvoKit/Formats/Audio/AudioFormat.h"
#include "TalvoKit/Presets/Preset.h"

#include <functional>
#include <memory>

// A preset that turns audio files, or the audio of video files, into one
// audio file. Owns one audio format, made on first read by the class's
// createAudioFormat(), and the cover-image flag; both are persisted inside
// the preset dictionary ("ZQAudioFormat", "GenerateCoverImage").
class AudioPreset : public Preset
{
    Q_OBJECT

public:
    // Makes the FFmpeg builder of an audio conversion: the audio-files
    // argument builder, supplied by the argument-builder library. Until it is
    // installed, createArgumentBuilder throws ArgumentBuilderError.
    using AudioFilesBuilderFactory = std::function<std::unique_ptr<ArgumentBuilder>(
        AudioPreset& preset, const MediaFiles& files, const GroupCustomizations& customizations,
        const QUrl& destination)>;
    static AudioFilesBuilderFactory setAudioFilesBuilderFactory(AudioFilesBuilderFactory factory);
    static const AudioFilesBuilderFactory& audioFilesBuilderFactory();

    MediaFile::FileType outputFileType() const override { return MediaFile::FileType::audio; }

    // The format, made by createAudioFormat() on first read.
    AudioFormat& audioFormat();
    // Replaces the format (always signalled).
    void setAudioFormat(std::unique_ptr<AudioFormat> format);
    bool generateCoverImage() const { return m_generateCoverImage; }
    void setGenerateCoverImage(bool generate);

    // Whether the output can keep one picture stream (AIFF).
    virtual bool supportsPictureStream() const { return false; }

    bool canHandleMedia(MediaFile::FileType type) const override;
    // Every audio file, and video files with at least one audio track (every
    // video file for a video preset).
    bool canHandleFile(const MediaFile& file) override;
    // None when the audio is copied; else volume, audio bitrate, speed and
    // stitching.
    FeatureSet customizableFeatureSet() override;
    bool supportsStitching() const override { return true; }
    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override;
    PersistedDictionary dictionaryRepresentation() override;
    // The base reset, then the format loads an empty dictionary; the cover
    // flag stays.
    void reset() override;

Q_SIGNALS:
    void audioFormatChanged();
    void generateCoverImageChanged();

protected:
    AudioPreset(QString identifier, QString name);
    bool restore(const PersistedDictionary& dictionary) override;

    // A new format for this preset; abstract.
    virtual std::unique_ptr<AudioFormat> createAudioFormat();
    // Whether the format exists already (without making it).
    bool hasAudioFormat() const { return m_audioFormat != nullptr; }

private:
    std::unique_ptr<AudioFormat> m_audioFormat;
    bool m_generateCoverImage = false;
};

namespace AudioPresetKeys {
inline const PersistenceKey<QVariantMap> audioFormat{QStringLiteral("ZQAudioFormat")};
inline const PersistenceKey<bool> generateCoverImage{QStringLiteral("GenerateCoverImage")};
} // namespace AudioPresetKeys
