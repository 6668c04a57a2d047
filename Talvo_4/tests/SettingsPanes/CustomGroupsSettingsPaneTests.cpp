/*
 * Drives the custom groups settings page through its widgets and compares three places that have
 * to agree: the group objects in the shared registry, the list stored under ZQCustomGroups, and
 * the rows and editor on screen. The fixture empties the registry around each test, and show()
 * hands the page that same registry. Adding, duplicating and removing groups reach the store
 * without a further step, while edits change the group object at once and are stored later. Many
 * checks therefore run the pending events first. The rules for copy names, filtering and selection
 * are tested without widgets.
 */
#include "Talvo_4/SettingsPanes/CustomGroupsSettingsPane.h"

#include "../QueueViews/RowToolsTestSupport.h"
#include "SettingsStoreRestorer.h"
#include "Talvo_4/SettingsPanes/CustomGroupsModel.h"
#include "Talvo_4/SettingsPanes/CustomGroupsSettingsPane+List.h"
#include "Talvo_4/SettingsPanes/GroupCustomizationsSections.h"
#include "Talvo_4/SettingsPanes/SettingsExplanationHeader.h"
#include "Talvo_4/Shared/FixedImageSizeMenu.h"
#include "Talvo_4/Shared/NoSettingsView.h"

#include "HVCoreUI/Controls/ElidedLabel.h"

#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/tests/LogCapture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace RowToolsTesting;

namespace {

using Pane = CustomGroupsSettingsPane;

// The shared registry emptied for the test and given back its groups (and
// its stored entry) afterwards.
class CustomGroupsSettingsPaneTest : public ::testing::Test
{
protected:
    // The restorer is a member, so it is built before the body below starts removing groups from
    // the registry.
    CustomGroupsSettingsPaneTest() : m_restorer({{&SettingsManager::talvoKit(), QStringLiteral("ZQCustomGroups")}})
    {
        for (CustomGroup* group : registry().customGroups())
            registry().removeGroup(*group);
    }
    // The body runs before m_restorer is destroyed, so the groups a test left behind are gone by
    // the time the restorer's own destructor runs.
    ~CustomGroupsSettingsPaneTest() override
    {
        for (CustomGroup* group : registry().customGroups())
            registry().removeGroup(*group);
    }

    static CustomGroupRegistry& registry() { return CustomGroupRegistry::shared(); }
    // Reads the settings anew on each call, so a test sees what was written and not what the
    // registry holds in memory. A value that is not a list reads as an empty one.
    static QVariantList stored() { return SettingsManager::talvoKit().storedObject(QStringLiteral("ZQCustomGroups")).toList(); }
    // Gives the names in stored order, which differs from the order of the rows. An entry without
    // a name adds an empty string, so the number of names still equals the number of entries.
    static QStringList storedNames()
    {
        QStringList names;
        for (const QVariant& entry : stored())
            names.append(entry.toMap().value(QStringLiteral("name")).toString());
        return names;
    }
    // Reads the text on the labels, which is a shortened form when a name is too wide for its row.
    // Comparing with full names works only for names that fit.
    static QStringList rowNames(const CustomGroupsList& list)
    {
        QStringList names;
        for (CustomGroupCell* cell : list.cells())
            names.append(cell->nameLabel()->text());
        return names;
    }
    static Preset* preset(MediaFile::FileType type) { return PresetRegistry::shared().defaultPreset(type); }

    // The caller owns the view. Held as a local of the test body, it is destroyed before the
    // fixture's destructor empties the registry.
    std::unique_ptr<Pane::CustomGroupsSettingsView> show(Pane::Presets presets = Pane::Presets::shared())
    {
        auto view = std::make_unique<Pane::CustomGroupsSettingsView>(registry(), std::move(presets));
        view->resize(880, 600);
        view->show();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // be used in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // The layouts settle (rows hidden before the first show).
        QApplication::processEvents();
        return view;
    }

    SettingsStoreRestorer m_restorer;
};

} // namespace

