/*
 * Opens real windows through WindowRegistry under a simulated work area and measures the laid-out
 * widgets. Both tests build the same surroundings in the same order: the work area, then window
 * fitting, then the declared scenes, which scope exit undoes in reverse. The first goes through
 * window identifiers and checks frames and vertical scrolling; the second keeps the settings
 * window open and changes its selection, checking widths after each change. Layout and window
 * moves arrive as events, so measurements follow a wait or processed events.
 */
#include "Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/PresetsPane/PresetsSettingsPane.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/Scenes.h"

#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Windows/ScreenFitting.h"
#include "HVCoreUI/Windows/WindowRegistry.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/ScopedWorkArea.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QScreen>
#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

// The application's windows, opened as the application opens them (its
// start has every window fit its screen), on a 1920 × 1080 screen at a
// scale of 2 (960 × 540): each lies whole on the screen's free area, title
// bar and all, and the settings window's panes scroll in the window cut to
// it.
TEST(WindowsOnSmallScreenOnDisplay, TheApplicationsWindowsOpenInsideTheScreen)
{
    const QRect small(0, 0, 960, 540);
    const HV::Testing::ScopedWorkArea workArea(small);
    ASSERT_TRUE(workArea.isActive());
    HV::keepWindowsOnScreen();
    // A shared_ptr runs its deleter even for a null pointer (a unique_ptr would not), so fitting
    // is switched off on every way out, including a failed ASSERT, and while the work area still
    // stands.
    const std::shared_ptr<void> fitting(nullptr, [](void*) { HV::stopKeepingWindowsOnScreen(); });
    const ScopedDeclaredScenes scenes;
    for (const QString& identifier : {MainWindow::windowIdentifier, Scenes::settingsWindowIdentifier,
                                      Scenes::aboutWindowIdentifier, Scenes::supportWindowIdentifier}) {
        SCOPED_TRACE(identifier.toStdString());
        QWidget* window = WindowRegistry::shared().open(identifier);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(HV::Testing::showActivated(window));
        EXPECT_EQ(window->screen()->availableGeometry(), small);
        // The frame may settle only after the window is shown, hence the wait. Edges count as
        // inside: a frame at 0,0 of 960 × 540 passes, one of 961 × 540 does not.
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return small.contains(window->frameGeometry()); }))
            << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << " x " << window->frameGeometry().height();
        if (auto* settings = qobject_cast<SettingsWindow*>(window)) {
            auto* scrolling = settings->findChild<QScrollArea*>(QStringLiteral("SettingsWindowScrollArea"));
            ASSERT_NE(scrolling, nullptr);
            EXPECT_TRUE(HV::Testing::waitUntil([&] { return scrolling->verticalScrollBar()->isVisible(); }));
            // The view keeps its full height while the window around it shrinks; that difference
            // is what gives the scroll bar its range.
            EXPECT_EQ(settings->view()->height(), SettingsWindow::windowHeight);
            // The end of the panes' lists is reached by scrolling.
            scrolling->verticalScrollBar()->setValue(scrolling->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
            HV::Testing::saveScreenshot(window, QStringLiteral("SmallScreen-Settings-Scrolled"));
            scrolling->verticalScrollBar()->setValue(0);
        }
        QCoreApplication::processEvents();
        // The last dot-separated part names the picture: "a.b.c" gives "SmallScreen-c".
        HV::Testing::saveScreenshot(window, QStringLiteral("SmallScreen-%1").arg(identifier.section(u'.', -1)));
        if (identifier != MainWindow::windowIdentifier)
            window->close();
    }
    WindowRegistry::shared().close(MainWindow::windowIdentifier);
}

// Each pane of the settings window at the small screen: its text wraps and
// its fields shrink to the window's width, so that nothing is reached only
// by scrolling sideways (no scroll area of the window scrolls sideways).
TEST(WindowsOnSmallScreenOnDisplay, NoSettingsPaneScrollsSideways)
{
    const QRect small(0, 0, 960, 540);
    const HV::Testing::ScopedWorkArea workArea(small);
    ASSERT_TRUE(workArea.isActive());
    HV::keepWindowsOnScreen();
    const std::shared_ptr<void> fitting(nullptr, [](void*) { HV::stopKeepingWindowsOnScreen(); });
    const ScopedDeclaredScenes scenes;
    // The cast passes a null on, so the one assertion below covers both a window that did not open
    // and one of another type.
    auto* window = qobject_cast<SettingsWindow*>(WindowRegistry::shared().open(Scenes::settingsWindowIdentifier));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(HV::Testing::showActivated(window));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return small.contains(window->frameGeometry()); }));
    for (const QString& pane : Scenes::settingsPaneIdentifiers()) {
        SCOPED_TRACE(pane.toStdString());
        Scenes::setSettingsSelection(pane);
        // The selection is set on Scenes, not on this window, so the view is told to take it up.
        window->view()->refreshSelection();
        // Handling the first round of events can post more, such as layout requests; the second
        // round delivers those before anything is measured.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(small.contains(window->frameGeometry()));
        for (const QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
            if (!area->isVisible())
                continue;
            // The range is checked, not the bar's visibility: a bar hidden by policy can still
            // have a range, and with it content out of sight.
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                << area->metaObject()->className() << " " << area->objectName().toStdString() << " "
                << area->width() << " wide";
        }
        HV::Testing::saveScreenshot(window, QStringLiteral("SmallScreen-Settings-%1").arg(pane.section(u'.', -1)));
        // Runs whenever the window holds such a view, whichever pane is selected.
        if (auto* presets = window->findChild<PresetsSettingsView*>()) {
            for (Preset* preset : PresetRegistry::shared().sortedPresets()) {
                SCOPED_TRACE(preset->name().toStdString());
                presets->setSelectedPreset(preset);
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                for (const QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
                    if (!area->isVisible())
                        continue;
                    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                        << area->metaObject()->className() << " " << area->objectName().toStdString() << " "
                        << area->width() << " wide";
                    // Content 700 wide in a viewport of 680 fails here; an area without a widget
                    // is skipped.
                    if (const auto* scroll = qobject_cast<const QScrollArea*>(area); scroll && scroll->widget()) {
                        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width())
                            << scroll->widget()->metaObject()->className();
                    }
                }
                // Mapped to the window because the view's own position is relative to its parent.
                // QRect::right() is left + width - 1: a pane at 200, 760 wide, gives 959.
                const QRect shown(presets->mapTo(window, QPoint(0, 0)), presets->size());
                EXPECT_LE(shown.right(), window->width()) << "pane " << shown.width() << " wide";
                HV::Testing::saveScreenshot(window, QStringLiteral("SmallScreen-Preset-%1").arg(preset->name()));
            }
        }
    }
    window->close();
}
