/*
 * Encodes a picture into the bytes of an image file. Each encoder first passes the picture through
 * saveable, which strips old metadata and reduces colours and depth to what the type holds;
 * representation and heicData then add the given metadata. BMP is written by Qt and the others by
 * libvips, whose buffers are copied and freed by bytes. An exception becomes a diagnostic line and
 * an empty result.
 */
#include "TalvoTools/ImageConversion/Picture.h"

#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/ImageConversion/EncodedExif.h"

#include "TalvoKit/Imaging/VipsImaging.h"
#include "TalvoKit/Values/ValueConversions.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cmath>

using vips::VImage;

namespace {

// What an output type can hold besides 8-bit red, green and blue.
struct Capabilities final
{
    bool sixteenBits = false;
    bool cmyk = false;
    bool profile = true; // libvips' saver embeds an ICC profile
};

// Entries that leave out the third value keep the profile flag at true; JPEG 2000 alone turns it
// off. Types without a case of their own, AVIF and HEIC among them, get 8-bit samples and no CMYK.
Capabilities capabilities(BitmapImageFileType type)
{
    switch (type) {
    case BitmapImageFileType::png:
        return {true, false};
    case BitmapImageFileType::jpeg2000:
        return {true, false, false};
    case BitmapImageFileType::tiff:
        return {true, true};
    case BitmapImageFileType::jpeg:
        return {false, true};
    default:
        return {false, false};
    }
}

// The colours through the image's own profile into sRGB, the alpha band
// kept, at its depth (8 or 16 bits); the image as it is without a profile.
VImage srgbFromProfile(const VImage& image)
{
    // CMYK is left alone because saveable converts it in a step of its own, before this one.
    if (!Picture(image).hasProfile() || image.interpretation() == VIPS_INTERPRETATION_CMYK)
        return image;
    const bool sixteen = image.format() == VIPS_FORMAT_USHORT;
    // The source colours are read through the embedded profile. The depth is named so that 16-bit
    // samples are not reduced on the way.
    VImage converted = image.icc_transform("srgb", VImage::option()->set("embedded", true)->set("depth", sixteen ? 16 : 8));
    converted = converted.copy(
        VImage::option()->set("interpretation", sixteen ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB));
    return converted;
}

bool isMetadataField(const char* name)
{
    // Has to match the same fields as its namesake in ImageMetadata.cpp: a field missed here would
    // reach the saver when no metadata is applied.
    const QByteArray field(name);
    return field.startsWith("exif-") || field == "xmp-data" || field == "iptc-data" || field == "ipct-data"
           || field == "orientation";
}

// The picture as the type's saver takes it: without EXIF, XMP and IPTC data
// (its ICC profile kept), CMYK through its profile to sRGB where the type
// holds no CMYK, 16 bits per sample down to 8 where the type holds 8 only.
VImage saveable(const VImage& picture, BitmapImageFileType type)
{
    const Capabilities can = capabilities(type);
    // Removing a field changes the image it is called on, so this works on a copy and the Picture
    // keeps its fields.
    VImage image = picture.copy();
    char** fields = vips_image_get_fields(image.get_image());
    // The names are copies made by libvips, so removing fields does not disturb the walk; the
    // array and its strings are freed after it.
    for (char** field = fields; field && *field; ++field) {
        if (isMetadataField(*field))
            vips_image_remove(image.get_image(), *field);
    }
    g_strfreev(fields);
    // Colour conversion comes before the reduction to 8 bits, so it works from the finer samples
    // when the type holds 16 bits. For an 8-bit type the CMYK conversion is asked for 8 bits at
    // once.
    if (image.interpretation() == VIPS_INTERPRETATION_CMYK && !can.cmyk)
        image = Picture::srgbFromCMYK(image, image.format() == VIPS_FORMAT_USHORT && can.sixteenBits);
    // A type that holds no profile gets colours that need none.
    if (!can.profile)
        image = srgbFromProfile(image);
    const bool sixteen = image.format() == VIPS_FORMAT_USHORT || image.format() == VIPS_FORMAT_SHORT;
    const bool floating = image.format() == VIPS_FORMAT_FLOAT || image.format() == VIPS_FORMAT_DOUBLE;
    // Floating-point pictures go down to 8 bits for every type, even PNG and TIFF.
    if ((sixteen && !can.sixteenBits) || floating) {
        const bool grey = image.interpretation() == VIPS_INTERPRETATION_B_W
                          || image.interpretation() == VIPS_INTERPRETATION_GREY16 || image.bands() < 3;
        const bool cmyk = image.interpretation() == VIPS_INTERPRETATION_CMYK;
        // The cast cuts off fractions, so adding 0.5 rounds to the nearest step: 40000 / 257 + 0.5
        // = 156.14 gives 156.
        image = sixteen ? image.linear(1.0 / 257.0, 0.5).cast(VIPS_FORMAT_UCHAR) : image.cast(VIPS_FORMAT_UCHAR);
        // A CMYK picture that got this far is meant for a type that holds it, and an RGB tag would
        // make the saver misread its four bands.
        if (!cmyk)
            image = image.copy(
                VImage::option()->set("interpretation", grey ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB));
    }
    return image;
}

std::optional<double> compressionFactor(const QVariantMap& properties)
{
    return TalvoKit::Internal::number(properties.value(QStringLiteral("NSImageCompressionFactor")));
}

bool interlaced(const QVariantMap& properties)
{
    // Only a real boolean counts; the number 1 or the text "true" leaves the output not
    // interlaced.
    const QVariant value = properties.value(QStringLiteral("NSImageInterlaced"));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// libvips' quality (1 to 100) of a factor from 0 to 1.
int quality(double factor)
{
    // Infinity and NaN have no meaningful rounding, so they get a fixed middle quality. Other
    // factors are rounded and clamped: 0.85 gives 85, 0 gives 1 and 1.7 gives 100.
    if (!std::isfinite(factor))
        return 75;
    return std::clamp(int(std::lround(factor * 100.0)), 1, 100);
}

// Takes ownership of a buffer allocated by libvips: it is copied, then freed with GLib's g_free,
// so the caller must not use or free it again.
QByteArray bytes(void* buffer, size_t size)
{
    QByteArray data(static_cast<const char*>(buffer), qsizetype(size));
    g_free(buffer);
    return data;
}

// BMP through Qt's writer, from 8-bit sRGB (with its alpha band).
std::optional<QByteArray> bmpData(VImage image)
{
    // Grey pictures go through here too, so that three or four bands reach the QImage formats
    // below.
    if (image.interpretation() != VIPS_INTERPRETATION_sRGB || image.bands() < 3)
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.bands() > 4)
        image = image.extract_band(0, VImage::option()->set("n", 4));
    image = image.cast(VIPS_FORMAT_UCHAR);
    size_t size = 0;
    void* memory = image.write_to_memory(&size);
    const QByteArray pixels = bytes(memory, size);
    // QImage only refers to the pixels, which must therefore outlive it. The line length is passed
    // because libvips packs its rows, while QImage would assume rows padded to four bytes: 101 RGB
    // pixels take 303 bytes, not 304.
    const QImage picture(reinterpret_cast<const uchar*>(pixels.constData()), image.width(), image.height(),
                         qsizetype(image.width()) * image.bands(),
                         image.bands() == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "BMP"))
        return std::nullopt;
    return data;
}

} // namespace