TEST(CustomGroupsModel, CopyNamesSearchAndSelection)
{
    // Each row gives the name to copy, the names already taken and the expected result. The first
    // free name wins: with "Video (Copy)" and "Video (Copy 1)" taken, the next is "Video (Copy
    // 2)". The comparison minds case, so "video (copy)" blocks nothing, and a name that already
    // ends in the suffix gets a second one.
    const struct {
        const char* name;
        QList<QString> stored;
        const char* copy;
    } copies[] = {
        {"Video", {QStringLiteral("Video")}, "Video (Copy)"},
        {"Video", {QStringLiteral("Video"), QStringLiteral("Video (Copy)")}, "Video (Copy 1)"},
        {"Video", {QStringLiteral("Video"), QStringLiteral("Video (Copy)"), QStringLiteral("Video (Copy 1)")}, "Video (Copy 2)"},
        {"Video", {QStringLiteral("video (copy)")}, "Video (Copy)"},
        {"Video (Copy)", {QStringLiteral("Video (Copy)")}, "Video (Copy) (Copy)"},
        {"", {}, " (Copy)"},
    };
    for (const auto& entry : copies)
        EXPECT_EQ(CustomGroupsModel::duplicateName(QString::fromUtf8(entry.name), entry.stored), QString::fromUtf8(entry.copy));

    Preset& video = *PresetRegistry::shared().defaultPreset(MediaFile::FileType::video);
    // These groups live on the stack and are passed in as plain lists, so the shared group
    // registry plays no part in this test.
    CustomGroup mine(QStringLiteral("My Group"), video);
    CustomGroup economy(QStringLiteral("Economy"), video);
    CustomGroup other(QStringLiteral("Other"), video);
    const QList<CustomGroup*> all{&economy, &mine, &other};
    EXPECT_EQ(CustomGroupsModel::filtered(all, QString()), all);
    // "my" matches anywhere in the name and ignores case, so it finds the end of "Economy" as well
    // as "My Group". The result keeps the order of the input.
    EXPECT_EQ(CustomGroupsModel::filtered(all, QStringLiteral("my")), (QList<CustomGroup*>{&economy, &mine}));
    EXPECT_TRUE(CustomGroupsModel::filtered(all, QStringLiteral("zzz")).isEmpty());
    // The current group is kept while it is in the list. Otherwise the first of the list is taken,
    // as when &other is looked up in {&mine}, and an empty list gives null.
    EXPECT_EQ(CustomGroupsModel::selection(&other, all), &other);
    EXPECT_EQ(CustomGroupsModel::selection(nullptr, all), &economy);
    EXPECT_EQ(CustomGroupsModel::selection(&other, {&mine}), &mine);
    EXPECT_EQ(CustomGroupsModel::selection(nullptr, {}), nullptr);
}

