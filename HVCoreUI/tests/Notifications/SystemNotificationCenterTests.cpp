/*
 * Drives the queue of heads-up notices and the windows that show them. The first entry of the
 * queue is the one on screen; a notice with a new identifier joins at the end, one with a known
 * identifier takes the old one's place, and a timer of three seconds ends the first and brings up
 * the next. The progress indicator has its own window and stays outside this queue. Most tests
 * step through the queue by hand, one waits for the real timer, and the last needs a real display
 * to check placement and colours.
 */
#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Notifications/SystemNotificationCenter.h"
#include "HVCoreUI/Notifications/SystemNotificationWindow.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The identifier decides whether a notice replaces another, so tests vary it and can leave the
// message alone.
SystemNotification notice(const char* identifier, const char* message = "Copied",
                          std::optional<QString> subtitle = std::nullopt)
{
    return SystemNotification(HV::symbolIcon(QStringLiteral("doc"), QColor(Qt::white)), QString::fromUtf8(message),
                              std::move(subtitle), QString::fromUtf8(identifier));
}

// The identifiers of the queue, the one on screen first, and the message
// of each as "identifier:message".
QStringList lineUp(const SystemNotificationCenter& center)
{
    QStringList entries;
    // Expects plain notices only: std::get throws if an entry holds another alternative of the
    // variant.
    for (const SystemNotificationCenter::Notification& entry : center.queue())
        entries.append(SystemNotificationCenter::identifier(entry) + QLatin1Char(':')
                       + std::get<SystemNotification>(entry).message);
    return entries;
}

QStringList texts(std::initializer_list<const char*> entries)
{
    QStringList list;
    for (const char* entry : entries)
        list.append(QString::fromUtf8(entry));
    return list;
}

} // namespace

TEST(SystemNotificationCenter, QueuesReplacesAndEndsNotices)
{
    enum class Step { show, fireTimer };
    struct Action
    {
        Step step;
        const char* identifier;
        const char* message;
        QStringList expected; // the queue afterwards
    };
    // Each row gives the whole queue after the step, so a wrong position shows as well as a wrong
    // text. In the second row B becomes b2 between A and C instead of moving to the end; in the
    // third the new A stays first, and the next timer step goes on to B.
    const std::vector<std::pair<const char*, std::vector<Action>>> table = {
        {"three in turn",
         {{Step::show, "A", "a", texts({"A:a"})},
          {Step::show, "B", "b", texts({"A:a", "B:b"})},
          {Step::show, "C", "c", texts({"A:a", "B:b", "C:c"})},
          {Step::fireTimer, "", "", texts({"B:b", "C:c"})},
          {Step::fireTimer, "", "", texts({"C:c"})},
          {Step::fireTimer, "", "", {}}}},
        {"a waiting notice replaced in place",
         {{Step::show, "A", "a", texts({"A:a"})},
          {Step::show, "B", "b", texts({"A:a", "B:b"})},
          {Step::show, "C", "c", texts({"A:a", "B:b", "C:c"})},
          {Step::show, "B", "b2", texts({"A:a", "B:b2", "C:c"})}}},
        {"the notice on screen ended by its successor",
         {{Step::show, "A", "a", texts({"A:a"})},
          {Step::show, "B", "b", texts({"A:a", "B:b"})},
          {Step::show, "C", "c", texts({"A:a", "B:b", "C:c"})},
          {Step::show, "A", "a2", texts({"A:a2", "B:b", "C:c"})},
          {Step::fireTimer, "", "", texts({"B:b", "C:c"})}}},
    };
    for (const auto& [name, actions] : table) {
        SystemNotificationCenter center;
        for (const Action& action : actions) {
            if (action.step == Step::show) {
                // Taken before the call, which changes both the window and the current notice. The
                // old pointer is only compared afterwards, never followed, since its window may be
                // on its way out.
                const SystemNotificationWindow* before = center.currentWindow();
                const bool replacesShown = center.currentNotification()
                                           && SystemNotificationCenter::identifier(*center.currentNotification())
                                                  == QString::fromUtf8(action.identifier);
                center.showNotification(notice(action.identifier, action.message));
                if (replacesShown) {
                    // A notice replaced on screen gets a window of its own; the old window is not
                    // merely given a new text.
                    EXPECT_NE(center.currentWindow(), before) << name;
                }
            } else {
                // Checks that the timer is running at 3000 ms, then makes the call that ends a
                // notice directly, so the table runs without waiting.
                EXPECT_TRUE(center.timer().isActive()) << name;
                EXPECT_EQ(center.timer().interval(), 3000) << name;
                center.hideCurrentNotification();
            }
            EXPECT_EQ(lineUp(center), action.expected) << name << " after " << action.identifier << action.message;
            // The invariant: the first of the queue is on screen.
            ASSERT_EQ(center.currentNotification().has_value(), !center.queue().isEmpty()) << name;
            if (center.currentNotification()) {
                EXPECT_EQ(SystemNotificationCenter::identifier(*center.currentNotification()),
                          SystemNotificationCenter::identifier(center.queue().constFirst()));
                ASSERT_NE(center.currentWindow(), nullptr);
                // The window must follow the queue: after a replacement or a timer step it shows
                // the message of the new first entry, and screen readers get the same text as its
                // accessible name.
                EXPECT_EQ(center.currentWindow()->messageLabel()->text(),
                          std::get<SystemNotification>(center.queue().constFirst()).message);
                EXPECT_EQ(center.currentWindow()->accessibleName(),
                          std::get<SystemNotification>(center.queue().constFirst()).message);
            } else {
                // With nothing left to end, a running timer would fire on an empty queue.
                EXPECT_FALSE(center.timer().isActive()) << name;
            }
        }
    }
}

