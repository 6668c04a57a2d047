/*
 * Checks how the intent's queries turn identifiers into preset and custom group entities, using
 * the shared registries themselves. The order of the result comes from the registry or its
 * sorting, not from the order of the request. Since the registries are shared, each test undoes
 * its change at the end: the preset gets its name back and the groups are removed.
 */
#include "Talvo_4/CommandLine/ConvertFilesIntent.h"

#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/CustomGroup.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"

#include <gtest/gtest.h>

namespace {

// Works for both wrapper types, as it needs only an id, and keeps the order that the tests
// compare.
QStringList identifiers(const auto& wrappers)
{
    QStringList result;
    for (const auto& wrapper : wrappers)
        result.append(wrapper.id);
    return result;
}

// Identifiers resolve in the registry's stored order, unknown ones are left
// out, and each entity carries the preset's current name.
TEST(ConvertFilesIntentQueries, PresetsResolveInRegistryOrder)
{
    const QList<Preset*>& presets = PresetRegistry::shared().availablePresets();
    // The test indexes up to 2, so it stops here if there are fewer presets.
    ASSERT_GE(presets.size(), 3);
    const QList<ConvertFilesIntent::PresetWrapper> entities = ConvertFilesIntent::PresetQuery::entities(
        {presets[2]->id(), QStringLiteral("com.halvard.gone"), presets[0]->id()});
    EXPECT_EQ(identifiers(entities), (QStringList{presets[0]->id(), presets[2]->id()}));

    const QString previousName = presets[0]->name();
    presets[0]->setName(QStringLiteral("Renamed Preset"));
    EXPECT_EQ(ConvertFilesIntent::PresetQuery::entities({presets[0]->id()}).value(0).name,
              QStringLiteral("Renamed Preset"));
    presets[0]->setName(previousName);

    QStringList sorted;
    for (const Preset* preset : PresetRegistry::shared().sortedPresets())
        sorted.append(preset->id());
    EXPECT_EQ(identifiers(ConvertFilesIntent::PresetQuery::suggestedEntities()), sorted);
}

TEST(ConvertFilesIntentQueries, CustomGroupsInSortedOrder)
{
    Preset* preset = PresetRegistry::shared().presetNamed(QStringLiteral("MP3"));
    ASSERT_NE(preset, nullptr);
    CustomGroupRegistry& registry = CustomGroupRegistry::shared();
    CustomGroup* zebra = registry.addGroup(std::make_unique<CustomGroup>(QStringLiteral("Zebra"), *preset));
    // Added and requested after Zebra, yet expected first. Comparing plain character codes would
    // put "Z" (0x5A) before "a" (0x61), so the sorting has to ignore case.
    CustomGroup* alpha = registry.addGroup(std::make_unique<CustomGroup>(QStringLiteral("alpha"), *preset));
    const QList<ConvertFilesIntent::CustomGroupWrapper> entities =
        ConvertFilesIntent::CustomGroupQuery::entities({zebra->id(), QStringLiteral("gone"), alpha->id()});
    EXPECT_EQ(identifiers(entities), (QStringList{alpha->id(), zebra->id()}));
    EXPECT_EQ(entities.value(0).name, QStringLiteral("alpha"));
    EXPECT_EQ(identifiers(ConvertFilesIntent::CustomGroupQuery::suggestedEntities()),
              (QStringList{alpha->id(), zebra->id()}));
    registry.removeGroup(*zebra);
    registry.removeGroup(*alpha);
    // Holds only if the registry had no groups before the test.
    EXPECT_TRUE(ConvertFilesIntent::CustomGroupQuery::suggestedEntities().isEmpty());
}

} // namespace
