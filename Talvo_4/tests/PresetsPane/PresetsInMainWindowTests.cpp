#include "PresetsPaneTestSupport.h"
#include "../Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/FileIntake/DropZonesWindow.h"
#include "Talvo_4/Introduction/IntroView.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane+List.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane+Preview.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane.h"
#include "Talvo_4/Shared/HelpBook+Talvo.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shared/PresetPicker.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView.h"
#include "Talvo_4/Shell/Scenes.h"

#include "HVCoreUI/Settings/SettingsView.h"
#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Windows/WindowRegistry.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>

using namespace PresetsPaneTesting;

namespace {

// A real main window after Scenes::declare(), as the windowed start-up
// makes it; what the declaration set goes again afterwards.
class PresetsInMainWindowTest : public PresetsPaneTest
{
protected:
    void SetUp() override
    {
        PresetsPaneTest::SetUp();
        m_didShowIntro = SettingsManager::shared().storedObject(TalvoSettings::didShowIntroKey().persistenceKey.rawValue);
        m_scenes.emplace();
    }
    void TearDown() override
    {
        m_window.reset();
        // Everything the declaration installed goes again, so that later
        // tests of the binary find no help book, support window or pages.
        m_scenes.reset();
        SettingsManager::shared().storeObject(m_didShowIntro, TalvoSettings::didShowIntroKey().persistenceKey.rawValue);
        QCoreApplication::processEvents();
        PresetsPaneTest::TearDown();
    }

    MainWindow* openWindow()
    {
        m_window = std::make_unique<MainWindow>();
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->resize(1000, 680);
        EXPECT_TRUE(HV::Testing::showActivated(m_window.get()));
        return m_window.get();
    }

    QAction* menuItem(const QString& menuTitle, const QString& title) const
    {
        for (QAction* menu : m_window->menuBar()->actions()) {
            if (menu->text() != menuTitle || !menu->menu())
                continue;
            for (QAction* action : menu->menu()->actions()) {
                if (action->text() == title)
                    return action;
            }
        }
        return nullptr;
    }

    std::optional<ScopedDeclaredScenes> m_scenes;
    QVariant m_didShowIntro;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace

// A first run opens on the introduction.
TEST_F(PresetsInMainWindowTest, AFirstRunOpensOnTheIntroduction)
{
    SettingsManager::shared().storeObject(QVariant(), TalvoSettings::didShowIntroKey().persistenceKey.rawValue);
    MainWindow* window = openWindow();
    EXPECT_EQ(window->content()->presentationState().kind(), PresentationState::Kind::intro);
    ASSERT_TRUE(qobject_cast<IntroView*>(window->content()->introPage()));
    EXPECT_TRUE(window->content()->introPage()->isVisible());
    HV::Testing::saveScreenshot(window, QStringLiteral("MainWindow-Introduction"));
}

// With a group queued, its header's "Manage Presets..." shows the presets
// pane in the sheet, whose "Preview..." opens the preview; the settings
// window's Presets pane shows the same view.
TEST_F(PresetsInMainWindowTest, ThePickersSheetAndTheSettingsWindowShowThePane)
{
    TalvoSettings::application().setDidShowIntro(true);
    const std::shared_ptr<MediaFile> clip = recognise(TalvoTestSupport::makeVideo(m_folder.filePath(QStringLiteral("clip.mp4")), 2,
                                                                                  QStringLiteral("160x120")));
    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), {clip});
    MainWindow* window = openWindow();
    window->content()->setPresentationState(PresentationState::content());
    PresetPicker* picker = nullptr;
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return (picker = window->findChild<PresetPicker*>()) != nullptr; }));
    Q_EMIT picker->presetMenu()->aboutToShow();
    QAction* manage = nullptr;
    for (QAction* action : picker->presetMenu()->actions()) {
        if (action->text() == QStringLiteral("Manage Presets..."))
            manage = action;
    }
    ASSERT_TRUE(manage);
    manage->trigger();
    QDialog* sheet = picker->presetManagementSheet();
    ASSERT_TRUE(sheet && HV::Testing::waitUntil([sheet] { return sheet->isVisible(); }));
    EXPECT_GE(sheet->width(), PresetPicker::sheetMinimumWidth);
    EXPECT_GE(sheet->height(), PresetPicker::sheetMinimumHeight);
    auto* pane = sheet->findChild<PresetsSettingsView*>();
    ASSERT_TRUE(pane);
    EXPECT_TRUE(pane->isStandalone());
    EXPECT_EQ(pane->selectedPreset(), clips->preset());
    HV::Testing::saveScreenshot(sheet, QStringLiteral("MainWindow-PresetsSheet"));
    ASSERT_TRUE(pane->previewButton() && pane->previewButton()->isVisible());
    pane->previewButton()->click();
    PreviewDialog* preview = pane->previewButton()->dialog();
    ASSERT_TRUE(preview && HV::Testing::waitUntil([preview] { return preview->isVisible(); }));
    EXPECT_EQ(preview->file(), clip);
    ASSERT_TRUE(HV::Testing::waitUntil(
        [preview] { return preview->status() != PreviewDialog::RegenerationStatus::regenerating; }, 120000));
    EXPECT_EQ(preview->status(), PreviewDialog::RegenerationStatus::success);
    preview->accept();
    sheet->close();

    QAction* settings = menuItem(QStringLiteral("Talvo"), QStringLiteral("Settings..."));
    ASSERT_TRUE(settings);
    settings->trigger();
    auto* settingsWindow = qobject_cast<SettingsWindow*>(WindowRegistry::shared().window(SettingsWindow::windowID));
    ASSERT_TRUE(settingsWindow);
    settingsWindow->view()->setSelectedPaneIdentifier(PresetsSettingsPane::paneIdentifier);
    QCoreApplication::processEvents();
    auto* inSettings = qobject_cast<PresetsSettingsView*>(settingsWindow->view()->paneBody());
    ASSERT_TRUE(inSettings);
    EXPECT_FALSE(inSettings->isStandalone());
    EXPECT_EQ(inSettings->selectedPreset(), registry().sortedPresets().first());
    HV::Testing::saveScreenshot(settingsWindow, QStringLiteral("MainWindow-SettingsPresets"));
    clips->removeAllFiles();
}

