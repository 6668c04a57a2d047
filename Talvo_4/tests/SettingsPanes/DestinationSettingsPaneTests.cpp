/*
 * Drives the destination pane through its own widgets in a window, then compares what the widgets
 * show with what the settings stores hold. Data runs both ways: a click or a menu choice has to
 * reach a store, and a value written straight to a store has to show up in the pane. Two stores
 * take part, the kit's for switches and remove actions and the application's for the chosen
 * folder. Choosers and alerts stay open until a test answers them, so the state before the answer
 * is checked as well as the state after it.
 */
#include "Talvo_4/tests/SettingsPanes/SettingsPanesTestSupport.h"

#include "Talvo_4/Shared/FixedImageWidthComponents.h"
#include "TalvoTestSupport.h"

#include "TalvoKit/Queue/Batch.h"
#include "TalvoKit/Queue/BatchProcessor.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "TalvoUIKit/Editors/WarningView.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <functional>

#include <gtest/gtest.h>

using namespace SettingsPanesTesting;

namespace {

// Entries that the tests here may change, directly or through the pane. The three settings that
// can name a folder each come with a second key ending in ".url.bookmark", and the two belong
// together: listing one without the other would cover half of the setting.
const QStringList destinationKeys{
    QStringLiteral("ZQSaveFilesToSourceFolder"),      QStringLiteral("ZQFixedDestinationURL"),
    QStringLiteral("ZQFixedDestinationURL.url.bookmark"), QStringLiteral("ZQProcessDirectoriesRecursively"),
    QStringLiteral("ZQPreserveRelativeDirectoryStructure"), QStringLiteral("HVIncludeRootFolderInSubpath"),
    QStringLiteral("ZQMoveOriginalFilesToTrash"),      QStringLiteral("HVRemoveOriginalFilesAction"),
    QStringLiteral("HVRemoveOriginalFilesAction.url.bookmark"), QStringLiteral("ZQMoveSubtitlesFilesToTrash"),
    QStringLiteral("HVRemoveSubtitleFilesAction"),     QStringLiteral("HVRemoveSubtitleFilesAction.url.bookmark"),
};

class DestinationPaneTest : public ::testing::Test
{
protected:
    // GoogleTest builds a fresh fixture for each test and destroys it after the test body. The
    // entries' scope therefore encloses any window a test creates as a local, including what that
    // window does while closing.
    ScopedStoredEntries m_entries{destinationKeys};
    // Removed with its contents when the fixture goes, so tests can create folders and clips under
    // fixed names such as "Converted" without meeting those of another test.
    QTemporaryDir m_folder;
};

// Keeps the order in which the view returns its sections, so comparing the result with a list
// checks number and order along with the titles.
QStringList sectionTitles(const DestinationSettingsPane::DestinationSettingsView& view)
{
    QStringList titles;
    for (const QGroupBox* section : view.sections())
        titles << section->title();
    return titles;
}

} // namespace

