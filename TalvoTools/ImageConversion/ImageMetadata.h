#pragma once

#include <vips/vips8>

#include <QByteArray>
#include <QString>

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
    // when libvips cannot open the file or it holds none.
    static std::optional<ImageMetadata> read(const QString& path);

    // The same metadata without the orientation: the EXIF Orientation tag
    // and the XMP tiff:Orientation property removed (the pixels the output
    // holds are already upright).
    ImageMetadata withoutOrientation() const;

    // The image carrying this metadata in libvips' fields, for a saver that
    // writes them (every other EXIF, XMP and IPTC field of the image is
    // dropped first; the image's own ICC profile wins over this one).
    vips::VImage appliedTo(const vips::VImage& image) const;
};
