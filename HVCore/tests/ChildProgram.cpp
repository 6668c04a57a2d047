/*
 * Starts the test program with its configuration and data folders redirected into the temporary
 * home of this object, so that runs of one object share settings and log while the user's own
 * files stay out of reach. Tests may write settings before a run and read the log after it.
 */
#include "ChildProgram.h"

#include "HVCore/Settings/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

ChildProgram::ChildProgram() = default;

std::unique_ptr<QProcess> ChildProgram::start(const QStringList& arguments) const
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataFolder());
    // A fixed zone keeps local times in the child independent of the machine.
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    process->setProcessEnvironment(environment);
    process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/HVCoreTestProgram"), arguments);
    return process;
}

ChildProgram::Result ChildProgram::run(const QStringList& arguments) const
{
    std::unique_ptr<QProcess> process = start(arguments);
    process->waitForFinished(60000);
    // The braces fill Result in its declared order.
    return {process->exitCode(), process->exitStatus(), QString::fromUtf8(process->readAllStandardOutput()),
            QString::fromUtf8(process->readAllStandardError())};
}

void ChildProgram::writeSettings(const QVariantMap& entries) const
{
    // Opening a file does not create its folders.
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    QFile file(settingsFile());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(HV::PropertyList::xmlData(entries).value_or(QByteArray()));
}

QString ChildProgram::readLog() const
{
    QFile file(logFile());
    // A missing log reads as empty text, just like an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
