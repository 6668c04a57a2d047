#include "QueueViews/RowToolsTestSupport.h"
#include "SettingsPanes/SettingsPanesTestSupport.h"
#include "Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/QueueViews/FileView+ActionsButton.h"
#include "Talvo_4/QueueViews/GroupView+Header.h"
#include "Talvo_4/QueueViews/ScheduledStartView.h"
#include "Talvo_4/SettingsPanes/BinariesSettingsPane.h"
#include "Talvo_4/SettingsPanes/DropZoneEditorView.h"
#include "Talvo_4/SettingsPanes/DropZonesSettingsView.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView.h"
#include "Talvo_4/Shell/Scenes.h"

#include "TalvoUIKit/DocumentEditors/MetadataEditor.h"
#include "TalvoUIKit/TalvoUIKit.h"

#include "Spawnery/FFmpegTask.h"

#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Windows/ScreenFitting.h"
#include "HVCoreUI/Windows/WindowRegistry.h"
#include "HVCoreUI/tests/support/DialogPlacement.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/ScaledRerun.h"
#include "HVCoreUI/tests/support/ScopedWindowManager.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace RowToolsTesting;

namespace {

// The item of that title in one of the window's menus.
QAction* menuItem(QMainWindow& window, const QString& title)
{
    for (QAction* menu : window.menuBar()->actions()) {
        if (!menu->menu())
            continue;
        for (QAction* item : menu->menu()->actions()) {
            if (item->text() == title)
                return item;
        }
    }
    return nullptr;
}

// The dialog once it shows; none when it does not within the time given.
template<typename Dialog>
QDialog* shown(const std::function<Dialog*()>& find, int timeoutMilliseconds = 5000)
{
    QPointer<QDialog> dialog;
    HV::Testing::waitUntil(
        [&] {
            dialog = find();
            return dialog && dialog->isVisible();
        },
        timeoutMilliseconds);
    return dialog && dialog->isVisible() ? dialog.data() : nullptr;
}

// The window's pane view, once the pane shows.
template<typename View>
View* paneView(SettingsWindow* window)
{
    View* view = nullptr;
    HV::Testing::waitUntil([&] {
        QWidget* body = window->view()->paneBody();
        view = body ? (qobject_cast<View*>(body) ? qobject_cast<View*>(body) : body->findChild<View*>()) : nullptr;
        return view != nullptr;
    });
    return view;
}

class DialogsOverTheirWindowsOnDisplay : public RowToolsTest
{
protected:
    void SetUp() override
    {
        RowToolsTest::SetUp();
        // As the windowed start-up: the media UI kit, every window fitted
        // to its screen, then the scenes.
        TalvoUIKit::initialize();
        HV::keepWindowsOnScreen();
        m_scenes.emplace();
    }
    void TearDown() override
    {
        m_scenes.reset();
        HV::stopKeepingWindowsOnScreen();
        FFmpegTask::setCachedCustomFFmpegPath(m_cachedPath);
        RowToolsTest::TearDown();
    }

    // The settings window at the pane, shown.
    SettingsWindow* settingsAt(const QString& pane)
    {
        Scenes::setSettingsSelection(pane);
        auto* settings = qobject_cast<SettingsWindow*>(WindowRegistry::shared().open(Scenes::settingsWindowIdentifier));
        if (!settings)
            return nullptr;
        settings->view()->refreshSelection();
        return HV::Testing::showActivated(settings) && HV::Testing::waitUntilShownOnScreen(settings) ? settings : nullptr;
    }

