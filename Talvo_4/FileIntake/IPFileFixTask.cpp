/*
 * Starts the repair tool with its paths and environment, and turns the percentages it prints into
 * the task's progress. The constructor settles queue and environment before the run can begin.
 * During the run processLine() passes a line to progressInLine() and sets the progress only when a
 * value comes back.
 */
#include "Talvo_4/FileIntake/IPFileFixTask.h"

#include "Spawnery/FFmpegTask.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <cmath>

namespace {

const QString ffmpegVariable = QStringLiteral("HV_FFMPEG_PATH");

QMap<QString, QString> systemEnvironment()
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QMap<QString, QString> variables;
    for (const QString& name : system.keys())
        variables.insert(name, system.value(name));
    return variables;
}

} // namespace

IPFileFixTask::IPFileFixTask(const QString& recordingPath, const QString& outputPath, const QString& workFolderPath,
                             QObject* parent)
    : Spawnery(QStringLiteral("Cadmend"), BinaryLocation::libexecFolder, QCoreApplication::applicationDirPath(),
               {recordingPath, outputPath, workFolderPath}, OutputSet::standard, std::nullopt, parent)
{
    setQueue(nullptr);
    setEnvironment(toolEnvironment(systemEnvironment(), FFmpegTask::ffmpegBinaryURL()));
}

QMap<QString, QString> IPFileFixTask::toolEnvironment(const QMap<QString, QString>& inherited,
                                                  const std::optional<QUrl>& ffmpeg)
{
    // Works on a copy; the variable is removed first, so without an FFmpeg it is absent even when
    // it was inherited.
    QMap<QString, QString> variables = inherited;
    // An inherited path that the runner passed over must not reach the tool.
    variables.remove(ffmpegVariable);
    if (ffmpeg)
        variables.insert(ffmpegVariable, ffmpeg->toLocalFile());
    return variables;
}

std::optional<double> IPFileFixTask::progressInLine(const QString& line)
{
    // Compiled once and not anchored to the line's start. In "file 2 of 3: 45%" the 2 and the 3
    // are passed over, as no "%" follows them directly, and 45 gives 0.45.
    static const QRegularExpression expression(QStringLiteral("(?P<progress>\\d+)%"));
    const QRegularExpressionMatch match = expression.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    bool isNumber = false;
    const double percent = match.captured(QStringLiteral("progress")).toDouble(&isNumber);
    // A run of digits too long for a number says nothing.
    if (!isNumber || !std::isfinite(percent))
        return std::nullopt;
    return percent / 100;
}

// A coroutine only because the overridden method returns a task; it waits for nothing.
QCoro::Task<> IPFileFixTask::processLine(QString line, Output)
{
    if (const std::optional<double> shown = progressInLine(line))
        setProgress(*shown);
    co_return;
}
