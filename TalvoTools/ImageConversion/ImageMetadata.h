#pragma once

#include <vips/vips8>

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

// The metadata of a picture file that a re-encoded output carries: its
// EXIF block (with the "Exif" header, as libvips holds it), its XMP packet
// and its ICC profile. Any of them may be empty.
struct ImageMetadata final
{
    QByteArray exif;
    QByteArray xmp;
    QByteArray icc;

    bool isEmpty() const { return exif.isEmpty() && xmp.isEmpty() && icc.isEmpty(); }

    // The metadata of the file's first picture as libvips reads it; none
    // when libvips cannot open the file or it holds none. The loader that
    // read it ("tiffload") goes into `loader`, empty when libvips fails.
    static std::optional<ImageMetadata> readWithLibvips(const QString& path, QByteArray* loader = nullptr);
    // The same, completed with exiftool where libvips reads no EXIF from
    // the file (TIFF-based pictures, camera RAW files libvips cannot open):
    // the EXIF block, and the XMP packet when libvips gave none. Best
    // effort: without exiftool, or when it fails, what libvips read.
    static QCoro::Task<std::optional<ImageMetadata>> read(QString path);

    // The six bytes ("Exif", two NULs) that open an EXIF block as libvips and
    // a JPEG's APP1 segment hold it; a TIFF file or a PNG chunk holds the
    // block without them.
    static const QByteArray& exifHeader();

    // The EXIF block ("Exif" header first) without its Orientation tags;
    // the block as it was when it holds none or libexif cannot read it.
    static QByteArray exifWithoutOrientation(const QByteArray& exif);

    // The EXIF block with its PixelXDimension and PixelYDimension tags, where
    // it holds them, set to the size (a tag whose type cannot hold the size
    // is removed); the block as it was otherwise.
    static QByteArray exifWithPixelDimensions(const QByteArray& exif, int width, int height);

    // A TIFF file's bytes carrying this EXIF block (its resolution, pixel
    // dimensions and thumbnail left to the file's own) and no Orientation
    // tag, written with exiftool on a temporary copy; none when exiftool is
    // missing or fails (the temporary files are gone either way).
    QCoro::Task<std::optional<QByteArray>> writtenIntoTIFF(QByteArray tiff) const;

    // The same metadata without the orientation: the EXIF Orientation tag
    // and the XMP tiff:Orientation property removed (the pixels the output
    // holds are already upright).
    ImageMetadata withoutOrientation() const;

    // The image carrying this metadata in libvips' fields, for a saver that
    // writes them (every other EXIF, XMP and IPTC field of the image is
    // dropped first; the image's own ICC profile wins over this one; the EXIF
    // pixel dimensions become the image's).
    vips::VImage appliedTo(const vips::VImage& image) const;
};
