#include "Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/Scenes.h"

#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Windows/ScreenFitting.h"
#include "HVCoreUI/Windows/WindowRegistry.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/ScopedWorkArea.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QScreen>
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
    const std::shared_ptr<void> fitting(nullptr, [](void*) { HV::stopKeepingWindowsOnScreen(); });
    const ScopedDeclaredScenes scenes;
    for (const QString& identifier : {MainWindow::windowIdentifier, Scenes::settingsWindowIdentifier,
                                      Scenes::aboutWindowIdentifier, Scenes::supportWindowIdentifier}) {
        SCOPED_TRACE(identifier.toStdString());
        QWidget* window = WindowRegistry::shared().open(identifier);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(HV::Testing::showActivated(window));
        EXPECT_EQ(window->screen()->availableGeometry(), small);
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return small.contains(window->frameGeometry()); }))
            << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << " x " << window->frameGeometry().height();
        if (auto* settings = qobject_cast<SettingsWindow*>(window)) {
            auto* scrolling = settings->findChild<QScrollArea*>(QStringLiteral("SettingsWindowScrollArea"));
            ASSERT_NE(scrolling, nullptr);
            EXPECT_TRUE(HV::Testing::waitUntil([&] { return scrolling->verticalScrollBar()->isVisible(); }));
            EXPECT_EQ(settings->view()->height(), SettingsWindow::windowHeight);
            // The end of the panes' lists is reached by scrolling.
            scrolling->verticalScrollBar()->setValue(scrolling->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
            HV::Testing::saveScreenshot(window, QStringLiteral("SmallScreen-Settings-Scrolled"));
            scrolling->verticalScrollBar()->setValue(0);
        }
        QCoreApplication::processEvents();
        HV::Testing::saveScreenshot(window, QStringLiteral("SmallScreen-%1").arg(identifier.section(u'.', -1)));
        if (identifier != MainWindow::windowIdentifier)
            window->close();
    }
    WindowRegistry::shared().close(MainWindow::windowIdentifier);
}