// In the fixed settings window every preset's editor fits the pane's width:
// nothing scrolls sideways or is cut off.
TEST_F(PresetsInMainWindowTest, EveryEditorFitsTheSettingsWindowsWidth)
{
    TalvoSettings::application().setDidShowIntro(true);
    openWindow();
    QAction* settings = menuItem(QStringLiteral("Talvo"), QStringLiteral("Settings..."));
    ASSERT_TRUE(settings);
    settings->trigger();
    auto* settingsWindow = qobject_cast<SettingsWindow*>(WindowRegistry::shared().window(SettingsWindow::windowID));
    ASSERT_TRUE(settingsWindow);
    settingsWindow->view()->setSelectedPaneIdentifier(PresetsSettingsPane::paneIdentifier);
    QCoreApplication::processEvents();
    auto* pane = qobject_cast<PresetsSettingsView*>(settingsWindow->view()->paneBody());
    ASSERT_TRUE(pane);
    EXPECT_EQ(settingsWindow->width(), SettingsWindow::windowWidth);
    QStringList tooWide;
    for (Preset* preset : registry().sortedPresets()) {
        pane->setSelectedPreset(preset);
        QCoreApplication::processEvents();
        QScrollArea* scroll = pane->settingsScrollArea();
        ASSERT_TRUE(scroll && scroll->widget());
        // The side itself lies inside the pane, its scroll bar too.
        const int rightEdge = scroll->mapTo(pane, QPoint(scroll->width(), 0)).x();
        if (rightEdge > pane->width())
            tooWide.append(QStringLiteral("%1 (side ends at %2 of %3; needs %4)")
                               .arg(preset->name())
                               .arg(rightEdge)
                               .arg(pane->width())
                               .arg(scroll->minimumWidth()));
        const int needed = scroll->widget()->minimumSizeHint().width();
        if (needed > scroll->viewport()->width() || scroll->widget()->width() > scroll->viewport()->width())
            tooWide.append(QStringLiteral("%1 (%2 > %3)").arg(preset->name()).arg(needed).arg(scroll->viewport()->width()));
        if (preset->name() == QStringLiteral("MP4"))
            HV::Testing::saveScreenshot(settingsWindow, QStringLiteral("SettingsWindow-MP4Editor"));
    }
    EXPECT_TRUE(tooWide.isEmpty()) << tooWide.join(QStringLiteral(", ")).toStdString();
}