// Empty state, adding from it and from the bar, the usage event at the web
// service, and the pane's answers.
TEST_F(CustomGroupsSettingsPaneTest, AddFromTheEmptyStateReportsTheEvent)
{
    const Pane pane;
    EXPECT_EQ(pane.id(), QStringLiteral("com.halvard.talvo.custom.groups"));
    EXPECT_EQ(pane.name(), QStringLiteral("Custom Groups"));
    EXPECT_EQ(pane.enhancedIcon().systemImage, QStringLiteral("square.stack"));
    EXPECT_TRUE(HV::Testing::isNear(pane.enhancedIcon().color, QColor::fromRgbF(0.49f, 0.63f, 0.67f), 1));

    // The server and the service come before the view, so they are in place when the click reports
    // its event and are destroyed after the view.
    TestHTTPServer server;
    const ScopedWebService service(server);
    const auto view = show();
    // With no groups the editor is null, not merely hidden, so callers have to check it before
    // use.
    EXPECT_EQ(view->editor(), nullptr);
    EXPECT_TRUE(view->emptyView()->isVisible());
    EXPECT_EQ(view->emptyView()->textLabel()->text(), QStringLiteral("No Custom Groups"));
    EXPECT_TRUE(view->header()->titleLabel()->text().startsWith(QStringLiteral("Custom groups allow you")));
    EXPECT_TRUE(view->addButton()->isEnabled());
    EXPECT_FALSE(view->addUnavailableMessage()->isVisible());
    HV::Testing::saveScreenshot(view.get(), QStringLiteral("CustomGroupsSettingsPane-empty"));

    QTest::mouseClick(view->emptyAddButton(), Qt::LeftButton);
    // Fatal, because first() on an empty list is not allowed. The registry and the store are
    // checked before any events run, so the click itself has to update both.
    ASSERT_EQ(registry().customGroups().size(), 1);
    CustomGroup* added = registry().customGroups().first();
    EXPECT_EQ(added->name(), QStringLiteral("My Group"));
    EXPECT_EQ(added->preset(), PresetRegistry::shared().availablePresets().first());
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("My Group")});
    QApplication::processEvents();
    ASSERT_NE(view->editor(), nullptr);
    EXPECT_EQ(view->editor()->selection(), added);
    EXPECT_EQ(rowNames(*view->editor()->list()), QStringList{QStringLiteral("My Group")});
    // The row is named after the group's id, which stays distinct when two groups share a name, as
    // happens further down.
    EXPECT_EQ(view->editor()->list()->cells().first()->objectName(), added->id() + QStringLiteral("_cell"));
    EXPECT_EQ(view->editor()->list()->list()->currentRow(), 0);
    const QString event = HVAnalytics::appName() + QStringLiteral(".custom.group.add");
    // The event arrives over HTTP some time after the click, so the test polls for it.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return usageEvents(server).contains(event); }, 10000));

    // The bar's button adds another "My Group" and selects it.
    QTest::mouseClick(view->addButton(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(registry().customGroups().size(), 2);
    // A new group goes to the end of the registry, so last() is the one just added.
    EXPECT_EQ(view->editor()->selection(), registry().customGroups().last());
    // Adding does not make the name unique, unlike duplicating. Code that has to tell groups apart
    // needs the id or the pointer.
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("My Group"), QStringLiteral("My Group")}));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return usageEvents(server).count(event) == 2; }, 10000));
}

