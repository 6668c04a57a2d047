#pragma once

#include "Spawnery/Spawnery.h"
#include "Spawnery/TaskOutput.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

// The task through which every FFmpeg process runs. It chooses the FFmpeg
// executable, names itself after its first input file, and reads FFmpeg's
// standard error into progress and short user-facing errors. The arguments
// go to FFmpeg unchanged.
class FFmpegTask : public Spawnery
{
    Q_OBJECT
    Q_CLASSINFO("Module", "Spawnery")

public:
    // The file name of the FFmpeg executable of the application.
    static QString builtInBinaryName() { return QStringLiteral("ffmpeg"); }

    // The FFmpeg to run, chosen anew on every call: the custom path of the
    // settings when it names a readable file, else the file named by the
    // environment variable "HV_FFMPEG_PATH" when readable, else the system's
    // FFmpeg found on the PATH.
    static std::optional<QUrl> ffmpegBinaryURL();

    // The last known custom FFmpeg path of the settings; read by
    // ffmpegBinaryURL() from any thread.
    static std::optional<QString> cachedCustomFFmpegPath();
    static void setCachedCustomFFmpegPath(std::optional<QString> path);

    // Collects standard error only unless told otherwise.
    explicit FFmpegTask(QStringList arguments, OutputSet collectedOutputs = OutputSet::error,
                        QObject* parent = nullptr);
    ~FFmpegTask() override;

    // How much of the media the run has written out, in seconds, as its
    // last status line said; none before one said it.
    std::optional<double> reachedSeconds() const { return m_output->reachedTime(); }

protected:
    // Sets the custom error for a known failure, else the progress when the
    // line shows more than the task has. A line that says an output could
    // not be written fails the run, whatever FFmpeg's exit status.
    QCoro::Task<> processLine(QString line, Output output) override;

private:
    static std::optional<QUrl> builtInURL();
    static QUrl executableURLForNewTask();

    std::unique_ptr<TaskOutput> m_output;
};
