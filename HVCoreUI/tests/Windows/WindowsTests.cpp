/*
 * Checks the window helpers with real widgets: alert buttons, windows opened by identifier, the
 * textual window list, callbacks tied to a view's window, the current screen and the fitting of
 * windows to an area. Showing, closing and focus take effect through the event loop, so tests that
 * depend on them wait before they compare. The fitting tests at the end run through tables of
 * numbers and show no window.
 */
#include "HVCoreUI/Windows/AlertButtons.h"
#include "HVCoreUI/Windows/Screen+Current.h"
#include "HVCoreUI/Windows/ScreenFitting.h"
#include "HVCoreUI/Windows/WindowAccess.h"
#include "HVCoreUI/Windows/WindowList.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include "HVCore/tests/LogCapture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(AlertButtons, CancelAndOKInTheirOrderAndRoles)
{
    QMessageBox alert;
    alert.setText(QStringLiteral("Quit anyway?"));
    QPushButton* ok = HV::addOKButton(&alert);
    QPushButton* cancel = HV::addCancelButton(&alert);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(alert.buttonRole(ok), QMessageBox::AcceptRole);
    EXPECT_EQ(alert.buttonRole(cancel), QMessageBox::RejectRole);
    // open() returns at once; exec() would block here until the alert was answered.
    alert.open();
    ASSERT_TRUE(HV::Testing::showActivated(&alert));
    // No escape button is set, so QMessageBox falls back to the one button with the reject role.
    // With Cancel in another role, Escape could leave the alert open.
    QTest::keyClick(&alert, Qt::Key_Escape); // Escape presses Cancel
    EXPECT_EQ(alert.clickedButton(), cancel);
    EXPECT_FALSE(alert.isVisible());
}

TEST(WindowRegistry, OneWindowPerIdentifier)
{
    WindowRegistry registry;
    {
        LogCapture log;
        EXPECT_EQ(registry.open(QStringLiteral("com.halvard.test.later")), nullptr);
        EXPECT_EQ(log.count(QStringLiteral("No window is made for the identifier com.halvard.test.later yet.")), 1);
    }
    int made = 0;
    // The count and the numbered title tell which run of the factory made a window. A pointer
    // alone could not, since a new widget may get the address of a deleted one.
    registry.registerWindow(QStringLiteral("com.halvard.test.window"), [&] {
        ++made;
        auto* window = new QWidget;
        window->setWindowTitle(QStringLiteral("Window %1").arg(made));
        return window;
    });
    QWidget* first = registry.open(QStringLiteral("com.halvard.test.window"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // While the window is open, a second open() must hand out the same one without running the
    // factory, so the count stays at 1.
    EXPECT_EQ(registry.open(QStringLiteral("com.halvard.test.window")), first);
    EXPECT_EQ(made, 1);
    registry.close(QStringLiteral("com.halvard.test.window"));
    // The registry may let go of the window only after events have run, so its entry is polled.
    // Opening again before that could hand back the window being closed.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return registry.window(QStringLiteral("com.halvard.test.window")) == nullptr; }));
    QWidget* second = registry.open(QStringLiteral("com.halvard.test.window"));
    EXPECT_EQ(made, 2);
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Window 2"));
    registry.close(QStringLiteral("com.halvard.test.window"));
}

TEST(WindowList, LinesInTheReportsForm)
{
    QMainWindow main;
    main.setObjectName(QStringLiteral("mainWindow"));
    main.setWindowTitle(QStringLiteral("Talvo"));
    auto* content = new QLabel(QStringLiteral("queue"));
    content->setObjectName(QStringLiteral("queue"));
    main.setCentralWidget(content);
    QObject owner;
    owner.setObjectName(QStringLiteral("owner"));
    QWidget untitled;
    untitled.setParent(nullptr);
    main.show();
    untitled.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&untitled));

    const QStringList lines = HV::windowDescriptions({&main, &untitled});
    ASSERT_EQ(lines.size(), 2);
    // Addresses differ from run to run, so they are matched as hex digits. After the slash stands
    // the central widget of a QMainWindow, here the label.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"re(^QMainWindow\(0x[0-9a-f]+, name = "mainWindow"\) \[nil / QLabel\(0x[0-9a-f]+, name = "queue"\)\] - Talvo$)re"))
                    .match(lines.at(0))
                    .hasMatch())
        << lines.at(0).toStdString();
    // A plain QWidget has nil in that place. Without an object name the name part is left out, and
    // without a title the line ends in the dash and a space.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"re(^QWidget\(0x[0-9a-f]+\) \[nil / nil\] - $)re")).match(lines.at(1)).hasMatch())
        << lines.at(1).toStdString();
    EXPECT_EQ(HV::objectDescription(nullptr), QStringLiteral("nil"));

    // The application's own list holds both open windows.
    const QStringList all = HV::windowDescriptions();
    EXPECT_EQ(all.filter(QStringLiteral(" - Talvo")).size(), 1);
    EXPECT_EQ(all.filter(QRegularExpression(QStringLiteral(R"re(^QWidget\(.*\] - $)re"))).size(), 1);
    // Hiding is enough to drop the window from the list, though the object is still alive.
    main.hide();
    EXPECT_TRUE(HV::windowDescriptions().filter(QStringLiteral(" - Talvo")).isEmpty());
}

