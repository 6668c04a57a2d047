/*
 * Builds the conversion errors, prints them and raises them. An error keeps its kind and, for two
 * kinds, a file type or a reason; errorDescription() makes the text from these on demand.
 * throwConversionError() writes that text with the place and the call stack before it throws, so
 * the output has the details even if a caller catches the error.
 */
#include "TalvoTools/ImageConversion/ImageConversionError.h"

#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/PrintedForms.h"

#include "HVCore/Logging/HVLog.h"

namespace {

// Gives the enumerator's own spelling, which is printed as the value of an error and is not meant
// as a file extension.
QString fileTypeName(BitmapImageFileType type)
{
    switch (type) {
    case BitmapImageFileType::avif:
        return QStringLiteral("avif");
    case BitmapImageFileType::bmp:
        return QStringLiteral("bmp");
    case BitmapImageFileType::gif:
        return QStringLiteral("gif");
    case BitmapImageFileType::heic:
        return QStringLiteral("heic");
    case BitmapImageFileType::jpeg:
        return QStringLiteral("jpeg");
    case BitmapImageFileType::jpeg2000:
        return QStringLiteral("jpeg2000");
    case BitmapImageFileType::jpegXL:
        return QStringLiteral("jpegXL");
    case BitmapImageFileType::png:
        return QStringLiteral("png");
    case BitmapImageFileType::tiff:
        return QStringLiteral("tiff");
    case BitmapImageFileType::webP:
        return QStringLiteral("webP");
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new type is missing above.
    return QString();
}

} // namespace

// The base class gets an empty text because errorDescription() is overridden to build it from the
// members. The file type and the reason have meaning only for the kind that carries them.
ImageConversionError::ImageConversionError(Kind kind, BitmapImageFileType fileType, QString reason)
    : HVError(QString()), m_kind(kind), m_fileType(fileType), m_reason(std::move(reason))
{
}

ImageConversionError ImageConversionError::failedToObtainDataFromBitmapImageRepresentation(BitmapImageFileType fileType)
{
    return ImageConversionError(Kind::failedToObtainDataFromBitmapImageRepresentation, fileType, {});
}

ImageConversionError ImageConversionError::internalInconsistency(QString reason)
{
    // The file type is a mere filler here: errorDescription() does not print it for this kind.
    return ImageConversionError(Kind::internalInconsistency, BitmapImageFileType::png, std::move(reason));
}

// The names go into the printed errors, so a renamed enumerator needs its string changed too, or
// the output keeps the old name.
QString ImageConversionError::caseName(Kind kind)
{
    switch (kind) {
    case Kind::failedToObtainDataFromBitmapImageRepresentation:
        return QStringLiteral("failedToObtainDataFromBitmapImageRepresentation");
    case Kind::internalInconsistency:
        return QStringLiteral("internalInconsistency");
    case Kind::invalidPayload:
        return QStringLiteral("invalidPayload");
    case Kind::failedToReadInputFile:
        return QStringLiteral("failedToReadInputFile");
    case Kind::failedToCreateTIFFRepresentation:
        return QStringLiteral("failedToCreateTIFFRepresentation");
    case Kind::failedToCreateBitmapImageRepresentation:
        return QStringLiteral("failedToCreateBitmapImageRepresentation");
    case Kind::failedToObtainHEICData:
        return QStringLiteral("failedToObtainHEICData");
    case Kind::failedToObtainCGImage:
        return QStringLiteral("failedToObtainCGImage");
    case Kind::failedToObtainIntermediateImageViaFFmpeg:
        return QStringLiteral("failedToObtainIntermediateImageViaFFmpeg");
    case Kind::failedToObtainWebPImage:
        return QStringLiteral("failedToObtainWebPImage");
    case Kind::pdfFileInvalid:
        return QStringLiteral("pdfFileInvalid");
    case Kind::pdfFileMissingPage:
        return QStringLiteral("pdfFileMissingPage");
    case Kind::svgInvalidViewBox:
        return QStringLiteral("svgInvalidViewBox");
    case Kind::svgMissingSizeInformation:
        return QStringLiteral("svgMissingSizeInformation");
    }
    return QString();
}

QString ImageConversionError::errorDescription() const
{
    // A new kind that carries a value needs its own case here; otherwise the default prints the
    // bare name and the value is lost.
    switch (m_kind) {
    case Kind::failedToObtainDataFromBitmapImageRepresentation:
        return PrintedForms::errorCase(caseName(m_kind), fileTypeName(m_fileType));
    case Kind::internalInconsistency:
        return PrintedForms::errorCase(caseName(m_kind), QStringLiteral("reason: ") + PrintedForms::quoted(m_reason));
    default:
        return caseName(m_kind);
    }
}

// The default argument in the declaration is evaluated where the call stands, so the location is
// the caller's. A wrapper around this function would have to pass its own caller's location on.
void throwConversionError(const ImageConversionError& error, std::source_location location)
{
    // The file as the repository names it, whatever folder the build ran in.
    QString file = QString::fromUtf8(location.file_name());
    // The last match is taken, since a parent folder may have the same name:
    // "/a/TalvoTools/b/TalvoTools/X.cpp" becomes "TalvoTools/X.cpp". Without a match the path
    // stays whole.
    const qsizetype root = file.lastIndexOf(QStringLiteral("TalvoTools/"));
    if (root >= 0)
        file = file.mid(root);
    HelperOutput::writeLine(file + QLatin1Char('@') + QString::fromUtf8(location.function_name()) + QLatin1Char(':')
                            + QString::number(location.line()) + QStringLiteral(" - Throwing conversion error: ")
                            + error.errorDescription());
    // The stack has to be written before the throw, while the frames that led here still exist.
    HelperOutput::writeLine(HVStacktraceString());
    // This throws a copy. The class is final, so the copy cannot lose a derived part.
    throw error;
}
