/*
 * Makes changed copies of a picture: other sample depth, crop, colour replacement, size, turn,
 * mirror image and letter-box. libvips evaluates lazily, so computed results end in copy_memory,
 * which forces the pixels while still inside attempt; there an error becomes a logged line and an
 * empty result. rotated and flipped run outside attempt and let libvips' exceptions reach the
 * caller. Arithmetic in libvips can change the sample format, and the interpretation tag does not
 * follow the new range, so the operations set both again afterwards.
 */
#include "TalvoTools/ImageConversion/Picture.h"

#include "TalvoTools/HelperOutput.h"

#include "TalvoKit/Imaging/VipsImaging.h"
#include "TalvoKit/Values/ImagePayloadKeys.h"
#include "TalvoKit/Values/Resolution.h"

#include <algorithm>
#include <cmath>
#include <vector>

using vips::VImage;

namespace {

bool isSixteenBit(const VImage& image)
{
    return image.format() == VIPS_FORMAT_USHORT || image.format() == VIPS_FORMAT_SHORT;
}

double maximumSample(const VImage& image)
{
    return isSixteenBit(image) ? 65535.0 : 255.0;
}

bool isGrey(const VImage& image)
{
    // The band count catches one-band pictures and grey with alpha, whatever their tag says.
    const VipsInterpretation space = image.interpretation();
    return space == VIPS_INTERPRETATION_B_W || space == VIPS_INTERPRETATION_GREY16 || image.bands() < 3;
}

VipsInterpretation colourSpace(const VImage& image)
{
    return isSixteenBit(image) ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB;
}

// The picture as red, green and blue (with its alpha band) in its own sample
// range: grey and CMYK pictures are converted (CMYK through its profile),
// floating-point samples become 16-bit ones.
VImage colourImage(VImage image)
{
    // Floating-point samples are taken as running from 0 to 255, so 257 stretches them to the full
    // 16-bit range: 255 * 257 = 65535. The tag must be set with the cast, because the steps below
    // choose their conversion by it.
    if (image.format() == VIPS_FORMAT_FLOAT || image.format() == VIPS_FORMAT_DOUBLE)
        image = image.linear(257.0, 0.0).cast(VIPS_FORMAT_USHORT).copy(VImage::option()->set(
            "interpretation", isGrey(image) ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_RGB16));
    const VipsInterpretation target = colourSpace(image);
    if (image.interpretation() == VIPS_INTERPRETATION_CMYK)
        image = Picture::srgbFromCMYK(image, isSixteenBit(image));
    if (image.interpretation() != target || image.bands() < 3)
        image = image.colourspace(target);
    // Only the three colours and one alpha band are kept; further bands would break the callers'
    // test for exactly four bands.
    if (image.bands() > 4)
        image = image.extract_band(0, VImage::option()->set("n", 4));
    return image;
}

// A run of libvips that may fail: its error becomes a diagnostic line and no
// result.
template<typename Operation>
auto attempt(const char* what, Operation operation) -> std::optional<decltype(operation())>
{
    try {
        return operation();
    } catch (const std::exception& error) {
        HelperOutput::writeLine(QString::fromUtf8(what) + QStringLiteral(" failed: ") + VipsImaging::errorText(error));
        return std::nullopt;
    }
}

} // namespace

