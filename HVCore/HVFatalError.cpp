/*
 * Writes the failure with its file, line and function to stderr and aborts, which runs no
 * destructors or exit handlers.
 */
#include "HVCore/HVFatalError.h"

#include <cstdio>
#include <cstdlib>

void HVFatalError(const QString& message, std::source_location location)
{
    const QString file = QString::fromUtf8(location.file_name()).section(QLatin1Char('/'), -1);
    const QString text = QStringLiteral("HVFatalError: [") + file + QLatin1Char(':')
                         + QString::number(location.line()) + QLatin1Char(' ')
                         + QString::fromUtf8(location.function_name()) + QStringLiteral("] ") + message;
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::abort();
}

void HVAssert(const std::function<bool()>& condition, const QString& message, std::source_location location)
{
    // The location is passed on so that the message names the caller of HVAssert; the default
    // argument would name this line.
    if (!condition())
        HVFatalError(QStringLiteral("Failed assertion ") + message + QLatin1Char('.'), location);
}
