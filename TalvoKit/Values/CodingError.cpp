/*
 * Stores the fault's details as given, while errorDescription() returns the same localised
 * sentence for every kind; the specifics are found only in kind(), codingPath() and
 * debugDescription().
 */
#include "TalvoKit/Values/CodingError.h"

#include "HVCore/Localization/Localized.h"
#include "TalvoKit/Bundle+TalvoKit.h"

CodingError::CodingError(Kind kind, QStringList codingPath, QString debugDescription)
    : m_kind(kind), m_codingPath(std::move(codingPath)), m_debugDescription(std::move(debugDescription))
{
}

QString CodingError::errorDescription() const
{
    return Localized(QStringLiteral("The data couldn't be read because it isn't in the correct format."),
                     HV::Bundle::talvoKit());
}
