#pragma once

#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/IntakeTarget.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// One request to take outside items into the queue: the URLs to walk
// (files, folders, playlists, chapter files, IP-camera recordings and
// automation URLs) and the media files a caller has read already, where
// they go, what each file brings along, and how they are added.
struct IntakeRequest final
{
    QList<QUrl> urls;
    // Read already; they go to the target as they are, after the URLs'.
    QList<std::shared_ptr<MediaFile>> files;
    IntakeTarget target;
    // How the files count for the group's start: `regular` for the user's
    // own adding; `integration` for files from an outside source, which
    // start the group when the kit's "start conversions from external
    // sources" allows it.
    ConversionGroup::FileAddingMode addingMode = ConversionGroup::FileAddingMode::regular;
    // Chapter files, IP-camera recordings and automation URLs among the
    // URLs go to the application's handler of special items; off, they are
    // walked like any other item.
    bool takesOutSpecialItems = true;
    // Applied to each file the request yields before it is placed: the
    // walk's files (a playlist's too), each file of a drop zone and the
    // files read already (a crop, a trim, a destination, what to do with the
    // original, a check of the kind). False leaves the file out; an error
    // thrown leaves it out and goes into the report under the file's URL.
    std::function<bool(MediaFile& file)> prepare;
    // Set, the walked files go to the target together, once every item is
    // walked and prepared and this has seen them all, or none of them goes:
    // when an item fails, or when this throws (its error goes into the
    // report). For files that only make sense as one (a stitch).
    std::function<void(const QList<std::shared_ptr<MediaFile>>& files)> approveTogether;
    // Told after each URL of a drop-zone intake is read and sorted.
    std::function<void()> itemFinished;
};
