/*
 * Runs the real main window with a generated clip in the shared queue and follows one language
 * choice across two windows. The settings window opened by the shortcut stores the choice, and the
 * picker in the audio tracks sheet, looked up only after that, has to list it. Most steps wait for
 * a widget to exist or to be exposed before using it, because rows, sheets and pop-ups may appear
 * later than the action that causes them. The shared queue and the stored settings outlive the
 * test, so the group is emptied at the end and the entries are held by a scoped object.
 */
#include "Talvo_4/tests/SettingsPanes/SettingsPanesTestSupport.h"
#include "Talvo_4/tests/Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/QueueViews/FileView+AudioTracksButton.h"
#include "Talvo_4/QueueViews/FileView+AudioTracksView.h"
#include "Talvo_4/QueueViews/TrackPropertyRow.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shared/LanguagePicker.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/Scenes.h"
#include "TalvoTestSupport.h"

#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include "HVCoreUI/Windows/WindowRegistry.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace SettingsPanesTesting;

// In the running application: Ctrl+, shows the settings window with the
// three panes; German chosen in the Subtitles & Audio pane is then listed
// first by the language picker of a video row's audio tracks sheet, whose
// pop-up is shown on the display.
TEST(SettingsPanesInMainWindowOnDisplay, TheSettingsWindowAndTheTrackSheetsShareTheRecentLanguages)
{
    // Declared first so that its destructor runs last, after the window and the scenes that may
    // still use these settings are gone.
    ScopedStoredEntries entries{{QStringLiteral("HVLanguagePicker.selectedLanguages"), QStringLiteral("ZQDefaultSubtitlesLanguage"),
                                 TalvoSettings::didShowIntroKey().persistenceKey.rawValue}};
    // The queue, not the introduction.
    TalvoSettings::application().setDidShowIntro(true);
    QTemporaryDir folder;
    const ScopedDeclaredScenes scenes;
    auto* window = new MainWindow();
    const std::unique_ptr<MainWindow> owned(window);
    // The unique_ptr above owns the window. If closing also deleted it, it would be destroyed
    // twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(HV::Testing::showActivated(window));

    const QString clip = TalvoTestSupport::makeVideo(folder.filePath(QStringLiteral("clip.mp4")), 1);
    auto making = MediaFileFactory::mediaFile(QUrl::fromLocalFile(clip), {.suppressLogging = true, .detectSideFiles = false});
    // Waits for the coroutine while the event loop keeps running. The task can't be copied, so it
    // is moved in.
    std::unique_ptr<MediaFile> file = QCoro::waitFor(std::move(making));
    ASSERT_NE(file, nullptr);
    file->setRemoveOriginalAfterConversion(false);
    auto group = std::make_shared<ConversionGroup>(QStringLiteral("Clips"), QUuid::createUuid().toString());
    group->setDestinationDirectoryURL(QUrl::fromLocalFile(folder.path()));
    // Ownership passes from the unique_ptr to a shared one held by the group, and file is null
    // from here on.
    group->addFiles({std::shared_ptr<MediaFile>(std::move(file))}, ConversionGroup::FileAddingMode::regular);
    ConversionQueue::shared().addGroup(group);

    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    // The cast gives null both when no window is registered under this id and when it is of
    // another type, so one assertion covers both.
    auto* settings = qobject_cast<SettingsWindow*>(WindowRegistry::shared().window(SettingsWindow::windowID));
    ASSERT_NE(settings, nullptr);
    QStringList names;
    for (int row = 0; row < settings->view()->sidebar()->count(); ++row)
        names << settings->view()->sidebar()->item(row)->text();
    // Only the presence of these three panes is required. Their order and further panes don't
    // matter.
    for (const char* name : {"Destination", "Subtitles & Audio", "Binaries"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
    settings->view()->setSelectedPaneIdentifier(SubtitlesSettingsPane::paneIdentifier);
    auto* subtitles = settings->view()->paneBody()->findChild<SubtitlesSettingsPane::SubtitlesSettingsView*>();
    // findChild() looks at descendants and never at the object itself, so the case where the
    // pane's body is the view has to be tried separately.
    if (!subtitles)
        subtitles = qobject_cast<SubtitlesSettingsPane::SubtitlesSettingsView*>(settings->view()->paneBody());
    ASSERT_NE(subtitles, nullptr);
    // This choice has to come before the track sheet is opened, since it is what puts German among
    // the recent languages there.
    ASSERT_TRUE(choose(subtitles->subtitlesLanguagePicker(), QStringLiteral("German")));
    HV::Testing::saveScreenshot(settings, QStringLiteral("MainWindowOnDisplay-SubtitlesPane"));
    settings->close();

    FileViewAudioTracksButton* button = nullptr;
    // The lambda also stores the button it finds, so the pointer is ready as soon as the wait
    // succeeds. The long limit leaves time for the file's row to be built.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return (button = window->findChild<FileViewAudioTracksButton*>()) != nullptr; }, 20000));
    // The settings window had been activated in between, so the main window is brought back before
    // it is clicked.
    ASSERT_TRUE(HV::Testing::showActivated(window));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return button->isVisible(); }));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return button->sheet() != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button->sheet()));
    LanguagePicker* picker = button->sheet()->findChild<LanguagePicker*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isOptional());
    // Index 0 is the "none" entry and index 1 the separator, which makes 2 the first recent
    // language.
    EXPECT_EQ(picker->itemText(2), QStringLiteral("German"));
    picker->showPopup();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return picker->view()->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker->view()->window()));
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(button->sheet(), QStringLiteral("MainWindowOnDisplay-AudioTracksSheet"));
    // The open pop-up over its sheet, as the display shows them.
    QWidget* popup = picker->view()->window();
    // The pop-up is a top-level window of its own and is missing from a picture of the sheet. The
    // rectangle around both frames is therefore grabbed from the screen, for which window id 0
    // stands.
    const QRect shown = popup->frameGeometry().united(button->sheet()->window()->frameGeometry());
    HV::Testing::saveScreenshot(
        popup->screen()->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height()).toImage(),
        QStringLiteral("MainWindowOnDisplay-TrackSheetLanguages"));
    picker->hidePopup();

    // The queue is shared and still holds the group after the test, so the files are taken out
    // before the temporary folder is deleted.
    group->removeAllFiles();
    window->close();
}
