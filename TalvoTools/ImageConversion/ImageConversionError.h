#pragma once

#include "TalvoKit/Formats/Image/BitmapImageFileType.h"

#include "HVCore/Logging/HVError.h"

#include <QString>

#include <source_location>

// How a still-image conversion fails, at whichever step. Its printed form,
// which the helper's failure line shows, is the case name, with its value in
// parentheses for the two cases that carry one.
class ImageConversionError final : public HVError
{
public:
    enum class Kind {
        failedToObtainDataFromBitmapImageRepresentation, // an encoder gave no bytes for the file type
        internalInconsistency,                           // a size search cannot go on (with a reason)
        invalidPayload,                                  // no valid "Format"
        failedToReadInputFile,                           // the source is no readable picture
        failedToCreateTIFFRepresentation,
        failedToCreateBitmapImageRepresentation, // no picture of the asked depth, crop or size can be made
        failedToObtainHEICData,
        failedToObtainCGImage,
        failedToObtainIntermediateImageViaFFmpeg, // an outside encoder ended with another status than 0
        failedToObtainWebPImage,                  // cwebp did
        pdfFileInvalid,
        pdfFileMissingPage,
        svgInvalidViewBox,
        svgMissingSizeInformation,
    };

    explicit ImageConversionError(Kind kind) : ImageConversionError(kind, {}, {}) {}
    static ImageConversionError failedToObtainDataFromBitmapImageRepresentation(BitmapImageFileType fileType);
    static ImageConversionError internalInconsistency(QString reason);

    Kind kind() const { return m_kind; }
    BitmapImageFileType fileType() const { return m_fileType; }
    const QString& reason() const { return m_reason; }

    static QString caseName(Kind kind);
    QString errorDescription() const override;

private:
    ImageConversionError(Kind kind, BitmapImageFileType fileType, QString reason);

    Kind m_kind;
    BitmapImageFileType m_fileType = BitmapImageFileType::png;
    QString m_reason;
};

// The converter's one way of raising its errors: writes a line with where it
// was raised ("<file>@<function>:<line> - Throwing conversion error: " and
// the printed error), then a line with the call stack, then throws.
[[noreturn]] void throwConversionError(const ImageConversionError& error,
                                       std::source_location location = std::source_location::current());
