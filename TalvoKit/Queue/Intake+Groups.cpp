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

} // namespace

// MARK: - Groups of a preset

std::shared_ptr<ConversionGroup> Intake::presetGroup(Preset& preset, CustomGroup* customGroup,
                                                     const std::optional<QString>& name, MediaFile::FileType kind)
{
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
    for (const std::shared_ptr<ConversionGroup>& candidate : ConversionQueue::shared().groups()) {
        if (candidate->name() == name)
            return candidate;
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
    if (!group) {
        for (CustomGroup* customGroup : customGroups) {
            if (customGroup->name() == sourceName) {
                group = customGroup->createGroup(name);
                break;
            }
        }
    }
    if (!group)
        group = std::make_shared<ConversionGroup>(name, newIdentifier());
    group->setPreset(&preset);
    return group;
}