// A new user's pane, in the window: four sections (no disk access outside
// store builds), the toggles at the store's defaults, the dependent rows
// hidden; a dependent row comes with its switch and keeps its setting.
TEST_F(DestinationPaneTest, TheFormHasFourSectionsAndShowsDependentRowsWithTheirSwitches)
{
    PaneWindow window(DestinationSettingsPane::paneIdentifier);
    // The view belongs to the window. The assertion that follows ends the test before a null
    // pointer can be used.
    auto* view = window.body<DestinationSettingsPane::DestinationSettingsView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(sectionTitles(*view), (QStringList{QStringLiteral("Destination"), QStringLiteral("Metadata"),
                                                 QStringLiteral("Processing"), QStringLiteral("Advanced")}));
    EXPECT_EQ(view->grantRow(), nullptr);
    EXPECT_EQ(view->destinationPicker()->popup()->currentText(), QStringLiteral("Same as source"));
    // Expected state of the switches that are on view from the start. Two of the eight begin
    // switched on, so the table would catch a pane that simply showed everything off.
    const struct
    {
        const char* title;
        bool on;
    } defaults[] = {{"Include preset name in file name", false},
                    {"Preserve creation date", false},
                    {"Preserve modification date", false},
                    {"Process folders recursively", true},
                    {"Preserve subfolder hierarchy", false},
                    {"Automatically start conversions from external sources", true},
                    {"Remove original file", false},
                    {"Remove original subtitle files", false}};
    for (const auto& row : defaults) {
        // Switches are found by their visible title. A reworded title ends the test here with that
        // title in the message, instead of crashing on the next line.
        FixedImageSizeToggle* toggle = view->toggle(QString::fromUtf8(row.title));
        ASSERT_NE(toggle, nullptr) << row.title;
        EXPECT_EQ(toggle->isChecked(), row.on) << row.title;
    }
    // The row is found although it is hidden, and this one pointer serves for the whole test: the
    // switch shows and hides an existing row and does not build a new one.
    FixedImageSizeToggle* includeRoot = view->toggle(QStringLiteral("Include root folder in subpath"));
    EXPECT_FALSE(includeRoot->isVisible());
    EXPECT_FALSE(view->originalsActionView()->isVisible());
    EXPECT_FALSE(view->subtitlesActionView()->isVisible());
    HV::Testing::saveScreenshot(window.window(), QStringLiteral("DestinationPane-Defaults"));

    // Written while the row is still hidden. When the row appears further down it has to be
    // checked already, which shows that it follows the store and does not start from a default.
    TalvoKitSettings::kit().setIncludeRootFolderInSubpath(true);
    QTest::mouseClick(view->toggle(QStringLiteral("Preserve subfolder hierarchy"))->checkBox(), Qt::LeftButton);
    EXPECT_TRUE(TalvoKitSettings::kit().preserveRelativeDirectoryStructure());
    EXPECT_TRUE(includeRoot->isVisible());
    EXPECT_TRUE(includeRoot->isChecked());
    // The subtitle switch goes first, while the one for originals is still off. One action view
    // showing without the other proves that each depends on its own switch.
    QTest::mouseClick(view->toggle(QStringLiteral("Remove original subtitle files"))->checkBox(), Qt::LeftButton);
    EXPECT_FALSE(view->originalsActionView()->isVisible());
    EXPECT_TRUE(view->subtitlesActionView()->isVisible());
    QTest::mouseClick(view->toggle(QStringLiteral("Remove original file"))->checkBox(), Qt::LeftButton);
    EXPECT_TRUE(view->originalsActionView()->isVisible());
    HV::Testing::saveScreenshot(window.window(), QStringLiteral("DestinationPane-DependentRows"));
    // Second click on the same switch, so it goes off again and takes the dependent row with it.
    QTest::mouseClick(view->toggle(QStringLiteral("Preserve subfolder hierarchy"))->checkBox(), Qt::LeftButton);
    EXPECT_FALSE(includeRoot->isVisible());
    EXPECT_TRUE(TalvoKitSettings::kit().includeRootFolderInSubpath()) << "hiding the row changed its setting";
}

