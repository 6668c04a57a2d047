#include "HVCoreUI/About/AboutWindow.h"
#include "HVCoreUI/Settings/PrivacySettingsPane.h"
#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Support/SupportWindow.h"
#include "HVCoreUI/Windows/ScreenFitting.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCoreUI/tests/UITestProgram.h"
#include "HVCoreUI/tests/support/DialogPlacement.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/ScaledRerun.h"
#include "HVCoreUI/tests/support/ScopedWindowManager.h"
#include "HVCoreUI/tests/support/ScopedWorkArea.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPushButton>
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

// Whether the window has been moved off its screen's free area since the
// watch began.
class OffTheAreaWatch final : public QObject
{
public:
    explicit OffTheAreaWatch(QWidget* window) : m_window(window) { window->installEventFilter(this); }
    bool seen() const { return m_seen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // As the move tells it: a fitting may have moved the window back
        // already.
        if (watched != m_window || event->type() != QEvent::Move)
            return false;
        // (The event tells where the content went.)
        const QRect frame = HV::Testing::frameOnScreen(m_window);
        const QPoint moved = static_cast<QMoveEvent*>(event)->pos() - (m_window->geometry().topLeft() - frame.topLeft());
        if (!m_window->screen()->availableGeometry().contains(QRect(moved, frame.size())))
            m_seen = true;
        return false;
    }

private:
    QWidget* m_window;
    bool m_seen = false;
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

// A window's dialogs, opened as the program opens them (open(), every
// window fitted to its screen): each opens centred on its window, as Qt
// centres a dialog, and whole on the screen's free area, against the
// area's edge where centring would take it off the area. Fitted as the
// dialog showed, before it had placed itself, it stood in the screen's
// top left corner. At the scale the process has, under the display's
// window manager, if any (the next test runs it under each, at each
// scale).
TEST(ScreenFittingOnDisplay, ADialogOpensCentredOnItsWindow)
{
    const ScopedScreenFitting fitting;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const auto dialog = [](QWidget* parent, const QSize& size) {
        auto* dialog = new QDialog(parent);
        dialog->resize(size);
        return dialog;
    };
    const struct {
        const char* name;
        // The window's frame, asked for.
        QRect window;
        std::function<QDialog*(QWidget* window)> make;
        // Whether the window manager is asked to move the dialog off the
        // screen once it shows, while it settles, as an answer to a
        // request that a later one overtook, or a place told for a moment
        // as the window is framed (openbox's top left corner), may.
        bool movedOffTheScreen = false;
    } cases[] = {
        // A control's question, as a group's "Remove All Files?".
        {"MessageBoxOfAControl", QRect(480, 240, 960, 600),
         [](QWidget* window) {
             return new QMessageBox(QMessageBox::Warning, QStringLiteral("Remove"),
                                    QStringLiteral("Do you really want to remove all files from this group?"),
                                    QMessageBox::Cancel, window->findChild<QPushButton*>());
         }},
        {"DialogOfTheWindow", QRect(480, 240, 960, 600), [&](QWidget* window) { return dialog(window, {500, 300}); }},
        // It goes back where it was placed, not into the corner it was
        // moved nearest to.
        {"DialogTheWindowManagerMovesOffTheScreen", QRect(480, 240, 960, 600),
         [&](QWidget* window) { return dialog(window, {500, 300}); }, true},
        // Centred, the dialog would stand out left of and above the area.
        {"LargerDialogOfAWindowInTheCorner", QRect(area.topLeft(), QSize(300, 200)),
         [&](QWidget* window) { return dialog(window, {700, 400}); }},
        // Nearly as tall as the area, of a window that fills it.
        {"TallDialogOfAWindowFillingTheArea", area,
         [&](QWidget* window) {
             QDialog* tall = dialog(window, {460, area.height() * 9 / 10});
             tall->setMinimumSize(tall->size());
             return tall;
         }},
        // ... and right of and below it.
        {"LargerDialogOfAWindowAtTheEnd", QRect(area.bottomRight() - QPoint(360, 260), QSize(300, 200)),
         [&](QWidget* window) { return dialog(window, {700, 400}); }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        QWidget window;
        window.setWindowTitle(QString::fromLatin1(entry.name));
        auto* control = new QPushButton(QStringLiteral("Remove All Files..."), &window);
        control->move(20, 20);
        window.move(entry.window.topLeft());
        window.resize(entry.window.size());
        ASSERT_TRUE(HV::Testing::showActivated(&window));
        ASSERT_TRUE(HV::Testing::waitUntilShownOnScreen(&window));
        const std::unique_ptr<QDialog> opened(entry.make(&window));
        opened->setWindowModality(Qt::WindowModal);
        opened->open();
        ASSERT_TRUE(HV::Testing::waitUntilShownOnScreen(opened.get()));
        // Without a window manager nothing is framed, and nothing fitted
        // again.
        if (entry.movedOffTheScreen && HV::Testing::ScopedWindowManager::displayHasOne()) {
            const OffTheAreaWatch watch(opened.get());
            HV::Testing::requestMoveFromOutside(opened.get(), area.topLeft() - QPoint(300, 200));
            EXPECT_TRUE(HV::Testing::waitUntil([&] { return watch.seen(); })) << "the window manager did not move it";
        }
        std::optional<QString> fault;
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return !(fault = HV::Testing::dialogPlacementFault(opened.get())); }))
            << fault.value_or(QString()).toStdString();
        QCoreApplication::processEvents();
        HV::Testing::saveScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                                    QStringLiteral("DialogOverItsWindow-%1-%2")
                                        .arg(HV::Testing::placementRunName(), QString::fromLatin1(entry.name)));
        opened->reject();
    }
}

// The test above under each window manager installed (openbox, jwm), at
// scales of 1, 1.5 and 2 (1920 × 1080 as 1280 × 720 and 960 × 540): a
// process of its own at each scale.
TEST(ScreenFittingOnDisplay, DialogsOpenCentredOnTheirWindowsUnderEachWindowManagerAtEachScale)
{
    const std::optional<QString> none = HV::Testing::ScopedWindowManager::underEach([](const QString& manager) {
        for (const char* scale : {"1", "1.5", "2"}) {
            SCOPED_TRACE(manager.toStdString() + " at " + scale);
            const HV::Testing::RerunOutcome run = HV::Testing::rerunAtScale(
                QStringLiteral("ScreenFittingOnDisplay.ADialogOpensCentredOnItsWindow"), QString::fromLatin1(scale));
            EXPECT_TRUE(run.passed()) << run.output.toStdString();
        }
    });
    if (none)
        GTEST_SKIP() << none->toStdString();
}
