#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

// Reads FFmpeg's standard-error text line by line: the input descriptions
// until the first status line fix the total input duration and the highest
// frame rate, and every status line after that gives the progress (time
// reached over total duration, or frames over the expected frame count when
// the time is "N/A"). Pure: no process, no task, no main thread needed.
class TaskOutput final
{
public:
    struct InputFileInformation
    {
        double duration = 0;       // seconds, all counted inputs together
        std::optional<double> fps; // the highest video frame rate found
    };

    TaskOutput();

    // Takes one line; gives the progress it shows, if any. Not clamped: a
    // time beyond the counted duration gives more than 1.
    std::optional<double> progress(const QString& line);

    // The time the last status line reached, in seconds: how much of the
    // media the run has written out so far. None before a status line with
    // a time.
    std::optional<double> reachedTime() const { return m_reachedTime; }

    // Fixed at the first status line, and never again.
    std::optional<InputFileInformation> fileInformation() const { return m_fileInformation; }
    // The input text kept so far. It stops growing once the file information
    // is fixed, since nothing reads it after that.
    qsizetype extendedOutputSize() const { return m_extendedOutputString.size(); }

    // "hh:mm:ss.ss" in seconds; any text that does not have three parts is
    // logged and gives nothing.
    static std::optional<double> duration(const QString& timeText);

    // Whether the line says that an output could not be written (a full
    // volume, a failed write of a packet, of the trailer or of the file's
    // last bytes). FFmpeg may say so and still exit with 0, its output
    // broken.
    static bool reportsFailedWrite(const QString& line);

    // The user-facing sentence for a well-known failure that the line reports.
    static std::optional<QString> customErrorMessage(const QString& line);
    // The same for a line of a run with these arguments: where the line
    // names one of the run's files with the system's reason (an output whose
    // folder is gone, a file the run may not read or write), the sentence
    // says that cause in words after a colon ("File moved or denied access:
    // the destination folder no longer exists.").
    // A line that names a path of `handedPaths` (or one in it), which lead
    // to descriptors the run was handed, says that the program could not
    // reach what it was handed, not that the file is gone.
    static std::optional<QString> customErrorMessage(const QString& line, const QStringList& arguments,
                                                     const QStringList& handedPaths = {});

private:
    InputFileInformation computeFileInformation() const;

    QRegularExpression m_durationRegex;
    QRegularExpression m_fpsRegex;
    QRegularExpression m_progressRegex;
    QString m_extendedOutputString;
    std::optional<InputFileInformation> m_fileInformation;
    std::optional<double> m_reachedTime;
};
