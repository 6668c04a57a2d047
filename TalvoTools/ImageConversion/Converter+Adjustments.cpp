/*
 * Applies the requested changes to a picture, one method per kind of change: sample depth, crop,
 * colour replacement, scaling, turning and the size limits of HEIC and AVIF. A method whose
 * setting is absent hands the given picture back, and one that cannot make its result prints a
 * line where it has details and throws. Both scaling methods and the decoder limit end in
 * _resizedImage, which keeps the result within the memory budget. The methods are const and pass
 * their result on only by returning it, so the caller has to chain them.
 */
#include "TalvoTools/ImageConversion/Converter.h"

#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/ImageConversion/ImageConversionError.h"
#include "TalvoTools/ImageConversion/PictureLimits.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

#include "TalvoKit/Values/ImagePayloadKeys.h"
#include "TalvoKit/Values/Resolution.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

void print(const QString& line)
{
    HelperOutput::writeLine(line);
}

QString printedRGBA(const RGBA& components)
{
    return QStringLiteral("RGBA(r: %1, g: %2, b: %3, a: %4)")
        .arg(components.r)
        .arg(components.g)
        .arg(components.b)
        .arg(components.a);
}

// A picture an adjustment could not make.
[[noreturn]] void failedToCreatePicture(std::source_location location = std::source_location::current())
{
    // The default argument is evaluated where this function is called, so the error carries the
    // place of the failed adjustment and not this line.
    throwConversionError(ImageConversionError(ImageConversionError::Kind::failedToCreateBitmapImageRepresentation),
                         location);
}

} // namespace

Picture Converter::_applyBitsPerSample(const Picture& picture) const
{
    if (!m_bitsPerSample)
        return picture;
    // An equal depth returns early, which spares a conversion that would change nothing.
    if (picture.bitsPerSample() == *m_bitsPerSample) {
        print(QStringLiteral("Requested bits per sample are the same as the original, not applying."));
        return picture;
    }
    print(QStringLiteral("Applying specific bits per sample request: ") + QString::number(*m_bitsPerSample));
    const std::optional<Picture> changed = picture.withBitsPerSample(*m_bitsPerSample);
    // The refusal is printed before the throw because the error kind alone does not tell which
    // depth was asked for.
    if (!changed) {
        print(QStringLiteral("Cannot make a picture of ") + QString::number(*m_bitsPerSample)
              + QStringLiteral(" bits per sample; only 8 and 16 are made."));
        failedToCreatePicture();
    }
    print(QStringLiteral("Image after specific bits per sample: ") + changed->description());
    return *changed;
}

Picture Converter::_applyCrop(const Picture& picture) const
{
    if (!m_crop)
        return picture;
    // Picture judges the rectangle itself. An empty result stands for a crop without area or one
    // that leaves the picture, and the message names both since they are not told apart here.
    const std::optional<Picture> cropped = picture.cropped(*m_crop);
    if (!cropped) {
        print(QStringLiteral("Crop x %1, y %2, width %3, height %4 is empty or reaches outside %5.")
                  .arg(m_crop->x)
                  .arg(m_crop->y)
                  .arg(m_crop->width)
                  .arg(m_crop->height)
                  .arg(picture.description()));
        failedToCreatePicture();
    }
    return *cropped;
}

Picture Converter::_applyColorReplacement(const Picture& picture) const
{
    if (!m_colorReplacement)
        return picture;
    print(QStringLiteral("Will be replacing ") + printedRGBA(getRGBA(m_colorReplacement->sourceColor))
          + QStringLiteral(" with ") + printedRGBA(getRGBA(m_colorReplacement->targetColor))
          + QStringLiteral(" and tolerance ") + QString::number(m_colorReplacement->tolerance));
    const std::optional<Picture> replaced = picture.replacingColor(*m_colorReplacement);
    if (!replaced)
        failedToCreatePicture();
    return *replaced;
}

Picture Converter::_applyPercentageScaling(const Picture& picture) const
{
    if (!m_scaling)
        return picture;
    const std::optional<qint64> percentage = m_scaling->percentage();
    // Percentages outside 1 to 1999 count as no request and leave the picture as it is; they are
    // not an error.
    if (!percentage || *percentage < 1 || *percentage > 1999)
        return picture;
    const double factor = double(*percentage) / 100.0;
    // The sides stay fractional on purpose: 50 percent of 801 × 600 asks for 400.5 × 300, and the
    // rounding is left to the resize.
    return _resizedImage(picture, picture.pixelWidth() * factor, picture.pixelHeight() * factor);
}

