/*
 * Builds the one-off preset that joins a picture with audio, using H.264 video and AAC audio, and
 * accepts the kind of file its counterpart lacks.
 */
#include "TalvoKit/Presets/AudioToVideoPreset.h"

#include "TalvoKit/Formats/Audio/AACFormat.h"
#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Media/PictureFile.h"

// The base is initialized before m_file, so the name is built while `file` still holds its
// pointer. A null file gives an empty name between the quotes.
AudioToVideoPreset::AudioToVideoPreset(std::shared_ptr<MediaFile> file, qint64 bitrate)
    : SelfBuildingVideoPreset(Preset::newUUIDText(),
                  Localized(QStringLiteral("Create video with '%@'"), QVariantList{file ? file->url().fileName() : QString()},
                            HV::Bundle::talvoKit())),
      m_file(std::move(file)), m_bitrate(bitrate)
{
}

bool AudioToVideoPreset::canHandleMedia(MediaFile::FileType type) const
{
    // A null m_file also fails the cast, so pictures are then accepted.
    if (dynamic_cast<const PictureFile*>(m_file.get()))
        return type == MediaFile::FileType::audio;
    return type == MediaFile::FileType::picture;
}

std::unique_ptr<AudioFormat> AudioToVideoPreset::createAudioFormat()
{
    return std::make_unique<AACFormat>();
}

std::unique_ptr<VideoFormat> AudioToVideoPreset::createVideoFormat()
{
    return std::make_unique<H264Format>();
}
