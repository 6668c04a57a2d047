/*
 * Chains filters over one picture: the picture becomes a working image, each filter's operation
 * reads the output of the step before, and the last output is rendered at the end. A step that
 * fails is skipped, while a failure to make the working image or to render it hands back the
 * picture that was given.
 */
#include "TalvoKit/Imaging/Filters/ImageFilterRendering.h"

#include "TalvoKit/Imaging/Filters/VipsImageOperations.h"
#include "TalvoKit/Imaging/VipsImaging.h"

#include "HVCore/Logging/HVLog.h"

using vips::VImage;

namespace {

QString description(const VImage& picture)
{
    if (!picture.get_image())
        return QStringLiteral("an empty picture");
    QString text = QStringLiteral("a picture of %1 × %2 pixels").arg(picture.width()).arg(picture.height());
    // Pictures made in memory carry made-up names ("temp-7"): only a file's
    // path is worth the log.
    const QString filename = picture.filename() ? QString::fromUtf8(picture.filename()) : QString();
    if (filename.startsWith(QLatin1Char('/')))
        text += QStringLiteral(" from ") + filename;
    return text;
}

} // namespace

VImage applyingFilters(const VImage& picture, const ImageFilter::Filters& filters)
{
    if (filters.isEmpty())
        return picture;
    std::optional<VImage> current = VipsImaging::workingImage(picture);
    if (!current) {
        HVLog([&] { return QStringLiteral("Cannot get CGImage from ") + description(picture) + QLatin1Char('.'); });
        return picture;
    }
    const int width = picture.width();
    const int height = picture.height();
    for (const std::shared_ptr<ImageFilter>& filter : filters) {
        // Each entry of the list is dereferenced here, so it must not be null.
        const std::optional<PlatformImageFilter> operation = filter->createFilter();
        if (!operation)
            continue;
        std::optional<VImage> output = VipsImageOperations::outputImage(*operation, *current);
        if (output) {
            try {
                // crop() throws if the frame reaches outside the output, and the step then counts
                // as failed. Clearing libvips' error buffer keeps that text out of the message of
                // a later failure.
                output = output->crop(0, 0, width, height);
            } catch (const vips::VError&) {
                vips_error_clear();
                output.reset();
            }
        }
        if (!output) {
            HVLog([&] {
                return QStringLiteral("Filter ") + filter->filterTypeID()
                    + QStringLiteral(" did not produce an output image.");
            });
            // The current image is unchanged, so the next filter works on the last good output.
            // Even if every filter is left out, the working image still goes through rendered().
            continue;
        }
        current = std::move(output);
    }
    std::optional<VImage> result = VipsImaging::rendered(*current, picture);
    if (!result) {
        HVLog("Failed to render image with filters applied.");
        return picture;
    }
    return *result;
}
