// The picture files of VipsPictureFiles, written here, in the imaging
// library the kit loads on first use.

#include "TalvoKit/Platform/VipsPictureFiles.h"

#include "TalvoKit/Imaging/VipsImaging.h"

#include <QFile>

#include <type_traits>

using VipsPictureFiles::Outcome;

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

extern "C" __attribute__((visibility("default"))) Outcome
talvokit_write_solid_color(int width, int height, int red, int green, int blue, int alpha, const QString& path,
                           QString* error)
{
    if (width <= 0 || height <= 0 || !VipsImaging::start()) {
        setError(error, QStringLiteral("No picture of that size can be made."));
        return Outcome::writeFailed;
    }
    try {
        const vips::VImage plane = vips::VImage::black(width, height, vips::VImage::option()->set("bands", 4))
                                       .linear({1.0, 1.0, 1.0, 1.0}, {double(red), double(green), double(blue), double(alpha)})
                                       .cast(VIPS_FORMAT_UCHAR)
                                       .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        plane.pngsave(QFile::encodeName(path).constData());
    } catch (const std::exception& failure) {
        setError(error, VipsImaging::errorText(failure));
        return Outcome::writeFailed;
    }
    return Outcome::written;
}

extern "C" __attribute__((visibility("default"))) Outcome talvokit_convert_to_png(const QString& source,
                                                                                 const QString& path, QString* error)
{
    if (!VipsImaging::start()) {
        setError(error, QStringLiteral("libvips cannot start."));
        return Outcome::unreadable;
    }
    // The loaded picture stays alive until the copy is written: some loaders
    // (HEIF) hand their metadata blobs out of memory they free with the
    // picture, and the copy shares those blobs.
    vips::VImage loaded;
    vips::VImage picture;
    try {
        loaded = vips::VImage::new_from_file(QFile::encodeName(source).constData(),
                                             vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        // Decode now, so that a damaged file is unreadable, not unwritable.
        picture = loaded.copy_memory();
    } catch (const std::exception& failure) {
        setError(error, VipsImaging::errorText(failure));
        return Outcome::unreadable;
    }
    try {
        // An intermediate picture for the encoder: no metadata is written.
        picture.pngsave(QFile::encodeName(path).constData(), vips::VImage::option()->set("strip", true));
    } catch (const std::exception& failure) {
        setError(error, VipsImaging::errorText(failure));
        return Outcome::writeFailed;
    }
    return Outcome::written;
}

// The kit calls these through the pointer types of its header.
static_assert(std::is_same_v<decltype(&talvokit_write_solid_color), VipsPictureFiles::Entries::WriteSolidColor>);
static_assert(std::is_same_v<decltype(&talvokit_convert_to_png), VipsPictureFiles::Entries::ConvertToPNG>);
