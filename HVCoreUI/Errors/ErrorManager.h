#pragma once

#include "HVCore/Application/AlertError.h"

#include <QList>
#include <QObject>

#include <exception>
#include <optional>

// Holds the error being presented. Interface code that catches an error
// registers it here; an error alert (errorAlert(), ErrorAlert.h) follows
// `error` and shows it. One manager, shared(), lives for the run and is what
// the widget tree hands down unless a window sets its own
// (HV::Environment::errorManagerKey). Main thread.
class ErrorManager final : public QObject
{
    Q_OBJECT

public:
    // The application-wide manager, made on first use.
    static ErrorManager& shared();

    explicit ErrorManager(QObject* parent = nullptr);

    const std::optional<AlertError>& error() const { return m_error; }
    // Stores the error. A value equal to the current one (both none, or
    // equal alert errors) is stored without telling anyone; any other
    // change emits errorChanged().
    void setError(std::optional<AlertError> error);

    // Presents the error, wrapped as an alert error: an equal error already
    // presented is replaced silently, so no second alert appears.
    void registerError(std::exception_ptr error);
    template<typename Error>
        requires std::derived_from<Error, std::exception>
    void registerError(const Error& error)
    {
        registerError(std::make_exception_ptr(error));
    }
    // Presents the errors, in their order, as one CompoundError (also an
    // empty list, also a single error).
    void registerErrors(const QList<std::exception_ptr>& errors);

Q_SIGNALS:
    // The presented error changed (not emitted for an equal one).
    void errorChanged();

private:
    std::optional<AlertError> m_error;
};
