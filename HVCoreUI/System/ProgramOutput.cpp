/*
 * Runs a program as a coroutine and turns an HVError into a log line and an empty string.
 */
#include "HVCoreUI/System/ProgramOutput.h"

#include "HVCore/Logging/HVLog.h"

#include "Spawnery/Spawnery.h"

#include <memory>

namespace HV {

// The parameters are taken by value so that they live in the coroutine's frame and stay valid
// across the suspension, whatever the caller does with its own.
QCoro::Task<QString> launchAndReadAllData(QUrl program, QStringList arguments)
{
    auto task = std::make_unique<Spawnery>(program, arguments, Spawnery::OutputSet::standard, std::nullopt);
    task->setQueue(nullptr);
    task->setSuppressLogging(true);
    try {
        auto running = task->run(Spawnery::OutputFormattingOptions{});
        const Spawnery::TaskResult result = co_await running;
        co_return result.output;
    } catch (const HVError& error) {
        HVLog([&] {
            return QStringLiteral("Cannot read the output of ") + program.toDisplayString(QUrl::PreferLocalFile)
                   + QStringLiteral(": ") + error.errorDescription();
        });
    }
    co_return QString();
}

} // namespace HV
