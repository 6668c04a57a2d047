#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the test program as a child with settings and logs in a folder of
// its own, which outlives the run so that the test can read what it left.
class ChildProgram final
{
public:
    struct Result
    {
        int exitCode = -1;
        QProcess::ExitStatus exitStatus = QProcess::NormalExit;
        QString standardOutput;
        QString standardError;
    };

    ChildProgram();

    Result run(const QStringList& arguments) const;
    // Starts the program without waiting for it.
    std::unique_ptr<QProcess> start(const QStringList& arguments) const;

    QString configFolder() const { return m_home.path() + QStringLiteral("/config"); }
    QString dataFolder() const { return m_home.path() + QStringLiteral("/data"); }
    QString settingsFile() const { return configFolder() + QStringLiteral("/halvard/com.halvard.Talvo.plist"); }
    QString logFile() const
    {
        return dataFolder() + QStringLiteral("/com.halvard.Talvo/Logs/com.halvard.Talvo.log");
    }
    // Writes the application's settings file with these entries.
    void writeSettings(const QVariantMap& entries) const;
    QString readLog() const;

private:
    QTemporaryDir m_home;
};
