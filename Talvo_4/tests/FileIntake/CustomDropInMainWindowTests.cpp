/*
 * Drives a real main window through the two ways to custom drop handling: dragging files onto the
 * customize target, and the keyboard shortcut for the drop zones. The fixture saves the
 * application settings it touches, declares the scenes and builds the window, then undoes this in
 * reverse. The first test sends the drag events by hand and follows the content view into the
 * overlay and back. The second presses the same shortcut without and with a registered zone and
 * looks for a different window each time.
 */
#include "FileIntake/DropZonesTestSupport.h"
#include "Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/FileIntake/CustomDropOverlayView.h"
#include "Talvo_4/FileIntake/DropZonesPanel.h"
#include "Talvo_4/FileIntake/DropZonesWindow.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView.h"
#include "Talvo_4/Shell/Scenes.h"

#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCoreUI/Windows/WindowRegistry.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QPushButton>

using namespace DropZonesTesting;

namespace {

// The application's scenes in a real main window: the customize target
// opens the overlay, Window > "Show Drop Zones" the panel or the pane.
class CustomDropInMainWindow : public DropZonesTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first here and last in TearDown, so its setup is in place for as
        // long as this one uses it.
        DropZonesTest::SetUp();
        m_visibleBefore = TalvoSettings::application().isDropZonesWindowVisible();
        m_frameBefore = TalvoSettings::application().dropZonesWindowFrameString();
        // Kept as the raw stored object instead of a bool, so that TearDown puts back what the
        // store held.
        m_introBefore = SettingsManager::shared().storedObject(TalvoSettings::didShowIntroKey().persistenceKey.rawValue);
        // The queue, not the introduction.
        TalvoSettings::application().setDidShowIntro(true);
        // The scenes exist before the window is built and are reset only after it is deleted, so
        // the window never outlives them.
        m_scenes.emplace();
        m_window = new MainWindow();
        // Closing must not delete the window, because TearDown does so itself and would otherwise
        // delete it twice.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->resize(900, 640);
    }
    void TearDown() override
    {
        delete m_window;
        m_scenes.reset();
        TalvoSettings::application().setDropZonesWindowVisible(m_visibleBefore);
        TalvoSettings::application().setDropZonesWindowFrameString(m_frameBefore);
        SettingsManager::shared().storeObject(m_introBefore, TalvoSettings::didShowIntroKey().persistenceKey.rawValue);
        DropZonesTest::TearDown();
    }

    // Optional, so that SetUp and TearDown decide its lifetime rather than the fixture's own
    // construction and destruction.
    std::optional<ScopedDeclaredScenes> m_scenes;
    MainWindow* m_window = nullptr;
    bool m_visibleBefore = false;
    std::optional<QString> m_frameBefore;
    QVariant m_introBefore;
};

TEST_F(CustomDropInMainWindow, FilesOnTheCustomizeTargetOpenTheOverlay)
{
    const QList<QUrl> urls{clip(QStringLiteral("beach.mp4")), clip(QStringLiteral("city.mp4"))};
    ASSERT_TRUE(HV::Testing::showActivated(m_window));
    MainWindowContentView* content = m_window->content();
    QMimeData data;
    data.setUrls(urls);
    const QPoint middle = content->rect().center();
    // The target is shown only during a drag, so an enter and a move over the content have to come
    // before it can be dropped on.
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(content, &enter);
    QDragMoveEvent move(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(content, &move);
    CustomDropTarget* target = content->customDropTarget();
    ASSERT_TRUE(target->isVisible());
    settledScreenshot(m_window, QStringLiteral("MainWindow-CustomizeTarget"));
    // Onto the capsule: the window's content is left, as the window system
    // tells it, and the capsule takes the drop.
    QDragLeaveEvent leave;
    QApplication::sendEvent(content, &leave);
    EXPECT_TRUE(HV::Testing::dropOn(target, fileDrag(urls), target->rect().center()));
    // The drag is over: the capsule goes.
    EXPECT_FALSE(target->isVisible());

    // The state carries the dropped URLs, so this checks both that the overlay is asked for and
    // that both files arrive in order.
    ASSERT_EQ(content->presentationState(), PresentationState::customDrop(urls));
    // The cast gives null for any other kind of page, which the assertion below turns into a
    // failure before the page is used.
    auto* overlay = qobject_cast<CustomDropOverlayView*>(content->overlayPage());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->urls(), urls);
    QApplication::processEvents();
    settledScreenshot(m_window, QStringLiteral("MainWindow-CustomDropOverlay"));

    // Cancel with an empty queue leaves the empty view.
    ASSERT_TRUE(ConversionQueue::shared().groups().isEmpty());
    ASSERT_TRUE(HV::Testing::pressButton(overlay, QStringLiteral("Cancel")));
    EXPECT_EQ(content->presentationState(), PresentationState::noContent());
}

TEST_F(CustomDropInMainWindow, ShowDropZonesOpensThePanelOrThePane)
{
    // Clears the remembered frame, so that the panel doesn't open with a position from an earlier
    // run; TearDown puts it back.
    TalvoSettings::application().setDropZonesWindowFrameString(std::nullopt);
    ASSERT_TRUE(HV::Testing::showActivated(m_window));
    // Without zones: the settings window at the drop-zones pane.
    QTest::keyClick(m_window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    auto* settings = qobject_cast<SettingsWindow*>(WindowRegistry::shared().window(Scenes::settingsWindowIdentifier));
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings->view()->shownPane());
    EXPECT_EQ(settings->view()->shownPane()->id(), Scenes::dropZonesSettingsPaneIdentifier);
    settledScreenshot(settings, QStringLiteral("SettingsWindow-DropZonesPane"));
    // The settings window is closed and its events are handled before the second half, where the
    // main window is activated again to receive the shortcut.
    WindowRegistry::shared().close(Scenes::settingsWindowIdentifier);
    QApplication::processEvents();

    Preset* mp3 = PresetRegistry::shared().presetNamed(QStringLiteral("MP3"));
    // Registering this zone is what changes the outcome: the same keys now open the panel instead
    // of the settings.
    DropZonesRegistry::shared().add(presetsZone(QStringLiteral("Podcast Audio"), {mp3}));
    ASSERT_TRUE(HV::Testing::showActivated(m_window));
    QTest::keyClick(m_window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    DropZonesPanel* panel = DropZonesWindow::panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    // Showing the panel also changes the stored setting, which is why the fixture saves and
    // restores it.
    EXPECT_TRUE(TalvoSettings::application().isDropZonesWindowVisible());
    settledScreenshot(panel, QStringLiteral("MainWindow-ShowDropZonesPanel"));
}

} // namespace