    // A program whose test ends with 1.
    QString failingProgram()
    {
        const QString path = m_folder.filePath(QStringLiteral("exits-one"));
        TalvoTestSupport::writeFile(path, "#!/bin/sh\nexit 1\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

private:
    std::optional<ScopedDeclaredScenes> m_scenes;
    // The main window's frame, which it saves, and the programs the
    // Binaries pane stores, as they were.
    SettingsPanesTesting::ScopedStoredEntries m_entries{
        {MainWindow::frameAutosaveName, QStringLiteral("HVCustomFFmpegPath"), QStringLiteral("HVCustomExifToolPath")}};
    std::optional<QString> m_cachedPath = FFmpegTask::cachedCustomFFmpegPath();
};

} // namespace

// The application's dialogs, each opened as the user opens it, with the
// main window at +480+240 where the screen leaves room: each opens centred
// on its window (the main window, or the settings window for the Binaries
// pane's test alert and the drop zone editor) and whole on the screen's
// free area. Fitted to the screen as they showed, before Qt had placed
// them, they opened in the screen's top left corner. At the scale the
// process has, under the display's window manager, if any (the next test
// runs it under each, at each scale).
TEST_F(DialogsOverTheirWindowsOnDisplay, EachOpensOverItsWindow)
{
    const std::shared_ptr<MediaFile> file = audio();
    ASSERT_TRUE(file);
    const std::shared_ptr<ConversionGroup> songs = group(QStringLiteral("Songs"), {file});
    MainWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.content()->setPresentationState(PresentationState::content());
    window.move(480, 240);
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    ASSERT_TRUE(HV::Testing::waitUntilShownOnScreen(&window));
    const struct
    {
        const char* name;
        // Opens the dialog and gives it once it shows.
        std::function<QDialog*()> open;
    } cases[] = {
        {"RemoveAllFiles",
         [&] {
             GroupViewHeader* header = nullptr;
             HV::Testing::waitUntil([&] { return (header = window.findChild<GroupViewHeader*>()) != nullptr; });
             if (!header)
                 return static_cast<QDialog*>(nullptr);
             header->removeAllAction()->trigger();
             return shown<QMessageBox>([&] { return header->removalConfirmation(); });
         }},
        {"ScheduleStart",
         [&] {
             menuItem(window, QStringLiteral("Schedule Start..."))->trigger();
             return shown<ScheduledStartView>([&] { return window.findChild<ScheduledStartView*>(); });
         }},
        {"CheckForUpdates",
         [&] {
             menuItem(window, QStringLiteral("Check for Updates..."))->trigger();
             return shown<QMessageBox>([&]() -> QMessageBox* {
                 for (QMessageBox* alert : window.findChildren<QMessageBox*>()) {
                     if (alert->isVisible() && alert->text() == QStringLiteral("Update checks are not configured."))
                         return alert;
                 }
                 return nullptr;
             });
         }},
        {"EditMetadata",
         [&] {
             auto* actions = window.findChild<FileViewActionsButton*>();
             if (!actions)
                 return static_cast<QDialog*>(nullptr);
             actions->rebuildMenu();
             for (QAction* action : actions->menu()->actions()) {
                 if (action->text() == QStringLiteral("Edit Metadata..."))
                     action->trigger();
             }
             // The file's tags are read first.
             return shown<MetadataEditor>([&] { return window.findChild<MetadataEditor*>(); }, 30000);
         }},
        {"BinariesTestAlert",
         [&] {
             SettingsWindow* settings = settingsAt(BinariesSettingsPane::paneIdentifier);
             auto* view = settings ? paneView<BinariesSettingsPane::BinariesSettingsView>(settings) : nullptr;
             if (!view)
                 return static_cast<QDialog*>(nullptr);
             SettingsPanesTesting::action(view->ffmpegMenu()->menu(), QStringLiteral("Select Custom..."))->trigger();
             if (!view->programChooser())
                 return static_cast<QDialog*>(nullptr);
             SettingsPanesTesting::finish(view->programChooser(), failingProgram());
             return shown<QMessageBox>([&] { return view->alert(); }, 30000);
         }},
        {"DropZoneEditor",
         [&] {
             SettingsWindow* settings = settingsAt(Scenes::dropZonesSettingsPaneIdentifier);
             auto* view = settings ? paneView<DropZonesSettingsView>(settings) : nullptr;
             if (!view || !HV::Testing::pressButton(view, QStringLiteral("Add")))
                 return static_cast<QDialog*>(nullptr);
             return shown<DropZoneEditorView>([&] { return view->editor(); });
         }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        QDialog* dialog = entry.open();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(HV::Testing::waitUntilShownOnScreen(dialog));
        std::optional<QString> fault;
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return !(fault = HV::Testing::dialogPlacementFault(dialog)); }))
            << fault.value_or(QString()).toStdString();
        QCoreApplication::processEvents();
        HV::Testing::saveScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                                    QStringLiteral("DialogOverItsWindow-%1-%2")
                                        .arg(HV::Testing::placementRunName(), QString::fromLatin1(entry.name)));
        // Cancelled: the group keeps its files.
        dialog->reject();
        // A settings window closes by deleting itself: gone before the
        // next case opens one.
        WindowRegistry::shared().close(Scenes::settingsWindowIdentifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(songs->files().size(), 1);
    window.close();
}

// The test above under each window manager installed (openbox, jwm), at
// scales of 1, 1.5 and 2 (1920 × 1080 as 1280 × 720 and 960 × 540): a
// process of its own at each scale.
TEST(DialogsAtEachScaleOnDisplay, OpenOverTheirWindowsUnderEachWindowManager)
{
    const std::optional<QString> none = HV::Testing::ScopedWindowManager::underEach([](const QString& manager) {
        for (const char* scale : {"1", "1.5", "2"}) {
            SCOPED_TRACE(manager.toStdString() + " at " + scale);
            const HV::Testing::RerunOutcome run = HV::Testing::rerunAtScale(
                QStringLiteral("DialogsOverTheirWindowsOnDisplay.EachOpensOverItsWindow"), QString::fromLatin1(scale));
            EXPECT_TRUE(run.passed()) << run.output.toStdString();
        }
    });
    if (none)
        GTEST_SKIP() << none->toStdString();
}
