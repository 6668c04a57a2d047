/*
 * Drives the main window through its menus, shortcuts, toolbar and status bar, and checks what
 * reaches the queue, the settings, the clipboard and the other windows. The fixture builds a new
 * window for each of its tests and fills the shared conversion queue with groups of generated
 * media files. Much of the state involved is process-wide: the queue, the error manager, the
 * settings, the window registry, the task manager and the environment. A test that changes such
 * state therefore puts it back, partly in the fixture's teardown and partly in its own last lines
 * or in scoped objects. The tests of the frame calculation and of the launch defaults need no
 * window and run without the fixture.
 */
#include "Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/FileIntake/DropZonesWindow.h"
#include "Talvo_4/QueueViews/GroupView+CustomizationsView.h"
#include "Talvo_4/QueueViews/GroupView+Header.h"
#include "Talvo_4/QueueViews/ScheduledStartView.h"
#include "Talvo_4/SettingsPanes/GroupCustomizationsSections.h"
#include "Talvo_4/Shared/DateFormatter+TodayOmission.h"
#include "Talvo_4/Shared/HelpBook+Talvo.h"
#include "Talvo_4/Shared/PresentationState.h"
#include "Talvo_4/Shell/AppDelegate.h"
#include "Talvo_4/Shell/MainMenu.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView+Banners.h"
#include "Talvo_4/Shell/SaveBackupButton.h"
#include "Talvo_4/Shell/Scenes.h"
#include "Talvo_4/Shell/UpdateManager.h"
#include "Talvo_4/Shell/WindowLaunch.h"

#include "HVCoreUI/tests/support/Screenshots.h"
#include "TalvoTestSupport.h"

#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/DropZonesRegistry.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include "HVCoreUI/Controls/FocusRing.h"
#include "HVCoreUI/About/AboutView.h"
#include "HVCoreUI/Application/HVPrivacyPolicyRule+Analytics.h"
#include "HVCoreUI/Support/SupportConfiguration.h"
#include "HVCoreUI/Controls/AnimatedLabel.h"
#include "HVCoreUI/Support/SupportView+Header.h"
#include "HVCoreUI/Support/SupportView.h"
#include "Talvo_4/Shell/StatusBar.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/HelpBook/HelpBookViewer.h"
#include "HVCoreUI/Settings/PrivacySettingsPane.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/Windows/ScreenFitting.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/System/ScheduledTask.h"
#include "HVCore/System/ScheduledTaskManager.h"

#include "HVCore/Application/AlertError.h"
#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/CompoundError.h"
#include "HVCore/Application/WebService.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/tests/ScopedHook.h"

#include <QPushButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using namespace TalvoTestSupport;

