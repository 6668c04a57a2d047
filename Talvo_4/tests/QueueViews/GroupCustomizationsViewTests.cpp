/*
 * Acts on the group header's customizations popup and its destination section the way a user
 * would, then reads the result from both the widgets and the ConversionGroup behind them. The
 * section is first tried on its own, then inside a popup opened by GroupViewHeader, which is where
 * the panel's view is looked up as a child. Choices travel from picker or button to the group, and
 * the tests check that the picker follows the group back. The dialogs open without blocking, so a
 * test can fetch one right after the choice and finish it by hand. The custom group registry and
 * the window registry are shared, so what the second test adds there it also takes out.
 */
#include "QueueViewTestSupport.h"

#include "Talvo_4/QueueViews/GroupView+CustomizationsView.h"
#include "Talvo_4/QueueViews/GroupView+DestinationSection.h"
#include "Talvo_4/QueueViews/GroupView+Header.h"
#include "Talvo_4/Shared/FixedImageSizeButton.h"
#include "Talvo_4/Shell/Scenes.h"

#include "TalvoKit/Queue/CustomGroup.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"

#include "HVCoreUI/Settings/PrivacySettingsPane.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

using namespace QueueViewTesting;

namespace {

using GroupCustomizationsViewTest = QueueViewTest;

// Plays a user's choice by text. QComboBox emits activated() only for user interaction, so
// setCurrentIndex() alone would never reach code that listens for it, and the signal is sent by
// hand. A text that is not in the list gives -1 and fails the assertion, which leaves this helper
// but not the calling test.
void choose(QComboBox* picker, const QString& text)
{
    const int index = picker->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    picker->setCurrentIndex(index);
    Q_EMIT picker->activated(index);
}

// Lists the entries in order, with an empty string for an entry that has no text, such as a
// separator. That is why the expected lists hold a QString() between "Default" and what follows.
QStringList items(QComboBox* picker)
{
    QStringList items;
    for (int index = 0; index < picker->count(); ++index)
        items.append(picker->itemText(index));
    return items;
}

} // namespace

