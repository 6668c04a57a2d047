#pragma once

#include "TalvoKit/Media/MediaFile.h"

#include "Spawnery/Spawnery+Queue.h"
#include "Spawnery/Spawnery.h"

#include <QList>

#include <functional>
#include <memory>

// The task queue of a conversion's task (not used for a forced conversion).
class ConversionTaskQueue final
{
public:
    using MediaFiles = QList<std::shared_ptr<MediaFile>>;
    using Chooser = std::function<std::shared_ptr<Spawnery::Queue>(const Spawnery& task, const MediaFiles& files)>;

    ConversionTaskQueue() = delete;

    // The queue the chooser names; by default one process-wide queue that
    // runs half the logical processors' number of tasks (at least one).
    static std::shared_ptr<Spawnery::Queue> queue(const Spawnery& task, const MediaFiles& files);
    // Replaces the chooser (none restores the default).
    static Chooser setChooser(Chooser chooser);
};
