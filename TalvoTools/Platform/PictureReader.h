#pragma once

#include <vips/vips8>

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

// The helper's pictures, read with libvips: their pixels as 8-bit sRGB,
// their size in points and the forms the PDF and text actions hand on.
// libvips' exceptions stay inside: what cannot be read or made is none, and
// the reason goes to the log. Main thread.
class PictureReader final
{
public:
    // The picture of a file, decoded into memory, as 8-bit sRGB with an
    // opacity band when it has one (first page or frame); none when libvips
    // cannot read it, with libvips' reason in failureReason.
    static std::optional<PictureReader> read(const QString& path, QString* failureReason = nullptr);
    // The page of a document of pages (counted from 0), read as above.
    static std::optional<PictureReader> read(const QString& path, int page, QString* failureReason = nullptr);
    // The pages of a file that is a document of pages, a multi-page TIFF
    // (a scan); 1 for every other picture, whose further pages are the
    // frames of an animation or the pictures of a collection.
    static int documentPageCount(const QString& path);

    QSize pixelSize() const;
    // The resolution the file stores, in dots per inch; 72 when it stores
    // none. A stored value within 0.02 of a whole number is that number
    // (PNG keeps resolutions in whole pixels per metre: 72 dpi is 2835).
    double horizontalDPI() const { return m_horizontalDPI; }
    double verticalDPI() const { return m_verticalDPI; }
    // The display size in points (1/72 inch): pixels × 72 / dpi.
    QSizeF pointSize() const;

    // The pixels as a QImage (RGB, or ARGB with opacity); null on failure.
    QImage image() const;
    // The picture encoded as JPEG at the quality (1 to 100) and decoded
    // again, opacity flattened onto white; null on failure.
    QImage jpegReencoded(int quality) const;
    // The picture resampled to the pixel size (each side at least 1); none
    // on failure.
    std::optional<PictureReader> resized(const QSize& size) const;
    // The pixels as one 8-bit grey band (what text recognition reads); null
    // on failure.
    QImage grayImage() const;

private:
    PictureReader(vips::VImage picture, double horizontalDPI, double verticalDPI)
        : m_picture(std::move(picture)), m_horizontalDPI(horizontalDPI), m_verticalDPI(verticalDPI)
    {
    }

    vips::VImage m_picture;
    double m_horizontalDPI = 72;
    double m_verticalDPI = 72;
};
