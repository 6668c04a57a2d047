#include "TalvoTools/GIF/GIFConversionError.h"

#include "TalvoTools/PrintedForms.h"

GIFConversionError GIFConversionError::invalidArguments(QStringList arguments)
{
    return GIFConversionError(Kind::invalidArguments, std::move(arguments));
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
