#include "HVCoreUI/Platform/ApplicationLauncher.h"

#include "HVCore/Logging/HVLog.h"

#include "Spawnery/Spawnery.h"

#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace HV::ApplicationLauncher {

QCoro::Task<bool> open(QString desktopEntryPath, QStringList files)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (program.isEmpty()) {
        HVLog("Cannot start applications: gio (libglib2.0-bin) is not installed.");
        co_return false;
    }
    auto task = std::make_unique<Spawnery>(QUrl::fromLocalFile(program),
                                           QStringList{QStringLiteral("launch"), desktopEntryPath} + files,
                                           Spawnery::OutputSet::all, std::nullopt);
    // gio returns once the application runs; it waits behind no conversion.
    task->setQueue(nullptr);
    task->setSuppressLogging(true);
    QString failure;
    try {
        auto running = task->run(Spawnery::OutputFormattingOptions{});
        const Spawnery::TaskResult result = co_await running;
        if (result.terminationStatus == 0)
            co_return true;
        failure = QStringLiteral("exit status %1: %2").arg(result.terminationStatus).arg(result.output);
    } catch (const HVError& error) {
        failure = error.errorDescription();
    }
    HVLog([&] { return QStringLiteral("Cannot open files with ") + desktopEntryPath + QStringLiteral(" (") + failure + QLatin1Char(')'); });
    co_return false;
}

} // namespace HV::ApplicationLauncher
