/*
 * Carries a picture's EXIF, XMP and ICC blocks from a source file over to a re-encoded image.
 * readWithLibvips copies the three blobs out of libvips' fields, withoutOrientation takes the
 * orientation out of the EXIF and XMP ones, and appliedTo puts the blocks onto a copy of another
 * picture. The EXIF edits parse the block with libexif, change its entries and serialise it again;
 * an edit that changes nothing hands back the original bytes.
 */
#include "TalvoTools/ImageConversion/ImageMetadata.h"

#include <QFile>
#include <QRegularExpression>

#include <libexif/exif-data.h>

#include <memory>

using vips::VImage;

namespace {

const char* const exifField = "exif-data";
const char* const xmpField = "xmp-data";
const char* const iccField = "icc-profile-data";

QByteArray blob(VImage& image, const char* field)
{
    // Asking for an absent field would leave a message in libvips' error buffer, so its type is
    // checked first.
    if (vips_image_get_typeof(image.get_image(), field) == 0)
        return {};
    const void* data = nullptr;
    size_t size = 0;
    if (vips_image_get_blob(image.get_image(), field, &data, &size) != 0 || !data)
        return {};
    // libvips keeps owning the blob; this copy lets the bytes outlive the image.
    return QByteArray(static_cast<const char*>(data), qsizetype(size));
}

void setBlob(VImage& image, const char* field, const QByteArray& data)
{
    vips_image_set_blob_copy(image.get_image(), field, data.constData(), size_t(data.size()));
}

bool isMetadataField(const QByteArray& field)
{
    // The prefix takes in the block itself and the single-tag "exif-ifd..." fields, which libvips'
    // savers merge into the block they write. The ICC profile is not listed, so it stays on the
    // image.
    return field.startsWith("exif-") || field == "xmp-data" || field == "iptc-data" || field == "ipct-data"
           || field == "orientation";
}

} // namespace

namespace {

using LoadedExif = std::unique_ptr<ExifData, void (*)(ExifData*)>;

// The block as libexif reads it, as it stands: no tag added, none "fixed".
LoadedExif loadedExif(const QByteArray& exif)
{
    LoadedExif data(exif_data_new(), exif_data_unref);
    if (!data)
        return data;
    // Both options are on in a new ExifData and act during loading, so they are cleared before the
    // bytes go in. Bytes libexif cannot parse leave the directories without entries, and the
    // callers then find nothing to change.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_load_data(data.get(), reinterpret_cast<const unsigned char*>(exif.constData()), unsigned(exif.size()));
    return data;
}

// The block libexif writes of the data; the original when it writes none.
QByteArray savedExif(ExifData* data, const QByteArray& original)
{
    unsigned char* saved = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &saved, &size);
    if (!saved)
        return original;
    QByteArray result(reinterpret_cast<const char*>(saved), qsizetype(size));
    // libexif allocated this buffer with malloc; the result above holds its own copy.
    free(saved);
    return result;
}

} // namespace

const QByteArray& ImageMetadata::exifHeader()
{
    // The length is given because the NULs would otherwise end the string after four bytes.
    static const QByteArray header("Exif\0\0", 6);
    return header;
}

QByteArray ImageMetadata::exifWithoutOrientation(const QByteArray& exif)
{
    const LoadedExif data = loadedExif(exif);
    if (!data)
        return exif;
    bool removed = false;
    for (int ifd = 0; ifd < EXIF_IFD_COUNT; ++ifd) {
        // A directory can hold the tag more than once, and the lookup returns one entry at a time,
        // so it repeats until none is left.
        while (ExifEntry* entry = exif_content_get_entry(data->ifd[ifd], EXIF_TAG_ORIENTATION)) {
            exif_content_remove_entry(data->ifd[ifd], entry);
            removed = true;
        }
    }
    if (!removed)
        return exif;
    return savedExif(data.get(), exif);
}

