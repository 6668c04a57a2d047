/*
 * Moves the pointer over real widgets on an X display and checks where the tooltip appears, what
 * it says and when it goes. The tests share one TooltipManager, so its state carries over from one
 * to the next; they therefore usually begin by moving the pointer onto a label without a tooltip
 * and waiting until nothing shows. A hover then has to bring the tooltip up before the step under
 * test hides, moves or renames it. On other platforms than xcb the tests are skipped.
 */
#include "HVCoreUI/Tooltips/TooltipManager.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Whether the tooltip shows the text centred 4 pixels above the widget.
bool showsAbove(const QWidget* owner, const QString& text)
{
    // The panel can be null, so that is ruled out before its geometry is read.
    const TooltipManager& manager = TooltipManager::shared();
    const QWidget* panel = manager.panel();
    if (!manager.isShown() || panel == nullptr || !panel->isVisible() || manager.text() != text)
        return false;
    const QRect frame(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    const QRect placed = panel->geometry();
    // Centres may differ by a pixel because odd and even widths cannot line up: an owner at x 100,
    // 81 wide, has its centre at 140.5, and a panel 60 wide can only reach 140 or 141. The height
    // is exact: with a gap of 4, a panel at y 70, 26 high, fits an owner at y 100.
    return std::abs((placed.x() + placed.width() / 2.0) - (frame.x() + frame.width() / 2.0)) <= 1
           && placed.y() + placed.height() + TooltipManager::gap == frame.y();
}

bool tooltipHidden()
{
    const QWidget* panel = TooltipManager::shared().panel();
    // A panel that does not exist counts as hidden. The manager's state and the panel's visibility
    // must agree, so while they differ neither this nor showsAbove holds and a wait goes on.
    return !TooltipManager::shared().isShown() && (panel == nullptr || !panel->isVisible());
}

// Two buttons with tooltips above a label without one, which serves as the place to park the
// pointer.
struct Window final
{
    Window()
    {
        auto* layout = new QVBoxLayout(&widget);
        layout->setContentsMargins(40, 60, 40, 40);
        auto* row = new QHBoxLayout;
        convert = new QPushButton(QStringLiteral("Convert"));
        stop = new QPushButton(QStringLiteral("Stop"));
        row->addWidget(convert);
        row->addWidget(stop);
        layout->addLayout(row);
        elsewhere = new QLabel(QStringLiteral("Nothing to see here"));
        elsewhere->setMinimumHeight(60);
        layout->addWidget(elsewhere);
        HV::tooltip(convert, QStringLiteral("Converts the files of the group"));
        HV::tooltip(stop, QStringLiteral("Stops every conversion"));
        widget.resize(420, 200);
    }
    // The layouts make the buttons and the label children of this widget, which deletes them. A
    // test may delete one earlier, since a child takes itself off its parent.
    QWidget widget;
    QPushButton* convert;
    QPushButton* stop;
    QLabel* elsewhere;
};

} // namespace

