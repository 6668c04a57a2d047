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
    // Applied to each of the files read already and to each file of a drop
    // zone before it is added (a crop, a trim, a destination, what to do
    // with the original); the files of a walk are listed as the walk finds
    // them, as they are. False leaves the file out.
    std::function<bool(MediaFile& file)> prepare;
    // Told after each URL of a drop-zone intake is read and sorted.
    std::function<void()> itemFinished;
};