// Rename and change of preset save when the selection moves, when the pane
// is left and when the application quits.
TEST_F(CustomGroupsSettingsPaneTest, EditsReachTheStoreAtTheirMoments)
{
    // The registry takes ownership and returns a plain pointer, which is valid until the group is
    // removed. Beta goes in before Alpha so that the stored order and the name order differ.
    CustomGroup* beta = registry().addGroup(std::make_unique<CustomGroup>(QStringLiteral("Beta"), *preset(MediaFile::FileType::video)));
    CustomGroup* alpha = registry().addGroup(std::make_unique<CustomGroup>(QStringLiteral("Alpha"), *preset(MediaFile::FileType::audio)));
    auto view = show();
    Pane::NonEmptyCustomGroupsSettingsView* editor = view->editor();
    ASSERT_NE(editor, nullptr);
    // Alpha is listed first, Beta (stored first) is edited.
    EXPECT_EQ(rowNames(*editor->list()), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // The initial selection follows the registry's order and not the rows, so Beta is edited
    // although it sits in row 1.
    EXPECT_EQ(editor->selection(), beta);
    EXPECT_EQ(editor->list()->list()->currentRow(), 1);
    EXPECT_EQ(editor->sections()->preset(), preset(MediaFile::FileType::video));
    // The picker offers every preset in name order.
    const QList<Preset*> sorted = PresetRegistry::shared().sortedPresets();
    ASSERT_EQ(editor->presetPicker()->count(), sorted.size());
    for (int index = 0; index < sorted.size(); ++index)
        EXPECT_EQ(editor->presetPicker()->itemText(index), sorted.at(index)->name());
    EXPECT_EQ(editor->presetPicker()->currentText(), preset(MediaFile::FileType::video)->name());
    HV::Testing::saveScreenshot(view.get(), QStringLiteral("CustomGroupsSettingsPane-editor"));

    // Typing renames at once, in the row too; the store waits.
    editor->nameField()->selectAll();
    // The typed text replaces the selected old name. The keys arrive one at a time, so the group
    // passes through "G", "Ga" and so on, and none of these may reach the store.
    QTest::keyClicks(editor->nameField(), QStringLiteral("Gamma"));
    EXPECT_EQ(beta->name(), QStringLiteral("Gamma"));
    EXPECT_EQ(editor->list()->cell(*beta)->nameLabel()->text(), QStringLiteral("Gamma"));
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha")}));

    // Another preset: new sections made for it, shown in the row.
    const int audioIndex = editor->presetPicker()->findText(preset(MediaFile::FileType::audio)->name());
    // findText() gives -1 when there is no match, and setting that index would clear the picker.
    ASSERT_GE(audioIndex, 0);
    editor->presetPicker()->setCurrentIndex(audioIndex);
    // Setting the index from code does not emit activated(), which Qt keeps for a choice made by
    // the user, so the test emits it.
    Q_EMIT editor->presetPicker()->activated(audioIndex);
    EXPECT_EQ(beta->preset(), preset(MediaFile::FileType::audio));
    // sections() is asked for again because a change of preset makes new sections. A pointer kept
    // from before the change must not be used.
    EXPECT_EQ(editor->sections()->preset(), preset(MediaFile::FileType::audio));
    EXPECT_EQ(editor->list()->cell(*beta)->presetLabel()->text(), preset(MediaFile::FileType::audio)->name());

    // Choosing another row saves.
    editor->list()->list()->setCurrentRow(0);
    QApplication::processEvents();
    EXPECT_EQ(editor->selection(), alpha);
    // One save writes both the new name and the new preset. The entry keeps its place, so Gamma
    // stands where Beta was.
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Gamma"), QStringLiteral("Alpha")}));
    // The store refers to the preset by its id, not by the name shown in the picker.
    EXPECT_EQ(stored().first().toMap().value(QStringLiteral("presetUUID")).toString(), preset(MediaFile::FileType::audio)->id());

    // Leaving the pane saves.
    editor->nameField()->selectAll();
    QTest::keyClicks(editor->nameField(), QStringLiteral("Delta"));
    // Alpha is the selected group by now, so Delta replaces the second entry. No events run
    // between hiding and the check, so the save has to happen during hide().
    view->hide();
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Gamma"), QStringLiteral("Delta")}));
    view->show();

    // Quitting saves.
    editor->nameField()->selectAll();
    QTest::keyClicks(editor->nameField(), QStringLiteral("Epsilon"));
    // Invoking the signal by name runs the connected slots directly and leaves the application
    // running, so the test can go on.
    ASSERT_TRUE(QMetaObject::invokeMethod(qApp, "aboutToQuit"));
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Gamma"), QStringLiteral("Epsilon")}));

    // The page going away saves too.
    editor->nameField()->selectAll();
    QTest::keyClicks(editor->nameField(), QStringLiteral("Zeta"));
    // Destroying the view has to save the pending name. The editor pointer is dangling from here
    // on.
    view.reset();
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Gamma"), QStringLiteral("Zeta")}));
}

// Duplicate names its copies after the stored names and selects them;
// remove asks first; search filters by name only.
TEST_F(CustomGroupsSettingsPaneTest, DuplicateRemoveAndSearch)
{
    // Video is added first and is therefore the initial selection, although Economy comes first in
    // the list.
    CustomGroup* video = registry().addGroup(std::make_unique<CustomGroup>(QStringLiteral("Video"), *preset(MediaFile::FileType::video)));
    registry().addGroup(std::make_unique<CustomGroup>(QStringLiteral("Economy"), *preset(MediaFile::FileType::audio)));
    const auto view = show();
    Pane::NonEmptyCustomGroupsSettingsView* editor = view->editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->selection(), video);

    // Each round copies the original and not the latest copy, so the number rises instead of the
    // suffix piling up.
    for (const QString& expected : {QStringLiteral("Video (Copy)"), QStringLiteral("Video (Copy 1)"), QStringLiteral("Video (Copy 2)")}) {
        // The row is looked up anew in each round because the list changes with every added group.
        CustomGroupCell* cell = editor->list()->cell(*video);
        ASSERT_NE(cell, nullptr);
        // The actions are taken by position, 0 for Duplicate and 1 for Remove, so a change in the
        // order of the menu has to be made here too.
        QAction* duplicate = cell->menu()->itemMenu()->actions().at(0);
        EXPECT_EQ(duplicate->text(), QStringLiteral("Duplicate"));
        duplicate->trigger();
        QApplication::processEvents();
        ASSERT_NE(editor->selection(), nullptr);
        EXPECT_EQ(editor->selection()->name(), expected);
        EXPECT_EQ(editor->selection()->preset(), video->preset());
        // The copy shares the preset but has an id of its own, so it is a separate group and not a
        // second row for the same one.
        EXPECT_NE(editor->selection()->id(), video->id());
        EXPECT_TRUE(storedNames().contains(expected));
        // The copy's own sections, on screen.
        ASSERT_NE(editor->sections(), nullptr);
        EXPECT_TRUE(editor->sections()->isVisible());
        EXPECT_EQ(editor->nameField()->text(), expected);
    }
    // "Video (Copy 1)" comes before "Video (Copy)": after the common "Video (Copy" a space is
    // compared with a closing parenthesis, and the space sorts first.
    EXPECT_EQ(rowNames(*editor->list()),
              (QStringList{QStringLiteral("Economy"), QStringLiteral("Video"), QStringLiteral("Video (Copy 1)"),
                           QStringLiteral("Video (Copy 2)"), QStringLiteral("Video (Copy)")}));

    // Search: names only, ignoring case; the hidden selection stays edited.
    QTest::keyClicks(editor->list()->searchField(), QStringLiteral("ECO"));
    QApplication::processEvents();
    EXPECT_EQ(rowNames(*editor->list()), QStringList{QStringLiteral("Economy")});
    // -1 means that no row is current. Filtering must not count as choosing Economy, or the editor
    // would switch to another group while the user types a search.
    EXPECT_EQ(editor->list()->list()->currentRow(), -1);
    EXPECT_EQ(editor->selection()->name(), QStringLiteral("Video (Copy 2)"));
    HV::Testing::saveScreenshot(view.get(), QStringLiteral("CustomGroupsSettingsPane-search"));
    editor->list()->searchField()->setText(QStringLiteral("nothing"));
    EXPECT_TRUE(rowNames(*editor->list()).isEmpty());
    // The selected group needs its row back before its cell can be looked up below.
    editor->list()->searchField()->clear();

    // Remove: Cancel keeps the group, the destructive button removes it;
    // removing the selected group selects the first one left.
    CustomGroup* selected = editor->selection();
    CustomGroupCell* cell = editor->list()->cell(*selected);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->menu()->itemMenu()->actions().at(1)->text(), QStringLiteral("Remove..."));
    // The call returns while the question is still open, which lets the test press the buttons
    // itself.
    QMessageBox* confirmation = cell->confirmRemoval();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->text(), QStringLiteral("Do you really want to remove this custom group?"));
    EXPECT_EQ(confirmation->informativeText(), QStringLiteral("This action cannot be undone."));
    HV::Testing::saveScreenshot(confirmation, QStringLiteral("CustomGroupsSettingsPane-remove-confirmation"));
    // The buttons are found by role, so neither their labels nor their order on the platform
    // matters.
    for (QAbstractButton* button : confirmation->buttons()) {
        if (confirmation->buttonRole(button) == QMessageBox::RejectRole)
            button->click();
    }
    QApplication::processEvents();
    // Two groups added at the start and three copies make five.
    EXPECT_EQ(registry().customGroups().size(), 5);
    // Cancel closed the first question, so a new one is requested, from a row that is looked up
    // again.
    confirmation = editor->list()->cell(*selected)->confirmRemoval();
    ASSERT_NE(confirmation, nullptr);
    for (QAbstractButton* button : confirmation->buttons()) {
        if (confirmation->buttonRole(button) == QMessageBox::DestructiveRole)
            button->click();
    }
    QApplication::processEvents();
    EXPECT_EQ(registry().customGroups().size(), 4);
    EXPECT_FALSE(storedNames().contains(QStringLiteral("Video (Copy 2)")));
    // First means first in the registry, which is Video, and not the top row, which is Economy.
    EXPECT_EQ(editor->selection(), registry().customGroups().first());
    EXPECT_EQ(rowNames(*editor->list()).size(), 4);

    // Removing every group brings the empty state.
    for (CustomGroup* group : registry().customGroups())
        registry().removeGroup(*group);
    QApplication::processEvents();
    // The view is asked again because the editor goes away with the last group. The local editor
    // pointer must not be used after this.
    EXPECT_EQ(view->editor(), nullptr);
    EXPECT_TRUE(view->emptyView()->isVisible());
}

