#include "HVCoreUI/About/AboutWindow.h"
#include "HVCoreUI/Settings/PrivacySettingsPane.h"
#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Support/SupportWindow.h"
#include "HVCoreUI/Windows/ScreenFitting.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCoreUI/tests/UITestProgram.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/ScopedWindowManager.h"
#include "HVCoreUI/tests/support/ScopedWorkArea.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QDialog>
#include <QDir>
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


// Under a window manager (each of those installed: openbox, jwm), at a
// scale of 1.5 and of 2 (1920 × 1080 as 1280 × 720 and 960 × 540), the
// settings, About and support windows open framed, not full screen, with
// the whole frame, title bar and close button first, on the screen's free
// area. (A window placed by its content keeps its place when the window
// manager frames it; one of a fixed size, handed to the window manager in
// size steps, can be taken for a full-screen one.)
TEST(ScreenFittingOnDisplay, WindowsKeepTheirTitleBarsUnderAWindowManager)
{
    const std::optional<QString> none = HV::Testing::ScopedWindowManager::underEach([](const QString& manager) {
        for (const char* scale : {"1.5", "2"}) {
            SCOPED_TRACE(manager.toStdString() + " at " + scale);
            const QString name = QStringLiteral("UnderWindowManager-%1-%2").arg(manager, QString::fromLatin1(scale));
            const QString folder = QDir(HV::Testing::screenshotFolder()).filePath(name);
            ASSERT_TRUE(QDir().mkpath(folder));
            QProcessEnvironment variables;
            variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            variables.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
            variables.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
            UITestProgram program;
            program.run({QStringLiteral("windows-on-screen"), folder}, variables);
            ASSERT_EQ(program.exitCode, 0);
            QStringList said;
            for (const QString& line : std::as_const(program.lines)) {
                const QStringList words = line.split(u' ');
                if (words.size() != 5 || !words[1].startsWith(QStringLiteral("framed=")))
                    continue;
                SCOPED_TRACE(line.toStdString());
                said.append(words[0]);
                const auto rectangle = [](const QString& word) {
                    const QStringList numbers = word.section(u'=', 1).split(u',');
                    return numbers.size() == 4
                               ? QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt())
                               : QRect();
                };
                EXPECT_EQ(words[1].toStdString(), "framed=1");
                EXPECT_EQ(words[2].toStdString(), "fullscreen=0");
                const QRect frame = rectangle(words[3]);
                const QRect area = rectangle(words[4]);
                EXPECT_TRUE(area.contains(frame.topLeft()));
                EXPECT_TRUE(area.contains(frame));
            }
            EXPECT_EQ(said, QStringList({QStringLiteral("Settings"), QStringLiteral("About"), QStringLiteral("Support")}))
                << program.lines.join(u'\n').toStdString();
        }
    });
    if (none)
        GTEST_SKIP() << none->toStdString();
}
