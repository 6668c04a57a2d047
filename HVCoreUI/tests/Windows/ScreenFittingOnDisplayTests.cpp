#include "HVCoreUI/About/AboutWindow.h"
#include "HVCoreUI/Settings/PrivacySettingsPane.h"
#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Support/SupportWindow.h"
#include "HVCoreUI/Windows/ScreenFitting.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/ScopedWorkArea.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The program's windows fit every screen from here to the end of the test.
class ScopedScreenFitting final
{
public:
    ScopedScreenFitting() { HV::keepWindowsOnScreen(); }
    ~ScopedScreenFitting() { HV::stopKeepingWindowsOnScreen(); }
};

} // namespace

// On the screen of 1920 × 1080 pixels at a scale of 2 (960 × 540) each
// window, whatever it asks for, opens with its whole frame on the screen's
// free area; the settings window's panes scroll in a window cut to it.
TEST(ScreenFittingOnDisplay, EveryWindowOpensInsideASmallScreen)
{
    const QRect small(0, 0, 960, 540);
    const HV::Testing::ScopedWorkArea workArea(small);
    ASSERT_TRUE(workArea.isActive());
    const ScopedScreenFitting fitting;
    const struct {
        const char* name;
        std::function<QWidget*()> make;
    } cases[] = {
        {"Settings",
         [] {
             static std::optional<QString> selection;
             return new SettingsWindow({std::make_shared<PrivacySettingsPane>()},
                                       SettingsView::Selection::variable(&selection));
         }},
        {"About", [] { return new AboutWindow(std::nullopt, nullptr); }},
        {"Support", [] { return SupportWindow::make(); }},
        // A help window asks for 960 × 680, a sheet's dialog for more.
        {"Resized",
         [] {
             auto* window = new QWidget(nullptr, Qt::Window);
             window->resize(960, 680);
             return window;
         }},
        {"Dialog",
         [] {
             auto* dialog = new QDialog;
             dialog->setMinimumSize(1200, 600);
             dialog->move(-40, -40);
             return dialog;
         }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const std::unique_ptr<QWidget> window(entry.make());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_TRUE(HV::Testing::showActivated(window.get()));
        const QRect area = window->screen()->availableGeometry();
        EXPECT_EQ(area, small);
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return area.contains(window->frameGeometry()); }))
            << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << " x " << window->frameGeometry().height();
        EXPECT_LE(window->minimumWidth(), area.width());
        EXPECT_LE(window->minimumHeight(), area.height());
        if (auto* settings = qobject_cast<SettingsWindow*>(window.get())) {
            // The panes keep their size and scroll.
            auto* scrolling = settings->findChild<QScrollArea*>(QStringLiteral("SettingsWindowScrollArea"));
            ASSERT_NE(scrolling, nullptr);
            EXPECT_TRUE(HV::Testing::waitUntil([&] { return scrolling->verticalScrollBar()->isVisible(); }));
            EXPECT_EQ(settings->view()->size(), QSize(SettingsWindow::windowWidth, SettingsWindow::windowHeight));
            EXPECT_GT(scrolling->verticalScrollBar()->maximum(), 0);
        }
        QCoreApplication::processEvents();
        HV::Testing::saveScreenshot(window.get(), QStringLiteral("SmallScreen-%1").arg(QString::fromLatin1(entry.name)));
        window->close();
    }
}

// On a screen with room the settings window keeps its 880 × 630 and shows
// no scroll bar.
TEST(ScreenFittingOnDisplay, ASettingsWindowWithRoomDoesNotScroll)
{
    const ScopedScreenFitting fitting;
    std::optional<QString> selection;
    SettingsWindow window({std::make_shared<PrivacySettingsPane>()}, SettingsView::Selection::variable(&selection));
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    EXPECT_EQ(window.size(), QSize(SettingsWindow::windowWidth, SettingsWindow::windowHeight));
    auto* scrolling = window.findChild<QScrollArea*>(QStringLiteral("SettingsWindowScrollArea"));
    ASSERT_NE(scrolling, nullptr);
    EXPECT_FALSE(scrolling->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scrolling->horizontalScrollBar()->isVisible());
}
