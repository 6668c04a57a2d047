#pragma once

#include <QString>

#include <functional>
#include <source_location>

// Stops the process after logging the failure with its source location and a
// stack trace. Never returns.
[[noreturn]] void HVFatalError(const QString& message,
                               std::source_location location = std::source_location::current());

// Stops the process through HVFatalError when the condition is false, in
// every build.
void HVAssert(const std::function<bool()>& condition, const QString& message,
              std::source_location location = std::source_location::current());
