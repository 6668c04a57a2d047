/*
 * Chooses the queue a conversion task runs on. Ordinary tasks share one replaceable queue whose
 * limit comes from the settings, while large FFmpeg stream copies go to a separate queue with a
 * limit of one. The settings are read when the shared queue is made, on first use or in
 * recreateQueue(), which is how a changed limit reaches later tasks.
 */
#include "TalvoKit/Queue/TaskSupport.h"

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/Logging/HVLog.h"

#include "Spawnery/FFmpegTask.h"

#include <QThread>

#include <algorithm>

// Low power mode beats a set maximum, which beats half the processors. With neither, 8 processors
// give 4, while 1 gives 0 and is raised to 1, as is a maximum of 0 or less.
qint64 TaskSupport::concurrencyLimit(bool lowPowerMode, std::optional<qint64> maximumNumberOfConcurrentConversions,
                                     int logicalProcessorCount)
{
    qint64 limit = 0;
    if (lowPowerMode)
        limit = 1;
    else if (maximumNumberOfConcurrentConversions)
        limit = *maximumNumberOfConcurrentConversions;
    else
        limit = logicalProcessorCount / 2;
    // A queue below one would never start a task.
    return std::max<qint64>(limit, 1);
}

std::shared_ptr<Spawnery::Queue> TaskSupport::makeQueue()
{
    const TalvoKitSettings settings = TalvoKitSettings::kit();
    const qint64 limit = concurrencyLimit(settings.lowPowerMode(), settings.maxNumberOfConcurrentConversions(),
                                          QThread::idealThreadCount());
    HVLog([&] { return QStringLiteral("Conversion queue with a limit of %1 concurrent conversions.").arg(limit); });
    return std::make_shared<Spawnery::Queue>(limit);
}

std::shared_ptr<Spawnery::Queue>& TaskSupport::storedQueue()
{
    static std::shared_ptr<Spawnery::Queue> queue;
    return queue;
}

std::shared_ptr<Spawnery::Queue> TaskSupport::currentQueue()
{
    std::shared_ptr<Spawnery::Queue>& queue = storedQueue();
    if (!queue)
        queue = makeQueue();
    return queue;
}

void TaskSupport::recreateQueue()
{
    currentQueue();
    // Whoever holds the old queue's shared pointer keeps it alive; later calls of currentQueue()
    // get the new one. The serial queue is not touched.
    storedQueue() = makeQueue();
}

std::shared_ptr<Spawnery::Queue> TaskSupport::serialQueue()
{
    static const std::shared_ptr<Spawnery::Queue> queue = std::make_shared<Spawnery::Queue>(1);
    return queue;
}

// True when at least one option beginning with "-c:v" or "-c:a" has a value and each such value is
// "copy". "-c:v copy -c:a aac" gives false, and so does "-c copy" alone, as no prefix matches.
// "-c:v:0" matches too.
bool TaskSupport::isPureStreamCopy(const QStringList& arguments)
{
    bool foundOption = false;
    for (const QString& prefix : {QStringLiteral("-c:v"), QStringLiteral("-c:a")}) {
        for (qsizetype index = 0; index < arguments.size(); ++index) {
            if (!arguments[index].startsWith(prefix))
                continue;
            if (index + 1 >= arguments.size())
                continue; // an option without a value
            if (arguments[index + 1] != QLatin1String("copy"))
                return false;
            foundOption = true;
        }
    }
    return foundOption;
}

std::shared_ptr<Spawnery::Queue> TaskSupport::queue(const Spawnery& task, const MediaFiles& files)
{
    if (qobject_cast<const FFmpegTask*>(&task) == nullptr)
        return currentQueue();
    qint64 totalSize = 0;
    for (const std::shared_ptr<MediaFile>& file : files) {
        // A negative size counts as zero, so that it cannot lower the total of the other files.
        if (file)
            totalSize += std::max<qint64>(HV::URL::fileSize(file->url()), 0);
    }
    // The total of all inputs decides, not the largest file, and a total equal to the threshold
    // still goes to the shared queue.
    if (totalSize <= largeCopyThreshold || !isPureStreamCopy(task.arguments()))
        return currentQueue();
    HVLog([&] {
        return task.id().toString(QUuid::WithoutBraces)
               + QStringLiteral(" - The input files are larger than 500MB and the operation is copy for all tracks, "
                                "using serial queue.");
    });
    return serialQueue();
}