TEST(WindowAccess, UnforcedModifiersNeverRun)
{
    QWidget window;
    int calls = 0;
    EXPECT_EQ(HV::windowModifier(&window, [&](QWidget*) { ++calls; }), nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(HV::currentScreen(), QGuiApplication::primaryScreen()); // one screen: that one
}

TEST(WindowAccessOnDisplay, ModifierRunsWhenTheWindowMatters)
{
    // Declared before the window, so it is destroyed after it: the modifier holds a reference to
    // this list and may still be called while the window is torn down.
    QList<QWidget*> calls;
    QWidget window;
    window.resize(300, 200);
    auto* view = new QLabel(QStringLiteral("view"), &window);
    // The modifier is attached to the label but has to be handed the top-level window around it.
    HV::forcedWindowModifier(view, [&](QWidget* host) { calls.append(host); });
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    // At least two, as the window system may bring further activations. The wait also makes
    // first() below valid, which needs a non-empty list.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return calls.size() >= 2; })); // shown, then activated
    EXPECT_EQ(calls.first(), &window);

    // Another window takes the focus; coming back calls it again.
    QWidget other;
    other.resize(100, 100);
    ASSERT_TRUE(HV::Testing::showActivated(&other));
    // Counted once the other window is active, so calls made while the focus was leaving do not
    // pass for the one expected on return.
    const qsizetype beforeReturn = calls.size();
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return calls.size() > beforeReturn; }));

    // Entering and leaving full screen.
    const qsizetype beforeFullScreen = calls.size();
    window.showFullScreen();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return calls.size() > beforeFullScreen; }));
    const qsizetype beforeNormal = calls.size();
    window.showNormal();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return calls.size() > beforeNormal; }));
    for (QWidget* host : calls)
        EXPECT_EQ(host, &window);
}

TEST(WindowAccessOnDisplay, CurrentScreenIsTheActiveWindowsScreen)
{
    QWidget window;
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    EXPECT_EQ(HV::currentScreen(), window.screen());
    EXPECT_TRUE(HV::currentScreen()->geometry().contains(window.geometry().center()));
}

// A window larger than the area, or asking for a larger minimum, is cut
// down to it and moved onto it; one that fits stays as it is.
TEST(ScreenFitting, AWindowNeverOutgrowsTheArea)
{
    const QRect area(0, 0, 1024, 700);
    // In the last row the edges would lie at 900 + 300 = 1200 and 650 + 200 = 850, so the window
    // moves to 1024 - 300 = 724 and 700 - 200 = 500. The third row's minimum has to drop too,
    // because Qt keeps a widget from getting smaller than its minimum size.
    const struct {
        const char* name;
        QSize minimum;
        QRect geometry;
        QSize expectedMinimum;
        QRect expected;
    } cases[] = {
        {"fits", QSize(200, 100), QRect(10, 10, 600, 400), QSize(200, 100), QRect(10, 10, 600, 400)},
        {"too large", QSize(800, 300), QRect(0, 0, 1200, 600), QSize(800, 300), QRect(0, 0, 1024, 600)},
        {"minimum too large", QSize(1200, 800), QRect(0, 0, 1200, 800), QSize(1024, 700), QRect(0, 0, 1024, 700)},
        {"partly outside", QSize(100, 100), QRect(900, 650, 300, 200), QSize(100, 100), QRect(724, 500, 300, 200)},
    };
    for (const auto& entry : cases) {
        QWidget window;
        // No row asks for a geometry below its minimum, so Qt does not enlarge it before the
        // fitting.
        window.setMinimumSize(entry.minimum);
        window.setGeometry(entry.geometry);
        HV::fitToArea(&window, area);
        EXPECT_EQ(window.minimumSize(), entry.expectedMinimum) << entry.name;
        EXPECT_EQ(window.geometry(), entry.expected) << entry.name;
    }
}


