#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

// Collects what the process writes to standard output (where log entries go)
// while it lives.
class LogCapture final
{
public:
    LogCapture()
    {
        m_file.open();
        std::fflush(stdout);
        m_savedOutput = dup(STDOUT_FILENO);
        dup2(m_file.handle(), STDOUT_FILENO);
    }
    // Hands what was written on to the real standard output, so that test
    // failure messages printed meanwhile are not lost.
    ~LogCapture()
    {
        const QByteArray written = text().toUtf8();
        dup2(m_savedOutput, STDOUT_FILENO);
        close(m_savedOutput);
        std::fwrite(written.constData(), 1, size_t(written.size()), stdout);
        std::fflush(stdout);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything written so far.
    QString text()
    {
        std::fflush(stdout);
        QFile reader(m_file.fileName());
        reader.open(QIODevice::ReadOnly);
        return QString::fromUtf8(reader.readAll());
    }

    // How often the text occurs in what was written so far.
    qsizetype count(const QString& needle) { return text().count(needle); }

private:
    QTemporaryFile m_file;
    int m_savedOutput = -1;
};
