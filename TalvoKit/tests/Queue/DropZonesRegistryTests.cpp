/*
 * Checks how drop zones are coded, kept in a settings store, edited, resolved to presets and
 * custom groups, and taken over from a second store. The fixture gives each test two stores, which
 * a test fills through a registry or with coded data of its own. It then compares what the
 * registry shows with what the stores hold. A second registry built over the same stores has only
 * the stored data to go by, so it shows what would survive a restart.
 */
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"
#include "TalvoKit/Queue/DropZonesRegistry.h"
#include "TalvoKit/tests/TestPrinters.h"
#include "TalvoKit/Values/CodingError.h"

#include "HVCore/Settings/PropertyList.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using DropZone = DropZonesRegistry::DropZone;
using DropZoneType = DropZonesRegistry::DropZoneType;

// A kit store and an application store of their own, files removed
// afterwards.
class DropZonesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The path is read while the store still exists, and the store is destroyed before its
        // file is removed, so nothing the store does on its way out comes after the removal.
        for (std::unique_ptr<SettingsManager>* store : {&m_kit, &m_application}) {
            const QString path = (*store)->filePath();
            store->reset();
            QFile::remove(path);
        }
    }

    QVariantList storedZones(SettingsManager& store) const
    {
        // A missing key and data that cannot be parsed both end as an empty list here. A test that
        // must tell an emptied entry from an absent one has to ask the store itself.
        return HV::PropertyList::value(store.storedObject(QStringLiteral("DropZones")).toByteArray())
            .value_or(QVariant())
            .toList();
    }

    QStringList names(const DropZonesRegistry& registry) const
    {
        QStringList result;
        for (const DropZone& zone : registry.dropZones())
            result.append(zone.name);
        return result;
    }

    // Held by pointer so that TearDown() can destroy each store before it removes the file.
    std::unique_ptr<SettingsManager> m_kit = std::make_unique<SettingsManager>(QStringLiteral("test.dropzones.kit"));
    std::unique_ptr<SettingsManager> m_application =
        std::make_unique<SettingsManager>(QStringLiteral("test.dropzones.application"));
};

} // namespace

TEST_F(DropZonesTest, CodedFormRoundTripsAndRefusesIncompleteZones)
{
    const DropZone plain = DropZone::make(QStringLiteral("Plain"));
    const QVariantMap coded = plain.encoded();
    EXPECT_FALSE(coded.contains(QStringLiteral("color")));
    EXPECT_EQ(coded.value("type").toString(), "presets");
    EXPECT_TRUE(coded.value("presetIDs").toList().isEmpty());
    EXPECT_TRUE(coded.value("customGroupIDs").toList().isEmpty());
    // 36 characters is a UUID with its four hyphens and without braces: 32 digits + 4.
    EXPECT_EQ(coded.value("id").toString().size(), 36);

    DropZone tinted = DropZone::make(QStringLiteral("Tinted"));
    tinted.color = DropZonesRegistry::ResolvedColor{0.25F, 0.5F, 0.75F, 0.9F};
    // The type says custom groups while a preset id is set too, so the round trip also covers the
    // list that is not in use.
    tinted.type = DropZoneType::customGroups;
    tinted.presetIDs = {QStringLiteral("kept")};
    tinted.customGroupIDs = {QStringLiteral("B"), QStringLiteral("A")};
    for (const DropZone& zone : {plain, tinted}) {
        const DropZone decoded = DropZone::decoded(zone.encoded());
        EXPECT_EQ(decoded, zone) << zone.name.toStdString();
        // Equal zones must hash equally. Different hashes for different zones are no general rule
        // of hashing, so the check after the loop speaks for these two zones only.
        EXPECT_EQ(qHash(decoded), qHash(zone));
    }
    EXPECT_NE(qHash(plain), qHash(tinted));

    // An entry with an invalid QVariant as its replacement drops the key, any other overwrites it.
    // "no id" removes "id", while "unknown type" keeps "type" and gives it the value "folders".
    const struct {
        const char* name;
        QString removed;
        QVariant replaced;
    } refused[] = {
        {"no id", QStringLiteral("id"), {}},
        {"no name", QStringLiteral("name"), {}},
        {"no preset ids", QStringLiteral("presetIDs"), {}},
        {"unknown type", QStringLiteral("type"), QStringLiteral("folders")},
        {"id that is no UUID", QStringLiteral("id"), QStringLiteral("not-a-uuid")},
        {"colour of three parts", QStringLiteral("color"), QVariantList{0.1, 0.2, 0.3}},
    };
    for (const auto& entry : refused) {
        // Coded afresh for each entry, so that one fault at a time is tested. The tinted zone is
        // used because it has a colour to damage.
        QVariantMap damaged = tinted.encoded();
        if (entry.replaced.isValid())
            damaged.insert(entry.removed, entry.replaced);
        else
            damaged.remove(entry.removed);
        EXPECT_THROW(DropZone::decoded(damaged), CodingError) << entry.name;
    }
}