TEST(TooltipsOnDisplay, FollowThePointerAndHideAfterItLeaves)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display (ctest runs it as xcb.*)";
    Window window;
    ASSERT_TRUE(HV::Testing::showActivated(&window.widget));
    // The pointer may already rest where the button opened, and moving it there would then bring
    // no new hover.
    QTest::mouseMove(window.elsewhere, window.elsewhere->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil(tooltipHidden));

    // Hovering a button shows its tooltip above it, in the button's window.
    QTest::mouseMove(window.convert, window.convert->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return showsAbove(window.convert, QStringLiteral("Converts the files of the group")); }));
    QWidget* panel = TooltipManager::shared().panel();
    EXPECT_EQ(panel->parentWidget(), &window.widget);
    // With this flag the pointer acts on what lies beneath the panel, so the panel cannot take the
    // hover from the button.
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_EQ(QGuiApplication::focusWindow(), window.widget.windowHandle()); // it took no focus
    EXPECT_EQ(window.convert->accessibleDescription(), QStringLiteral("Converts the files of the group"));
    // The grab below copies the screen's pixels, so the panel needs a moment to be painted.
    QTest::qWait(50);
    // The shot covers the window and the panel with 8 pixels around them. To look for ink, the
    // panel's screen position is made relative to the shot: with the area at (92, 60), a panel at
    // (150, 100) lies at (58, 40).
    const QRect area = window.widget.frameGeometry().united(panel->geometry()).adjusted(-8, -8, 8, 8);
    const QImage shot = HV::Testing::saveScreenshot(
        window.widget.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage(),
        QStringLiteral("Tooltip-over-button"));
    EXPECT_TRUE(HV::Testing::hasInk(shot, panel->geometry().translated(-area.topLeft())));

    // Straight to the next button: the tooltip moves there and stays.
    QTest::mouseMove(window.stop, window.stop->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return showsAbove(window.stop, QStringLiteral("Stops every conversion")); }));
    // Twice the hide delay is long enough for a hide left pending by the first button to show
    // itself.
    QTest::qWait(TooltipManager::hideDelayMilliseconds * 2);
    EXPECT_TRUE(showsAbove(window.stop, QStringLiteral("Stops every conversion")));

    // Leaving hides it about 0.2 seconds later.
    QElapsedTimer clock;
    // The clock starts before the move, so the time includes the delivery of the move and the
    // polling. The lower bound therefore needs little slack (180 for a delay of 200), while the
    // upper one is wide for a slow display.
    clock.start();
    QTest::mouseMove(window.elsewhere, window.elsewhere->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil(tooltipHidden));
    EXPECT_GE(clock.elapsed(), TooltipManager::hideDelayMilliseconds - 20);
    EXPECT_LT(clock.elapsed(), 2000);

    // Leaving and coming back within 0.2 seconds: the same frame, so the
    // pending hide still hides it.
    QTest::mouseMove(window.convert, window.convert->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return showsAbove(window.convert, QStringLiteral("Converts the files of the group")); }));
    QTest::mouseMove(window.elsewhere, window.elsewhere->rect().center());
    QTest::qWait(40);
    // A point near the corner, but still inside the button.
    QTest::mouseMove(window.convert, window.convert->rect().topLeft() + QPoint(6, 6));
    ASSERT_TRUE(HV::Testing::waitUntil(tooltipHidden, 2000));
    // The pointer is still on the button, so it was the earlier leave that hid the tooltip, not a
    // second one.
    EXPECT_TRUE(window.convert->underMouse());
}

TEST(TooltipsOnDisplay, HideWhenTheProgramIsNoLongerActive)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display (ctest runs it as xcb.*)";
    Window window;
    ASSERT_TRUE(HV::Testing::showActivated(&window.widget));
    QTest::mouseMove(window.elsewhere, window.elsewhere->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil(tooltipHidden));
    QTest::mouseMove(window.stop, window.stop->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return showsAbove(window.stop, QStringLiteral("Stops every conversion")); }));
    // The signal is emitted by hand, so no other program has to take the focus. The pointer stays
    // on the button, which leaves the signal as the reason for hiding.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_TRUE(HV::Testing::waitUntil(tooltipHidden));
    // Whatever listens to the signal is told that the program is active again before the next test
    // runs.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QTest::mouseMove(window.elsewhere, window.elsewhere->rect().center());
}

TEST(TooltipsOnDisplay, AButtonInADialogHasTheDialogAsParent)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display (ctest runs it as xcb.*)";
    Window window;
    ASSERT_TRUE(HV::Testing::showActivated(&window.widget));
    // Declared after the window, so it is destroyed first; the parent would otherwise try to
    // delete an object on the stack.
    QDialog dialog(&window.widget);
    dialog.setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(40, 50, 40, 40);
    auto* button = new QPushButton(QStringLiteral("Choose…"));
    layout->addWidget(button);
    HV::tooltip(button, QStringLiteral("Chooses a folder"));
    // The window is 420 wide, so an offset of 460 puts the dialog beside it instead of over it.
    dialog.move(window.widget.pos() + QPoint(460, 0));
    ASSERT_TRUE(HV::Testing::showActivated(&dialog));
    QTest::mouseMove(button, button->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return showsAbove(button, QStringLiteral("Chooses a folder")); }));
    EXPECT_EQ(TooltipManager::shared().panel()->parentWidget(), &dialog);
    // This point lies in the layout's margins, on the dialog but off the button.
    QTest::mouseMove(&dialog, QPoint(5, 5));
    ASSERT_TRUE(HV::Testing::waitUntil(tooltipHidden));
}

