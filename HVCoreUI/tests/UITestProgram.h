#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the UI library's test program (program/HVCoreUITestProgram) as a
// child, offscreen unless the variables given say otherwise, with settings
// and logs in a home of its own that outlives the run, so that the test can
// read what it left.
struct UITestProgram
{
    QTemporaryDir home;
    QStringList lines; // standard output
    int exitCode = -1;
    // The signal the program died of, or 0.
    int crashSignal = 0;

    void run(const QStringList& arguments, const QProcessEnvironment& variables = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(variables);
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/HVCoreUITestProgram"), arguments);
        process.waitForFinished(60000);
        exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        crashSignal = process.exitStatus() == QProcess::CrashExit ? process.exitCode() : 0;
        lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The program's debug log.
    QString logText() const
    {
        QFile file(home.filePath(QStringLiteral("data/com.halvard.HVCoreUITestProgram/Logs/com.halvard.HVCoreUITestProgram.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};
