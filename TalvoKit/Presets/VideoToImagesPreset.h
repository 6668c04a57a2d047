#pragma once

#include "TalvoKit/Presets/SelfBuildingVideoPreset.h"

// Still frames of a video, numbered JPEG or PNG files in a folder (the
// destination, which has no extension): one image every `framerate` seconds,
// or every frame when it is 0. No group customization applies.
class VideoToImagesPreset final : public SelfBuildingVideoPreset<VideoToImagesPreset>
{
    Q_OBJECT
    TALVO_PRESET_CLASS("VideoToImagesPreset", "com.halvard.video.to.images")

public:
    enum class ImageFormat { jpeg, png };

    // A plain video format; its encoder is never asked for.
    class Format final : public VideoFormat
    {
    public:
        static QString identifier() { return QStringLiteral("com.halvard.video.to.images.format"); }
        QString formatIdentifier() const override { return identifier(); }
        QString name() const override { return QStringLiteral("Images"); }
    };

    VideoToImagesPreset(QString identifier, QString name) : SelfBuildingVideoPreset(std::move(identifier), std::move(name)) {}

    ImageFormat imageFormat() const { return m_imageFormat; }
    void setImageFormat(ImageFormat format);
    // Seconds between two images; 0 takes every frame.
    qint64 framerate() const { return m_framerate; }
    void setFramerate(qint64 framerate);
    // The images' extension: "jpeg" or "png".
    static QString fileExtension(ImageFormat format);
    QString imageExtension() const { return fileExtension(m_imageFormat); }

    FeatureSet customizableFeatureSet() override { return {}; }
    std::optional<QString> pathExtension() override { return QString(); }
    OutputFolder::OwnEntry outputFolderEntries() const override { return &OutputFolder::isFrameImage; }
    PersistedDictionary dictionaryRepresentation() override;
    void reset() override;

Q_SIGNALS:
    void imageFormatChanged();
    void framerateChanged();

protected:
    bool restore(const PersistedDictionary& dictionary) override;
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override { return std::make_unique<Format>(); }

private:
    ImageFormat m_imageFormat = ImageFormat::jpeg;
    qint64 m_framerate = 5;
};

TALVO_KIT_ENUM(VideoToImagesPreset::ImageFormat, QString, {jpeg, QStringLiteral("jpeg"), "JPEG"},
               {png, QStringLiteral("png"), "PNG"});