TEST(TooltipsOnDisplay, AWidgetGoneUnderThePointerTakesItsTooltipAlong)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display (ctest runs it as xcb.*)";
    Window window;
    ASSERT_TRUE(HV::Testing::showActivated(&window.widget));
    QTest::mouseMove(window.elsewhere, window.elsewhere->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil(tooltipHidden));
    QTest::mouseMove(window.stop, window.stop->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return showsAbove(window.stop, QStringLiteral("Stops every conversion")); }));
    // The pointer does not move here. From now on window.stop dangles, so the wait uses
    // tooltipHidden, which needs no widget.
    delete window.stop;
    ASSERT_TRUE(HV::Testing::waitUntil(tooltipHidden));
}

// A tooltip goes at once when its control changes or what is under the
// pointer is moved, covered or hidden, so that none stays on screen away
// from its button or over a sheet.
TEST(TooltipsOnDisplay, GoWhenTheControlChangesOrIsCovered)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display (ctest runs it as xcb.*)";
    Window window;
    ASSERT_TRUE(HV::Testing::showActivated(&window.widget));
    // The cases share one window and one sheet, so undo has to put back what act changed before
    // the next case starts.
    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::function<void()> undo;
    };
    QDialog sheet(&window.widget);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.resize(200, 80);
    // Taken before any case runs, so that undoing the move returns the window to where it started.
    const QPoint place = window.widget.pos();
    const QList<Case> cases{
        {"a press", [&] { QTest::mousePress(window.stop, Qt::LeftButton, {}, window.stop->rect().center()); },
         [&] { QTest::mouseRelease(window.stop, Qt::LeftButton, {}, window.stop->rect().center()); }},
        {"a key", [&] { QTest::keyClick(window.stop, Qt::Key_Space); }, [] {}},
        {"disabled", [&] { window.stop->setEnabled(false); }, [&] { window.stop->setEnabled(true); }},
        {"a sheet over the window", [&] { sheet.open(); }, [&] { sheet.close(); }},
        {"the window moved", [&] { window.widget.move(place + QPoint(30, 20)); }, [&] { window.widget.move(place); }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // The pointer leaves the button before it comes back: on a loaded
        // display both moves could otherwise arrive as one, and the button
        // would see no new hover.
        QTest::mouseMove(window.elsewhere, window.elsewhere->rect().center());
        // A hidden tooltip is not enough to wait for: the previous case has already hidden it with
        // the pointer still on the button.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return tooltipHidden() && !window.stop->underMouse(); }));
        QTest::mouseMove(window.stop, window.stop->rect().center());
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return showsAbove(window.stop, QStringLiteral("Stops every conversion")); }));
        testCase.act();
        // A failure here does not end the test, so undo still runs and the remaining cases are
        // tried.
        EXPECT_TRUE(HV::Testing::waitUntil(tooltipHidden));
        testCase.undo();
        // This holds at once in the cases without the sheet. After the sheet, the window has to be
        // active again before the next hover.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !sheet.isVisible(); }));
        ASSERT_TRUE(HV::Testing::showActivated(&window.widget));
    }
}

// A control that changes what it does while its tooltip shows (a start
// button that became a pause button) has the tooltip name the new action.
TEST(TooltipsOnDisplay, NameTheControlsCurrentAction)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display (ctest runs it as xcb.*)";
    Window window;
    ASSERT_TRUE(HV::Testing::showActivated(&window.widget));
    QTest::mouseMove(window.elsewhere, window.elsewhere->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil(tooltipHidden));
    QTest::mouseMove(window.convert, window.convert->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return showsAbove(window.convert, QStringLiteral("Converts the files of the group")); }));
    // The pointer stays where it is. The wait checks the position along with the text, so the
    // panel must also be centred again for the shorter text.
    HV::tooltip(window.convert, QStringLiteral("Pause"));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return showsAbove(window.convert, QStringLiteral("Pause")); }));
    // Another widget's new text leaves the shown tooltip alone.
    HV::tooltip(window.stop, QStringLiteral("Stops everything"));
    EXPECT_EQ(TooltipManager::shared().text(), QStringLiteral("Pause"));
    QTest::mouseMove(window.elsewhere, window.elsewhere->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil(tooltipHidden));
}
