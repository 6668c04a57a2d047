/*
 * Runs a program to its end and turns the outcome into an optional reason for failure.
 */
#include "HVCoreUI/Platform/DesktopProgram.h"

#include "HVCore/Logging/HVError.h"

#include "Spawnery/Spawnery.h"

#include <QUrl>

#include <memory>
#include <utility>

namespace HV::DesktopProgram {

QCoro::Task<std::optional<QString>> run(QString program, QStringList arguments)
{
    // The coroutine owns the task, which therefore lives through the await below.
    auto task = std::make_unique<Spawnery>(QUrl::fromLocalFile(program), std::move(arguments), Spawnery::OutputSet::all,
                                           std::nullopt);
    // It waits behind no conversion.
    task->setQueue(nullptr);
    task->setSuppressLogging(true);
    try {
        auto running = task->run(Spawnery::OutputFormattingOptions{});
        const Spawnery::TaskResult result = co_await running;
        if (result.terminationStatus == 0)
            co_return std::nullopt;
        co_return QStringLiteral("exit status %1: %2").arg(result.terminationStatus).arg(result.output);
    } catch (const HVError& error) {
        // Only an HVError becomes a reason; other exceptions reach the awaiting caller, such as
        // DesktopOpener::open, which catches std::exception.
        co_return error.errorDescription();
    }
}

} // namespace HV::DesktopProgram