// Choosing a folder writes "beside the source" off (kit's store) before the
// folder (application's store), lists the folder and makes a conversion
// land there; a cancelled chooser shows what the settings say and writes
// nothing; "Always ask" forgets the folder.
TEST_F(DestinationPaneTest, AChosenFolderIsStoredInItsOrderAndAConversionLandsThere)
{
    // Lies inside the folder that will hold the source clip. The conversion below thus has two
    // distinct places where its result could land.
    const QString output = m_folder.filePath(QStringLiteral("Converted"));
    QDir().mkpath(output);
    PaneWindow window(DestinationSettingsPane::paneIdentifier);
    DestinationSelectionPicker* picker = window.body<DestinationSettingsPane::DestinationSettingsView>()->destinationPicker();
    QComboBox* popup = picker->popup();
    // With no folder stored the menu has four entries. The list compared after a choice has six,
    // because the folder and one more separator come in.
    EXPECT_EQ(texts(popup), (QStringList{QStringLiteral("Same as source"), QStringLiteral("Always ask"),
                                         QStringLiteral("-"), QStringLiteral("Choose Folder...")}));

    // Cancelled: nothing is written.
    const qint64 kitChanges = SettingsManager::talvoKit().changeCounter();
    ASSERT_TRUE(choose(popup, QStringLiteral("Choose Folder...")));
    ASSERT_NE(picker->folderChooser(), nullptr);
    // An empty optional stands for cancelling, a path for accepting that folder.
    finish(picker->folderChooser(), std::nullopt);
    EXPECT_EQ(popup->currentText(), QStringLiteral("Same as source"));
    EXPECT_EQ(SettingsManager::talvoKit().changeCounter(), kitChanges);

    // One list takes the signals of both stores, which is what makes their relative order visible.
    // The connections are made after the cancelled attempt, so the list holds nothing from it.
    // With the popup as context object they end when the popup is destroyed.
    QStringList writes;
    QObject::connect(&SettingsManager::talvoKit(), &SettingsManager::changeCounterChanged, popup,
                     [&] { writes << QStringLiteral("kit"); });
    QObject::connect(&SettingsManager::shared(), &SettingsManager::changeCounterChanged, popup,
                     [&] { writes << QStringLiteral("application"); });
    ASSERT_TRUE(choose(popup, QStringLiteral("Choose Folder...")));
    finish(picker->folderChooser(), output);
    ASSERT_FALSE(writes.isEmpty());
    // Looks at the first entry and at presence, not at the whole list, because a store may signal
    // more than once. For instance "kit, application, application" passes, while "application,
    // kit" fails here.
    EXPECT_EQ(writes.first(), QStringLiteral("kit"));
    EXPECT_TRUE(writes.contains(QStringLiteral("application")));
    // The raw entries are read from the two stores by key, which pins down where each value lives.
    // A getter that joins both stores could not show that.
    EXPECT_FALSE(SettingsManager::talvoKit().storedObject(QStringLiteral("ZQSaveFilesToSourceFolder")).toBool());
    EXPECT_EQ(SettingsManager::shared().storedObject(QStringLiteral("ZQFixedDestinationURL")).toString(), output);
    EXPECT_EQ(picker->destination(), DestinationSelectionPicker::DestinationType::custom(QUrl::fromLocalFile(output)));
    // The menu shows the last part of the path, "Converted", and not the whole path.
    EXPECT_EQ(popup->currentText(), QStringLiteral("Converted"));
    EXPECT_EQ(texts(popup), (QStringList{QStringLiteral("Same as source"), QStringLiteral("Always ask"), QStringLiteral("-"),
                                         QStringLiteral("Converted"), QStringLiteral("-"), QStringLiteral("Choose Folder...")}));
    // value(0) yields an invalid size when the icon has no sizes, so a missing icon fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(picker->destinationIcon().availableSizes().value(0), QSize(16, 16));
    HV::Testing::saveScreenshot(window.window(), QStringLiteral("DestinationPane-ChosenFolder"));

    // Opened again on the folder and cancelled: the folder stays.
    ASSERT_TRUE(choose(popup, QStringLiteral("Choose Folder...")));
    finish(picker->folderChooser(), std::nullopt);
    EXPECT_EQ(popup->currentText(), QStringLiteral("Converted"));

    // A clip converted by a new process goes into the folder: the program's
    // own store gets the folder the pane wrote into this one's, the kit's
    // store is shared.
    SettingsManager programStore(QStringLiteral("com.halvard.Talvo"));
    // The folder and its bookmark are copied as a pair, so the new process does not find one
    // without the other.
    for (const QString& key : {QStringLiteral("ZQFixedDestinationURL"), QStringLiteral("ZQFixedDestinationURL.url.bookmark")})
        programStore.storeObject(SettingsManager::shared().storedObject(key), key);
    const QString clip = TalvoTestSupport::makeVideo(m_folder.filePath(QStringLiteral("clip.mov")), 1);
    const TalvoTestSupport::RunResult run =
        TalvoTestSupport::runTalvo({QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"), clip});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The two checks complement each other: the result has to be in the chosen folder, and there
    // must be none beside the source clip.
    EXPECT_TRUE(QFileInfo::exists(QDir(output).filePath(QStringLiteral("clip.mp4")))) << run.standardOutput.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("clip.mp4"))));
    // Takes the program's store file away so that the chosen folder does not carry over into later
    // runs. The checks before it are EXPECTs, which let the test go on, so a failed conversion
    // still gets here.
    QFile::remove(programStore.filePath());

    // "Same as source" keeps the folder stored but lists it no more;
    // "Always ask" forgets it.
    ASSERT_TRUE(choose(popup, QStringLiteral("Same as source")));
    EXPECT_TRUE(TalvoKitSettings::kit().saveFilesToSourceFolder());
    // The stored folder and the "beside the source" switch are separate values. While the switch
    // is on it wins, and the folder stays stored without being listed.
    EXPECT_TRUE(TalvoKitSettings::kit().fixedDestinationURL().has_value());
    EXPECT_EQ(popup->findText(QStringLiteral("Converted")), -1);
    ASSERT_TRUE(choose(popup, QStringLiteral("Always ask")));
    // "Always ask" has no entry of its own: it is the switch off and no folder stored. Switch off
    // with a folder means that folder, and switch on means "Same as source".
    EXPECT_FALSE(TalvoKitSettings::kit().saveFilesToSourceFolder());
    EXPECT_FALSE(TalvoKitSettings::kit().fixedDestinationURL().has_value());
    // A picker built from nothing but the settings. The first popup would show "Always ask" in any
    // case, since that was just chosen in it.
    DestinationSelectionPicker later;
    EXPECT_EQ(later.popup()->currentText(), QStringLiteral("Always ask"));
}