TEST_F(DropZonesTest, OneUnreadableZoneIsKeptAndTheOthersShow)
{
    const DropZone first = DropZone::make(QStringLiteral("First"));
    const DropZone second = DropZone::make(QStringLiteral("Second"));
    QVariantMap damaged = first.encoded();
    // The damaged zone keeps the id and name of First; its type alone makes it undecodable.
    damaged.insert(QStringLiteral("type"), QStringLiteral("folders"));
    m_kit->storeObject(*HV::PropertyList::binaryData(QVariantList{first.encoded(), damaged, second.encoded()}),
                       QStringLiteral("DropZones"));
    DropZonesRegistry registry(*m_kit, *m_application);
    EXPECT_EQ(names(registry), (QStringList{"First", "Second"}));
    // Adding writes the whole list back, the moment at which a zone that could not be decoded
    // would be lost. Stored before: First, damaged, Second. Stored after: First, Second, Third,
    // damaged.
    registry.add(DropZone::make(QStringLiteral("Third")));
    const QVariantList stored = storedZones(*m_kit);
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored[2].toMap().value("name").toString(), "Third");
    // Compared as XML property lists, so that the content counts and not the variant types the
    // binary form gives back.
    EXPECT_EQ(HV::PropertyList::xmlData(stored[3]), HV::PropertyList::xmlData(damaged));
    EXPECT_EQ(DropZonesRegistry(*m_kit, *m_application).dropZones().size(), 3);
}

TEST_F(DropZonesTest, EditingAndMovingZones)
{
    DropZonesRegistry registry(*m_kit, *m_application);
    for (const char* name : {"A", "B", "C", "D"})
        registry.add(DropZone::make(QString::fromLatin1(name)));
    int changes = 0;
    // Connected after the four zones were added, so the count starts with the first move.
    QObject::connect(&registry, &DropZonesRegistry::dropZonesChanged, [&] { ++changes; });
    // The target is a gap in the list as it was before the move. Taking A from 0 to gap 2 puts it
    // before C, which gives B, A, C, D and not B, C, A, D.
    registry.move({0}, 2);
    EXPECT_EQ(names(registry), (QStringList{"B", "A", "C", "D"}));
    registry.move({3}, 0);
    EXPECT_EQ(names(registry), (QStringList{"D", "B", "A", "C"}));
    // Several zones move as a block and keep their order: D and A leave positions 0 and 2 of D, B,
    // A, C and land behind C, where gap 4 is the end of the list.
    registry.move({0, 2}, 4);
    EXPECT_EQ(names(registry), (QStringList{"B", "C", "D", "A"}));

    // A copy edited since it was read is no longer in the list; update()
    // finds it by id.
    DropZone edited = registry.dropZones().first();
    edited.name = QStringLiteral("Renamed");
    registry.remove(edited);
    EXPECT_EQ(registry.dropZones().size(), 4);
    registry.update(edited);
    EXPECT_EQ(names(registry), (QStringList{"Renamed", "C", "D", "A"}));
    registry.remove(edited);
    EXPECT_EQ(names(registry), (QStringList{"C", "D", "A"}));
    // Three moves, one update and the removal that found its zone make five. The removal that
    // found nothing sends no signal.
    EXPECT_EQ(changes, 5);
    const QVariantList stored = storedZones(*m_kit);
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].toMap().value("name").toString(), "C");
}

