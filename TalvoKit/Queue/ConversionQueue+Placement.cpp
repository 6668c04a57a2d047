/*
 * Describes where files can go and puts them there. The factory functions build an IntakeTarget,
 * and place() resolves its kind into groups, adds the files, queues the groups that are not queued
 * yet and gathers the outcome in an IntakeReport. move() first takes files out of their present
 * groups and then goes through the same place(). The target is passed to place() by reference and
 * changed on the way, so a target used for several calls carries the group made by the first.
 */
#include "TalvoKit/Queue/ConversionQueue.h"

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/CustomGroup.h"
#include "TalvoKit/Queue/Intake.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QHash>
#include <QUuid>

#include <utility>

namespace {

// The drop zone's group of the preset: the queued one with its identifier,
// or a new one, not queued yet.
std::shared_ptr<ConversionGroup> dropZoneGroup(Preset& preset)
{
    // The match is by the preset's id alone, so a preset renamed meanwhile still finds its queued
    // group. The name is used only as the title of a new group.
    const QString identifier = Intake::dropZoneGroupIdentifierPrefix + preset.id();
    for (const std::shared_ptr<ConversionGroup>& queued : ConversionQueue::shared().groups()) {
        if (queued->id() == identifier)
            return queued;
    }
    auto made = std::make_shared<ConversionGroup>(
        Localized(QStringLiteral("From Drop Zone - ") + preset.name(), HVBundle::main()), identifier);
    // The preset is set while the group is still empty, so the first files meet this preset. The
    // user may not choose another one, because the group is found again by the identifier of this
    // preset.
    made->setPreset(&preset);
    made->setPresetUserSelectionAllowed(false);
    return made;
}

void noteGroup(IntakeReport& report, const std::shared_ptr<ConversionGroup>& group)
{
    if (!report.groups.contains(group))
        report.groups.append(group);
}

} // namespace

// MARK: - Targets

IntakeTarget IntakeTarget::toGroup(std::shared_ptr<ConversionGroup> group)
{
    // A null group leaves the target as it is default-made, so a caller need not check first.
    IntakeTarget target;
    if (group) {
        target.kind = Kind::group;
        target.group = std::move(group);
    }
    return target;
}

// Reads the conversion group now; the target keeps no reference to the custom group itself.
IntakeTarget IntakeTarget::toCustomGroup(CustomGroup& customGroup)
{
    return toGroup(customGroup.group());
}

// Nothing is made here. The first place() with files makes the group, with a random UUID when
// there is no identifier.
IntakeTarget IntakeTarget::toNewGroup(QString name, std::optional<QString> identifier,
                                      std::function<void(ConversionGroup&)> setUp)
{
    IntakeTarget target;
    target.kind = Kind::newGroup;
    target.name = std::move(name);
    target.identifier = std::move(identifier);
    target.setUp = std::move(setUp);
    return target;
}

IntakeTarget IntakeTarget::toDropZone(DropZonesRegistry::DropZone zone)
{
    IntakeTarget target;
    target.kind = Kind::dropZone;
    target.zone = std::move(zone);
    return target;
}

IntakeTarget IntakeTarget::toDVDTitle(const QString& titleSet)
{
    // The set-up step runs later, inside place(), so it holds its own copy of the title. A title
    // set "VTS_01" gives a group of that name whose stitched file is also named "VTS_01".
    return toNewGroup(titleSet, std::nullopt, [titleSet](ConversionGroup& group) {
        group.modifyCustomizations([&](GroupCustomizations& customizations) {
            customizations.isStitching = true;
            customizations.stitchedFileName = titleSet;
        });
    });
}

// MARK: - Placement

