#pragma once

#include "TalvoKit/Arguments/Helper/GIFEncoderArguments.h"

#include "Spawnery/Spawnery.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Runs the FFmpeg passes of one animated GIF: trimming (only with a crop or
// a time range) into a lossless intermediate movie, a palette of the video,
// then the GIF with that palette. Every pass writes its argument list before
// it runs; while it runs, its progress becomes overall "Progress: " lines
// (each pass a third). The palette and the intermediate movie lie in the
// payload's temporary folder and are deleted before the helper exits.
// Main thread.
class GIFEncodingManager final : public QObject
{
    Q_OBJECT

public:
    // The pass that runs or last ran, with its share of the overall progress.
    enum class Stage { trimming, paletteCreation, conversion };
    static double offset(Stage stage);
    // The whole overall percentage of a pass's fraction: (p / 3 + offset) ×
    // 100, truncated; none for a value that is not finite.
    static std::optional<int> overallPercentage(Stage stage, double fraction);
    // "Progress: P% - p", p in its shortest form ("0.5", "1.0"); none for a
    // value that is not finite.
    static std::optional<QString> progressLine(Stage stage, double fraction);

    // Makes the task of one pass from its FFmpeg arguments; the default makes
    // an FFmpegTask that collects standard error.
    using TaskMaker = std::function<std::unique_ptr<Spawnery>(const QStringList& arguments)>;

    // The payload's printed form: its type and every field by name and
    // value, in their order ("crop: nil" when none).
    static QString description(const GIFEncoderArguments& arguments);

    explicit GIFEncodingManager(GIFEncoderArguments arguments, TaskMaker makeTask = {}, QObject* parent = nullptr);
    ~GIFEncodingManager() override;

    // The manager of the running encoding, which the termination signals
    // reach; set by the GIF action and kept until the process ends.
    static std::shared_ptr<GIFEncodingManager> running();
    static void setRunning(std::shared_ptr<GIFEncodingManager> manager);

    // Runs the passes; returns when the GIF has been written. Throws
    // GIFConversionError for a pass that exited with another status than 0,
    // the runner's error when FFmpeg could not run or was cancelled, and
    // Spawnery::CancellationError when termination was asked for before a
    // pass started. The palette is deleted either way.
    QCoro::Task<> encode();
    // Writes the call stack and "Terminating...", cancels the running pass
    // and keeps any later pass from starting.
    void terminate();

    // "[0:N] " (only when the passes read the source itself, without crop
    // and time range), then "fps=F,scale=W:H:flags=lanczos".
    QString filterChain() const;
    // The passes' FFmpeg arguments (the program itself is the task's).
    QStringList trimmingArguments(const QString& intermediatePath) const;
    QStringList paletteArguments() const;
    QStringList conversionArguments() const;

    Stage stage() const { return m_stage; }
    Spawnery* currentTask() const { return m_currentTask; }
    const GIFEncoderArguments& arguments() const { return m_arguments; }
    // The input of the next pass: the source, the intermediate movie once
    // trimming has started.
    const QUrl& inputURL() const { return m_inputURL; }
    const QUrl& paletteFileURL() const { return m_paletteFileURL; }
    bool isTerminationRequested() const { return m_terminationRequested; }

private:
    bool readsSourceDirectly() const;
    QStringList leadingArguments() const;
    QCoro::Task<int> runPass(const QStringList& arguments);
    void setCurrentTask(std::unique_ptr<Spawnery> task);
    void reportProgress(double fraction);

    Stage m_stage = Stage::trimming;
    Spawnery* m_currentTask = nullptr;
    std::vector<std::unique_ptr<Spawnery>> m_tasks;
    GIFEncoderArguments m_arguments;
    QUrl m_inputURL;
    QUrl m_paletteFileURL;
    TaskMaker m_makeTask;
    bool m_terminationRequested = false;
};
