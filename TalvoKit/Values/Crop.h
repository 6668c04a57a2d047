#pragma once

#include "TalvoKit/Values/Resolution.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The part of a source frame that a conversion keeps, in pixels of the frame
// in which it was made. Fields are stored as given; the filter texts refuse
// a crop that cannot be applied (CropError).
struct Crop final
{
    qint64 x = 0;
    qint64 y = 0;
    qint64 width = 0;
    qint64 height = 0;

    Crop() = default;
    Crop(qint64 x, qint64 y, qint64 width, qint64 height) : x(x), y(y), width(width), height(height) {}

    // Each value truncated toward zero; NaN gives 0, values beyond the signed
    // 64-bit range saturate.
    static Crop fromFloatingPoint(double x, double y, double width, double height);
    // The rectangle in its standardized form (minimum edges, positive
    // extents), truncated as above.
    static Crop fromFrame(const QRectF& frame);
    // "x;y;width;height": pieces that are no decimal integer are dropped;
    // anything but four numbers prints a line on standard output and gives
    // nothing.
    static std::optional<Crop> fromAutomationParameter(const QString& parameter);
    // "x", "y", "width" and "height", each an integer; nothing when one is
    // missing or no integer.
    static std::optional<Crop> fromDictionary(const QVariantMap& dictionary);
    // The coded form; throws CodingError when a key is missing or no integer.
    static Crop decoded(const QVariantMap& container);

    QVariantMap dictionaryRepresentation() const;
    QVariantMap encoded() const { return dictionaryRepresentation(); }

    Resolution resolution() const { return {width, height}; }
    // Every field times the factor, truncated toward zero (saturating).
    Crop applying(double scale) const;

    // FFmpeg's crop filter text "crop=W:H:X:Y" for a crop made in the frame
    // `originalResolution`, its size rounded down to the dimension multiple
    // (offsets stay). Throws CropError when the rounded size is empty or the
    // crop reaches outside a known (non-empty) frame.
    QString crop(const Resolution& resolution, const Resolution& originalResolution,
                 qint64 dimensionMultiple) const;
    // The same crop made in `originalResolution`, converted horizontally to
    // `unmodifiedResolution` (the stored frame of a video with non-square
    // pixels): width and x scale by the ratio of the two widths. A zero
    // original width falls back to the plain text.
    QString crop(const Resolution& resolution, const Resolution& originalResolution,
                 const Resolution& unmodifiedResolution, qint64 dimensionMultiple) const;
    // "-vf" followed by the filter text.
    QStringList arguments(const Resolution& resolution, const Resolution& originalResolution,
                          qint64 dimensionMultiple) const;
    QStringList arguments(const Resolution& resolution, const Resolution& originalResolution,
                          const Resolution& unmodifiedResolution, qint64 dimensionMultiple) const;

    bool operator==(const Crop&) const = default;

private:
    // The rounded size after checking that the crop can be applied.
    Resolution checkedSize(const Resolution& originalResolution, qint64 dimensionMultiple) const;
};
