#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// Shows how far each file's conversion has come on standard error: on a
// terminal as one line that is rewritten in place, otherwise as plain lines,
// one whenever a file's whole percentage or phase changes. The reporter
// only formats; what it is told comes from the conversions.
class ProgressReporter final
{
public:
    struct FileProgress final
    {
        enum class Phase { waiting, running, finished, failed };
        QString name;
        Phase phase = Phase::waiting;
        // 0...1 while running.
        double fraction = 0;
        bool operator==(const FileProgress&) const = default;
    };

    enum class Style { terminal, plainLines };

    ProgressReporter(Style style, int terminalWidth, std::function<void(const QString&)> write);

    // Writes what changed since the last update.
    void update(const QList<FileProgress>& files);
    // Ends the progress display: the terminal line is cleared.
    void finish();

    // The terminal line for the files, at most width - 1 characters.
    static QString terminalLine(const QList<FileProgress>& files, int width);
    // The plain line of one file.
    static QString plainLine(const FileProgress& file);
    static int wholePercent(double fraction);

private:
    Style m_style;
    int m_terminalWidth;
    std::function<void(const QString&)> m_write;
    QString m_lastTerminalLine;
    // The last line written for each file (by position).
    QList<QString> m_lastPlainLines;
};