// Confirmations are given no identifier by the caller, so each must receive a fresh one. With an
// identifier derived from the text, the second would replace the first and the queue would hold
// one entry.
TEST(SystemNotificationCenter, ConfirmationsWithOneTextShowTwice)
{
    SystemNotificationCenter center;
    center.showConfirmation(QStringLiteral("Copied"));
    center.showConfirmation(QStringLiteral("Copied"));
    ASSERT_EQ(center.queue().size(), 2);
    EXPECT_NE(SystemNotificationCenter::identifier(center.queue().at(0)),
              SystemNotificationCenter::identifier(center.queue().at(1)));
    center.hideCurrentNotification();
    ASSERT_EQ(center.queue().size(), 1);
    EXPECT_EQ(center.currentWindow()->messageLabel()->text(), QStringLiteral("Copied"));
}

TEST(SystemNotificationCenter, TheTimerEndsANoticeAfterThreeSeconds)
{
    SystemNotificationCenter center;
    center.showNotification(notice("A"));
    // A QPointer turns null when its window is deleted, which is how the end of the fade is
    // noticed below.
    QPointer<SystemNotificationWindow> window = center.currentWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // Read just after showing: of 3000 ms more than 2500 must be left, so the countdown starts
    // with the notice.
    EXPECT_EQ(center.timer().remainingTime() > 2500, true);
    // The limit of 6000 ms is twice the display time and leaves room for a slow machine.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return center.queue().isEmpty(); }, 6000));
    // Faded out and released.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return window.isNull(); }));
}

TEST(SystemNotificationCenter, ThereIsOneProgressIndicatorBesideTheQueue)
{
    SystemNotificationCenter center;
    center.hideProgressIndicator(); // none shown: nothing happens
    EXPECT_EQ(center.progressWindow(), nullptr);

    center.showProgressIndicator(std::nullopt);
    QPointer<SystemNotificationWindow> progress = center.progressWindow();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->objectName(), QStringLiteral("HV_SYSTEM_PROGRESS"));
    // isHidden() tells that the column was hidden explicitly, whether or not the window around it
    // is on screen.
    EXPECT_TRUE(progress->labelColumn()->isHidden());
    EXPECT_TRUE(progress->accessibleName().isEmpty());
    EXPECT_NE(progress->iconView()->findChild<CircularProgressView*>(), nullptr);
    // Kept to show that the window grows once a text joins the spinner.
    const int spinnerOnlyWidth = progress->width();

    // A second call only sets the text (the same window, no announcement).
    center.showProgressIndicator(QStringLiteral("Preparing files…"));
    EXPECT_EQ(center.progressWindow(), progress.data());
    EXPECT_FALSE(progress->labelColumn()->isHidden());
    EXPECT_EQ(progress->messageLabel()->text(), QStringLiteral("Preparing files…"));
    EXPECT_GT(progress->width(), spinnerOnlyWidth);
    EXPECT_TRUE(progress->accessibleName().isEmpty());
    // Queued notices do not wait for it.
    center.showNotification(notice("A"));
    EXPECT_NE(center.currentWindow(), nullptr);
    // Only the notice is counted: the indicator neither occupies the queue nor holds it up.
    EXPECT_TRUE(center.queue().size() == 1);

    center.hideProgressIndicator();
    // The centre lets go of the window at once, while the window itself lives on until it is
    // released a little later.
    EXPECT_EQ(center.progressWindow(), nullptr);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return progress.isNull(); }));
    center.hideProgressIndicator();
}