// Without presets nothing can be added, and the pane says why; a group
// whose preset is gone shows no preset and keeps its customizations.
TEST_F(CustomGroupsSettingsPaneTest, NoPresetsAndAGonePreset)
{
    // The page takes its presets from these two functions, so empty lists imitate an installation
    // without presets and leave the shared preset registry alone.
    const auto view = show(Pane::Presets{[] { return QList<Preset*>(); }, [] { return QList<Preset*>(); }});
    EXPECT_FALSE(view->addButton()->isEnabled());
    EXPECT_FALSE(view->emptyAddButton()->isEnabled());
    EXPECT_TRUE(view->addUnavailableMessage()->isVisible());
    // Called directly, past the disabled buttons, to show that the method itself refuses to add a
    // group when there is no preset.
    view->addCustomGroup();
    EXPECT_TRUE(registry().customGroups().isEmpty());
    HV::Testing::saveScreenshot(view.get(), QStringLiteral("CustomGroupsSettingsPane-no-presets"));

    // A preset of a group that goes away.
    auto* temporary = new MP4Preset(QStringLiteral("com.halvard.mp4_short_lived"), QStringLiteral("Short-lived"));
    CustomGroup* orphan = registry().addGroup(std::make_unique<CustomGroup>(QStringLiteral("Orphan"), *temporary));
    // The customizations are edited in a local copy, so they have to be set back on the group to
    // take effect.
    GroupCustomizations customizations = orphan->customizations();
    customizations.audioBitrate = 96;
    orphan->setCustomizations(customizations);
    // The group does not own its preset. Once the preset is deleted preset() gives null, so code
    // that uses it has to check.
    delete temporary;
    ASSERT_EQ(orphan->preset(), nullptr);
    const auto editing = show();
    ASSERT_NE(editing->editor(), nullptr);
    // -1 leaves the picker without a choice, where falling back to index 0 would suggest a preset
    // the group does not have.
    EXPECT_EQ(editing->editor()->presetPicker()->currentIndex(), -1);
    EXPECT_EQ(orphan->customizations().audioBitrate, 96);

    // Its copy cannot be rebuilt: nothing is added, the selection stays,
    // and the log says so.
    CustomGroupCell* cell = editing->editor()->list()->cell(*orphan);
    ASSERT_NE(cell, nullptr);
    // Capturing has to start before duplicate() is called, or the message would be missed.
    LogCapture log;
    cell->duplicate();
    QApplication::processEvents();
    EXPECT_EQ(registry().customGroups().size(), 1);
    EXPECT_EQ(editing->editor()->selection(), orphan);
    // The message names the group and must appear exactly once for one attempt.
    EXPECT_EQ(log.count(QStringLiteral("Could not duplicate the custom group Orphan")), 1);
}

