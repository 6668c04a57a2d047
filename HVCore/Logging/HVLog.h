#pragma once

#include <QString>
#include <QStringList>

#include <concepts>
#include <memory>
#include <optional>
#include <source_location>
#include <type_traits>
#include <utility>
#include <vector>

// A log message that is built only when an entry is written. Pass a callable
// for anything costly (call stacks, descriptions of large values); a plain
// text is accepted for messages that are already at hand.
//
// The message refers to what it was made from and does not copy it: make it
// in the call (HVLog([&] { ... })) and never keep it.
class HVLogMessage final
{
public:
    HVLogMessage(const char* text) : m_object(text), m_make(&makeFromText) {}
    HVLogMessage(const QString& text) : m_object(&text), m_make(&makeFromString) {}
    template<typename F>
        requires(!std::is_convertible_v<F, QString> && !std::is_convertible_v<F, const char*>
                 && std::invocable<std::remove_reference_t<F>&>
                 && std::convertible_to<std::invoke_result_t<std::remove_reference_t<F>&>, QString>)
    HVLogMessage(F&& make)
        : m_object(const_cast<void*>(static_cast<const void*>(std::addressof(make)))), m_make(&makeFromCallable<F>)
    {
    }
    HVLogMessage(const HVLogMessage&) = default;
    HVLogMessage& operator=(const HVLogMessage&) = delete;

    QString operator()() const { return m_make(m_object); }

private:
    static QString makeFromText(const void* text) { return QString::fromUtf8(static_cast<const char*>(text)); }
    static QString makeFromString(const void* text) { return *static_cast<const QString*>(text); }
    template<typename F>
    static QString makeFromCallable(const void* callable)
    {
        auto& make = *static_cast<std::remove_reference_t<F>*>(const_cast<void*>(callable));
        return QString(make());
    }

    const void* m_object;
    QString (*m_make)(const void*);
};

// The source location written in front of a log entry: file, line and method.
//
// The method is a short readable name made from the compiler's function
// name: the qualified name without return type, argument list or template
// arguments of the call ("SettingsManager::storeObject"); inside a lambda it
// is the function that holds the lambda.
struct HVLogLocation final
{
    QString method;
    QString file;
    int line = 0;

    static HVLogLocation from(const std::source_location& location);
    // The short method name of a compiler function name.
    static QString methodName(const char* functionName);
};

namespace HV::Internal {
// The logging state shared by HVLog and HVDebugLog.
extern bool isLoggingDecided;
extern bool isLoggingActive;
void writeLogEntry(const HVLogMessage& message, const HVLogLocation& location, std::optional<int> wrappedToWidth,
                   int indentationLevel);
} // namespace HV::Internal

// The one logging call. Decides once per process whether logging is on (the
// first call must then run on the main thread); when it is off the message is
// never built. An entry is the file name, ":", the line, ".", the method,
// ": " and the message, hard-wrapped to wrappedToWidth characters when given,
// each line indented four spaces per level. A date line comes first when
// more than 60 seconds passed since the previous entry.
inline void HVLog(const HVLogMessage& message, std::optional<int> wrappedToWidth = std::nullopt, int indentationLevel = 0,
                  std::source_location location = std::source_location::current())
{
    if (HV::Internal::isLoggingDecided && !HV::Internal::isLoggingActive)
        return;
    HV::Internal::writeLogEntry(message, HVLogLocation::from(location), wrappedToWidth, indentationLevel);
}

// The same call with an explicit source location.
inline void HVLogAt(const HVLogMessage& message, const HVLogLocation& location,
                    std::optional<int> wrappedToWidth = std::nullopt, int indentationLevel = 0)
{
    if (HV::Internal::isLoggingDecided && !HV::Internal::isLoggingActive)
        return;
    HV::Internal::writeLogEntry(message, location, wrappedToWidth, indentationLevel);
}

// The logging call with the entry's method text chosen by the caller (for
// example the interface name of an operation); file and line are the call's.
inline void HVLogAs(const QString& method, const HVLogMessage& message,
                    std::source_location location = std::source_location::current())
{
    if (HV::Internal::isLoggingDecided && !HV::Internal::isLoggingActive)
        return;
    HVLogLocation logLocation = HVLogLocation::from(location);
    logLocation.method = method;
    HV::Internal::writeLogEntry(message, logLocation, std::nullopt, 0);
}

// One entry whatever the switch says (when the switch is not decided yet,
// the setting still decides).
void HVForceLog(const HVLogMessage& message, std::source_location location = std::source_location::current());
void HVForceLogAt(const HVLogMessage& message, const HVLogLocation& location);

// One entry: the message, ": " and the current call stack, one frame a line.
// Neither is built while logging is off.
void HVLogStacktrace(const HVLogMessage& message);

// The current thread's call stack, one demangled frame a line, innermost
// first, without a trailing line feed.
QString HVStacktraceString();

// The return addresses of the caller's call stack, the caller's own frame
// first. Cheap: no name is looked up until the frames are written.
std::vector<void*> HVCaptureCallStack();
// Captured frames written as HVStacktraceString writes them, one a line.
QStringList HVStacktraceLines(const std::vector<void*>& frames);

// The pure parts of an entry, for the log and its tests.
namespace HV::LogFormat {
// The entry text: file name, line, method and the shaped message.
QString entry(const QString& message, const HVLogLocation& location, std::optional<int> wrappedToWidth,
              int indentationLevel);
// True when an entry this many seconds after the previous one gets a date line.
inline bool needsDateLine(double secondsSincePrevious)
{
    return secondsSincePrevious > 60.0;
}
} // namespace HV::LogFormat
