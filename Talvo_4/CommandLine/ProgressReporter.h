#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <set>

// Shows how far each file's conversion has come on standard error: on a
// terminal as one line that is rewritten in place, otherwise as plain lines,
// one whenever a file's whole percentage or phase changes. The reporter
// only formats; what it is told comes from the conversions. It keeps every
// file's last progress, so that a caller tells it only the files that
// changed, and what it writes costs in proportion to them (and to the
// terminal's width), not to the number of files.
class ProgressReporter final
{
public:
    struct FileProgress final
    {
        // madeSmaller: finished, its output smaller than its source, which
        // the run says at its end. cancelled: stopped by the run's cancel,
        // leaving no output.
        enum class Phase { waiting, running, finished, madeSmaller, failed, cancelled };
        QString name;
        Phase phase = Phase::waiting;
        // 0...1 while running.
        double fraction = 0;
        bool operator==(const FileProgress&) const = default;
    };

    enum class Style { terminal, plainLines };

    ProgressReporter(Style style, int terminalWidth, std::function<void(const QString&)> write);

    // Notes the progress of the file at the place (the files' places run
    // from 0 up); written by the next flush().
    void set(qsizetype index, const FileProgress& file);
    // Writes what changed since the last flush.
    void flush();
    // Every file at once: set() of each, then flush().
    void update(const QList<FileProgress>& files);
    // Ends the progress display: the terminal line is cleared.
    void finish();

    // The terminal line for the files, at most width - 1 characters.
    static QString terminalLine(const QList<FileProgress>& files, int width);
    // The plain line of one file, its name in the printed form
    // (PrintedText), as in the terminal line.
    static QString plainLine(const FileProgress& file);
    static int wholePercent(double fraction);

private:
    static bool hasEnded(const FileProgress& file);
    // The terminal line of the counts and the running files, as many of
    // them as fit: next() gives them in order, then none.
    static QString fittedLine(qsizetype ended, qsizetype total, const std::function<const FileProgress*()>& next,
                              int width);

    Style m_style;
    int m_terminalWidth;
    std::function<void(const QString&)> m_write;
    QString m_lastTerminalLine;
    QList<FileProgress> m_files;
    // The last line written for each file (by position).
    QList<QString> m_lastPlainLines;
    // Since the last flush.
    std::set<qsizetype> m_changed;
    std::set<qsizetype> m_running;
    qsizetype m_ended = 0;
};