TEST(SystemNotificationCenter, WithoutAScreenTheWindowIsNotPlaced)
{
    SystemNotificationWindow window(notice("A"));
    window.move(12, 34);
    // Without a screen there is nothing to measure against: the call reports false and leaves both
    // position and visibility untouched.
    EXPECT_FALSE(window.placeOnScreen(nullptr));
    EXPECT_EQ(window.pos(), QPoint(12, 34));
    EXPECT_FALSE(window.isVisible());
}

TEST(SystemNotificationCenter, AnEmptySubtitleShowsOnlyTheMessage)
{
    SystemNotificationWindow withSubtitle(notice("A", "Copied", QStringLiteral("3 files")));
    // An optional that holds an empty string, not one without a value. Both mean that there is no
    // second line, so the label must be hidden and take up no height.
    SystemNotificationWindow emptySubtitle(notice("B", "Copied", QString()));
    withSubtitle.adjustSize();
    emptySubtitle.adjustSize();
    EXPECT_FALSE(withSubtitle.subtitleLabel()->isHidden());
    EXPECT_TRUE(emptySubtitle.subtitleLabel()->isHidden());
    EXPECT_LT(emptySubtitle.height(), withSubtitle.height());
}

// Under a real display: the capsules as the window system shows them.
TEST(SystemNotificationCenterOnDisplay, TheCapsuleSitsCentredAQuarterAboveTheScreenBottom)
{
    // Other platforms, such as the offscreen one, have no window system to place and expose the
    // capsule, so the test ends here for them.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X display (ctest runs it as xcb.*)";
    struct Case
    {
        const char* screenshot;
        std::optional<QString> subtitle;
    };
    for (const Case& entry : {Case{"HeadsUp-subtitle", QStringLiteral("Holiday.mov, 2 files")},
                              Case{"HeadsUp-message", std::nullopt}}) {
        SystemNotificationCenter center;
        // The screenshot's name serves as the identifier too.
        center.showNotification(SystemNotification::confirmation(QStringLiteral("Copied"), entry.subtitle,
                                                                 QString::fromUtf8(entry.screenshot)));
        SystemNotificationWindow* window = center.currentWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const QRect screen = window->screen()->geometry();
        const QRect frame = window->geometry();
        // One pixel of tolerance, because QRect's centre is rounded to whole pixels.
        EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1) << entry.screenshot;
        // QRect::bottom() is the last row inside, hence the + 1 on both sides. On a screen 1080
        // pixels high, 270 must remain below the capsule.
        EXPECT_EQ(screen.bottom() + 1 - (frame.bottom() + 1), screen.height() / 4) << entry.screenshot;
        // A notice must not take the focus from the window in use, nor catch clicks meant for what
        // lies beneath it.
        EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowTransparentForInput));
        EXPECT_NE(QApplication::activeWindow(), window);
        QTest::qWait(50);
        const QImage shot = HV::Testing::saveScreenshot(window, QString::fromUtf8(entry.screenshot));
        // Light text on the dark capsule.
        EXPECT_TRUE(HV::Testing::hasInk(shot, window->messageLabel()->geometry()));
        // A patch of 4 × 4 pixels at the middle of the top edge, above the text, so it shows the
        // capsule's own colour; lightness runs from 0 to 255.
        EXPECT_LT(HV::Testing::meanColor(shot, QRect(shot.width() / 2 - 2, 2, 4, 4)).lightness(), 80);
    }

    SystemNotificationCenter center;
    center.showProgressIndicator(QStringLiteral("Preparing files…"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(center.progressWindow()));
    QTest::qWait(50);
    const QImage shot = HV::Testing::saveScreenshot(center.progressWindow(), QStringLiteral("HeadsUp-progress"));
    EXPECT_TRUE(HV::Testing::hasInk(shot, center.progressWindow()->iconView()->geometry()));
    center.hideProgressIndicator();
}