// "Default" clears the group's folder; "Select..." with a folder stores it
// and shows its name and icon; a dialog closed without one puts the picker
// back to the group's folder, and "Select..." works again.
TEST_F(GroupCustomizationsViewTest, DestinationDefaultSelectAndCancel)
{
    // No files are needed, since only the folder setting is tested. The test counts on the new
    // group already having a folder named "out", which the first checks confirm.
    const auto clips = group(QStringLiteral("clips"), {});
    GroupViewDestinationSection section(*clips);
    section.resize(420, section.sizeHint().height());
    section.show();
    QComboBox* picker = section.picker();
    EXPECT_EQ(picker->currentText(), QStringLiteral("out"));
    EXPECT_FALSE(picker->itemIcon(picker->currentIndex()).isNull());
    EXPECT_EQ(items(picker), (QStringList{QStringLiteral("Default"), QString(), QStringLiteral("out"),
                                          QStringLiteral("Select...")}));

    choose(picker, QStringLiteral("Default"));
    EXPECT_FALSE(clips->destinationDirectoryURL().has_value());
    // The folder's entry exists only while the group has a folder: four entries become three once
    // "Default" has cleared it.
    EXPECT_EQ(items(picker), (QStringList{QStringLiteral("Default"), QString(), QStringLiteral("Select...")}));

    const QString chosen = m_folder.filePath(QStringLiteral("Chosen Folder"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    choose(picker, QStringLiteral("Select..."));
    QFileDialog* dialog = section.folderDialog();
    ASSERT_NE(dialog, nullptr);
    HV::Testing::saveScreenshot(dialog, QStringLiteral("GroupDestination-dialog"));
    dialog->setDirectory(m_folder.path());
    // The line edit is found by the object name it has in Qt's own file dialog. A native dialog
    // has no such child and would stop the test here.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(chosen);
    // QFileDialog makes accept() protected, while QDialog has it public. The call through the base
    // class is virtual, so the file dialog's own handling of the typed path still runs.
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(clips->destinationDirectoryURL().has_value());
    // Canonical paths resolve symbolic links, so a temporary folder reached by two spellings still
    // compares equal. They are empty for a folder that does not exist, which is why the folder is
    // created beforehand.
    EXPECT_EQ(QDir(clips->destinationDirectoryURL()->toLocalFile()).canonicalPath(), QDir(chosen).canonicalPath());
    EXPECT_EQ(picker->currentText(), QStringLiteral("Chosen Folder"));
    EXPECT_FALSE(picker->itemIcon(picker->currentIndex()).isNull());
    HV::Testing::saveScreenshot(&section, QStringLiteral("GroupDestination-picker"));

    // Cancelled twice: the group keeps its folder, the picker shows it.
    for (int round = 0; round < 2; ++round) {
        // A closed dialog is let go of only after events have run. The first round waits for the
        // accepted dialog to go, the second for the one rejected in round 0, so the next choice
        // has to open a new one.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return section.folderDialog() == nullptr; }));
        choose(picker, QStringLiteral("Select..."));
        ASSERT_NE(section.folderDialog(), nullptr) << round;
        // The choice itself moved the picker to "Select...", and it stays there while the dialog
        // is open. The move back to the folder must happen within reject(), as the next check does
        // not wait.
        EXPECT_EQ(picker->currentText(), QStringLiteral("Select..."));
        section.folderDialog()->reject();
        EXPECT_EQ(picker->currentText(), QStringLiteral("Chosen Folder")) << round;
        EXPECT_TRUE(std::holds_alternative<GroupViewDestinationSection::Custom>(section.destinationSelection()));
        EXPECT_EQ(QDir(clips->destinationDirectoryURL()->toLocalFile()).canonicalPath(),
                  QDir(chosen).canonicalPath());
    }
}

// "Load From..." copies a custom group's customizations alone; without
// custom groups it says so; "Sort by Name" sorts the files; "Manage Custom
// Groups..." selects the custom-groups pane. The header opens the panel.
TEST_F(GroupCustomizationsViewTest, LoadFromSortAndManage)
{
    const std::shared_ptr<MediaFile> b = clip(QStringLiteral("b.mov"), 1);
    const std::shared_ptr<MediaFile> a = clip(QStringLiteral("a.mov"), 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The files go in as b, a, so that sorting by name has an order to change.
    const ConversionGroup::MediaFiles files{b, a};
    const auto clips = group(QStringLiteral("clips"), files);
    Preset* preset = clips->preset();
    // Noted before anything is loaded, to show later that loading customizations leaves the folder
    // alone.
    const std::optional<QUrl> destination = clips->destinationDirectoryURL();

    // The registry is shared by the whole process and may already hold groups. The menu's exact
    // size and its disabled first entry are therefore checked only when it was empty at the start.
    CustomGroupRegistry& registry = CustomGroupRegistry::shared();
    const bool hadGroups = !registry.customGroups().isEmpty();
    {
        GroupViewCustomizationsView view(*clips, preset);
        // Emitting aboutToShow lets the menu be brought up to date without putting it on the
        // screen.
        Q_EMIT view.loadFromButton()->menu()->aboutToShow();
        const QList<QAction*> actions = view.loadFromButton()->menu()->actions();
        if (!hadGroups) {
            ASSERT_EQ(actions.size(), 3);
            EXPECT_EQ(actions[0]->text(), QStringLiteral("No Custom Groups"));
            EXPECT_FALSE(actions[0]->isEnabled());
        }
        EXPECT_EQ(actions.last()->text(), QStringLiteral("Manage Custom Groups..."));
    }

    auto made = std::make_unique<CustomGroup>(QStringLiteral("Stitched"), *preset);
    GroupCustomizations stitching = made->customizations();
    // This flag is the mark to look for after loading. customizations() is copied into a local
    // value, so the change counts only once it is set back.
    stitching.isStitching = true;
    made->setCustomizations(stitching);
    // The registry takes over the object, and the plain pointer is kept to find its menu entry's
    // group again for removal at the end.
    CustomGroup* custom = registry.addGroup(std::move(made));
    ASSERT_NE(custom, nullptr);

    GroupViewHeader header(*clips);
    header.resize(900, GroupViewHeader::preferredHeight());
    header.show();
    header.showCustomizations();
    auto* popover = header.customizationsPopover();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return popover->isVisible(); }));
    // The panel is reached through the popup that the header opened, not built by hand as above,
    // so the way from the header to the view is tested too.
    auto* view = popover->findChild<GroupViewCustomizationsView*>();
    ASSERT_NE(view, nullptr);
    HV::Testing::saveScreenshot(popover, QStringLiteral("GroupCustomizations-popover"));

    Q_EMIT view->loadFromButton()->menu()->aboutToShow();
    QAction* load = nullptr;
    for (QAction* action : view->loadFromButton()->menu()->actions()) {
        if (action->text() == QStringLiteral("Stitched"))
            load = action;
    }
    ASSERT_NE(load, nullptr);
    load->trigger();
    // Only the stitching flag crosses over. Name, preset, files and folder must stay the group's
    // own, although the custom group was made with a name and a preset.
    EXPECT_TRUE(clips->customizations().isStitching);
    EXPECT_EQ(clips->name(), QStringLiteral("clips"));
    EXPECT_EQ(clips->preset(), preset);
    EXPECT_EQ(clips->files().size(), 2);
    EXPECT_EQ(clips->destinationDirectoryURL(), destination);

    QTest::mouseClick(view->sortButton(), Qt::LeftButton);
    EXPECT_EQ(clips->files()[0]->url().fileName(), QStringLiteral("a.mov"));
    EXPECT_EQ(clips->files()[1]->url().fileName(), QStringLiteral("b.mov"));

    // The settings window opens at the custom groups' pane, through the
    // selection the window was declared with.
    std::optional<QString> selection;
    // The window's selection is bound to the local optional, so the pane that manageCustomGroups()
    // picks can be read straight from it.
    SettingsWindow::declare({std::make_shared<PrivacySettingsPane>()}, SettingsView::Selection::variable(&selection));
    view->manageCustomGroups();
    EXPECT_EQ(selection, std::optional<QString>(QStringLiteral("com.halvard.talvo.custom.groups")));
    // The view must see the same selection through its environment as the one held by the local
    // variable.
    EXPECT_EQ(HV::Environment::value(view, SettingsWindow::settingsPaneSelectionKey).get(), selection);
    auto* settings = qobject_cast<SettingsWindow*>(WindowRegistry::shared().window(SettingsWindow::windowID));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->view()->selectedPaneIdentifier(), Scenes::customGroupsSettingsPaneIdentifier);
    WindowRegistry::shared().close(SettingsWindow::windowID);
    SettingsWindow::declare({}, SettingsView::Selection::variable(&selection));
    popover->close();
    // The registry outlives the test, so a group left behind would show up in menus that later
    // tests open.
    registry.removeGroup(*custom);
}

