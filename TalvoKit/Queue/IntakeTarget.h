#pragma once

#include "TalvoKit/Queue/DropZonesRegistry.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ConversionGroup;
class CustomGroup;

// Where files go in the queue: a plain value that names the target;
// ConversionQueue::place() alone resolves it into groups.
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
    // A new stitching group for the title set of a DVD folder, named after
    // it, that writes one file of that name.
    static IntakeTarget toDVDTitle(const QString& titleSet);

    Kind kind = Kind::defaultGroups;
    // Of `group` (none falls back on the default groups).
    std::shared_ptr<ConversionGroup> group;
    // Of `newGroup`: its name and, when given, its identifier (else a new
    // one).
    QString name;
    std::optional<QString> identifier;
    // Of `group` and `newGroup`: what the caller sets on the group once, when
    // the first files are in it and before it is queued (a preset that would
    // not take the files before they were in, a locked preset, stitching).
    std::function<void(ConversionGroup& group)> setUp;
    // Of `dropZone`.
    std::optional<DropZonesRegistry::DropZone> zone;
};