// "Process folders recursively" off: a folder given to the queue is walked
// without its subfolder.
TEST_F(DestinationPaneTest, RecursionSwitchedOffInThePaneLeavesSubfoldersOut)
{
    // The tree is Trip/a.wav and Trip/Day 1/b.wav, one file on each level, so the names found tell
    // how deep the walk went.
    const QString top = m_folder.filePath(QStringLiteral("Trip"));
    QDir().mkpath(top);
    TalvoTestSupport::makeAudio(top + QStringLiteral("/a.wav"), 1);
    QDir().mkpath(top + QStringLiteral("/Day 1"));
    TalvoTestSupport::makeAudio(top + QStringLiteral("/Day 1/b.wav"), 1);
    PaneWindow window(DestinationSettingsPane::paneIdentifier);
    auto* view = window.body<DestinationSettingsPane::DestinationSettingsView>();
    // Makes a new processor for each walk, so the second one cannot reuse anything from the first.
    // The names are sorted because the order in which files are found is not part of the check.
    const auto walked = [&] {
        BatchProcessor processor;
        QStringList names;
        // waitFor() runs an event loop until the coroutine has finished, so the result can be used
        // in this plain function.
        for (const auto& file : QCoro::waitFor(processor.process(Batch({QUrl::fromLocalFile(top)}))))
            names << QFileInfo(file->url().toLocalFile()).fileName();
        names.sort();
        return names;
    };
    // The walk before the click is the control: it shows that b.wav can be found at all, so its
    // absence later comes from the switch.
    EXPECT_EQ(walked(), (QStringList{QStringLiteral("a.wav"), QStringLiteral("b.wav")}));
    QTest::mouseClick(view->toggle(QStringLiteral("Process folders recursively"))->checkBox(), Qt::LeftButton);
    EXPECT_FALSE(SettingsManager::talvoKit().storedObject(QStringLiteral("ZQProcessDirectoriesRecursively")).toBool());
    EXPECT_EQ(walked(), (QStringList{QStringLiteral("a.wav")}));
}

