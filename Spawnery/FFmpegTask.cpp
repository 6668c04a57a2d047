#include "Spawnery/FFmpegTask.h"

#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/Logging/HVLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <mutex>

namespace {

std::mutex customPathLock;
std::optional<QString> customPath;

// Readability is the only test: the file need not be executable.
bool isReadableFile(const QString& path)
{
    return HV::URL::isReadable(QUrl::fromLocalFile(path));
}

} // namespace

std::optional<QString> FFmpegTask::cachedCustomFFmpegPath()
{
    const std::lock_guard guard(customPathLock);
    return customPath;
}

void FFmpegTask::setCachedCustomFFmpegPath(std::optional<QString> path)
{
    const std::lock_guard guard(customPathLock);
    customPath = std::move(path);
}

std::optional<QUrl> FFmpegTask::builtInURL()
{
    // The application uses the system's FFmpeg.
    const QString found = QStandardPaths::findExecutable(builtInBinaryName());
    if (!found.isEmpty())
        return QUrl::fromLocalFile(found);
    HVLog("Returning nil");
    return std::nullopt;
}

std::optional<QUrl> FFmpegTask::ffmpegBinaryURL()
{
    if (const auto custom = cachedCustomFFmpegPath(); custom && isReadableFile(*custom))
        return QUrl::fromLocalFile(*custom);
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.isEmpty() && environment.contains(QStringLiteral("HV_FFMPEG_PATH"))) {
        const QString fromEnvironment = environment.value(QStringLiteral("HV_FFMPEG_PATH"));
        if (isReadableFile(fromEnvironment))
            return QUrl::fromLocalFile(fromEnvironment);
    }
    return builtInURL();
}

QUrl FFmpegTask::executableURLForNewTask()
{
    if (const auto chosen = ffmpegBinaryURL())
        return *chosen;
    // Nothing usable anywhere: the task points beside the application and
    // fails to launch when that file is missing.
    return QUrl::fromLocalFile(
        QDir(folder(BinaryLocation::executableFolder, QCoreApplication::applicationDirPath())).filePath(builtInBinaryName()));
}

FFmpegTask::FFmpegTask(QStringList arguments, OutputSet collectedOutputs, QObject* parent)
    : Spawnery(executableURLForNewTask(), arguments, collectedOutputs, 128, parent),
      m_output(std::make_unique<TaskOutput>())
{
    const qsizetype input = arguments.indexOf(QStringLiteral("-i"));
    if (input < 0 || input + 1 >= arguments.size())
        return;
    QString path = arguments.at(input + 1);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString fileName = path.section(QLatin1Char('/'), -1);
    // Named from the event loop, so that a name given right after creation
    // gives way to the input's, as a name given later does not.
    QMetaObject::invokeMethod(this, [this, fileName] { setName(fileName); }, Qt::QueuedConnection);
}

FFmpegTask::~FFmpegTask() = default;

QCoro::Task<> FFmpegTask::processLine(QString line, Output)
{
    if (TaskOutput::reportsFailedWrite(line))
        noteFailureInOutput();
    if (const auto message = TaskOutput::customErrorMessage(line, arguments(), handedPaths())) {
        setCustomError(CustomError(*message));
        co_return;
    }
    // Two pattern searches of one line: cheap enough for the main thread.
    const std::optional<double> shown = m_output->progress(line);
    if (shown && *shown > progress())
        setProgress(*shown);
    co_return;
}
