/*
 * Finds or makes the conversion group that files go into. One path builds a group for a preset;
 * the other searches by name, first the queue, then groups still being made, then the custom
 * groups, and makes a plain one last. A list shared by the whole process remembers new groups that
 * may not be queued yet, with a request count that requestEnded() lowers.
 */
#include "TalvoKit/Queue/Intake.h"

#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/CustomGroup.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"

#include <QUuid>

namespace {

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// A group sourceGroup() handed out that may not be queued yet, and how many
// requests aimed at it are still being taken.
struct GroupBeingMade final
{
    // Weak, so the list does not keep a group alive once its requests have dropped it.
    std::weak_ptr<ConversionGroup> group;
    int requests = 0;
};

QList<GroupBeingMade>& groupsBeingMade()
{
    // Shared without a lock, so the callers have to stay on one thread.
    static QList<GroupBeingMade> groups;
    return groups;
}

} // namespace

// MARK: - Groups of a preset

std::shared_ptr<ConversionGroup> Intake::presetGroup(Preset& preset, CustomGroup* customGroup,
                                                     const std::optional<QString>& name, MediaFile::FileType kind)
{
    // A given name goes to the custom group's createGroup() or names a plain group. With neither,
    // the name is built from the label of the file kind and the preset's name.
    std::shared_ptr<ConversionGroup> group;
    if (customGroup && name)
        group = customGroup->createGroup(*name);
    else if (customGroup)
        group = customGroup->group();
    else
        group = std::make_shared<ConversionGroup>(
            name.value_or(MediaFile::label(kind) + QStringLiteral(" – ") + preset.name()), newIdentifier());
    group->setPreset(&preset);
    return group;
}

std::shared_ptr<ConversionGroup> Intake::sourceGroup(const QString& name, const std::optional<QString>& customGroupName,
                                                     const QString& sourceName, Preset& preset)
{
    // A queued group is returned as it is; the preset passed in is not applied to it.
    for (const std::shared_ptr<ConversionGroup>& candidate : ConversionQueue::shared().groups()) {
        if (candidate->name() == name)
            return candidate;
    }
    // A group another request is making, its file still being read, counts
    // as queued: requests read side by side share it.
    QList<GroupBeingMade>& beingMade = groupsBeingMade();
    beingMade.removeIf([](const GroupBeingMade& made) { return made.group.expired(); });
    for (GroupBeingMade& made : beingMade) {
        // The lock holds the group for as long as its name is compared and it is returned.
        const std::shared_ptr<ConversionGroup> candidate = made.group.lock();
        if (candidate && candidate->name() == name) {
            ++made.requests;
            return candidate;
        }
    }
    std::shared_ptr<ConversionGroup> group;
    const QList<CustomGroup*> customGroups = CustomGroupRegistry::shared().customGroups();
    if (customGroupName) {
        for (CustomGroup* customGroup : customGroups) {
            if (customGroup->name() == *customGroupName) {
                group = customGroup->group();
                break;
            }
        }
    }
    if (group) {
        group->setPreset(&preset);
        return group;
    }
    // Here the custom group is matched by the source's name, but the group it creates carries the
    // requested name.
    for (CustomGroup* customGroup : customGroups) {
        if (customGroup->name() == sourceName) {
            group = customGroup->createGroup(name);
            break;
        }
    }
    if (!group)
        group = std::make_shared<ConversionGroup>(name, newIdentifier());
    group->setPreset(&preset);
    // The count starts at 1 for this request. A second one finding the group makes it 2, and the
    // entry goes when both have ended.
    beingMade.append({group, 1});
    return group;
}

void Intake::requestEnded(const std::shared_ptr<ConversionGroup>& group)
{
    if (!group)
        return;
    QList<GroupBeingMade>& beingMade = groupsBeingMade();
    for (qsizetype index = 0; index < beingMade.size(); ++index) {
        // The comparison comes first so that the count of another group is not lowered.
        if (beingMade[index].group.lock() == group && --beingMade[index].requests == 0) {
            beingMade.removeAt(index);
            return;
        }
    }
}