QByteArray ImageMetadata::exifWithPixelDimensions(const QByteArray& exif, int width, int height)
{
    if (exif.isEmpty())
        return exif;
    const LoadedExif data = loadedExif(exif);
    if (!data)
        return exif;
    // Entry data stays in the block's own byte order: 4000 (0x0FA0) is stored as 0F A0 in a
    // Motorola block and as A0 0F in an Intel one.
    const ExifByteOrder order = exif_data_get_byte_order(data.get());
    bool changed = false;
    const auto set = [&](ExifTag tag, int value) {
        ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], tag);
        if (!entry || !entry->data || entry->components != 1)
            return;
        // A SHORT holds up to 65535, so 4000 is written in place, while 70000 would wrap to 4464
        // and falls through to the last branch.
        if (entry->format == EXIF_FORMAT_SHORT && entry->size >= 2 && value <= 0xFFFF) {
            if (exif_get_short(entry->data, order) != ExifShort(value)) {
                exif_set_short(entry->data, order, ExifShort(value));
                changed = true;
            }
        } else if (entry->format == EXIF_FORMAT_LONG && entry->size >= 4) {
            if (exif_get_long(entry->data, order) != ExifLong(value)) {
                exif_set_long(entry->data, order, ExifLong(value));
                changed = true;
            }
        } else if (entry->format == EXIF_FORMAT_SHORT && entry->size >= 2) {
            // Too wide for the stored SHORT: the tag would lie, so it goes.
            exif_content_remove_entry(data->ifd[EXIF_IFD_EXIF], entry);
            changed = true;
        }
    };
    set(EXIF_TAG_PIXEL_X_DIMENSION, width);
    set(EXIF_TAG_PIXEL_Y_DIMENSION, height);
    if (!changed)
        return exif;
    return savedExif(data.get(), exif);
}

namespace {

QByteArray xmpWithoutOrientation(const QByteArray& xmp)
{
    if (!xmp.contains("tiff:Orientation"))
        return xmp;
    // XMP may write a property as an attribute or as an element. The match includes the white
    // space before the attribute, so the attributes around it stay separated by their own.
    static const QRegularExpression attribute(QStringLiteral("\\s+tiff:Orientation\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    static const QRegularExpression element(
        QStringLiteral("<tiff:Orientation(\\s[^>]*)?>[^<]*</tiff:Orientation>|<tiff:Orientation(\\s[^>]*)?/>"));
    QString text = QString::fromUtf8(xmp);
    text.remove(attribute);
    text.remove(element);
    return text.toUtf8();
}

} // namespace

std::optional<ImageMetadata> ImageMetadata::readWithLibvips(const QString& path, QByteArray* loader)
{
    // Cleared before anything can fail, so a failed read never leaves an earlier loader name. A
    // file that opens but holds no metadata still reports its loader.
    if (loader)
        loader->clear();
    try {
        VImage image = VImage::new_from_file(QFile::encodeName(path).constData(),
                                             VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        if (loader && vips_image_get_typeof(image.get_image(), "vips-loader") != 0) {
            const char* name = nullptr;
            if (vips_image_get_string(image.get_image(), "vips-loader", &name) == 0 && name)
                *loader = name;
        }
        ImageMetadata metadata{blob(image, exifField), blob(image, xmpField), blob(image, iccField)};
        if (metadata.isEmpty())
            return std::nullopt;
        return metadata;
    } catch (const vips::VError&) {
        // The error buffer is shared by the process; left filled, its text would turn up in a
        // later, unrelated message.
        vips_error_clear();
        return std::nullopt;
    }
}

ImageMetadata ImageMetadata::withoutOrientation() const
{
    return {exifWithoutOrientation(exif), xmpWithoutOrientation(xmp), icc};
}

VImage ImageMetadata::appliedTo(const VImage& picture) const
{
    // The fields are changed on a copy, so the caller's picture keeps its own.
    VImage image = picture.copy();
    char** fields = vips_image_get_fields(image.get_image());
    for (char** field = fields; field && *field; ++field) {
        if (isMetadataField(QByteArray(*field)))
            vips_image_remove(image.get_image(), *field);
    }
    g_strfreev(fields);
    // The pixel dimensions are the written picture's (turned upright,
    // resized or cropped), not the source's.
    if (!exif.isEmpty())
        setBlob(image, exifField, exifWithPixelDimensions(exif, image.width(), image.height()));
    if (!xmp.isEmpty())
        setBlob(image, xmpField, xmp);
    // The picture's own profile describes its pixels (a CMYK source's
    // profile does not, once the picture is in sRGB).
    if (!icc.isEmpty() && vips_image_get_typeof(image.get_image(), iccField) == 0)
        setBlob(image, iccField, icc);
    return image;
}
