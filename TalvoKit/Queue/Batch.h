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
    // Applied to each file the walk yields before it is placed; false leaves
    // it out (it is then neither placed nor among the files told below).
    std::function<bool(MediaFile& file)> prepare;
    // Set, the walk places nothing as it goes: once every item is walked,
    // the files go to the target together if nothing failed and this
    // approves them all, else none of them goes (a stitch of exactly these).
    std::function<bool(const QList<std::shared_ptr<MediaFile>>& files)> approveTogether;
    // Told once the batch, and the batches of the playlists it named, have
    // been walked and their files listed, with the files they placed and
    // what failed in them: whoever sent the batch shows the errors.
    std::function<void(const QList<std::shared_ptr<MediaFile>>& files, const QList<MediaFile::ProcessingError>& errors)>
        processed;
};