namespace {

// Titles are taken as the actions hold them, in bar order and with hidden menus included, so a
// comparison fixes both wording and order.
QStringList menuTitles(QMenuBar* bar)
{
    QStringList titles;
    for (QAction* action : bar->actions())
        titles.append(action->text());
    return titles;
}

// The title has to match exactly. Null comes back when no action has it, and also when the
// matching action carries no menu.
QMenu* menu(QMenuBar* bar, const QString& title)
{
    for (QAction* action : bar->actions()) {
        if (action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// Separators become "-" so that the grouping of a menu is compared along with its wording. Hidden
// items are listed too, so visibility needs a check of its own.
QStringList itemTitles(QMenu* menu)
{
    QStringList titles;
    for (QAction* action : menu->actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

// The main window's saved frame, as the window keeps it.
const SettingsManager::TypedKey<std::optional<QString>>& savedFrameKey()
{
    // Built on the first call and kept for the whole process, so the returned reference stays
    // valid. The default of no value stands for a frame that was never saved.
    static const SettingsManager::TypedKey<std::optional<QString>> key(MainWindow::frameAutosaveName, std::nullopt);
    return key;
}

// The named menu must exist, because the result of menu() is used without a check. Null means only
// that the menu has no item with this title.
QAction* item(QMenuBar* bar, const QString& menuTitle, const QString& title)
{
    for (QAction* action : menu(bar, menuTitle)->actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// The application's windows declared for a test scope; afterwards they
// close and what the declaration installed is as it was.
using ScopedScenes = ScopedDeclaredScenes;

// Gives each test its own window and temporary folder. Groups have to be added through addGroup(),
// since teardown empties just the groups recorded there.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before the window exists, because a window writes its own frame under this key.
        m_savedFrame = SettingsManager::shared().value(savedFrameKey());
        m_window = new MainWindow();
        // TearDown() deletes the window. A test may also close it and still read its position and
        // size, which would fail if closing deleted it.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void TearDown() override
    {
        // The groups are emptied while the temporary folder still exists, since the folder goes
        // only with the fixture object, after this method.
        for (const std::shared_ptr<ConversionGroup>& group : std::as_const(m_groups))
            group->removeAllFiles();
        ErrorManager::shared().setError(std::nullopt);
        delete m_window;
        // Written after the window is gone, so that a frame it saves late cannot replace the
        // restored one. If nothing was saved before the test, the empty value goes back.
        SettingsManager::shared().setValue(savedFrameKey(), m_savedFrame);
        AllDoneResponseProcessor& allDone = AllDoneResponseProcessor::shared();
        // Lets pending events run first, so that a request raised by conversions that have just
        // ended is there to be seen by the loop below.
        QTest::qWait(50);
        // Answers the requests one at a time by their own id until none is current, so the next
        // test does not start with a request left waiting.
        while (allDone.currentRequest())
            allDone.continueWith(allDone.currentRequest()->id());
    }

    // Builds a group from files on disk and puts it in the shared queue, as if the user had
    // dropped them. A null preset is allowed and gives a group that cannot start. The group is
    // returned and also kept in m_groups for the teardown.
    std::shared_ptr<ConversionGroup> addGroup(const QString& name, Preset* preset, const QList<QString>& paths)
    {
        ConversionGroup::MediaFiles files;
        for (const QString& path : paths) {
            // Side file detection is off, so other files that a test puts in the same folder do
            // not join in.
            auto making = MediaFileFactory::mediaFile(QUrl::fromLocalFile(path),
                                                      {.suppressLogging = true, .detectSideFiles = false});
            std::unique_ptr<MediaFile> file = QCoro::waitFor(std::move(making));
            // An ASSERT would not compile here, because it returns without a value from a function
            // that has one. The failure is recorded and the file skipped instead.
            EXPECT_NE(file, nullptr) << path.toStdString();
            if (!file)
                continue;
            // Several groups may be given the same source file. If one conversion removed it, the
            // others would lose their input.
            file->setRemoveOriginalAfterConversion(false);
            files.append(std::shared_ptr<MediaFile>(std::move(file)));
        }
        auto group = std::make_shared<ConversionGroup>(name, QUuid::createUuid().toString());
        // Output goes to the temporary folder as well, so it disappears together with the sources.
        group->setDestinationDirectoryURL(QUrl::fromLocalFile(m_folder.path()));
        group->addFiles(files, ConversionGroup::FileAddingMode::regular);
        // Adding files chooses a default preset; none is then taken away.
        group->setPreset(preset);
        ConversionQueue::shared().addGroup(group);
        m_groups.append(group);
        return group;
    }

    // Holds sources and converted files alike. Its path is also how a test recognises the
    // conversion processes that belong to it.
    QTemporaryDir m_folder;
    MainWindow* m_window = nullptr;
    // Every group added by the test, in order, held so that teardown can still empty it when the
    // test has let go of its own pointer.
    QList<std::shared_ptr<ConversionGroup>> m_groups;
    // The frame found in the settings before the test; no value means there was none.
    std::optional<QString> m_savedFrame;
};

// Compares whole menus, item by item, so an added, missing or moved entry fails here. Afterwards
// it opens the File menu for a picture and the schedule sheet for a check.
TEST_F(MainWindowTest, TheWindowAndItsMenus)
{
    ASSERT_TRUE(HV::Testing::showActivated(m_window));
    EXPECT_EQ(m_window->objectName(), QStringLiteral("com.halvard.Talvo.MainWindow"));
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Talvo"));
    QMenuBar* bar = m_window->menuBar();
    EXPECT_EQ(menuTitles(bar), (QStringList{QStringLiteral("File"), QStringLiteral("Talvo"), QStringLiteral("Window"),
                                            QStringLiteral("Help"), QStringLiteral("Debug")}));
    EXPECT_EQ(itemTitles(menu(bar, QStringLiteral("File"))),
              (QStringList{QStringLiteral("Open..."), QStringLiteral("-"), QStringLiteral("Start Conversions"),
                           QStringLiteral("Pause All Conversions"), QStringLiteral("Clear Finished Conversions"),
                           QStringLiteral("-"), QStringLiteral("Schedule Start..."), QStringLiteral("-"),
                           QStringLiteral("Quit Talvo")}));
    EXPECT_EQ(itemTitles(menu(bar, QStringLiteral("Talvo"))),
              (QStringList{QStringLiteral("About Talvo"), QStringLiteral("-"), QStringLiteral("Settings..."),
                           QStringLiteral("-"), QStringLiteral("Check for Updates..."), QStringLiteral("-"),
                           QStringLiteral("Export Settings Backup...")}));
    EXPECT_EQ(itemTitles(menu(bar, QStringLiteral("Window"))),
              (QStringList{QStringLiteral("Show Main Window"), QStringLiteral("Show Drop Zones")}));
    // No page of the maker is set in this build: those items are left out.
    const QStringList help = itemTitles(menu(bar, QStringLiteral("Help")));
    EXPECT_EQ(help.first(), QStringLiteral("Contact Support"));
    // This test declares no support window: the item is hidden rather than open nothing.
    EXPECT_FALSE(menu(bar, QStringLiteral("Help"))->actions().first()->isVisible());
    EXPECT_EQ(help.last(), QStringLiteral("Talvo Help"));
    EXPECT_FALSE(help.contains(QStringLiteral("Open EULA")));
    EXPECT_TRUE(itemTitles(menu(bar, QStringLiteral("Debug"))).contains(QStringLiteral("Debug Information for File...")));
    // Every entry of these two menus needs an icon, apart from separators and "Quit Talvo". The
    // title is printed on failure because the loop itself would not tell which one lacks it.
    for (QMenu* each : {menu(bar, QStringLiteral("File")), menu(bar, QStringLiteral("Window"))}) {
        for (QAction* action : each->actions())
            EXPECT_TRUE(action->isSeparator() || action->text() == QStringLiteral("Quit Talvo") || !action->icon().isNull())
                << action->text().toStdString();
    }
    // The toolbar holds the two banners, hidden while there is nothing to tell.
    const auto* toolbar = m_window->findChild<QToolBar*>(QStringLiteral("MainWindowToolbar"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_NE(toolbar->findChild<ScheduledBanner*>(), nullptr);
    EXPECT_NE(toolbar->findChild<LoadingBanner*>(), nullptr);
    HV::Testing::saveScreenshot(m_window, QStringLiteral("MainWindow"));
    // popup() returns at once, unlike exec(), which would block until the menu closes. The point
    // is the lower left corner of the menu bar, in screen coordinates as popup() expects.
    menu(bar, QStringLiteral("File"))->popup(m_window->mapToGlobal(QPoint(0, bar->height())));
    QTest::qWait(50);
    HV::Testing::saveScreenshot(menu(bar, QStringLiteral("File")), QStringLiteral("MainWindow-FileMenu"));
    menu(bar, QStringLiteral("File"))->close();

    // "Schedule Start..." opens the sheet of the whole queue's start.
    for (QAction* action : menu(bar, QStringLiteral("File"))->actions()) {
        if (action->text() == QStringLiteral("Schedule Start..."))
            action->trigger();
    }
    // The sheet is a child of the window and is already there when trigger() returns, so nothing
    // has to be waited for.
    auto* sheet = m_window->findChild<ScheduledStartView*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    sheet->reject();
}

// One start command covers the whole queue. A group that cannot start must neither stop the groups
// after it nor hide the error of another.
TEST_F(MainWindowTest, StartCollectsTheErrorsOfEveryGroupThatFails)
{
    const QString tone = makeAudio(m_folder.filePath(QStringLiteral("tone.wav")), 1);
    addGroup(QStringLiteral("First"), nullptr, {tone});
    addGroup(QStringLiteral("Second"), nullptr, {tone});
    // The group with a preset comes last, so its conversion shows that the start went on past the
    // two failures.
    const std::shared_ptr<ConversionGroup> third
        = addGroup(QStringLiteral("Third"), PresetRegistry::shared().presetNamed(QStringLiteral("MP3")), {tone});
    ASSERT_TRUE(HV::Testing::showActivated(m_window));
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    // The errors arrive some time after the key press, since starting is asynchronous. Only their
    // arrival is awaited, not the end of the third conversion.
    ASSERT_TRUE(HV::Testing::waitUntil([] { return ErrorManager::shared().error().has_value(); }, 30000));
    const AlertError& error = *ErrorManager::shared().error();
    // The expected text comes from the error itself rather than from a copied string. First and
    // Second each contribute it once, so the combined description has to hold it at least twice.
    EXPECT_TRUE(error.errorDescription().count(AlertError(std::make_exception_ptr(ConversionGroup::NoPresetSelectedError()))
                                                   .errorDescription())
                >= 2)
        << error.errorDescription().toStdString();
    // A conversion object on the file is enough to show that Third was started; whether it has
    // finished does not matter here.
    EXPECT_NE(third->files().first()->conversion(), nullptr);
}

// Sets up one finished and one running conversion, so that pausing and clearing can each be seen
// to touch the right one and leave the other alone.
TEST_F(MainWindowTest, PauseClearAndDropZones)
{
    const QString tone = makeAudio(m_folder.filePath(QStringLiteral("short.wav")), 1);
    // A minute of 1280x720 video takes long enough to convert that the process is still at work
    // when the pause arrives. A short clip could be finished by then.
    const QString video = makeVideo(m_folder.filePath(QStringLiteral("long.avi")), 60, QStringLiteral("1280x720"),
                                    QStringLiteral("mpeg4"));
    const std::shared_ptr<ConversionGroup> done
        = addGroup(QStringLiteral("Done"), PresetRegistry::shared().presetNamed(QStringLiteral("MP3")), {tone});
    // Waiting for start() covers the start alone, so the finished state needs its own wait below.
    auto startingDone = done->start();
    QCoro::waitFor(std::move(startingDone));
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return done->files().first()->conversion()->state() == Conversion::State::finished; }, 60000));
    const std::shared_ptr<ConversionGroup> running
        = addGroup(QStringLiteral("Running"), PresetRegistry::shared().presetNamed(QStringLiteral("MP4")), {video});
    auto startingRunning = running->start();
    QCoro::waitFor(std::move(startingRunning));
    // The conversion counts as running once a process has the temporary folder in its command
    // line. The short wait after it gives that process time to get into its work.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !processesMentioning(m_folder.path()).isEmpty(); }, 60000));
    QTest::qWait(300);

    ASSERT_TRUE(HV::Testing::showActivated(m_window));
    // Ctrl+P pauses every conversion, so the finished one is checked as well: it must keep its
    // state and not become paused.
    QTest::keyClick(m_window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(HV::Testing::waitUntil(
        [&] { return running->files().first()->conversion()->state() == Conversion::State::paused; }));
    EXPECT_EQ(done->files().first()->conversion()->state(), Conversion::State::finished);

    // The finished file leaves its group; the paused one stays.
    QTest::keyClick(m_window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return done->files().isEmpty(); }));
    ASSERT_EQ(running->files().size(), 1);
    EXPECT_NE(running->files().first()->conversion(), nullptr);
    // Takes the conversion out of its pause and then ends it, so that the long video is not
    // converted to its end.
    running->files().first()->conversion()->resume();
    running->files().first()->conversion()->cancel();

    // Without drop zones the shortcut opens their settings pane.
    ASSERT_TRUE(DropZonesRegistry::shared().dropZones().isEmpty());
    QStringList opened;
    // Stands in for the settings window. The factory notes the selected pane at the moment the
    // window is made, so the check also shows that the pane is chosen before the window opens.
    WindowRegistry::shared().registerWindow(Scenes::settingsWindowIdentifier, [&] {
        opened.append(Scenes::settingsSelection().value_or(QString()));
        return new QWidget();
    });
    QTest::keyClick(m_window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(opened, QStringList{QStringLiteral("com.halvard.talvo.drop.zones")});
    WindowRegistry::shared().close(Scenes::settingsWindowIdentifier);
    // The factory refers to the local list above, so it has to be taken out of the registry before
    // this test returns. The selection is shared state too and is cleared with it.
    WindowRegistry::shared().registerWindow(Scenes::settingsWindowIdentifier, nullptr);
    Scenes::setSettingsSelection(std::nullopt);
}

// Runs the same command on a video, on a text file and with an FFmpeg that does not start. What
// FFmpeg says about an unreadable file is a result worth copying, while failing to run it is an
// error.
TEST_F(MainWindowTest, DebugInformationGoesToTheClipboard)
{
    const QString clip = makeVideo(m_folder.filePath(QStringLiteral("clip.mp4")), 1);
    QFile text(m_folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just words\n");
    text.close();
    ErrorManager manager;
    // A known text beforehand makes sure that the report found afterwards was put there by the
    // command.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QCoro::waitFor(MainMenu::copyDebugInformation(clip, manager));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Input #0"))) << QApplication::clipboard()->text().toStdString();
    QCoro::waitFor(MainMenu::copyDebugInformation(text.fileName(), manager));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Invalid data found")))
        << QApplication::clipboard()->text().toStdString();
    // Checked after both files: the "Invalid data found" report of the text file must not count as
    // an error either.
    EXPECT_FALSE(manager.error());

    // An FFmpeg that cannot start is an error; the clipboard stays.
    const QByteArray previous = qgetenv("HV_FFMPEG_PATH");
    // The text file serves as the program. It exists but is no executable, so the process fails to
    // start.
    qputenv("HV_FFMPEG_PATH", text.fileName().toUtf8());
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    QCoro::waitFor(MainMenu::copyDebugInformation(clip, manager));
    // An unset variable reads as empty, so it is removed again instead of being left defined with
    // an empty value.
    if (previous.isEmpty())
        qunsetenv("HV_FFMPEG_PATH");
    else
        qputenv("HV_FFMPEG_PATH", previous);
    EXPECT_TRUE(manager.error().has_value());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

// Goes through the real save dialog, then has an independent tool read the result, so the file is
// checked as a property list and not merely for being there.
TEST_F(MainWindowTest, TheBackupIsAPropertyListUnderTheProposedName)
{
    SaveBackupButton button(m_window);
    // Becomes null by itself if the dialog is deleted, so the check below covers a dialog that was
    // never shown as well as one already gone.
    QPointer<QFileDialog> dialog;
    // Connected before trigger(), because the signal is sent while that call runs.
    QObject::connect(&button, &SaveBackupButton::dialogShown, [&](QFileDialog* shown) { dialog = shown; });
    button.trigger();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // Only the end of the path is compared, as the folder the dialog starts in depends on the
    // machine.
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(QStringLiteral("/Talvo 4 Settings Backup.talvo4backup")))
        << dialog->selectedFiles().value(0).toStdString();
    const QString path = m_folder.filePath(QStringLiteral("Talvo 4 Settings Backup.talvo4backup"));
    dialog->selectFile(path);
    // A focused name field keeps its text through selectFile().
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        field->setText(path);
    // QFileDialog declares accept() protected, while QDialog has it public. The cast gives access,
    // and since the method is virtual, the file dialog's own version still runs.
    static_cast<QDialog*>(dialog.data())->accept();
    ASSERT_TRUE(QFile::exists(path));
    QProcess plistutil;
    // An XML property list, which plistutil reads (and turns into the binary form).
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("<?xml"));
    // Without an output file plistutil writes the binary form to standard output, where it begins
    // with "bplist".
    plistutil.start(QStringLiteral("plistutil"), {QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("bin")});
    ASSERT_TRUE(plistutil.waitForFinished(30000));
    EXPECT_EQ(plistutil.exitCode(), 0) << plistutil.readAllStandardError().toStdString();
    EXPECT_TRUE(plistutil.readAllStandardOutput().startsWith("bplist"));
    EXPECT_FALSE(button.errorManager().error());

    // A folder that cannot be written shows an error.
    button.write(m_folder.filePath(QStringLiteral("missing/backup.talvo4backup")));
    EXPECT_TRUE(button.errorManager().error().has_value());
}

// With no base URL the check has to end in a message, before it even gathers the data about this
// computer that a request would carry.
TEST_F(MainWindowTest, UpdateChecksWithoutAWebServiceSendNothing)
{
    ASSERT_FALSE(WebService::baseURL());
    int asked = 0;
    // Counts how often the environment is asked for while still giving the real one. The count
    // must stay at 0, which shows that the check stopped earlier.
    ScopedHook<UpdateManager::EnvironmentProvider> environment{&UpdateManager::setEnvironmentProvider, [&] {
        ++asked;
        return UpdateChecker::Environment::current();
    }};
    QPointer<QMessageBox> alert;
    QObject::connect(&UpdateManager::shared(), &UpdateManager::alertShown, [&](QMessageBox* shown) { alert = shown; });
    // The check completes while its alert is still open, so the alert can be read afterwards and
    // has to be closed by the test.
    QCoro::waitFor(UpdateManager::shared().checkForUpdates(m_window));
    ASSERT_FALSE(alert.isNull());
    EXPECT_EQ(alert->text(), QStringLiteral("Update checks are not configured."));
    EXPECT_EQ(asked, 0);
    alert->close();
}

// The number passed is the count of launches: 1 switches both settings on, 2 leaves them as the
// user set them.
TEST(UpdateManager, TheFirstLaunchSwitchesAutomaticChecksOnLaterOnesKeepThem)
{
    UpdateManager& manager = UpdateManager::shared();
    // Both settings belong to the shared manager, so their values are kept here and written back
    // at the end.
    const bool checks = manager.automaticallyChecksForUpdates();
    const bool downloads = manager.automaticallyDownloadsUpdates();
    manager.setAutomaticallyChecksForUpdates(false);
    manager.setAutomaticallyDownloadsUpdates(false);
    // The later launch is tried first, while both settings are off. After launch 1 they would be
    // on, and a wrong switch-on by launch 2 could not be seen.
    UpdateManager::applyLaunchDefaults(2);
    EXPECT_FALSE(manager.automaticallyChecksForUpdates());
    EXPECT_FALSE(manager.automaticallyDownloadsUpdates());
    UpdateManager::applyLaunchDefaults(1);
    EXPECT_TRUE(manager.automaticallyChecksForUpdates());
    EXPECT_TRUE(manager.automaticallyDownloadsUpdates());
    manager.setAutomaticallyChecksForUpdates(checks);
    manager.setAutomaticallyDownloadsUpdates(downloads);
}

} // namespace

// The calculation gets its screens as an argument, so layouts that the test machine does not have
// can be tried without opening a window.
TEST(MainWindowFrame, TheSavedFrameComesBackWhereItFitsAScreen)
{
    // Two screens side by side: the first covers x from 0 to 1919, the second from 1920 to 3199.
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QSize minimum(400, 280);
    // The standard size of 760x520 centred on the first screen: (1920 - 760) / 2 = 580 and (1080 -
    // 520) / 2 = 280. Every rejected saved frame falls back to this.
    const QRect centred(QPoint(580, 280), QSize(760, 520));
    // A saved frame reads "x y width height" and is used only if it lies wholly on one screen and
    // is no smaller than the minimum. "1800 100 800 600" ends at x = 2600, past the first screen's
    // 1920, and is refused; "2000 100 800 600" ends at 2800 and fits the second. Rows without a
    // fifth value use the standard size as the preferred one.
    const struct {
        const char* name;
        std::optional<QString> saved;
        QSize minimum;
        QRect expected;
        QSize preferred = MainWindow::standardSize;
    } cases[] = {
        {"nothing saved", std::nullopt, minimum, centred},
        {"saved on the first screen", QStringLiteral("100 80 900 700"), minimum, QRect(100, 80, 900, 700)},
        {"saved on the second screen", QStringLiteral("2000 100 800 600"), minimum, QRect(2000, 100, 800, 600)},
        {"off every screen", QStringLiteral("4000 100 800 600"), minimum, centred},
        {"across two screens", QStringLiteral("1800 100 800 600"), minimum, centred},
        {"below the minimum", QStringLiteral("100 80 300 200"), minimum, centred},
        {"not a frame", QStringLiteral("100 80 wide"), minimum, centred},
        // The standard size never goes below the content's minimum.
        {"a larger minimum", std::nullopt, QSize(960, 600), QRect(QPoint(480, 240), QSize(960, 600))},
        // The introduction's size, where the screen holds it.
        {"a larger wish", std::nullopt, minimum, QRect(QPoint(480, 240), QSize(960, 600)), QSize(960, 600)},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(MainWindow::initialFrame(entry.saved, screens, entry.minimum, entry.preferred), entry.expected)
            << entry.name;
    // A small screen bounds the wish and the standard size alike.
    const QList<QRect> small{QRect(0, 0, 800, 600)};
    // The wish of 960x600 is cut to the screen's 800x600, which leaves no margin, so the frame
    // starts at 0, 0. In the same way the standard 760x520 becomes 640x480 on the smaller screen
    // below.
    EXPECT_EQ(MainWindow::initialFrame(std::nullopt, small, minimum, QSize(960, 600)), QRect(0, 0, 800, 600));
    EXPECT_EQ(MainWindow::initialFrame(std::nullopt, {QRect(0, 0, 640, 480)}, minimum), QRect(0, 0, 640, 480));
}

// Follows one frame through a whole round: moved by the window, saved, read back by a second
// window.
TEST_F(MainWindowTest, TheWindowKeepsItsFrameForTheNextStart)
{
    ASSERT_TRUE(HV::Testing::showActivated(m_window));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GE(m_window->width(), MainWindow::standardSize.width());
    EXPECT_GE(m_window->height(), MainWindow::standardSize.height());
    // Keeps 10 pixels free on each side and never exceeds 700x500. An available area of 1920x1080
    // gives 700x500, one of 640x480 gives 620x460.
    const QRect frame(available.topLeft() + QPoint(10, 10), QSize(std::min(available.width() - 20, 700), std::min(available.height() - 20, 500)));
    m_window->setGeometry(frame);
    // The window saves its frame some time after it was moved, not within setGeometry(), hence the
    // wait.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return SettingsManager::shared().value(savedFrameKey()).has_value(); }, 3000));
    m_window->close();
    // The frame's place (window decorations included) and the content's
    // size: the next window opens where this one was, not lower by its
    // title bar.
    EXPECT_EQ(SettingsManager::shared().value(savedFrameKey()),
              MainWindow::frameText(QRect(m_window->pos(), m_window->size())));
    // Made only after the first window has closed, so it reads the final saved frame.
    auto* next = new MainWindow();
    ASSERT_TRUE(HV::Testing::showActivated(next));
    EXPECT_EQ(next->size(), m_window->size());
    EXPECT_EQ(next->pos(), m_window->pos());
    // pos() includes the window decorations and geometry() does not. Both agreeing means that the
    // content did not shift by the height of the title bar.
    EXPECT_EQ(next->geometry(), m_window->geometry());
    next->close();
}

// The interface names itself "Talvo" in titles, and every Tab stop of the
// window shows the focus frame.
TEST_F(MainWindowTest, TheInterfaceIsNamedAndShowsWhereTheFocusIs)
{
    const QString displayName = QGuiApplication::applicationDisplayName();
    WindowLaunch::prepareInterface();
    // A shared_ptr runs its deleter even when it holds null, so this undoes prepareInterface() on
    // every way out of the test, including a failed ASSERT. The old name is captured by value.
    const std::shared_ptr<void> restored(nullptr, [displayName](void*) {
        FocusRing::uninstall();
        HV::stopKeepingWindowsOnScreen();
        QGuiApplication::setApplicationDisplayName(displayName);
    });
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Talvo"));

    const QString clip = makeVideo(m_folder.filePath(QStringLiteral("clip.mp4")), 1);
    addGroup(QStringLiteral("Focused"), PresetRegistry::shared().presetNamed(QStringLiteral("MP4")), {clip});
    ASSERT_TRUE(HV::Testing::showActivated(m_window));
    QStringList stops;
    QWidget* first = nullptr;
    // Walks the Tab order until focus is lost or comes back to the first stop. With five stops,
    // steps 0 to 4 record them and step 5 ends the loop. The limit of 40 stops a walk that never
    // gets back to its first widget.
    for (int step = 0; step < 40; ++step) {
        // The key goes to the widget that has the focus, as a real key press would; the window
        // gets it only while nothing is focused.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window, Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        if (!focused || focused == first)
            break;
        if (!first)
            first = focused;
        // Step 2 is the third stop, the same number the check after the loop demands, so a passing
        // run has always taken this picture.
        if (step == 2)
            HV::Testing::saveScreenshot(m_window, QStringLiteral("MainWindow-focus-ring"));
        EXPECT_NE(FocusRing::shownFrame(), nullptr) << focused->metaObject()->className() << " "
                                                    << focused->accessibleName().toStdString();
        stops.append(QString::fromLatin1(focused->metaObject()->className()));
    }
    // Without a lower bound the test would pass even if Tab reached nothing, as the loop would
    // then check no frame at all.
    EXPECT_GE(stops.size(), 3) << stops.join(QLatin1Char(' ')).toStdString();
}

// The menus and the group header reach the UI library's windows that the
// application declares.
TEST_F(MainWindowTest, SettingsAboutAndHelpWindows)
{
    ScopedScenes scenes;
    // As the start-up makes them: the library's privacy rule and the book.
    const QList<HVPrivacyPolicyRule> rules = std::exchange(HVPrivacyPoliciesProvider::privacyPolicies(), {HV::analyticsRule()});
    const HelpBook* book = SupportConfiguration::helpBook();
    SupportConfiguration::setHelpBook(&TalvoHelpBook::shared());
    ASSERT_TRUE(HV::Testing::showActivated(m_window));
    QMenuBar* bar = m_window->menuBar();
    WindowRegistry& registry = WindowRegistry::shared();

    item(bar, QStringLiteral("Talvo"), QStringLiteral("Settings..."))->trigger();
    auto* settings = qobject_cast<SettingsWindow*>(registry.window(SettingsWindow::windowID));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->windowTitle(), ApplicationSetup::processName() + QStringLiteral(" Settings"));
    // Every pane, in the application's order; the first is shown.
    QStringList paneNames;
    for (int row = 0; row < settings->view()->sidebar()->count(); ++row)
        paneNames << settings->view()->sidebar()->item(row)->text();
    EXPECT_EQ(paneNames, (QStringList{QStringLiteral("General"), QStringLiteral("Destination"),
                                      QStringLiteral("Subtitles & Audio"), QStringLiteral("Presets"),
                                      QStringLiteral("Custom Groups"), QStringLiteral("Drop Zones"),
                                      QStringLiteral("Privacy"), QStringLiteral("Binaries")}));
    EXPECT_EQ(settings->view()->shownPane()->id(), QStringLiteral("com.halvard.talvo.general"));
    // The first pane is shown without being selected: opening the window by the menu must not
    // write a selection.
    EXPECT_FALSE(Scenes::settingsSelection());
    HV::Testing::saveScreenshot(settings, QStringLiteral("MainWindow-SettingsWindow"));
    // The last part of the identifier names the picture, so "com.halvard.talvo.destination" is
    // saved as "MainWindow-SettingsWindow-destination".
    for (const QString& pane : {QStringLiteral("com.halvard.talvo.destination"), QStringLiteral("com.halvard.talvo.subtitle"),
                                QStringLiteral("com.halvard.talvo.binaries")}) {
        settings->view()->setSelectedPaneIdentifier(pane);
        ASSERT_EQ(settings->view()->shownPane()->id(), pane);
        HV::Testing::saveScreenshot(settings, QStringLiteral("MainWindow-SettingsWindow-") + pane.section(QLatin1Char('.'), -1));
    }
    settings->view()->setSelectedPaneIdentifier(PrivacySettingsPane::paneIdentifier);
    Scenes::setSettingsSelection(std::nullopt);
    ASSERT_TRUE(HV::Testing::showActivated(m_window));
    // Asks for the settings a second time, now by shortcut, while their window is still open. The
    // same window has to come back.
    QTest::keyClick(m_window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(registry.window(SettingsWindow::windowID), settings);
    // The registry knows one window per identifier, so a stray second one would not show there.
    // Counting the visible top-level windows finds it.
    int settingsWindows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        settingsWindows += qobject_cast<SettingsWindow*>(widget) && widget->isVisible() ? 1 : 0;
    EXPECT_EQ(settingsWindows, 1);

    item(bar, QStringLiteral("Talvo"), QStringLiteral("About Talvo"))->trigger();
    auto* about = qobject_cast<AboutWindow*>(registry.window(AboutWindow::windowIdentifier));
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    ASSERT_NE(about->view()->acknowledgementsButton(), nullptr);
    EXPECT_FALSE(about->view()->acknowledgementPopoverText().isEmpty());
    HV::Testing::saveScreenshot(about, QStringLiteral("MainWindow-AboutWindow"));

    item(bar, QStringLiteral("Help"), QStringLiteral("Talvo Help"))->trigger();
    // Help windows are registered as a group, which may hold several, so the list is fetched and
    // its size checked.
    const QList<QWidget*> help = registry.groupWindows(HelpBookWindow::windowGroupID);
    ASSERT_EQ(help.size(), 1);
    HelpBookViewer* viewer = qobject_cast<HelpBookWindow*>(help.first())->viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->helpBook() == TalvoHelpBook::shared());
    EXPECT_EQ(viewer->selectedArticle()->identifier, QStringLiteral("welcome"));
    HV::Testing::saveScreenshot(help.first(), QStringLiteral("MainWindow-HelpBookWindow"));
    // The privacy pane's help article is in the book.
    EXPECT_TRUE(HelpBookViewer::initialArticle(TalvoHelpBook::shared(), QStringLiteral("privacy"))->identifier
                == QStringLiteral("privacy"));

    // The group header's popup holds the customizations editor, and its
    // "Manage Custom Groups..." shows the settings window at that pane.
    addGroup(QStringLiteral("Clips"), nullptr, {makeAudio(m_folder.filePath(QStringLiteral("tone.wav")), 1)});
    GroupViewHeader* header = nullptr;
    // The header is built some time after the group joins the queue, so the condition itself looks
    // for it and stores what it finds.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return (header = m_window->findChild<GroupViewHeader*>()) != nullptr; }));
    // In front of the windows opened above, so a real display shows it.
    ASSERT_TRUE(HV::Testing::showActivated(m_window));
    header->showCustomizations();
    ASSERT_NE(header->customizationsPopover(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(header->customizationsPopover()));
    auto* customizations = header->customizationsPopover()->findChild<GroupViewCustomizationsView*>();
    ASSERT_NE(customizations, nullptr);
    ASSERT_NE(header->customizationsPopover()->findChild<GroupCustomizationsSections*>(), nullptr);
    QApplication::processEvents();
    HV::Testing::saveScreenshot(header->customizationsPopover(), QStringLiteral("MainWindow-GroupCustomizations"));
    // Sent by hand so that whatever fills the menu as it opens runs without the menu being shown
    // on the screen.
    Q_EMIT customizations->loadFromButton()->menu()->aboutToShow();
    QAction* manage = nullptr;
    for (QAction* action : customizations->loadFromButton()->menu()->actions()) {
        if (action->text() == QStringLiteral("Manage Custom Groups..."))
            manage = action;
    }
    ASSERT_NE(manage, nullptr);
    manage->trigger();
    // Three things must agree: the shared selection, the settings window that was already open,
    // and the pane it really shows. The same window is reused, not replaced.
    EXPECT_EQ(Scenes::settingsSelection(), std::optional<QString>(Scenes::customGroupsSettingsPaneIdentifier));
    EXPECT_EQ(registry.window(SettingsWindow::windowID), settings);
    EXPECT_EQ(settings->view()->selectedPaneIdentifier(), Scenes::customGroupsSettingsPaneIdentifier);
    ASSERT_NE(settings->view()->shownPane(), nullptr);
    EXPECT_EQ(settings->view()->shownPane()->id(), Scenes::customGroupsSettingsPaneIdentifier);
    ASSERT_TRUE(HV::Testing::showActivated(settings));
    QApplication::processEvents();
    HV::Testing::saveScreenshot(settings, QStringLiteral("MainWindow-SettingsWindow-CustomGroups"));
    header->customizationsPopover()->close();
    SupportConfiguration::setHelpBook(book);
    HVPrivacyPoliciesProvider::privacyPolicies() = rules;
}

// Help > "Contact Support" and the status bar's button open the one
// support window; a second press raises it.
TEST_F(MainWindowTest, ContactSupportOpensTheOneSupportWindow)
{
    // Declared before the window, so the window is destroyed first and the scenes it uses go after
    // it.
    ScopedScenes scenes;
    // The fixture's window was made before the support window was declared. This one is made
    // afterwards, which is what its visible "Contact Support" item depends on.
    auto* window = new MainWindow();
    const std::unique_ptr<MainWindow> owned(window);
    // The unique_ptr owns the window, so closing it must not delete it as well.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(HV::Testing::showActivated(window));
    QAction* contact = item(window->menuBar(), QStringLiteral("Help"), QStringLiteral("Contact Support"));
    ASSERT_NE(contact, nullptr);
    EXPECT_TRUE(contact->isVisible());
    contact->trigger();
    WindowRegistry& registry = WindowRegistry::shared();
    auto* support = qobject_cast<SupportView*>(registry.window(Scenes::supportWindowIdentifier));
    ASSERT_NE(support, nullptr);
    EXPECT_TRUE(support->isVisible());
    EXPECT_EQ(support->size(), QSize(790, 560));
    // Waits for the title's animation to end, so that the picture does not catch it half-way.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !support->headerView()->title()->isAnimating(); }));
    HV::Testing::saveScreenshot(support, QStringLiteral("MainWindow-SupportWindow"));

    auto* bar = window->findChild<StatusBar*>();
    ASSERT_NE(bar, nullptr);
    // The support window has just opened in front, so the main window is brought forward before
    // its status bar is clicked.
    ASSERT_TRUE(HV::Testing::showActivated(window));
    EXPECT_FALSE(bar->supportButton()->isHidden());
    QTest::mouseClick(bar->supportButton(), Qt::LeftButton);
    // Together with the click above, this asks for the window twice more. It must stay the same
    // object, and the count below makes sure no second one is visible.
    contact->trigger();
    EXPECT_EQ(registry.window(Scenes::supportWindowIdentifier), support);
    int supportWindows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        supportWindows += qobject_cast<SupportView*>(widget) && widget->isVisible() ? 1 : 0;
    EXPECT_EQ(supportWindows, 1);
}

// After "Schedule Start...", the window's toolbar says when the queue
// starts; a click on it opens the schedule, whose "Remove" cancels it and
// takes the banner away.
TEST_F(MainWindowTest, AScheduledStartIsSeenInTheWindowAndCancelledFromThere)
{
    // No schedule outlives the test, even one that fails half-way.
    struct Unschedule final
    {
        // Cancels every scheduled task, not just this test's own. As a local object's destructor
        // it also runs when an ASSERT returns early.
        ~Unschedule()
        {
            for (const std::shared_ptr<ScheduledTask>& task : ScheduledTaskManager::shared().scheduledTasks())
                task->cancel();
        }
    } unschedule;
    ASSERT_TRUE(HV::Testing::showActivated(m_window));
    auto* banner = m_window->findChild<ScheduledBanner*>();
    ASSERT_NE(banner, nullptr);
    // Lets pending updates run first, so the banner is judged in its settled state.
    QCoreApplication::processEvents();
    EXPECT_FALSE(banner->isVisible());
    const QString global = QString::fromLatin1(ScheduledStartView::globalTaskIdentifier);
    // An hour ahead, so the start cannot come due while the test runs.
    const QDateTime date = QDateTime::currentDateTime().addSecs(3600);
    ScheduledStartView::schedule(global, date, nullptr);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return banner->isVisible(); }));
    // Uses the application's own formatter, because the text depends on the locale and on whether
    // the hour ahead still falls on today.
    EXPECT_EQ(banner->button()->text(), QStringLiteral("Scheduled for %1").arg(formattedDateWithTodayOmission(date)));
    // The banner has to be wide enough for the whole button and lie inside the window; its
    // rectangle is moved into window coordinates for the second check.
    EXPECT_GE(banner->width(), banner->button()->sizeHint().width());
    EXPECT_TRUE(m_window->rect().contains(QRect(banner->mapTo(m_window, QPoint(0, 0)), banner->size())));
    HV::Testing::saveScreenshot(m_window, QStringLiteral("MainWindow-Scheduled"));

    QTest::mouseClick(banner->button(), Qt::LeftButton);
    ScheduledStartView* sheet = nullptr;
    // The sheet opens after the click has been handled, so the lookup is repeated until it exists
    // and is visible.
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        sheet = m_window->findChild<ScheduledStartView*>();
        return sheet && sheet->isVisible();
    }));
    HV::Testing::saveScreenshot(sheet, QStringLiteral("MainWindow-ScheduledSheet"));
    QTest::mouseClick(sheet->removeButton(), Qt::LeftButton);
    // The task goes first and the banner follows from it, each with a wait of its own, so a
    // failure tells which of the two did not happen.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !ScheduledTaskManager::shared().scheduledTask(global); }));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !banner->isVisible(); }));
}
