#include "HVCore/Logging/LibraryMessages.h"

#include "HVCore/Logging/HVLog.h"

#include <QtGlobal>

#include <glib.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>

namespace {

QtMessageHandler& earlierQtHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void logLibraryMessage(const QString& source, const QString& text)
{
    HVLog([&] { return LibraryMessages::entry(source, text); });
}

void qtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QLatin1String category(context.category ? context.category : "default");
    // Qt's own messages of the default category (QProcess's "Cannot create
    // pipe" where descriptors ran out) name no source file: Qt is built
    // without one. The program's own are built with it and keep their way.
    const bool fromQtItself = category == QLatin1String("default") && !context.file;
    if (type != QtFatalMsg && (category != QLatin1String("default") || fromQtItself)) {
        logLibraryMessage(fromQtItself ? QStringLiteral("Qt") : QString(category), message);
        return;
    }
    if (earlierQtHandler())
        earlierQtHandler()(type, context, message);
}

QString formatted(const char* format, va_list arguments)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    return QString::fromLocal8Bit(text);
}

void tiffMessage(const char* module, const char* format, va_list arguments)
{
    logLibraryMessage(QStringLiteral("libtiff") + (module ? QStringLiteral(" (") + QString::fromLocal8Bit(module) + QLatin1Char(')') : QString()),
                      formatted(format, arguments));
}

void glibMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    // Errors end the process: they keep GLib's own way.
    if (level & (G_LOG_FLAG_FATAL | G_LOG_LEVEL_ERROR)) {
        g_log_default_handler(domain, level, message, nullptr);
        return;
    }
    // Notes and debugging lines stay unsaid, as GLib's own handler leaves
    // them unless asked.
    if (level & (G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG))
        return;
    logLibraryMessage(domain ? QString::fromUtf8(domain) : QStringLiteral("GLib"), QString::fromUtf8(message));
}

} // namespace

QString LibraryMessages::entry(const QString& source, const QString& text)
{
    QString trimmed = text;
    while (trimmed.endsWith(QLatin1Char('\n')) || trimmed.endsWith(QLatin1Char('\r')))
        trimmed.chop(1);
    return source + QStringLiteral(": ") + trimmed;
}

void LibraryMessages::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    earlierQtHandler() = qInstallMessageHandler(qtMessage);
    // Qt's TIFF reader and libvips share the process's one libtiff; libvips
    // puts its own handlers in place when it starts, which keep its errors
    // with the failure they explain.
    TIFFSetErrorHandler(tiffMessage);
    TIFFSetWarningHandler(tiffMessage);
    g_log_set_default_handler(glibMessage, nullptr);
}
