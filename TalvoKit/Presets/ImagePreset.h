#pragma once

#include "TalvoKit/Arguments/ImageFilters/ImageFilter.h"
#include "TalvoKit/Formats/Image/BitmapImageFormat.h"
#include "TalvoKit/Presets/Preset.h"

#include <QList>

#include <functional>
#include <memory>

// A preset that turns still pictures into still image files through the
// conversion helper. Owns one bitmap image format, made on first read by the
// class's createBitmapImageFormat(), and the chain of image filters applied
// before encoding; both persist in the preset dictionary ("ZQImageFormat",
// "ImageFilters").
class ImagePreset : public Preset
{
    Q_OBJECT

public:
    using Filters = ImageFilter::Filters;
    // The helper action a builder runs.
    enum class Action { imageConversion, pngDataURI };
    // Makes the image-processor builder, supplied by the argument-builder
    // library; until it is installed, createArgumentBuilder throws
    // ArgumentBuilderError.
    using ImageProcessorBuilderFactory = std::function<std::unique_ptr<ArgumentBuilder>(
        ImagePreset& preset, Action action, const MediaFiles& files, const GroupCustomizations& customizations,
        const QUrl& destination)>;
    static ImageProcessorBuilderFactory setImageProcessorBuilderFactory(ImageProcessorBuilderFactory factory);

    MediaFile::FileType outputFileType() const override { return MediaFile::FileType::picture; }

    BitmapImageFormat& imageFormat();
    void setImageFormat(std::unique_ptr<BitmapImageFormat> format);
    const Filters& filters() const { return m_filters; }
    // The same filters in the same order are stored without a signal.
    void setFilters(Filters filters);

    bool canHandleMedia(MediaFile::FileType type) const override { return type == MediaFile::FileType::picture; }
    // File size, size and transform.
    FeatureSet customizableFeatureSet() override;
    bool supportsStitching() const override { return false; }
    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override;
    PersistedDictionary dictionaryRepresentation() override;
    // The base reset, an empty chain, the format at its loader defaults.
    void reset() override;

Q_SIGNALS:
    void imageFormatChanged();
    void filtersChanged();

protected:
    ImagePreset(QString identifier, QString name);
    bool restore(const PersistedDictionary& dictionary) override;
    virtual std::unique_ptr<BitmapImageFormat> createBitmapImageFormat();
    virtual Action builderAction() const { return Action::imageConversion; }

private:
    std::unique_ptr<BitmapImageFormat> m_imageFormat;
    Filters m_filters;
};

// The presets that also take one page of a PDF document.
class NSImagePreset : public ImagePreset
{
    Q_OBJECT

public:
    bool canHandleFile(const MediaFile& file) override;

protected:
    using ImagePreset::ImagePreset;
};

// An image preset over one format class F; its extension follows the format.
template<typename F>
class GenericImagePreset : public NSImagePreset
{
public:
    std::optional<QString> pathExtension() override { return imageFormat().pathExtension(); }

protected:
    using NSImagePreset::NSImagePreset;
    std::unique_ptr<BitmapImageFormat> createBitmapImageFormat() override { return std::make_unique<F>(); }
};

namespace ImagePresetKeys {
inline const PersistenceKey<QVariantMap> imageFormat{QStringLiteral("ZQImageFormat")};
inline const PersistenceKey<QList<QVariantMap>> imageFilters{QStringLiteral("ImageFilters")};
} // namespace ImagePresetKeys
