#pragma once

#include "TalvoKit/Values/PersistenceKey.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>

// The entries of the payload the picture jobs of the conversion helper
// receive: one dictionary, written by the picture builders and read by the
// helper. A key is left out when its setting does not apply; a reader takes
// a missing key as a setting not made.
namespace ImagePayloadKeys {
// Integer raw value of the BitmapImageFileType to write.
inline const QString format = QStringLiteral("Format");
// Boolean: copy the source picture's metadata.
inline const QString copyMetadata = QStringLiteral("CopyMetadata");
// The image filters in order, each as its dictionary form.
inline const PersistenceKey<QList<QVariantMap>> filters{QStringLiteral("Filters")};
// Dictionary form of the output-size limit (a resolution scaling).
inline const QString sizeRestriction = QStringLiteral("SizeRestriction");
// Dictionary form of the crop rectangle ("x", "y", "width", "height").
inline const QString crop = QStringLiteral("Crop");
// Integer: the largest allowed output file size, and the tolerance over it.
inline const QString fileSizeRestriction = QStringLiteral("FileSizeRestriction");
inline const QString fileSizeRestrictionMargin = QStringLiteral("FileSizeRestrictionMargin");
// Boolean: reach the size by stronger compression rather than by smaller
// dimensions.
inline const QString fileSizeRestrictionUsesCompression = QStringLiteral("FileSizeRestrictionUsesCompression");
// Dictionary of extra image-writer properties of the output format.
inline const QString additionalProperties = QStringLiteral("AdditionalProperties");
// Integer: bits per colour sample of the output.
inline const QString bitsPerSample = QStringLiteral("BitsPerSample");
// Integer raw value of the rotation or mirroring.
inline const QString transform = QStringLiteral("Transform");
// Text: the JPEG XL distance as a decimal number (the helper takes "1.0"
// when absent), and the effort as a decimal integer.
inline const QString jxlDistance = QStringLiteral("JXLDistance");
inline const QString jxlEffort = QStringLiteral("JXLEffort");
// The PDF page converted as a picture, and the magnification pages are
// rendered at.
inline const QString pdfPage = QStringLiteral("PDFPage");
inline const QString pdfMagnification = QStringLiteral("PDFMagnification");
// Location of the filter file applied to a PDF.
inline const QString quartFilterURLForPDF = QStringLiteral("QuartFilterURLForPDF");
// The colour replacement: source and target colour as hexadecimal text
// (hexValue), and the tolerance of the match.
inline const PersistenceKey<QString> colorReplacementSource{QStringLiteral("ColorReplacementSource")};
inline const PersistenceKey<QString> colorReplacementTarget{QStringLiteral("ColorReplacementTarget")};
inline const PersistenceKey<int> colorReplacementTolerance{QStringLiteral("ColorReplacementTolerance")};
} // namespace ImagePayloadKeys

// A colour as whole channels, each 0 to 255.
struct RGBA final
{
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;

    bool operator==(const RGBA&) const = default;
};

// The colour's channels after conversion to sRGB, each times 255 with the
// fraction cut off (0.5 gives 127); 0, 0, 0, 0 for an invalid colour.
RGBA getRGBA(const QColor& color);
// Eight upper-case hexadecimal digits: red, green, blue, alpha of getRGBA
// (opaque green is "00FF00FF").
QString hexValue(const QColor& color);