// The frame (content and title bar) comes to lie inside the area: a size or
// minimum larger than the room the title bar leaves is cut down, a frame
// partly outside is moved in; one that fits stays as it is. The area of a
// 1920 × 1080 screen at a scale of 2 first, then others.
TEST(ScreenFitting, APlacementKeepsTheWholeFrameOnTheArea)
{
    const QRect small(0, 0, 960, 540);
    // Left, top, right, bottom: this frame adds 2 to the width and 24 to the height, which leaves
    // 958 × 516 for the content on the small area.
    const QMargins titled(1, 23, 1, 1);
    // A placement lists position, size and minimum size. The position is the frame's corner, the
    // sizes are the content's: a content of 300 × 200 has a frame of 302 × 224, so from 900,500 it
    // moves to 960 - 302 = 658 and 540 - 224 = 316.
    const struct {
        const char* name;
        QRect area;
        QMargins frame;
        HV::WindowPlacement placement;
        HV::WindowPlacement expected;
    } cases[] = {
        {"fits", small, titled, {{100, 50}, {600, 400}, {400, 280}}, {{100, 50}, {600, 400}, {400, 280}}},
        {"a fixed 880 × 630 window at 0,0", small, titled, {{0, 0}, {880, 630}, {880, 630}},
         {{0, 0}, {880, 516}, {880, 516}}},
        {"centred, its title bar pushing it past the bottom", small, titled, {{100, 10}, {760, 520}, {400, 280}},
         {{100, 0}, {760, 516}, {400, 280}}},
        {"title bar above the area", small, titled, {{200, -30}, {400, 300}, {0, 0}}, {{200, 0}, {400, 300}, {0, 0}}},
        {"past the right and bottom edges", small, titled, {{900, 500}, {300, 200}, {0, 0}},
         {{658, 316}, {300, 200}, {0, 0}}},
        {"left of the area", small, titled, {{-500, 100}, {400, 300}, {0, 0}}, {{0, 100}, {400, 300}, {0, 0}}},
        {"larger than the area, its minimum not", small, titled, {{0, 0}, {1200, 800}, {400, 280}},
         {{0, 0}, {958, 516}, {400, 280}}},
        {"no frame known yet", small, QMargins(), {{0, 0}, {880, 630}, {880, 630}}, {{0, 0}, {880, 540}, {880, 540}}},
        {"a second screen with a panel at its top", QRect(1920, 32, 1280, 992), titled,
         {{1800, 0}, {600, 400}, {0, 0}}, {{1920, 32}, {600, 400}, {0, 0}}},
        {"a thick frame on a large screen", QRect(0, 0, 1920, 1080), QMargins(8, 40, 8, 8),
         {{0, 0}, {1920, 1080}, {800, 600}}, {{0, 0}, {1904, 1032}, {800, 600}}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const HV::WindowPlacement fitted = HV::placementOnArea(entry.placement, entry.frame, entry.area);
        EXPECT_EQ(fitted.position, entry.expected.position);
        EXPECT_EQ(fitted.size, entry.expected.size);
        EXPECT_EQ(fitted.minimumSize, entry.expected.minimumSize);
        // The frame lies inside the area.
        EXPECT_TRUE(entry.area.contains(QRect(fitted.position, fitted.size.grownBy(entry.frame))));
    }
}