// "Select..." and "Schedule Start" in the popup open their dialogs over the
// window, not over the popup that closes; the chosen folder is the one the
// group's next conversion writes into.
TEST_F(GroupCustomizationsViewTest, ThePopupsDialogsStandOverTheWindowAndTheirChoiceHolds)
{
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("chosen.mov"), 1);
    ASSERT_NE(file, nullptr);
    const auto clips = group(QStringLiteral("clips"), {file});
    QWidget window;
    window.resize(960, 400);
    // The header is a child of the window here, so the dialogs have a real window to attach to,
    // which is what the parent checks below compare against.
    auto* header = new GroupViewHeader(*clips, &window);
    header->setGeometry(12, 12, 936, GroupViewHeader::preferredHeight());
    ASSERT_TRUE(HV::Testing::showActivated(&window));

    const QString chosen = m_folder.filePath(QStringLiteral("Chosen Folder"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    header->showCustomizations();
    // The popup is destroyed some time after it closes. QPointer turns null at that moment, which
    // gives the test something to wait for and keeps it from using a dead widget.
    QPointer<QWidget> popover = header->customizationsPopover();
    ASSERT_TRUE(popover);
    auto* view = popover->findChild<GroupViewCustomizationsView*>();
    ASSERT_NE(view, nullptr);
    choose(view->destinationSection()->picker(), QStringLiteral("Select..."));
    // Had the dialog belonged to the popup, it would be destroyed with it and this pointer would
    // be null at the check after closing.
    QPointer<QFileDialog> dialog = view->destinationSection()->folderDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), &window);
    // The popup goes, and the section in it; the dialog stays.
    popover->close();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return popover.isNull(); }));
    ASSERT_TRUE(dialog);
    HV::Testing::saveScreenshot(&window, QStringLiteral("GroupCustomizations-select-over-window"));
    dialog->setDirectory(m_folder.path());
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(chosen);
    // The section that opened the dialog is gone by now, so the chosen folder has to reach the
    // group without it.
    static_cast<QDialog*>(dialog.data())->accept();
    ASSERT_TRUE(clips->destinationDirectoryURL().has_value());
    EXPECT_EQ(QDir(clips->destinationDirectoryURL()->toLocalFile()).canonicalPath(), QDir(chosen).canonicalPath());
    // The start and the conversion are waited for separately: first the start request, then the
    // file's conversion reaching its finished state, with a longer limit because media is really
    // converted.
    ASSERT_TRUE(finishes(clips->startConversion(file, true)));
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return file->conversion() && file->conversion()->state() == Conversion::State::finished; }, 60000));
    EXPECT_FALSE(file->conversion()->error().has_value());
    EXPECT_EQ(QFileInfo(file->conversion()->destinationURL().toLocalFile()).dir().canonicalPath(),
              QDir(chosen).canonicalPath());
    // Comparing the whole folder listing also shows that nothing else was left beside the result:
    // chosen.mov in, only chosen.mp4 out.
    EXPECT_EQ(TalvoTestSupport::folderEntries(chosen), QStringList{QStringLiteral("chosen.mp4")});
    // Takes the finished conversion off the file, so the second half begins with a file that has
    // none.
    file->setConversion(nullptr);

    header->showCustomizations();
    // The first popup and its view no longer exist, so both pointers have to be fetched again
    // before use.
    popover = header->customizationsPopover();
    ASSERT_TRUE(popover);
    view = popover->findChild<GroupViewCustomizationsView*>();
    QTest::mouseClick(view->scheduleButton(), Qt::LeftButton);
    QPointer<QDialog> sheet = view->scheduledStartSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->parentWidget(), &window);
    popover->close();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return popover.isNull(); }));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    HV::Testing::saveScreenshot(&window, QStringLiteral("GroupCustomizations-schedule-over-window"));
    // Closes the sheet without accepting it, so the test schedules no start.
    sheet->reject();
}
