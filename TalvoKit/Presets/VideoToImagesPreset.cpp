/*
 * Holds the stored state of the preset: the image format and the seconds between images, with
 * their change signals, persistence and reset. The setters signal only a real change, reset() goes
 * through them, and restore() assigns the fields directly and so emits nothing for them.
 */
#include "TalvoKit/Presets/VideoToImagesPreset.h"

namespace {

// Both keys serve writing and reading; a renamed key makes presets already saved fall back to the
// defaults.
const PersistenceKey<VideoToImagesPreset::ImageFormat> imageFormatKey{QStringLiteral("ImageFormat")};
const PersistenceKey<qint64> framerateKey{QStringLiteral("Framerate")};

} // namespace

QString VideoToImagesPreset::staticDefaultName()
{
    return QStringLiteral("Video to Images");
}

TALVO_PRESET_CLASS_DEFINITION(VideoToImagesPreset)

void VideoToImagesPreset::setImageFormat(ImageFormat format)
{
    if (m_imageFormat == format)
        return;
    m_imageFormat = format;
    Q_EMIT imageFormatChanged();
}

void VideoToImagesPreset::setFramerate(qint64 framerate)
{
    if (m_framerate == framerate)
        return;
    m_framerate = framerate;
    Q_EMIT framerateChanged();
}

QString VideoToImagesPreset::fileExtension(ImageFormat format)
{
    return format == ImageFormat::png ? QStringLiteral("png") : QStringLiteral("jpeg");
}

std::unique_ptr<AudioFormat> VideoToImagesPreset::createAudioFormat()
{
    return fixedAACFormat();
}

PersistedDictionary VideoToImagesPreset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = VideoPreset::dictionaryRepresentation();
    PersistedValue::write(dictionary, imageFormatKey, m_imageFormat);
    PersistedValue::write(dictionary, framerateKey, m_framerate);
    return dictionary;
}

bool VideoToImagesPreset::restore(const PersistedDictionary& dictionary)
{
    // A missing entry gives 5 seconds and JPEG, the same defaults as the field initialisers and
    // reset(); keep the three in step.
    m_framerate = PersistedValue::read(dictionary, framerateKey).value_or(5);
    m_imageFormat = PersistedValue::read(dictionary, imageFormatKey).value_or(ImageFormat::jpeg);
    return VideoPreset::restore(dictionary);
}

void VideoToImagesPreset::reset()
{
    VideoPreset::reset();
    setFramerate(5);
    setImageFormat(ImageFormat::jpeg);
}
