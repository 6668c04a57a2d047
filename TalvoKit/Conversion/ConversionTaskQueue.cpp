/*
 * Picks a task's queue by asking the installed chooser on each call, or else hands out one shared
 * default queue.
 */
#include "TalvoKit/Conversion/ConversionTaskQueue.h"

#include <QThread>

#include <algorithm>
#include <utility>

namespace {

ConversionTaskQueue::Chooser& chooser()
{
    static ConversionTaskQueue::Chooser current;
    return current;
}

} // namespace

std::shared_ptr<Spawnery::Queue> ConversionTaskQueue::queue(const Spawnery& task,
                                                            const MediaFiles& files)
{
    if (const Chooser& choose = chooser())
        return choose(task, files);
    // Integer division: 8 logical processors give 4 tasks, while 1 gives 0, which the maximum
    // raises to 1.
    static const std::shared_ptr<Spawnery::Queue> standard =
        std::make_shared<Spawnery::Queue>(std::max(1, QThread::idealThreadCount() / 2));
    return standard;
}

ConversionTaskQueue::Chooser ConversionTaskQueue::setChooser(Chooser newChooser)
{
    return std::exchange(chooser(), std::move(newChooser));
}