std::optional<Picture> Picture::withBitsPerSample(int bitsPerSample) const
{
    if (bitsPerSample != 8 && bitsPerSample != 16)
        return std::nullopt;
    // A picture already at this depth is returned untouched, so a CMYK picture stays CMYK here,
    // while a change of depth turns it into RGB.
    if (bitsPerSample == this->bitsPerSample())
        return *this;
    return attempt("Changing the bits per sample", [&] {
        VImage image = m_image;
        if (image.interpretation() == VIPS_INTERPRETATION_CMYK)
            image = Picture::srgbFromCMYK(image, isSixteenBit(image));
        // Both facts are read before the samples change, since they pick the new tag and the
        // scaling.
        const bool grey = isGrey(image);
        const bool floating = this->bitsPerSample() == 32;
        if (bitsPerSample == 16) {
            // Multiplying by 257 maps 0 to 0 and 255 to 65535 exactly, so white stays white and an
            // alpha band stays opaque.
            image = image.linear(257.0, 0.0).cast(VIPS_FORMAT_USHORT);
            image = image.copy(VImage::option()->set(
                "interpretation", grey ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_RGB16));
        } else {
            // Rounded to the nearest of the 256 steps.
            image = floating ? image.cast(VIPS_FORMAT_UCHAR) : image.linear(1.0 / 257.0, 0.5).cast(VIPS_FORMAT_UCHAR);
            image = image.copy(
                VImage::option()->set("interpretation", grey ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB));
        }
        return Picture(image.copy_memory());
    });
}

std::optional<Picture> Picture::cropped(const Crop& crop) const
{
    // A rectangle that reaches outside the picture is refused, not clipped: in a picture 100
    // pixels wide, x 60 with width 40 passes and width 41 does not. A refusal writes no diagnostic
    // line.
    if (crop.width < 1 || crop.height < 1 || crop.x < 0 || crop.y < 0 || crop.x + crop.width > pixelWidth()
        || crop.y + crop.height > pixelHeight())
        return std::nullopt;
    return attempt("Cropping", [&] {
        return Picture(m_image.extract_area(int(crop.x), int(crop.y), int(crop.width), int(crop.height)).copy_memory());
    });
}

std::optional<Picture> Picture::replacingColor(const ImageColorReplacement& replacement) const
{
    return attempt("Replacing a colour", [&] {
        VImage image = colourImage(m_image);
        // Colours and tolerance are given on the 0 to 255 scale; in a 16-bit picture 100 becomes
        // 25700.
        const double scale = isSixteenBit(image) ? 257.0 : 1.0;
        const RGBA source = getRGBA(replacement.sourceColor);
        const RGBA target = getRGBA(replacement.targetColor);
        bool alpha = image.bands() == 4;
        // A translucent target needs an alpha band. The one added is fully opaque, so pixels that
        // do not match look as before.
        if (target.a < 255 && !alpha) {
            image = image.bandjoin_const({maximumSample(image)});
            alpha = true;
        }
        const double tolerance = replacement.tolerance * scale;
        // All three channels must lie strictly within the tolerance, and alpha is not compared.
        // With red 100 and tolerance 10, an 8-bit red of 91 to 109 matches; a tolerance of 0
        // matches nothing.
        const VImage matches = ((image[0] - source.r * scale).abs() < tolerance)
                               & ((image[1] - source.g * scale).abs() < tolerance)
                               & ((image[2] - source.b * scale).abs() < tolerance);
        std::vector<double> colour{target.r * scale, target.g * scale, target.b * scale};
        if (alpha)
            colour.push_back(target.a * scale);
        VImage replaced = matches.ifthenelse(colour, image);
        replaced = replaced.cast(image.format()).copy(VImage::option()->set("interpretation", colourSpace(image)));
        return Picture(replaced.copy_memory());
    });
}