// "Delete" asks first: while the alert is open the setting keeps the
// earlier action; "Change Back" shows it again, "Change to Delete" stores
// the deletion and the warning line. A folder is stored only once chosen;
// a cancelled chooser shows the stored action again.
TEST_F(DestinationPaneTest, TheRemoveActionIsStoredOnlyWithARealChoice)
{
    TalvoKitSettings kit = TalvoKitSettings::kit();
    // Set before the window exists, so the action row is visible from the beginning and its popup
    // can be used without a click on the switch.
    kit.setRemoveOriginalFiles(true);
    PaneWindow window(DestinationSettingsPane::paneIdentifier);
    RemoveActionView* view = window.body<DestinationSettingsPane::DestinationSettingsView>()->originalsActionView();
    ASSERT_TRUE(view->isVisible());
    QComboBox* popup = view->popup();
    EXPECT_EQ(texts(popup), (QStringList{QStringLiteral("Move to Trash"), QStringLiteral("Delete"), QStringLiteral("-"),
                                         QStringLiteral("Custom Destination...")}));
    // Asks the settings anew at each call, so comparisons see the present value and not one kept
    // from the start of the test.
    const auto stored = [] { return TalvoKitSettings::kit().removeOriginalFilesAction(); };

    struct Case
    {
        const char* answer;
        RemoveAction expected;
    };
    // The order matters. "Change Back" leaves the trash action stored, so the second round starts
    // from the same state as the first. "Change to Delete" comes last because the chooser part
    // below expects the deletion to be stored.
    for (const Case& testCase : {Case{"Change Back", RemoveAction::moveToTrash()}, Case{"Change to Delete", RemoveAction::deleteFile()}}) {
        SCOPED_TRACE(testCase.answer);
        ASSERT_TRUE(choose(popup, QStringLiteral("Delete")));
        QMessageBox* alert = view->deleteAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->icon(), QMessageBox::Critical);
        EXPECT_EQ(alert->text(), QStringLiteral("This option causes the original files to be permanently deleted. Use with caution."));
        EXPECT_EQ(stored(), RemoveAction::moveToTrash()) << "stored before the alert was answered";
        if (QString::fromUtf8(testCase.answer) == QStringLiteral("Change to Delete"))
            HV::Testing::saveScreenshot(alert, QStringLiteral("DestinationPane-DeleteAlert"));
        ASSERT_TRUE(HV::Testing::pressButton(alert, QString::fromUtf8(testCase.answer)));
        // The alert may go away a little after its button is pressed. The stored and shown actions
        // are compared once it is gone.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->deleteAlert() == nullptr; }));
        EXPECT_EQ(stored(), testCase.expected);
        EXPECT_EQ(view->shownAction(), testCase.expected);
        EXPECT_EQ(view->warning()->isVisible(), testCase.expected == RemoveAction::deleteFile());
    }
    HV::Testing::saveScreenshot(window.window(), QStringLiteral("DestinationPane-DeleteWarning"));

    // The chooser: cancelled, the deletion stays without a second alert;
    // then a folder.
    const QString folder = m_folder.filePath(QStringLiteral("Originals"));
    QDir().mkpath(folder);
    // The cancelled round runs first and must leave the deletion in place, since the second round
    // checks for it again while its chooser is open.
    for (const std::optional<QString>& chosen : {std::optional<QString>(), std::optional<QString>(folder)}) {
        ASSERT_TRUE(choose(popup, QStringLiteral("Custom Destination...")));
        ASSERT_NE(view->folderChooser(), nullptr);
        EXPECT_EQ(stored(), RemoveAction::deleteFile());
        // Reads the undecoded entry in addition to the decoded action, so that no text with
        // "invalid:" may sit in the store while the chooser waits for an answer.
        EXPECT_FALSE(SettingsManager::talvoKit().storedObject(QStringLiteral("HVRemoveOriginalFilesAction")).toByteArray().contains("invalid:"));
        finish(view->folderChooser(), chosen);
        EXPECT_EQ(view->deleteAlert(), nullptr);
    }
    EXPECT_EQ(stored(), RemoveAction::customMove(QUrl::fromLocalFile(folder)));
    EXPECT_EQ(popup->currentText(), QStringLiteral("Move to Originals"));
    EXPECT_FALSE(view->warning()->isVisible());
    HV::Testing::saveScreenshot(window.window(), QStringLiteral("DestinationPane-MoveToFolder"));
    ASSERT_TRUE(choose(popup, QStringLiteral("Move to Trash")));
    EXPECT_EQ(stored(), RemoveAction::moveToTrash());
    // The folder's entry was there only for the stored action. With the trash stored again it
    // leaves the menu, and findText() reports -1.
    EXPECT_EQ(popup->findText(QStringLiteral("Move to Originals")), -1);
}