TEST_F(DropZonesTest, MembersResolveByIdAndDescribeInCodePointOrder)
{
    const QList<Preset*>& available = PresetRegistry::shared().availablePresets();
    ASSERT_GE(available.size(), 3);
    // Given out of order on purpose: setPresets() must sort the ids itself.
    QList<Preset*> three{available[2], available[0], available[1]};
    DropZone zone = DropZone::make(QStringLiteral("Zone"));
    zone.setPresets(three);
    QStringList sorted{available[0]->id(), available[1]->id(), available[2]->id()};
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(zone.presetIDs, sorted);
    const QList<Preset*> resolved = zone.presets();
    // Compared as sets, because the order in which presets() returns them is not part of this
    // check.
    EXPECT_EQ(QSet<Preset*>(resolved.begin(), resolved.end()), QSet<Preset*>(three.begin(), three.end()));
    // An id whose preset is gone stays but resolves to nothing.
    zone.presetIDs.append(QStringLiteral("gone"));
    EXPECT_EQ(zone.presets().size(), 3);
    EXPECT_EQ(zone.presetIDs.size(), 4);

    // Custom groups named so that code-unit and code-point order differ
    // (U+1F600 is two code units below U+FF21).
    CustomGroupRegistry& groups = CustomGroupRegistry::shared();
    QList<CustomGroup*> added;
    // Capitals come before small letters and the accented name after both: A is U+0041, Z U+005A,
    // b U+0062 and é U+00E9. By code units the emoji would come before U+FF21, as its first unit
    // is D83D.
    for (const QString& name : {QStringLiteral("beta"), QStringLiteral("\U0001F600"), QStringLiteral("Zed"),
                                QStringLiteral("\uFF21"), QStringLiteral("Alpha"), QStringLiteral("\u00E9mile")})
        added.append(groups.addGroup(std::make_unique<CustomGroup>(name, *available[0])));
    zone.setCustomGroups(added);
    zone.type = DropZoneType::customGroups;
    EXPECT_EQ(zone.localizedDescription(),
              QStringLiteral("Custom Groups: Alpha, Zed, beta, \u00E9mile, \uFF21, \U0001F600"));
    // The other list is kept while the type changes.
    zone.type = DropZoneType::presets;
    EXPECT_EQ(zone.presets().size(), 3);
    // The registry is shared by the whole process, so the groups must go again. Their ids stay in
    // the zone and from here on resolve to nothing.
    for (CustomGroup* group : std::as_const(added))
        groups.removeGroup(*group);
    // Only the label is compared, since the names after it depend on the presets available.
    EXPECT_EQ(zone.localizedDescription().left(9), QStringLiteral("Presets: "));
    zone.type = DropZoneType::customGroups;
    EXPECT_EQ(zone.localizedDescription(), QStringLiteral("Custom Groups: "));
}

TEST_F(DropZonesTest, ZonesOfTheApplicationStoreMoveOnce)
{
    const DropZone old = DropZone::make(QStringLiteral("From the application"));
    const DropZone kit = DropZone::make(QStringLiteral("In the kit"));
    m_application->storeObject(DropZonesRegistry::encodedData({old}), QStringLiteral("DropZones"));
    m_kit->storeObject(DropZonesRegistry::encodedData({kit}), QStringLiteral("DropZones"));
    {
        // Both stores hold a zone, and the application's list replaces the kit's instead of being
        // joined to it.
        DropZonesRegistry registry(*m_kit, *m_application);
        EXPECT_EQ(registry.dropZones(), QList<DropZone>{old});
    }
    EXPECT_TRUE(storedZones(*m_application).isEmpty());
    // The entry is still there but holds no zones. storedZones() alone could not show this, as it
    // is empty for an absent entry too.
    EXPECT_TRUE(m_application->storedObject(QStringLiteral("DropZones")).isValid());
    // An application list that is now empty must not replace the kit's zones a second time.
    EXPECT_EQ(DropZonesRegistry(*m_kit, *m_application).dropZones(), QList<DropZone>{old});
}