std::optional<Picture> Picture::resized(double width, double height) const
{
    // The finite test comes first because NaN would pass the comparisons, and the upper bound
    // keeps the conversion to int in range. Fractions are cut off: 100.9 gives 100 pixels.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1 || width > VIPS_MAX_COORD
        || height > VIPS_MAX_COORD)
        return std::nullopt;
    const int targetWidth = int(width);
    const int targetHeight = int(height);
    return attempt("Resizing", [&] {
        // Noted before premultiplying, which yields floating-point samples; the result is brought
        // back to this format and tag.
        const VipsBandFormat format = m_image.format();
        const VipsInterpretation space = m_image.interpretation();
        const bool alpha = hasAlpha();
        // Colours next to transparent pixels keep their weight.
        VImage image = alpha ? m_image.premultiply() : m_image;
        // Width and height get separate factors, so the aspect ratio may change: 400 x 300 to 200
        // x 300 scales by 0.5 and 1.0.
        image = image.resize(double(targetWidth) / pixelWidth(),
                             VImage::option()
                                 ->set("vscale", double(targetHeight) / pixelHeight())
                                 ->set("kernel", VIPS_KERNEL_LANCZOS3));
        if (alpha)
            image = image.unpremultiply();
        image = image.cast(format).copy(VImage::option()->set("interpretation", space));
        // libvips rounds the output size; the picture has exactly the size
        // asked for.
        if (image.width() > targetWidth || image.height() > targetHeight)
            image = image.extract_area(0, 0, std::min(image.width(), targetWidth),
                                       std::min(image.height(), targetHeight));
        // A missing last row or column repeats the edge pixels, so no dark line appears.
        if (image.width() < targetWidth || image.height() < targetHeight)
            image = image.embed(0, 0, targetWidth, targetHeight, VImage::option()->set("extend", VIPS_EXTEND_COPY));
        return Picture(image.copy_memory());
    });
}

Picture Picture::rotated(int degrees) const
{
    // libvips turns clockwise.
    const int normalized = ((degrees % 360) + 360) % 360;
    if (normalized == 0)
        return *this;
    // Positive degrees turn counter-clockwise, so 90 becomes libvips' 270, and -90 is normalised
    // to 270 and becomes its 90. The argument has to be a multiple of 90, since the last branch
    // takes every other remainder.
    const VipsAngle angle = normalized == 90 ? VIPS_ANGLE_D270 : normalized == 180 ? VIPS_ANGLE_D180 : VIPS_ANGLE_D90;
    return Picture(m_image.rot(angle).copy_memory());
}

Picture Picture::flipped(Qt::Orientation orientation) const
{
    return Picture(
        m_image.flip(orientation == Qt::Horizontal ? VIPS_DIRECTION_HORIZONTAL : VIPS_DIRECTION_VERTICAL).copy_memory());
}

std::optional<Picture> Picture::letterBoxed(int width, int height, const ResolutionScaling::Color& color) const
{
    if (width < 1 || height < 1 || width > VIPS_MAX_COORD || height > VIPS_MAX_COORD)
        return std::nullopt;
    // The picture is scaled to fit first, then centred on a canvas of exactly the size asked for.
    const Resolution fitted = Resolution(pixelWidth(), pixelHeight()).fitting(Resolution(width, height), true);
    std::optional<Picture> picture = resized(double(fitted.width()), double(fitted.height()));
    if (!picture)
        return std::nullopt;
    return attempt("Letter-boxing", [&] {
        VImage image = colourImage(picture->image());
        const double maximum = maximumSample(image);
        // The colour's components are fractions of the sample range: 1.0 is 255 in an 8-bit
        // picture and 65535 in a 16-bit one.
        std::vector<double> background{color.r() * maximum, color.g() * maximum, color.b() * maximum};
        const bool alpha = image.bands() == 4;
        if (alpha)
            background.push_back(maximum);
        // An odd remainder goes to the right or bottom: a picture 563 high in a box 1000 high gets
        // 218 rows above and 219 below.
        image = image.embed((width - image.width()) / 2, (height - image.height()) / 2, width, height,
                            VImage::option()->set("extend", VIPS_EXTEND_BACKGROUND)->set("background", background));
        if (alpha) {
            const VipsBandFormat format = image.format();
            const VipsInterpretation space = image.interpretation();
            // The bars were opaque through the extra alpha value. flatten takes colour bands only,
            // so that value goes; translucent pixels are then blended onto the bar colour and the
            // result has no alpha band.
            background.pop_back();
            image = image.flatten(VImage::option()->set("background", background)->set("max_alpha", maximum))
                        .cast(format)
                        .copy(VImage::option()->set("interpretation", space));
        }
        return Picture(image.copy_memory());
    });
}
