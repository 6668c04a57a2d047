/*
 * Gives each kind of failure two texts: a sentence for the user and a printed form that names the
 * case. Both switches handle every kind, so the returns after them serve only a value outside the
 * enumeration.
 */
#include "TalvoTools/GIF/GIFConversionError.h"

#include "TalvoTools/PrintedForms.h"

// The one way to make an error that carries a list; the public constructor leaves m_arguments
// empty.
GIFConversionError GIFConversionError::invalidArguments(QStringList arguments)
{
    return GIFConversionError(Kind::invalidArguments, std::move(arguments));
}

std::optional<QString> GIFConversionError::failureReason() const
{
    switch (m_kind) {
    case Kind::invalidArguments:
        // No sentence for this kind: a caller has only errorDescription() to show.
        return std::nullopt;
    case Kind::palletteCreationFailed:
        return QStringLiteral("FFmpeg could not make the colour palette of the GIF animation.");
    case Kind::trimOrCropFailed:
        return QStringLiteral("FFmpeg could not trim or crop the video for the GIF animation.");
    case Kind::conversionFailed:
        return QStringLiteral("FFmpeg could not write the GIF animation.");
    }
    return std::nullopt;
}

QString GIFConversionError::errorDescription() const
{
    switch (m_kind) {
    case Kind::invalidArguments:
        return PrintedForms::errorCase(QStringLiteral("invalidArguments"), PrintedForms::list(m_arguments));
    case Kind::palletteCreationFailed:
        return QStringLiteral("palletteCreationFailed");
    case Kind::trimOrCropFailed:
        return QStringLiteral("trimOrCropFailed");
    case Kind::conversionFailed:
        return QStringLiteral("conversionFailed");
    }
    return QString();
}