Picture Converter::_applyResolutionScaling(const Picture& picture) const
{
    if (!m_scaling)
        return picture;
    const std::optional<ResolutionScaling> scaling = m_scaling->resolutionScaling();
    // Only a box with both sides zero means no request; a box with one zero side goes on to the
    // steps below.
    if (!scaling || (scaling->width() == 0 && scaling->height() == 0))
        return picture;
    const Resolution box(scaling->width(), scaling->height());
    // Letter-boxing has its own branch because its result must have exactly the box's size. The
    // other options may be made smaller to fit the memory budget, this one throws instead.
    if (scaling->scaleOptions() == ResolutionScaling::ScaleOptions::fixedWithLetterBox) {
        // A canvas of its own size: no smaller one would be the asked one.
        if (PictureLimits::budgetScale(box.width(), box.height(), 4, picture.bitsPerSample() / 8) < 1.0) {
            TalvoToolsConversion::printCustomError(QStringLiteral("The output of ")
                                                   + PictureLimits::sizeText(box.width(), box.height())
                                                   + QStringLiteral(" is larger than one conversion can hold in memory."));
            failedToCreatePicture();
        }
        // The sides are 64-bit numbers, so they are compared with INT_MAX before the casts; a
        // larger one becomes an empty result and takes the failure path below.
        const std::optional<Picture> boxed = box.width() > INT_MAX || box.height() > INT_MAX
                                                 ? std::nullopt
                                                 : picture.letterBoxed(int(box.width()), int(box.height()),
                                                                       scaling->letterBoxColor());
        if (!boxed) {
            print(QStringLiteral("Cannot letter-box ") + picture.description() + QStringLiteral(" into %1 × %2.")
                                                                                     .arg(box.width())
                                                                                     .arg(box.height()));
            failedToCreatePicture();
        }
        return *boxed;
    }
    const Resolution current(picture.pixelWidth(), picture.pixelHeight());
    // With neither fitting option the box itself is the target, whatever the picture's
    // proportions. The two fitting options replace it, and their last argument says whether a
    // picture smaller than the box may grow.
    Resolution target = box;
    if (scaling->scaleOptions() == ResolutionScaling::ScaleOptions::scaleDownToFit)
        target = current.fitting(box, false);
    else if (scaling->scaleOptions() == ResolutionScaling::ScaleOptions::scaleUpOrDownToFit)
        target = current.fitting(box, true);
    // A picture that already has the target size is not resampled, which would cost quality and
    // time for nothing.
    if (target == current)
        return picture;
    return _resizedImage(picture, double(target.width()), double(target.height()));
}

Picture Converter::_applyTransform(const Picture& picture) const
{
    // Picture::rotated counts its degrees counter-clockwise, so a quarter turn clockwise is asked
    // for as 270.
    switch (m_transform) {
    case GroupCustomizations::Transform::none:
        return picture;
    case GroupCustomizations::Transform::ninetyDegreesClockwise:
        return picture.rotated(270);
    case GroupCustomizations::Transform::ninetyDegreesCounterClockwise:
        return picture.rotated(90);
    case GroupCustomizations::Transform::hundredAndEightyDegress:
        return picture.rotated(180);
    case GroupCustomizations::Transform::flipHorizontally:
        return picture.flipped(Qt::Horizontal);
    case GroupCustomizations::Transform::flipVertically:
        return picture.flipped(Qt::Vertical);
    }
    // Reached only if the setting holds a value without a case above; the picture then stays as it
    // is.
    return picture;
}

Picture Converter::_applyDecoderLimits(const Picture& picture) const
{
    // The limit concerns the output format, so pictures bound for other formats pass at any size.
    if (m_imageFileType != BitmapImageFileType::heic && m_imageFileType != BitmapImageFileType::avif)
        return picture;
    const QSize fitted = PictureLimits::heifFitted(picture.pixelWidth(), picture.pixelHeight());
    // An unchanged size means the picture is within the limits, and neither a message nor a resize
    // is due.
    if (fitted == picture.pixelSize())
        return picture;
    print(TalvoToolsConversion::madeSmallerLine(
        QStringLiteral("HEIC and AVIF are read up to %1 pixels a side and made up to %2 megapixels; the picture of ")
            .arg(PictureLimits::heifSide)
            .arg(PictureLimits::heifPixels / 1000000)
        + PictureLimits::sizeText(picture.pixelWidth(), picture.pixelHeight()) + QStringLiteral(" is made ")
        + PictureLimits::sizeText(fitted.width(), fitted.height()) + QLatin1Char('.')));
    return _resizedImage(picture, fitted.width(), fitted.height());
}

// Shared last step of the scaling methods, also used by the search for a file size. It lowers the
// target to the memory budget where needed, then resizes, and throws if no picture comes out.
Picture Converter::_resizedImage(const Picture& picture, double width, double height) const
{
    // Sides below one pixel and infinite or undefined ones skip the budget, as they have no whole
    // size to check; the resize below decides about them.
    if (std::isfinite(width) && std::isfinite(height) && width >= 1 && height >= 1) {
        // The cap at 1e15 comes before the cast because converting a double beyond the range of
        // qint64 is undefined.
        const qint64 wholeWidth = qint64(std::min(width, 1e15));
        const qint64 wholeHeight = qint64(std::min(height, 1e15));
        const QSize fitted = PictureLimits::withinBudget(QStringLiteral("the resized picture"), wholeWidth, wholeHeight,
                                                         picture.image().bands(), picture.bitsPerSample() / 8);
        // The requested size is replaced only if the budget changed it. For 400.5 × 300 the budget
        // sees 400 × 300; if it answers the same, the resize still gets 400.5. The INT_MAX bound
        // makes the comparison work for sizes that a QSize cannot hold.
        if (fitted != QSize(int(std::min<qint64>(wholeWidth, INT_MAX)), int(std::min<qint64>(wholeHeight, INT_MAX)))) {
            width = fitted.width();
            height = fitted.height();
        }
    }
    print(QStringLiteral("Resizing using libvips"));
    const std::optional<Picture> resized = picture.resized(width, height);
    if (!resized) {
        print(QStringLiteral("Cannot resize ") + picture.description() + QStringLiteral(" to %1 × %2.")
                                                                              .arg(width)
                                                                              .arg(height));
        failedToCreatePicture();
    }
    print(QStringLiteral("Resized image: ") + resized->description());
    return *resized;
}
