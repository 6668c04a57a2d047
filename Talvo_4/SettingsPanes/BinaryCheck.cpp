/*
 * Runs a program once and judges it by how it ends: the required exit code is accepted, another
 * one is unexpectedStatus, and an exception, be it from a failed launch or from the time limit,
 * becomes launchFailed.
 */
#include "Talvo_4/SettingsPanes/BinaryCheck.h"

#include "HVCore/Logging/HVLog.h"

#include "Spawnery/Spawnery.h"

#include <QTimer>

#include <memory>

namespace BinaryCheck {

QCoro::Task<Outcome> run(QUrl executable, QStringList arguments, int requiredExitCode,
                         std::chrono::milliseconds timeLimit)
{
    const auto task = std::make_unique<Spawnery>(executable, arguments, Spawnery::OutputSet::standard, std::nullopt);
    QTimer limit;
    limit.setSingleShot(true);
    limit.setInterval(timeLimit);
    bool stopped = false;
    // Both objects live in the coroutine until the run ends, so the references stay valid across
    // the wait. The cancellation makes the awaited run throw.
    QObject::connect(&limit, &QTimer::timeout, task.get(), [&task, &stopped] {
        stopped = true;
        task->cancel();
    });
    // The limit counts from the moment the program runs, not from the launch; isActive() keeps a
    // repeated report from starting the time again.
    QObject::connect(task.get(), &Spawnery::stateChanged, &limit, [&limit](Spawnery::State state) {
        if (state == Spawnery::State::running && !limit.isActive())
            limit.start();
    });
    try {
        const Spawnery::TaskResult result = co_await task->run(Spawnery::OutputFormattingOptions::all);
        co_return result.terminationStatus == requiredExitCode ? Outcome::accepted : Outcome::unexpectedStatus;
    } catch (const Spawnery::CancellationError&) {
        // Tells a stop by the time limit from a cancellation that came from elsewhere, which is
        // not logged.
        if (stopped)
            HVLog([&] {
                return QStringLiteral("The chosen program ") + executable.toLocalFile()
                       + QStringLiteral(" did not end within its test's time limit; it was stopped.");
            });
    } catch (const std::exception&) {
    }
    co_return Outcome::launchFailed;
}

} // namespace BinaryCheck
