#pragma once

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include <QList>
#include <QString>

#include <memory>

namespace QueueTesting {

// Takes the files below the folder out of every group of the shared queue,
// also out of a group that was there before the test (dropped files may
// join a default group an earlier case emptied and that has not gone yet).
inline void removeQueuedFilesUnder(const QString& folder)
{
    for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups()) {
        QList<const MediaFile*> ours;
        for (const std::shared_ptr<MediaFile>& file : group->files()) {
            if (file->url().toLocalFile().startsWith(folder))
                ours.append(file.get());
        }
        if (!ours.isEmpty())
            group->removeFiles(ours);
    }
}

} // namespace QueueTesting