IntakeReport ConversionQueue::place(const QList<std::shared_ptr<MediaFile>>& files, IntakeTarget& target,
                                    ConversionGroup::FileAddingMode mode)
{
    IntakeReport report;
    // Without files nothing is resolved: a new-group target makes no group and keeps its set-up
    // step for the first call that brings files.
    if (files.isEmpty())
        return report;
    // Called after the files are in, because _processGroupStateUpdate() removes a queued group
    // whose state shows no files.
    const auto queue = [this](const std::shared_ptr<ConversionGroup>& group) {
        if (!containsGroup(*group))
            addGroup(group);
    };
    switch (target.kind) {
    case IntakeTarget::Kind::defaultGroups: {
        // A QHash has no order of its own, so the kinds are listed apart as they are first met.
        // Image, audio, image gives the order image, audio, and the image group gets its two files
        // in one addFiles() call.
        QList<MediaFile::FileType> order;
        QHash<MediaFile::FileType, QList<std::shared_ptr<MediaFile>>> byType;
        for (const std::shared_ptr<MediaFile>& file : files) {
            const MediaFile::FileType type = file->mediaFileType();
            if (!byType.contains(type))
                order.append(type);
            byType[type].append(file);
        }
        for (MediaFile::FileType type : std::as_const(order)) {
            const std::shared_ptr<ConversionGroup>& group = ConversionGroup::group(type);
            group->addFiles(byType.value(type), mode);
            queue(group);
            noteGroup(report, group);
        }
        report.addedFiles = files;
        return report;
    }
    case IntakeTarget::Kind::newGroup:
        target.group = std::make_shared<ConversionGroup>(
            target.name, target.identifier.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        // From here on the target names a given group, so the next place() with it adds to this
        // group instead of making another.
        target.kind = IntakeTarget::Kind::group;
        [[fallthrough]];
    case IntakeTarget::Kind::group: {
        const std::shared_ptr<ConversionGroup> group = target.group;
        group->addFiles(files, mode);
        // The step is taken out of the target before it runs, so a later call with the same target
        // finds an empty function and skips it.
        if (const std::function<void(ConversionGroup&)> setUp = std::exchange(target.setUp, {}))
            setUp(*group);
        queue(group);
        report.addedFiles = files;
        report.groups.append(group);
        return report;
    }
    case IntakeTarget::Kind::dropZone:
        break;
    }
    // The kind dropZone needs a zone to be set; toDropZone() sets both together.
    const DropZonesRegistry::DropZone& zone = *target.zone;
    for (const std::shared_ptr<MediaFile>& file : files) {
        QList<std::shared_ptr<ConversionGroup>> groups;
        if (zone.type == DropZonesRegistry::DropZoneType::customGroups) {
            for (CustomGroup* custom : zone.customGroups())
                groups.append(custom->group());
        } else {
            for (Preset* preset : zone.presets()) {
                // Adding a file the preset cannot convert would put the
                // default preset of the file's kind in place of the zone's.
                if (!preset->canHandleFile(*file)) {
                    HVLog([&] {
                        return QStringLiteral("The drop zone's preset %1 cannot convert %2; it is left out.")
                            .arg(preset->name(), file->url().toLocalFile());
                    });
                    // Reported once for each refusing preset: a file that two of the zone's
                    // presets refuse gives two failures.
                    report.failures.append(
                        {file->url(), std::make_exception_ptr(Intake::UnsupportedFileError(file->url(), preset->name()))});
                    continue;
                }
                // For the second file this finds the group that was queued for the first one, so a
                // preset gets one group and not one for each file.
                groups.append(dropZoneGroup(*preset));
            }
        }
        for (const std::shared_ptr<ConversionGroup>& group : std::as_const(groups)) {
            // A file refers back to a single group, so each group gets a copy of its own. One file
            // going to two groups adds two copies to the report, and the given file itself is not
            // listed.
            std::unique_ptr<MediaFile> made = file->createCopy();
            if (!made)
                continue;
            const std::shared_ptr<MediaFile> copy(std::move(made));
            group->addFiles({copy}, mode);
            queue(group);
            report.addedFiles.append(copy);
            noteGroup(report, group);
        }
    }
    return report;
}

void ConversionQueue::move(const QList<std::shared_ptr<MediaFile>>& files, IntakeTarget target)
{
    QList<std::shared_ptr<MediaFile>> moving;
    for (const std::shared_ptr<MediaFile>& file : files) {
        // A file already in the given group is skipped, since removing it would detach it from its
        // conversion and cancel one that has not ended.
        if (!file || (target.kind == IntakeTarget::Kind::group && file->group() == target.group.get()))
            continue;
        // The list holds the file while it is between its groups.
        if (auto* previous = qobject_cast<ConversionGroup*>(file->group()))
            previous->removeFile(*file);
        moving.append(file);
    }
    // When every file was skipped, the list is empty and place() returns without making a group.
    place(moving, target, ConversionGroup::FileAddingMode::regular);
}
