/*
 * Drives the preset picker against the shared preset registry: how presets are grouped and
 * filtered, and how the bound selection reacts to the menu, the registry and the management sheet.
 * The tests add their own presets by duplicating a default one and take them out at the end,
 * because the registry outlives a single test. The menu is read after emitting aboutToShow by
 * hand, so its items can be checked without opening it. The selection is a plain pointer in the
 * test, which the picker writes through its binding.
 */
#include "Talvo_4/tests/QueueViews/QueueViewTestSupport.h"

#include "Talvo_4/Shared/PresetPicker.h"

#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"

#include <QDialog>
#include <QMenu>

namespace {

// Presets of the test's own in the shared registry, taken out again.
class PresetPickerTest : public ::testing::Test
{
protected:
    // A QPointer turns null when its object is destroyed, so a preset that is already gone is
    // skipped here instead of being dereferenced.
    void TearDown() override
    {
        for (const QPointer<Preset>& preset : std::as_const(m_added)) {
            if (preset)
                PresetRegistry::shared().removePreset(*preset);
        }
    }

    // Copies the registry's default preset of the given kind under a new name. The registry holds
    // the copy, and m_added only remembers it for TearDown. A null result is remembered too and
    // does no harm there; the tests check for it themselves.
    Preset* add(const QString& name, MediaFile::FileType kind = MediaFile::FileType::video)
    {
        PresetRegistry& registry = PresetRegistry::shared();
        Preset* made = registry.duplicatePreset(*registry.defaultPreset(kind), name);
        m_added.append(made);
        return made;
    }

    QList<QPointer<Preset>> m_added;
};

QStringList names(const QList<Preset*>& presets)
{
    QStringList names;
    for (const Preset* preset : presets)
        names.append(preset->name());
    return names;
}

// Returns a list, not a single action, so that a test can tell no mark and several marks from
// exactly one.
QList<QAction*> checkedItems(QMenu* menu)
{
    QList<QAction*> checked;
    for (QAction* action : menu->actions()) {
        if (action->isChecked())
            checked.append(action);
    }
    return checked;
}

} // namespace

// Sections follow the kinds' order and hold only kinds with presets, sorted
// without regard to case; the kind narrows the list and the filter applies
// only with a kind.
TEST_F(PresetPickerTest, SectionsByKindSortedByName)
{
    Preset* banana = add(QStringLiteral("Banana"));
    Preset* apple = add(QStringLiteral("apple"));
    ASSERT_NE(banana, nullptr);
    ASSERT_NE(apple, nullptr);
    Preset* selected = nullptr;
    const auto rejectAll = [](const Preset&) { return false; };

    // No kind is given, so the filter that rejects everything must have no effect here.
    PresetPicker any(HV::Binding<Preset*>::variable(&selected), std::nullopt, rejectAll);
    const QList<PresetPicker::PresetSection> sections = any.sections();
    ASSERT_FALSE(sections.isEmpty());
    const QList<MediaFile::FileType> order = MediaFile::allFileTypes();
    // Starting at -1 lets a kind at index 0 pass. As the index has to grow with each section, a
    // kind cannot appear twice either.
    qsizetype previous = -1;
    QList<MediaFile::FileType> kindsWithPresets;
    for (Preset* preset : PresetRegistry::shared().availablePresets()) {
        // Disabled presets are left out of the count, so a kind with nothing but disabled presets
        // is expected to have no section.
        if (preset->isEnabled() && !kindsWithPresets.contains(preset->outputFileType()))
            kindsWithPresets.append(preset->outputFileType());
    }
    EXPECT_EQ(sections.size(), kindsWithPresets.size());
    for (const PresetPicker::PresetSection& section : sections) {
        const qsizetype index = order.indexOf(section.mediaType);
        EXPECT_GT(index, previous);
        previous = index;
        EXPECT_FALSE(section.presets.isEmpty());
        EXPECT_EQ(section.presets, PresetRegistry::sortedByName(section.presets));
        if (section.mediaType == MediaFile::FileType::video) {
            const QStringList video = names(section.presets);
            // A plain character comparison would put "Banana" first, since a capital B (66) sorts
            // before a small a (97).
            EXPECT_LT(video.indexOf(QStringLiteral("apple")), video.indexOf(QStringLiteral("Banana")));
        }
    }

    const struct
    {
        std::optional<MediaFile::FileType> type;
        // An empty function stands for no filter, so it lets the video preset through; it is not
        // called as a predicate.
        PresetPicker::Filter filter;
        bool listsApple;
    } cases[] = {
        {MediaFile::FileType::video, {}, true},
        {MediaFile::FileType::video, rejectAll, false},
        {MediaFile::FileType::video, [apple](const Preset& preset) { return &preset == apple; }, true},
        {std::nullopt, rejectAll, true},
    };
    for (const auto& entry : cases) {
        PresetPicker picker(HV::Binding<Preset*>::variable(&selected), entry.type, entry.filter);
        bool listed = false;
        for (const PresetPicker::PresetSection& section : picker.sections())
            listed = listed || section.presets.contains(apple);
        EXPECT_EQ(listed, entry.listsApple);
    }
    PresetPicker nothing(HV::Binding<Preset*>::variable(&selected), MediaFile::FileType::video, rejectAll);
    Q_EMIT nothing.presetMenu()->aboutToShow();
    QStringList items;
    for (QAction* action : nothing.presetMenu()->actions())
        items.append(action->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("No Preset Available"), QString(), QStringLiteral("Manage Presets...")}));
}

