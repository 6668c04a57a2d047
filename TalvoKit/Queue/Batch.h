#pragma once

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/IntakeTarget.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

// The items that reached the kit at once, where their files go (placed by
// ConversionQueue::place() as the walk lists them) and how they count for
// the groups' start.
struct Batch final
{
    explicit Batch(QList<QUrl> urls, IntakeTarget target = IntakeTarget::defaultGroups(),
                   ConversionGroup::FileAddingMode mode = ConversionGroup::FileAddingMode::regular)
        : target(std::move(target)), mode(mode), urls(std::move(urls))
    {
    }

    IntakeTarget target;
    ConversionGroup::FileAddingMode mode;
    QList<QUrl> urls;
    // Told once the batch, and the batches of the playlists it named, have
    // been walked and their files listed, with the files they yielded and
    // what failed in them: whoever sent the batch shows the errors.
    std::function<void(const QList<std::shared_ptr<MediaFile>>& files, const QList<MediaFile::ProcessingError>& errors)>
        processed;
};
