/*
 * Bundles several caught exceptions into one error whose text has each description on its own
 * line; an empty list gives an empty text.
 */
#include "HVCore/Application/CompoundError.h"

#include <QStringList>

CompoundError::CompoundError(const QList<std::exception_ptr>& errors)
{
    m_errors.reserve(errors.size());
    for (const std::exception_ptr& error : errors)
        m_errors.append(AlertError(error));
}

QString CompoundError::errorDescription() const
{
    QStringList descriptions;
    for (const AlertError& error : m_errors)
        descriptions.append(error.errorDescription());
    return descriptions.join(QLatin1Char('\n'));
}
