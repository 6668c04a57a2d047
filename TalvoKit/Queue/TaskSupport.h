#pragma once

#include "TalvoKit/Media/MediaFile.h"

#include "Spawnery/Spawnery+Queue.h"
#include "Spawnery/Spawnery.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

// The task queues on which conversions wait: one conversion queue for the
// whole application, whose limit follows the kit settings, and one serial
// queue for very large stream copies, which would only compete for the disk.
//
// Policy: the limit is 1 in low-power mode ("HVLowPowerMode"), else the
// setting "HVMaxNumberOfConcurrentConversions" when it is set, else half the
// logical processors; never below 1. An FFmpeg task whose media files total
// more than 500,000,000 bytes and whose "-c:v"/"-c:a" options all say "copy"
// waits on the serial queue. recreateQueue() puts a new conversion queue in
// place for tasks that take a queue afterwards; tasks already registered with
// the old one keep running or waiting under its limit. Main thread only.
class TaskSupport final
{
public:
    TaskSupport() = delete;

    using MediaFiles = QList<std::shared_ptr<MediaFile>>;

    // Above this many bytes of input a pure stream copy goes to the serial queue.
    static constexpr qint64 largeCopyThreshold = 500'000'000;

    // The conversion queue, made from the settings on first use.
    static std::shared_ptr<Spawnery::Queue> currentQueue();
    // Replaces the conversion queue by one made from the current settings.
    static void recreateQueue();
    // The queue on which the task shall wait.
    static std::shared_ptr<Spawnery::Queue> queue(const Spawnery& task, const MediaFiles& files);

    // The concurrency rule as a pure function.
    static qint64 concurrencyLimit(bool lowPowerMode, std::optional<qint64> maximumNumberOfConcurrentConversions,
                                   int logicalProcessorCount);
    // Whether an argument list copies every stream it names with "-c:v" or
    // "-c:a" (at least one such option with a value is needed).
    static bool isPureStreamCopy(const QStringList& arguments);

private:
    static std::shared_ptr<Spawnery::Queue> makeQueue();
    static std::shared_ptr<Spawnery::Queue>& storedQueue();
    static std::shared_ptr<Spawnery::Queue> serialQueue();
};
