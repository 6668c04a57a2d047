/*
 * Supplies the texts shown for a chapter file that cannot be used: a general description and, from
 * the application's bundle, the specific reason.
 */
#include "Talvo_4/FileIntake/InvalidChapterFormatError.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

QString InvalidChapterFormatError::errorDescription() const
{
    return Localized(QStringLiteral("The operation couldn't be completed."));
}

std::optional<QString> InvalidChapterFormatError::failureReason() const
{
    return Localized(QStringLiteral("The chapter file is not in the correct format."), HVBundle::main());
}
