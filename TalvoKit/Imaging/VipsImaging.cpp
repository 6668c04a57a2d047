/*
 * Converts pictures into the floating-point space the filters compute in and back into their own
 * sample format. Both directions derive the sample kind from the source picture, so the divisor on
 * the way in equals the multiplier on the way out: a 16-bit 65535 becomes 1.0 and returns as
 * 65535. Each starts libvips first and turns its exceptions into a log line and an empty result.
 */
#include "TalvoKit/Imaging/VipsImaging.h"

#include "HVCore/Logging/HVLog.h"

#include <mutex>

using vips::VImage;

namespace VipsImaging {

namespace {

enum class SampleKind { eightBit, sixteenBit, floatingPoint };

SampleKind sampleKind(const VImage& picture)
{
    switch (picture.format()) {
    case VIPS_FORMAT_USHORT:
    case VIPS_FORMAT_SHORT:
    case VIPS_FORMAT_UINT:
    case VIPS_FORMAT_INT:
        return SampleKind::sixteenBit;
    case VIPS_FORMAT_FLOAT:
    case VIPS_FORMAT_DOUBLE:
        return SampleKind::floatingPoint;
    default:
        return SampleKind::eightBit;
    }
}

// The largest sample of the space a picture is read in (and rendered to).
double maximumSample(SampleKind kind)
{
    return kind == SampleKind::sixteenBit ? 65535.0 : 255.0;
}

VipsInterpretation space(SampleKind kind)
{
    return kind == SampleKind::sixteenBit ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB;
}

} // namespace

bool start()
{
    // Concurrent first callers wait in call_once until the outcome is stored, so the read below
    // needs no lock. A failed start is remembered, not retried.
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        started = VIPS_INIT("talvo") == 0;
        if (!started)
            HVLog([] { return QStringLiteral("Cannot start libvips: ") + QString::fromUtf8(vips_error_buffer()); });
    });
    return started;
}

std::optional<VImage> workingImage(const VImage& picture)
{
    if (!start() || !picture.get_image())
        return std::nullopt;
    try {
        const SampleKind kind = sampleKind(picture);
        // Decoded once, here: a picture whose pixels fail to decode has no
        // working image (libvips would not always report the failure later).
        VImage image = picture.copy_memory();
        // The band test also sends a one-band picture already tagged with the right space through
        // the conversion, which expands grey to RGB.
        if (image.interpretation() != space(kind) || image.bands() < 3)
            image = image.colourspace(space(kind));
        if (image.bands() < 3)
            return std::nullopt;
        if (image.bands() > 4)
            image = image.extract_band(0, VImage::option()->set("n", 4));
        // An 8-bit 51 becomes 51 / 255 = 0.2.
        return image.linear(1.0 / maximumSample(kind), 0.0).cast(VIPS_FORMAT_FLOAT);
    } catch (const std::exception& error) {
        HVLog([&] { return QStringLiteral("Cannot read the colours of a picture: ") + errorText(error); });
        return std::nullopt;
    }
}

std::optional<VImage> rendered(const VImage& working, const VImage& picture)
{
    if (!start() || !working.get_image() || !picture.get_image())
        return std::nullopt;
    try {
        const SampleKind kind = sampleKind(picture);
        // Comparisons with a sample that is not a number are false, so it passes the clamp
        // unchanged and needs the step below.
        VImage image = clamped(working, 0.0, 1.0);
        // A sample that is not a number compares unequal to itself.
        image = (image == image).ifthenelse(image, 0.0);
        image = image.linear(maximumSample(kind), 0.0);
        // The cast to integers truncates, hence rint first: 0.999 * 255 = 254.745 is stored as
        // 255, not 254.
        if (kind == SampleKind::floatingPoint)
            image = image.cast(VIPS_FORMAT_FLOAT);
        else
            image = image.rint().cast(kind == SampleKind::sixteenBit ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
        // Sets header fields only; the samples are already scaled for this space.
        image = image.copy(VImage::option()
                               ->set("interpretation", space(kind))
                               ->set("xres", picture.xres())
                               ->set("yres", picture.yres()));
        // Evaluates the lazy pipeline inside the try, so errors while computing pixels are caught
        // here.
        return image.copy_memory();
    } catch (const std::exception& error) {
        HVLog([&] { return QStringLiteral("Cannot render a picture: ") + errorText(error); });
        return std::nullopt;
    }
}

VImage clamped(const VImage& image, double low, double high)
{
    const VImage raised = (image < low).ifthenelse(low, image);
    return (raised > high).ifthenelse(high, raised);
}

QString errorText(const std::exception& error)
{
    // The exception holds its own copy of the message, so clearing the buffer first loses nothing
    // and keeps this text out of the next error.
    vips_error_clear();
    return QString::fromUtf8(error.what()).trimmed();
}

} // namespace VipsImaging
