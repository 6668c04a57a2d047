#include "HVCore/Logging/Debugging.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <optional>

namespace {

// The arguments as the kernel holds them, also before a QCoreApplication
// exists and without the options Qt takes out of its own copy.
QStringList launchArguments()
{
    QFile commandLine(QStringLiteral("/proc/self/cmdline"));
    if (commandLine.open(QIODevice::ReadOnly)) {
        QStringList list;
        const QByteArray contents = commandLine.readAll();
        for (const QByteArray& argument : contents.split('\0'))
            list.append(QString::fromLocal8Bit(argument));
        // The contents end with a null byte, which leaves one empty piece.
        if (!list.isEmpty() && contents.endsWith('\0'))
            list.removeLast();
        return list;
    }
    return QCoreApplication::arguments();
}

std::atomic<std::optional<bool>>& debugModeOverride()
{
    static std::atomic<std::optional<bool>> value;
    return value;
}

} // namespace

const QSet<QString>& Debugging::arguments()
{
    static const QSet<QString> set = [] {
        const QStringList list = launchArguments();
        QSet<QString> arguments;
        arguments.reserve(list.size());
        for (const QString& argument : list)
            arguments.insert(argument);
        return arguments;
    }();
    return set;
}

bool Debugging::isRunningInDebugMode()
{
    if (const std::optional<bool> forced = debugModeOverride().load())
        return *forced;
    static const bool debugMode = arguments().contains(QStringLiteral("--debug"));
    return debugMode;
}

std::optional<bool> Debugging::setDebugModeOverride(std::optional<bool> debugMode)
{
    return debugModeOverride().exchange(debugMode);
}