std::optional<QByteArray> Picture::representation(BitmapImageFileType fileType, const QVariantMap& properties,
                                                  const ImageMetadata* metadata) const
{
    try {
        // The metadata goes on after saveable, which would strip it again. This order also lets
        // the EXIF pixel dimensions and the profile choice follow the image that is really
        // written.
        const VImage image = metadata ? metadata->appliedTo(saveable(m_image, fileType)) : saveable(m_image, fileType);
        const std::optional<double> factor = compressionFactor(properties);
        void* buffer = nullptr;
        size_t size = 0;
        switch (fileType) {
        case BitmapImageFileType::bmp:
            return bmpData(image);
        case BitmapImageFileType::gif:
            image.write_to_buffer(".gif", &buffer, &size);
            break;
        case BitmapImageFileType::jpeg: {
            // The write call takes over the options and deletes them, so they are built anew for
            // each call. Without a factor, Q stays unset and the saver's default applies.
            auto* options = VImage::option()->set("interlace", interlaced(properties));
            if (factor)
                options->set("Q", quality(*factor));
            image.write_to_buffer(".jpg", &buffer, &size, options);
            break;
        }
        case BitmapImageFileType::jpeg2000: {
            auto* options = VImage::option();
            if (factor)
                options->set("Q", quality(*factor));
            image.write_to_buffer(".jp2", &buffer, &size, options);
            break;
        }
        case BitmapImageFileType::png:
            // The bit depth follows the prepared samples, so a 16-bit picture is not cut to 8 bits
            // by the saver.
            image.write_to_buffer(".png", &buffer, &size,
                                  VImage::option()
                                      ->set("interlace", interlaced(properties))
                                      ->set("bitdepth", image.format() == VIPS_FORMAT_USHORT ? 16 : 8));
            break;
        case BitmapImageFileType::tiff:
            image.write_to_buffer(".tif", &buffer, &size);
            break;
        default:
            return std::nullopt;
        }
        // bytes must not be given a null buffer, so an encoder that produced none ends here.
        if (!buffer)
            return std::nullopt;
        const QByteArray encoded = EncodedExif::withOneExifBlock(bytes(buffer, size), fileType);
        // libvips writes an Orientation as a required tag; the pixels are
        // upright, so the copied metadata carries none.
        if (metadata)
            return EncodedExif::withoutOrientation(encoded, fileType);
        return encoded;
    } catch (const std::exception& error) {
        HelperOutput::writeLine(QStringLiteral("libvips cannot encode the picture: ") + VipsImaging::errorText(error));
        return std::nullopt;
    }
}

