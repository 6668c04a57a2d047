#pragma once

#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/DropZonesRegistry.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class CustomGroup;
class MediaFile;

// Where the items of one intake go.
struct IntakeTarget final
{
    enum class Kind {
        // The built-in group of each file's kind.
        defaultGroups,
        // A given group (a queued one, a custom group's or one the caller
        // made), queued when it is not.
        group,
        // A new group of the given name, made when the first file comes.
        newGroup,
        // The groups a drop zone stands for.
        dropZone,
    };

    static IntakeTarget defaultGroups() { return IntakeTarget(); }
    static IntakeTarget toGroup(std::shared_ptr<ConversionGroup> group);
    static IntakeTarget toCustomGroup(CustomGroup& customGroup);
    static IntakeTarget toNewGroup(QString name, std::optional<QString> identifier = std::nullopt,
                                   std::function<void(ConversionGroup&)> setUp = {});
    static IntakeTarget toDropZone(DropZonesRegistry::DropZone zone);

    Kind kind = Kind::defaultGroups;
    // Of `group` (none falls back on the default groups).
    std::shared_ptr<ConversionGroup> group;
    // Of `newGroup`: its name and, when given, its identifier (else a new
    // one).
    QString name;
    std::optional<QString> identifier;
    // Of `group` and `newGroup`: what the caller sets on the group once the
    // files read already are in it and before it is queued (a preset that
    // would not take the files before they were in, a locked preset).
    std::function<void(ConversionGroup& group)> setUp;
    // Of `dropZone`.
    std::optional<DropZonesRegistry::DropZone> zone;
};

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