// The pane's choosers open in the home folder at first, then in the folder
// they were last used in; never in the process's scratch folder.
TEST_F(DestinationPaneTest, TheChoosersStartAtHomeThenWhereTheyWereLastUsed)
{
    // Declared ahead of the window, so it is destroyed after the window and its choosers.
    const ScopedChooserFolders recorded;
    TalvoKitSettings kit = TalvoKitSettings::kit();
    kit.setRemoveOriginalFiles(true);
    PaneWindow window(DestinationSettingsPane::paneIdentifier);
    auto* view = window.body<DestinationSettingsPane::DestinationSettingsView>();
    DestinationSelectionPicker* picker = view->destinationPicker();
    RemoveActionView* removeAction = view->originalsActionView();
    const QString chosen = m_folder.filePath(QStringLiteral("Chosen"));
    QDir().mkpath(chosen);
    // Each entry knows how to open its own chooser, so the loop below can put both through the
    // same steps. The functions hold references to locals of this test and are used only within
    // it.
    const struct {
        const char* chooser;
        std::function<QFileDialog*()> open;
    } cases[] = {
        {"Choose Folder...",
         [&]() -> QFileDialog* {
             // "Always ask" first, so that no stored destination leads it.
             EXPECT_TRUE(choose(picker->popup(), QStringLiteral("Always ask")));
             // EXPECT and not ASSERT, because a failing ASSERT returns without a value, which a
             // function returning a pointer does not allow. The loop tests the pointer instead.
             EXPECT_TRUE(choose(picker->popup(), QStringLiteral("Choose Folder...")));
             return picker->folderChooser();
         }},
        {"Custom Destination...",
         [&]() -> QFileDialog* {
             EXPECT_TRUE(choose(removeAction->popup(), QStringLiteral("Custom Destination...")));
             return removeAction->folderChooser();
         }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.chooser);
        QFileDialog* chooser = entry.open();
        ASSERT_NE(chooser, nullptr);
        // In the second round this also shows that the choosers remember separately: the
        // destination chooser has already been used in "Chosen", yet the remove chooser still has
        // to open at home.
        EXPECT_EQ(chooser->directory().absolutePath(), QDir::homePath());
        finish(chooser, chosen);
        chooser = entry.open();
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->directory().absolutePath(), chosen);
        // Cancelled, so that no chooser is left open when the next round begins.
        finish(chooser, std::nullopt);
    }
}

// "Delete" stored elsewhere while the pane is open raises the alert as a
// choice in the menu does: "Change Back" stores the earlier action again,
// "Change to Delete" keeps the deletion and asks no second time.
TEST_F(DestinationPaneTest, ADeletionSetElsewhereRaisesTheAlert)
{
    TalvoKitSettings kit = TalvoKitSettings::kit();
    kit.setRemoveOriginalFiles(true);
    // Written explicitly because this is the earlier action that "Change Back" has to bring back.
    kit.setRemoveOriginalFilesAction(RemoveAction::moveToTrash());
    PaneWindow window(DestinationSettingsPane::paneIdentifier);
    RemoveActionView* view = window.body<DestinationSettingsPane::DestinationSettingsView>()->originalsActionView();
    ASSERT_TRUE(view->isVisible());
    const auto stored = [] { return TalvoKitSettings::kit().removeOriginalFilesAction(); };

    // "Change Back" comes first so that the trash action is stored again when the second round
    // starts. Writing the deletion is then a real change in both rounds.
    for (const char* answer : {"Change Back", "Change to Delete"}) {
        SCOPED_TRACE(answer);
        // Goes past the popup and straight to the settings, so the view can learn of it only from
        // the store. That is why the next line waits for the alert.
        TalvoKitSettings::kit().setRemoveOriginalFilesAction(RemoveAction::deleteFile());
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->deleteAlert() != nullptr; }));
        EXPECT_EQ(view->deleteAlert()->icon(), QMessageBox::Critical);
        if (QString::fromUtf8(answer) == QStringLiteral("Change Back")) {
            HV::Testing::saveScreenshot(window.window(), QStringLiteral("DestinationPane-DeleteSetElsewhere"));
            HV::Testing::saveScreenshot(view->deleteAlert(), QStringLiteral("DestinationPane-DeleteSetElsewhere-Alert"));
        }
        ASSERT_TRUE(HV::Testing::pressButton(view->deleteAlert(), QString::fromUtf8(answer)));
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->deleteAlert() == nullptr; }));
        const RemoveAction expected =
            QString::fromUtf8(answer) == QStringLiteral("Change Back") ? RemoveAction::moveToTrash() : RemoveAction::deleteFile();
        EXPECT_EQ(stored(), expected);
        EXPECT_EQ(view->shownAction(), expected);
        // Lets pending events run after the answer. A second alert raised by the view's reaction
        // to its own write would appear now and fail the next check.
        QCoreApplication::processEvents();
        EXPECT_EQ(view->deleteAlert(), nullptr);
    }
    // A folder set elsewhere only shows.
    const QString folder = m_folder.filePath(QStringLiteral("Elsewhere"));
    QDir().mkpath(folder);
    // Follows directly on a stored deletion, so the view has to leave that state without asking
    // anything.
    TalvoKitSettings::kit().setRemoveOriginalFilesAction(RemoveAction::customMove(QUrl::fromLocalFile(folder)));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->deleteAlert(), nullptr);
    EXPECT_EQ(view->popup()->currentText(), QStringLiteral("Move to Elsewhere"));
}
