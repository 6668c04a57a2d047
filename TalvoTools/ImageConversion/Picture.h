#pragma once

#include "TalvoTools/ImageConversion/ImageMetadata.h"

#include "TalvoKit/Formats/Image/BitmapImageFileType.h"
#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/ImageColorReplacement.h"
#include "TalvoKit/Values/ResolutionScaling.h"

#include <vips/vips8>

#include <QByteArray>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <optional>

// One still picture of the image converter: a decoded libvips image (the
// same images the kit's filter renderer takes and gives) with its
// resolution. Pixel size is the image's size; the point size is the pixel
// size at the stored resolution (72 dpi when none is stored). A value: every
// operation gives a new picture and leaves this one as it is. Operations
// that cannot make their picture give none after a diagnostic line.
class Picture final
{
public:
    explicit Picture(vips::VImage image);

    // The first page or frame of the file, decoded into memory, turned
    // upright by its orientation tag: any picture libvips recognises by its
    // content, else, for the extensions of camera RAW files (dng, nef, arw,
    // cr2, cr3, orf, in any case), LibRaw's development of it. None when
    // neither reads it, with libvips' reason in failureReason. A file whose
    // pixel data ends early or is broken, or that is smaller than the pixels
    // its header claims (PictureDataCheck, never decoded), gives none too,
    // with the damage in damage ("its picture data ends early or is
    // broken"), in words that follow "is damaged: "; a JPEG whose data is
    // whole but that lacks its end marker is read. A picture whose samples
    // would pass PictureLimits::sampleBytesBudget is read scaled down to fit
    // it, after a warning line that names both sizes.
    static std::optional<Picture> read(const QString& path, QString* failureReason = nullptr,
                                       QString* damage = nullptr);
    // The first page or frame of a file libvips recognises, read line by
    // line while it is encoded and never whole in memory: only a picture
    // that needs no turning and fits PictureLimits::sampleBytesBudget, none
    // for every other (read() is then the road). A damaged file fails its
    // one encoding, not this call; the picture can be encoded only once.
    static std::optional<Picture> readStreamed(const QString& path);
    // A picture of encoded bytes (any format libvips reads).
    static std::optional<Picture> fromData(const QByteArray& data);

    const vips::VImage& image() const { return m_image; }
    int pixelWidth() const { return m_image.width(); }
    int pixelHeight() const { return m_image.height(); }
    QSize pixelSize() const { return {pixelWidth(), pixelHeight()}; }
    // The horizontal resolution in dots per inch; 72 when none is stored.
    double dotsPerInch() const;
    // Pixels ÷ dots per inch × 72.
    QSizeF pointSize() const;
    // 8, 16 or 32 (floating-point samples).
    int bitsPerSample() const;
    bool hasAlpha() const;
    // Whether an ICC profile says what its colours are.
    bool hasProfile() const;
    // "Picture(401 × 301 pixels, 4 bands, 8 bits per sample, srgb, 72 dpi)".
    QString description() const;

    // Adjustments (Picture+Drawing).
    // The picture with 8 or 16 bits per sample; none for another depth.
    std::optional<Picture> withBitsPerSample(int bitsPerSample) const;
    // The region; none when it is empty or reaches outside the picture.
    std::optional<Picture> cropped(const Crop& crop) const;
    // Every pixel whose red, green and blue each lie strictly within the
    // tolerance of the source colour takes the target colour (alpha
    // included), compared in the picture's own sample range: the colours and
    // the tolerance scaled to 0–65535 in a 16-bit picture. A grey picture is
    // read as equal red, green and blue and becomes a colour one; a target
    // that is not opaque gives the picture an alpha band. None when libvips
    // fails.
    std::optional<Picture> replacingColor(const ImageColorReplacement& replacement) const;
    // Redrawn at the size, each side cut to whole pixels; none below one
    // pixel, for a size that is not finite, or when libvips fails.
    std::optional<Picture> resized(double width, double height) const;
    // Turned counter-clockwise by 90, 180 or 270 degrees.
    Picture rotated(int degrees) const;
    // Mirrored left to right (horizontal) or top to bottom.
    Picture flipped(Qt::Orientation orientation) const;
    // The picture fitted into the size (aspect kept, enlarged when smaller)
    // and centred on an opaque canvas of that size in the colour.
    std::optional<Picture> letterBoxed(int width, int height, const ResolutionScaling::Color& color) const;

    // Encoding (Picture+Encoding), always without the source's EXIF, XMP
    // and IPTC data (the ICC profile stays). The properties are the
    // application's writer properties: "NSImageCompressionFactor" (0 to 1)
    // as quality, "NSImageInterlaced" as interlacing.
    // BMP, GIF, JPEG, JPEG 2000, PNG and TIFF; none for the other types and
    // when the saver fails.
    // With metadata, the bytes carry it instead (JPEG and PNG hold EXIF,
    // XMP and ICC, without an EXIF Orientation; TIFF XMP and ICC, its EXIF
    // goes in through ImageMetadata::writtenIntoTIFF).
    std::optional<QByteArray> representation(BitmapImageFileType fileType, const QVariantMap& properties,
                                             const ImageMetadata* metadata = nullptr) const;
    // HEIC (HEVC) at the quality (0 to 1), carrying the metadata when there
    // is some (its EXIF pixel dimensions set to the picture's); none when
    // the saver fails.
    std::optional<QByteArray> heicData(double quality, const ImageMetadata* metadata = nullptr) const;

    // AVIF (AV1 through libheif) with the alpha band and the ICC profile,
    // at the quality (0 to 1) or libvips' own; none when the saver fails.
    std::optional<QByteArray> avifData(std::optional<double> quality) const;

    // A CMYK image in sRGB through its own profile (a generic CMYK one when
    // it has none), 8 or 16 bits per sample, carrying the sRGB profile.
    // Throws libvips' error.
    static vips::VImage srgbFromCMYK(const vips::VImage& image, bool sixteenBits);

private:
    vips::VImage m_image;
};