std::optional<QByteArray> Picture::avifData(std::optional<double> qualityFactor) const
{
    try {
        // No metadata is added afterwards, so the file carries no EXIF or XMP taken from the
        // source.
        const VImage image = saveable(m_image, BitmapImageFileType::avif);
        // The codec is named explicitly because libvips writes AVIF and HEIC through the same HEIF
        // saver.
        auto* options = VImage::option()->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_AV1);
        if (qualityFactor)
            options->set("Q", quality(*qualityFactor));
        void* buffer = nullptr;
        size_t size = 0;
        image.write_to_buffer(".avif", &buffer, &size, options);
        if (!buffer)
            return std::nullopt;
        return bytes(buffer, size);
    } catch (const std::exception& error) {
        HelperOutput::writeLine(QStringLiteral("libvips cannot encode AVIF: ") + VipsImaging::errorText(error));
        return std::nullopt;
    }
}

std::optional<QByteArray> Picture::heicData(double qualityFactor, const ImageMetadata* metadata) const
{
    try {
        // Unlike representation, this does not edit the encoded bytes afterwards, so the
        // orientation has to be dealt with in the metadata before it is passed in.
        const VImage plain = saveable(m_image, BitmapImageFileType::heic);
        const VImage image = metadata ? metadata->appliedTo(plain) : plain;
        void* buffer = nullptr;
        size_t size = 0;
        image.write_to_buffer(".heic", &buffer, &size,
                              VImage::option()
                                  ->set("Q", quality(qualityFactor))
                                  ->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC));
        if (!buffer)
            return std::nullopt;
        return bytes(buffer, size);
    } catch (const std::exception& error) {
        HelperOutput::writeLine(QStringLiteral("libvips cannot encode HEIC: ") + VipsImaging::errorText(error));
        return std::nullopt;
    }
}
