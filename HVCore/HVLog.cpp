/*
 * Prints each entry to stdout as one text of the form "Main.cpp:12.void run(): message"; HVLog
 * only converts its source_location and leaves the rest to HVLogAt, which calls the message to get
 * its text.
 */
#include "HVCore/HVLog.h"

#include <cstdio>

HVLogLocation HVLogLocation::from(const std::source_location& location)
{
    // The names are copied into QStrings, so the result does not depend on the source_location's
    // character pointers.
    return {QString::fromUtf8(location.function_name()), QString::fromUtf8(location.file_name()),
            int(location.line())};
}

void HVLog(const HVLogMessage& message, std::optional<int> wrappedToWidth, int indentationLevel,
           std::source_location location)
{
    HVLogAt(message, HVLogLocation::from(location), wrappedToWidth, indentationLevel);
}

void HVLogAt(const HVLogMessage& message, const HVLogLocation& location, std::optional<int>, int)
{
    // Minimal console form until the session log exists.
    const QString file = location.file.section(QLatin1Char('/'), -1);
    const QString entry = file + QLatin1Char(':') + QString::number(location.line) + QLatin1Char('.')
                          + location.method + QStringLiteral(": ") + message();
    std::fprintf(stdout, "%s\n", entry.toUtf8().constData());
}