// The check mark follows the selection; a selection the menu does not list
// keeps its name without a mark; a preset that leaves the registry is
// dropped; a sheet closed with none chooses the first preset of the menu.
TEST_F(PresetPickerTest, SelectionFollowsTheRegistry)
{
    Preset* banana = add(QStringLiteral("Banana"));
    Preset* apple = add(QStringLiteral("apple"));
    ASSERT_NE(banana, nullptr);
    ASSERT_NE(apple, nullptr);
    Preset* selected = nullptr;
    PresetPicker picker(HV::Binding<Preset*>::variable(&selected), MediaFile::FileType::video);
    picker.resize(240, 30);
    picker.show();
    // The variable starts as null, and the picker shows a fixed text for that instead of picking a
    // preset by itself.
    EXPECT_EQ(picker.text(), QStringLiteral("No Preset Selected"));

    QMenu* menu = picker.presetMenu();
    Q_EMIT menu->aboutToShow();
    QAction* appleItem = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("apple"))
            appleItem = action;
    }
    ASSERT_NE(appleItem, nullptr);
    appleItem->trigger();
    EXPECT_EQ(selected, apple);
    EXPECT_EQ(picker.text(), QStringLiteral("apple"));
    // The selection has changed since the menu was last prepared, so the signal is sent again
    // before the marks are read.
    Q_EMIT menu->aboutToShow();
    ASSERT_EQ(checkedItems(menu).size(), 1);
    EXPECT_EQ(checkedItems(menu).constFirst()->text(), QStringLiteral("apple"));
    // Choosing the checked item again keeps it.
    checkedItems(menu).constFirst()->trigger();
    // A checkable action normally switches off when it is triggered again; that must not turn the
    // selection into none.
    EXPECT_EQ(selected, apple);

    menu->popup(picker.mapToGlobal(QPoint(0, picker.height())));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return menu->isVisible(); }));
    HV::Testing::saveScreenshot(menu, QStringLiteral("PresetPicker-menu"));
    menu->hide();

    // The variable is changed behind the picker's back, hence the refresh() below. Disabling the
    // preset takes it off the menu, but the selection itself stays valid.
    selected = banana;
    banana->setEnabled(false);
    picker.refresh();
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(picker.text(), QStringLiteral("Banana"));
    EXPECT_TRUE(checkedItems(menu).isEmpty());
    EXPECT_EQ(selected, banana);

    selected = apple;
    picker.refresh();
    PresetRegistry::shared().removePreset(*apple);
    // There is no refresh() in between: the picker follows the registry by itself and has written
    // null through the binding by the time removePreset() returns. Otherwise the variable would go
    // on pointing at a removed preset.
    EXPECT_EQ(selected, nullptr);
    EXPECT_EQ(picker.text(), QStringLiteral("No Preset Selected"));
    EXPECT_EQ(picker.accessibleName(), QStringLiteral("Preset menu, currently selected preset: No Preset Selected"));

    std::optional<MediaFile::FileType> askedType;
    bool factoryCalled = false;
    // Setting a factory returns the one it replaces, which is put back below. This one records the
    // kind it is asked for and supplies an empty widget as the content of the sheet.
    const PresetPicker::ManagementViewFactory previous = PresetPicker::setManagementViewFactory(
        [&](Preset*, std::optional<MediaFile::FileType> type, QWidget* parent) {
            factoryCalled = true;
            askedType = type;
            return new QWidget(parent);
        });
    picker.showPresetManagement();
    QDialog* sheet = picker.presetManagementSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(factoryCalled);
    // The picker's own kind is handed on to the management view.
    EXPECT_EQ(askedType, MediaFile::FileType::video);
    EXPECT_GE(sheet->minimumWidth(), 720);
    EXPECT_GE(sheet->minimumHeight(), 560);
    ASSERT_TRUE(HV::Testing::pressButton(sheet, QStringLiteral("Done")));
    PresetPicker::setManagementViewFactory(previous);
    const QList<PresetPicker::PresetSection> sections = picker.sections();
    ASSERT_FALSE(sections.isEmpty());
    // The selection has been null since "apple" was removed, so closing the sheet fills it with
    // the first preset of the first section.
    EXPECT_EQ(selected, sections.constFirst().presets.constFirst());
}