namespace {

using CustomGroupsSettingsPaneOnDisplay = CustomGroupsSettingsPaneTest;

} // namespace

// A name longer than its list row ends in "…" at its logical end, in its own
// direction: an English name keeps its start at the left, a name starting
// in Arabic keeps its start at the right and ends in "…" at the left,
// nothing cut at either edge; a short name shows whole.
TEST_F(CustomGroupsSettingsPaneOnDisplay, ALongNameEndsInAnEllipsisInItsOwnDirection)
{
    const QString ellipsis = QStringLiteral("\u2026");
    // The direction follows the first letter that has one: the third text ends in Latin words but
    // starts in Arabic, so it is laid out from right to left. The name field serves the failure
    // messages and singles out the short case.
    const struct
    {
        const char* name;
        QString text;
        Qt::LayoutDirection direction;
    } cases[] = {
        {"English", QStringLiteral("Holiday clips for the whole family and their friends"), Qt::LeftToRight},
        {"Arabic", QStringLiteral("مقاطع العطلة للعائلة كلها ولأصدقائهم جميعا في كل مكان"), Qt::RightToLeft},
        {"Arabic, then Latin", QStringLiteral("مقاطع العطلة للعائلة كلها ولأصدقائهم MP4 and more words"), Qt::RightToLeft},
        {"short", QStringLiteral("Short"), Qt::LeftToRight},
    };
    for (const auto& entry : cases)
        registry().addGroup(std::make_unique<CustomGroup>(entry.text, *preset(MediaFile::FileType::video)));
    auto view = show();
    ASSERT_TRUE(HV::Testing::showActivated(view.get()));
    auto* list = view->findChild<CustomGroupsList*>();
    ASSERT_TRUE(list);
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        CustomGroupCell* cell = nullptr;
        for (CustomGroupCell* candidate : list->cells()) {
            // Compares the group's own name, because the label may already show a shortened text.
            if (candidate->customGroup() && candidate->customGroup()->name() == entry.text)
                cell = candidate;
        }
        ASSERT_TRUE(cell);
        auto* label = qobject_cast<ElidedLabel*>(cell->nameLabel());
        ASSERT_TRUE(label);
        // The shortening depends on the width of the label, so the text is read only after the
        // layout has given it one.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return label->isVisible() && label->width() > 0; }));
        const QString shown = label->text();
        EXPECT_EQ(label->layoutDirection(), entry.direction);
        // Inside the row, never past its edges.
        const QRect inCell(label->mapTo(cell, QPoint(0, 0)), label->size());
        EXPECT_TRUE(cell->rect().contains(inCell));
        // A text wider than its label would be cut off when painted even if the label lies within
        // the row, so the width of the text is measured as well.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
        // Converted to std::string because == on two char pointers would compare addresses and not
        // the text.
        if (std::string(entry.name) == "short") {
            EXPECT_EQ(shown, entry.text);
            continue;
        }
        EXPECT_TRUE(shown.endsWith(ellipsis)) << shown.toStdString();
        // The kept start (a joining letter keeps its form before "…" through
        // a zero-width joiner).
        QString kept = shown.chopped(1);
        kept.remove(QChar(0x200D));
        // Every string starts with the empty string, so without this check a label showing nothing
        // but "…" would pass the next one.
        EXPECT_FALSE(kept.trimmed().isEmpty());
        // Strings are held in logical order, so the same prefix check serves both directions.
        EXPECT_TRUE(entry.text.startsWith(kept)) << shown.toStdString();
        // The full name has to stay available when it is cut: in the tooltip or, if that is empty,
        // in the accessible name.
        EXPECT_EQ(label->toolTip().isEmpty() ? label->accessibleName() : label->toolTip(), entry.text);
    }
    QApplication::processEvents();
    view->repaint();
    HV::Testing::saveScreenshot(view.get(), QStringLiteral("CustomGroups-LongNamesInTheirDirection"));
}
