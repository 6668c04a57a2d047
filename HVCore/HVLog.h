#pragma once

#include <QString>

#include <concepts>
#include <functional>
#include <optional>
#include <source_location>
#include <utility>

// A log message that is built only when logging is on. Pass a callable for
// anything costly (call stacks, descriptions of large values); a plain text is
// accepted for messages that are already at hand.
class HVLogMessage final
{
public:
    HVLogMessage(const char* text) : m_make([text] { return QString::fromUtf8(text); }) {}
    HVLogMessage(QString text) : m_make([text = std::move(text)] { return text; }) {}
    template<typename F>
        requires std::invocable<F&> && std::convertible_to<std::invoke_result_t<F&>, QString>
    HVLogMessage(F make) : m_make([make = std::move(make)]() mutable { return QString(make()); })
    {
    }

    QString operator()() const { return m_make(); }

private:
    std::function<QString()> m_make;
};

// The source location written in front of a log entry: file, line and method.
struct HVLogLocation final
{
    QString method;
    QString file;
    int line = 0;

    static HVLogLocation from(const std::source_location& location);
};

// The one logging call. When logging is off the message is never built.
void HVLog(const HVLogMessage& message, std::optional<int> wrappedToWidth = std::nullopt,
           int indentationLevel = 0, std::source_location location = std::source_location::current());

// The same call with an explicit source location.
void HVLogAt(const HVLogMessage& message, const HVLogLocation& location,
             std::optional<int> wrappedToWidth = std::nullopt, int indentationLevel = 0);
