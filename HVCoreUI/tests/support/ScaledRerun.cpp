/*
 * Starts the running test binary again with a filter for one test and the scale in an environment
 * variable, then collects its exit status and merged output.
 */
#include "HVCoreUI/tests/support/ScaledRerun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace HV::Testing {

RerunOutcome rerunAtScale(const QString& test, const QString& scale)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(rerunScaleVariable), scale);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    RerunOutcome outcome;
    // A guard against a child that hangs, far above a run's length.
    if (!process.waitForFinished(300000)) {
        // A killed or crashed child leaves the exit code at -1; the second wait lets the process
        // end before its output is read.
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        outcome.exitCode = process.exitCode();
    }
    outcome.output = QString::fromUtf8(process.readAll());
    return outcome;
}

} // namespace HV::Testing
