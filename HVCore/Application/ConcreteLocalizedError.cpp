/*
 * Carries given texts as an error: a cleared description is reported as an empty string, while an
 * absent failure reason stays absent.
 */
#include "HVCore/Application/ConcreteLocalizedError.h"

ConcreteLocalizedError::ConcreteLocalizedError(QString errorDescription, std::optional<QString> failureReason)
    : m_errorDescription(std::move(errorDescription)), m_failureReason(std::move(failureReason))
{
}

QString ConcreteLocalizedError::errorDescription() const
{
    return m_errorDescription.value_or(QString());
}

std::optional<QString> ConcreteLocalizedError::failureReason() const
{
    return m_failureReason;
}
