/*
 * Manages the format and filter chain of still-image presets and delegates the making of their
 * argument builders to a factory installed at run time. The format is created lazily through a
 * virtual method, so saving, restoring and resetting all reach it through imageFormat(). Filters
 * are kept as shared objects and stored as a list of dictionaries.
 */
#include "TalvoKit/Presets/ImagePreset.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Media/PDFFile.h"

#include "HVCore/Localization/Localized.h"

#include <utility>

namespace {

ImagePreset::ImageProcessorBuilderFactory& builderFactory()
{
    // A function-local static is constructed on first use, so the factory can be installed even
    // during static initialization of another source file.
    static ImagePreset::ImageProcessorBuilderFactory factory;
    return factory;
}

} // namespace

ImagePreset::ImageProcessorBuilderFactory ImagePreset::setImageProcessorBuilderFactory(ImageProcessorBuilderFactory factory)
{
    // Returns the factory that was installed before, so a caller can put it back later.
    return std::exchange(builderFactory(), std::move(factory));
}

ImagePreset::ImagePreset(QString identifier, QString name) : Preset(std::move(identifier), std::move(name)) {}

BitmapImageFormat& ImagePreset::imageFormat()
{
    if (!m_imageFormat) {
        // The format is stored before the signal, so a slot that calls imageFormat() gets it
        // instead of creating another. An override of createBitmapImageFormat() must not return
        // null, as the result is dereferenced below.
        m_imageFormat = createBitmapImageFormat();
        Q_EMIT imageFormatChanged();
    }
    return *m_imageFormat;
}

void ImagePreset::setImageFormat(std::unique_ptr<BitmapImageFormat> format)
{
    // The old format is destroyed here, so references from imageFormat() become invalid. Passing
    // null makes the next read create a new format.
    m_imageFormat = std::move(format);
    Q_EMIT imageFormatChanged();
}

void ImagePreset::setFilters(Filters filters)
{
    // Compared before the move, because filters no longer holds the list afterwards.
    const bool same = filters == m_filters;
    m_filters = std::move(filters);
    if (!same)
        Q_EMIT filtersChanged();
}

std::unique_ptr<BitmapImageFormat> ImagePreset::createBitmapImageFormat()
{
    // Subclasses have to override this; GenericImagePreset does so by creating its format class.
    abstractOperation("createBitmapImageFormat()");
}

Preset::FeatureSet ImagePreset::customizableFeatureSet()
{
    return {Feature::fileSizeRestriction, Feature::sizeRestriction, Feature::transform};
}

std::unique_ptr<ArgumentBuilder> ImagePreset::createArgumentBuilder(const MediaFiles& files,
                                                                    const GroupCustomizations& customizations,
                                                                    const QUrl& destination)
{
    if (!builderFactory())
        throw ArgumentBuilderError(Localized(QStringLiteral("Image conversions are not available in this version."),
                                             HV::Bundle::talvoKit()));
    return builderFactory()(*this, builderAction(), files, customizations, destination);
}

PersistedDictionary ImagePreset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = Preset::dictionaryRepresentation();
    // Saving may create the format and thus emit imageFormatChanged(), if nothing has read it
    // before.
    PersistedValue::write(dictionary, ImagePresetKeys::imageFormat, imageFormat().dictionaryRepresentation());
    QList<QVariantMap> filters;
    for (const std::shared_ptr<ImageFilter>& filter : std::as_const(m_filters))
        filters.append(filter->dictionaryRepresentation());
    PersistedValue::write(dictionary, ImagePresetKeys::imageFilters, filters);
    return dictionary;
}

bool ImagePreset::restore(const PersistedDictionary& dictionary)
{
    // The old format is dropped first, so no setting of it survives when the dictionary has no
    // format entry; the next read then creates a new one.
    m_imageFormat.reset();
    m_filters.clear();
    for (const QVariantMap& element : PersistedValue::read(dictionary, ImagePresetKeys::imageFilters).value_or(QList<QVariantMap>{})) {
        // An entry for which no filter can be made is skipped, and the others keep their order.
        if (std::unique_ptr<ImageFilter> filter = ImageFilter::filter(element))
            m_filters.append(std::shared_ptr<ImageFilter>(std::move(filter)));
    }
    // On failure the method stops before loading the format, but the filters have already been
    // replaced.
    if (!Preset::restore(dictionary))
        return false;
    if (std::optional<QVariantMap> format = PersistedValue::read(dictionary, ImagePresetKeys::imageFormat))
        imageFormat().load(*format);
    return true;
}

void ImagePreset::reset()
{
    Preset::reset();
    setFilters({});
    // Loads an empty dictionary into the existing format object, so references to it stay valid.
    imageFormat().load({});
}

bool NSImagePreset::canHandleFile(const MediaFile& file)
{
    if (canHandleMedia(file.mediaFileType()))
        return true;
    const auto* pdf = dynamic_cast<const PDFFile*>(&file);
    // A PDF is accepted only if its payload names a page.
    return pdf && pdf->additionalPayloadData.contains(PDFFile::pdfPageKey());
}
