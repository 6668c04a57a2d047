#pragma once

#include "HVCore/Logging/HVLog.h"

#include <QString>

#include <concepts>
#include <memory>
#include <source_location>

// Told of a fatal error, on the main thread, before the process stops.
class HVFatalErrorObserver
{
public:
    virtual ~HVFatalErrorObserver() = default;
    // Receives the failure text "HVFatalError: [file:line method] message".
    virtual void fatalErrorOccurred(const QString& failureText) = 0;
};

// The observers of fatal errors, held for the life of the process and told in
// the order they were added. Add them from the main thread before work starts.
class HVFatalErrorObservation final
{
public:
    HVFatalErrorObservation() = delete;
    static void addObserver(std::shared_ptr<HVFatalErrorObserver> observer);
};

// Stops the process: logs the failure text with the call stack, tells the
// observers on the main thread (a caller on another thread waits for them),
// writes the failure text to standard error and aborts. Never returns.
[[noreturn]] void HVFatalError(const QString& message,
                               std::source_location location = std::source_location::current());
[[noreturn]] void HVFatalErrorAt(const QString& message, const HVLogLocation& location);
[[noreturn]] inline void HVFatalError(const QString& message, const HVLogLocation& location)
{
    HVFatalErrorAt(message, location);
}

// Stops the process through HVFatalError with "Failed assertion " + message
// + "." when the condition is false, in every build.
template<typename Condition>
    requires std::convertible_to<std::invoke_result_t<Condition&>, bool>
inline void HVAssert(Condition&& condition, const QString& message,
                     std::source_location location = std::source_location::current())
{
    if (!condition())
        HVFatalErrorAt(QStringLiteral("Failed assertion ") + message + QLatin1Char('.'), HVLogLocation::from(location));
}
template<typename Condition>
    requires std::convertible_to<std::invoke_result_t<Condition&>, bool>
inline void HVAssert(Condition&& condition, const QString& message, const HVLogLocation& location)
{
    if (!condition())
        HVFatalErrorAt(QStringLiteral("Failed assertion ") + message + QLatin1Char('.'), location);
}

// In a debug build, stops the process with the message when the caller is
// not on the main thread; in other builds does nothing.
void HVAssertMainThread(const QString& message);

namespace HV::Internal {
// True on the thread that started the process (the main thread).
bool isMainThread();
// "HVFatalError: [" file name ":" line " " method "] " message.
QString failureText(const QString& message, const HVLogLocation& location);
} // namespace HV::Internal
