/*
 * Stores the current error and signals changes, with both register functions ending in setError().
 */
#include "HVCoreUI/Errors/ErrorManager.h"

#include "HVCore/Application/CompoundError.h"

ErrorManager& ErrorManager::shared()
{
    // Never destroyed: alerts and buttons may still reach it while the
    // application shuts down.
    static ErrorManager* const manager = new ErrorManager;
    return *manager;
}

ErrorManager::ErrorManager(QObject* parent) : QObject(parent) {}

void ErrorManager::setError(std::optional<AlertError> error)
{
    // Compared before the move empties the argument. When an alert closes because the error was
    // cleared, it clears it again; finding both empty stops that from signalling in a loop.
    const bool unchanged = m_error.has_value() == error.has_value() && (!error || *m_error == *error);
    m_error = std::move(error);
    if (!unchanged)
        Q_EMIT errorChanged();
}

void ErrorManager::registerError(std::exception_ptr error)
{
    setError(AlertError(std::move(error)));
}

void ErrorManager::registerErrors(const QList<std::exception_ptr>& errors)
{
    registerError(std::make_exception_ptr(CompoundError(errors)));
}
