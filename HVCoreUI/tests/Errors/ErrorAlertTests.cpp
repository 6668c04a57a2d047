/*
 * Shows errors registered with an ErrorManager in an ErrorAlert bound to a real widget, and checks
 * the folding and word breaking of alert texts. The display tests go through a fixture that ties
 * one manager, one widget and one alert together: an error goes into the manager, the event loop
 * runs, and the test reads the resulting QMessageBox. Alerts open and close through the event
 * loop, so the tests wait on conditions, while the manager's own error is read at once after a
 * dismissal. The last two tests call the text functions directly and need no window.
 */
#include "HVCoreUI/Errors/ErrorAlert.h"

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Windows/AlertMessage.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"
#include "HVCoreUI/tests/ReasonedError.h"

#include "HVCore/Logging/HVError.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The alerts open now.
QList<QMessageBox*> openAlerts()
{
    // Collected from the whole application and not from one window, so an alert left open by an
    // earlier test would be counted too. The fixture's destructor closes them for that reason.
    QList<QMessageBox*> alerts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Top-level widgets include hidden ones; without the visibility check, a closed alert that
        // is not yet deleted would still count as open.
        if (auto* alert = qobject_cast<QMessageBox*>(widget); alert != nullptr && alert->isVisible())
            alerts.append(alert);
    }
    return alerts;
}

// Holds what one alert needs for a test. Members are destroyed in reverse order, so the widget
// goes before the manager that its alert was given.
struct Window final
{
    Window()
    {
        widget.resize(480, 320);
        // Done in the body, when both the manager and the widget are fully constructed.
        alert = HV::errorAlert(&widget, &manager);
    }
    ~Window()
    {
        // Tests may end with an alert still on screen. Closing it here, before the members go,
        // keeps it out of the next test's openAlerts(). The loop runs over a list made beforehand,
        // so closing an alert does not disturb the iteration.
        for (QMessageBox* open : openAlerts())
            open->done(0);
    }
    ErrorManager manager;
    QWidget widget;
    ErrorAlert* alert;
};

} // namespace

TEST(ErrorAlert, PresentsReplacesAndClearsTheError)
{
    Window window;
    ASSERT_TRUE(HV::Testing::showActivated(&window.widget));
    window.manager.registerError(ReasonedError(QStringLiteral("The preset cannot be saved."),
                                               QStringLiteral("Its name <b>is</b> taken.")));
    // alert() is null until the alert has been made, so the null check has to come before the
    // visibility check.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return window.alert->alert() != nullptr && window.alert->alert()->isVisible(); }));
    // Kept to prove later that a second error changes this same box and does not open another.
    QMessageBox* shown = window.alert->alert();
    EXPECT_EQ(shown->text(), QStringLiteral("The preset cannot be saved."));
    // The markup comes back as the characters that were registered, neither stripped nor escaped.
    EXPECT_EQ(shown->informativeText(), QStringLiteral("Its name <b>is</b> taken."));
    EXPECT_EQ(shown->windowModality(), Qt::WindowModal);
    EXPECT_EQ(shown->buttons().size(), 1);
    const QImage shot = HV::Testing::saveScreenshot(shown, QStringLiteral("ErrorAlert"));
    EXPECT_TRUE(HV::Testing::hasInk(shot));
    EXPECT_NE(HV::Testing::findButton(shown, QStringLiteral("OK")), nullptr);

    // An equal error: no second alert, the same one stays.
    window.manager.registerError(ReasonedError(QStringLiteral("The preset cannot be saved."),
                                               QStringLiteral("Its name <b>is</b> taken.")));
    // That nothing happens cannot be waited for as a condition, so the event loop simply runs for
    // a moment, in which a second alert could appear.
    QTest::qWait(10);
    EXPECT_EQ(openAlerts().size(), 1);
    // Another error replaces the texts of the alert shown.
    window.manager.registerError(ReasonedError(QStringLiteral("The folder is gone."), std::nullopt));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return shown->text() == QStringLiteral("The folder is gone."); }));
    EXPECT_EQ(window.alert->alert(), shown);
    // The new error has no reason, so the reason of the previous one must not linger beneath the
    // new text.
    EXPECT_TRUE(shown->informativeText().isEmpty());
    EXPECT_EQ(openAlerts().size(), 1);

    // OK clears the error; the same error then shows again.
    ASSERT_TRUE(HV::Testing::pressButton(shown, QStringLiteral("OK")));
    // Read without waiting: pressing the button has already cleared the manager when the call
    // returns. Only the closing of the box may need the event loop.
    EXPECT_FALSE(window.manager.error());
    ASSERT_TRUE(HV::Testing::waitUntil([] { return openAlerts().isEmpty(); }));
    // Equal to the error shown last. It can show again only because OK cleared the manager; an
    // equal error still held there would be replaced silently.
    window.manager.registerError(ReasonedError(QStringLiteral("The folder is gone."), std::nullopt));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return window.alert->alert() != nullptr; }));

    // Clearing the error closes the alert.
    window.manager.setError(std::nullopt);
    ASSERT_TRUE(HV::Testing::waitUntil([] { return openAlerts().isEmpty(); }));
}

TEST(ErrorAlert, AnErrorRegisteredBeforeTheViewShowsIsPresentedWhenItAppears)
{
    Window window;
    window.manager.registerError(HVError(QStringLiteral("Registered early.")));
    // Gives the event loop time to present the error too early, so that the null check below means
    // something.
    QTest::qWait(10);
    EXPECT_EQ(window.alert->alert(), nullptr); // the view is not on screen yet
    window.widget.show();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return window.alert->alert() != nullptr && window.alert->alert()->isVisible(); }));
    EXPECT_EQ(window.alert->alert()->text(), QStringLiteral("Registered early."));
}

TEST(ErrorAlert, AnyDismissalClearsTheError)
{
    Window window;
    ASSERT_TRUE(HV::Testing::showActivated(&window.widget));
    window.manager.registerError(HVError(QStringLiteral("Dismissed by Escape.")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return window.alert->alert() != nullptr && window.alert->alert()->isVisible(); }));
    window.alert->alert()->reject(); // what Escape and the window's close button do
    // Escape has to clear the manager just as OK does, although reject() presses no button.
    EXPECT_FALSE(window.manager.error());
    ASSERT_TRUE(HV::Testing::waitUntil([] { return openAlerts().isEmpty(); }));
    // So an equal error later is shown again.
    window.manager.registerError(HVError(QStringLiteral("Dismissed by Escape.")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return window.alert->alert() != nullptr && window.alert->alert()->isVisible(); }));
}

// A reason that lists hundreds of files shows its first lines and how many
// more there are; the whole list lies in the details, and the alert stays
// within the screen, its button on it. A later short reason has no details.
TEST(ErrorAlert, ALongReasonFoldsIntoTheDetails)
{
    Window window;
    ASSERT_TRUE(HV::Testing::showActivated(&window.widget));
    QStringList names;
    for (int index = 1; index <= 200; ++index)
        names.append(QStringLiteral("• unreadable-%1.mov cannot be read.").arg(index));
    const QString reason = names.join(QLatin1Char('\n'));
    window.manager.registerError(ReasonedError(QStringLiteral("Multiple errors occurred."), reason));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return window.alert->alert() != nullptr && window.alert->alert()->isVisible(); }));
    QMessageBox* shown = window.alert->alert();
    const QStringList lines = shown->informativeText().split(QLatin1Char('\n'));
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(lines.size(), HV::alertMessageLines);
    EXPECT_EQ(lines.first(), names.first());
    // The last line that is kept. With a limit of 10, for example, nine lines stay, at the indices
    // 0 to 8, and 10 - 2 is 8.
    EXPECT_EQ(lines.at(HV::alertMessageLines - 2), names.at(HV::alertMessageLines - 2));
    // The note takes the place of one line, hence the + 1: with a limit of 10, nine of the 200
    // lines stay and 200 - 10 + 1 = 191 are announced.
    EXPECT_EQ(lines.last(), QStringLiteral("...and %1 more.").arg(200 - HV::alertMessageLines + 1));
    EXPECT_EQ(shown->detailedText(), reason);
    // Lets pending layout and window events be handled before the geometry is measured.
    QCoreApplication::processEvents();
    const QRect screen = shown->screen()->availableGeometry();
    EXPECT_LE(shown->frameGeometry().height(), screen.height());
    QAbstractButton* ok = HV::Testing::findButton(shown, QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    // The button's position is relative to itself, so it is mapped to global coordinates, those of
    // the screen's rectangle. The button must lie wholly inside; a partly visible one fails.
    EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    HV::Testing::saveScreenshot(shown, QStringLiteral("ErrorAlert-folded"));

    window.manager.registerError(ReasonedError(QStringLiteral("The folder is gone."), QStringLiteral("It was moved.")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return shown->text() == QStringLiteral("The folder is gone."); }));
    EXPECT_EQ(shown->informativeText(), QStringLiteral("It was moved."));
    // The box is reused, so the list of the long reason has to be removed from it explicitly.
    EXPECT_TRUE(shown->detailedText().isEmpty());
}

// Messages up to the limit stay whole; longer ones keep one line fewer and
// say how many follow.
TEST(ErrorAlert, FoldedMessagesKeepTheirFirstLines)
{
    // The note counts as a line, so a folded message has exactly as many lines as the limit. "One
    // over" has four lines and a limit of 3: two stay, and 4 - 2 = 2 more are announced, not one.
    const struct {
        const char* name;
        QString message;
        int lines;
        QString expected;
    } cases[] = {
        {"empty", QString(), 3, QString()},
        {"within the limit", QStringLiteral("a\nb\nc"), 3, QStringLiteral("a\nb\nc")},
        {"one over", QStringLiteral("a\nb\nc\nd"), 3, QStringLiteral("a\nb\n...and 2 more.")},
        {"many over", QStringLiteral("a\nb\nc\nd\ne\nf\ng"), 4, QStringLiteral("a\nb\nc\n...and 4 more.")},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(HV::foldedAlertMessage(entry.message, entry.lines), entry.expected) << entry.name;
}

// Words longer than the limit get a break opportunity after each character
// (a cluster of an emoji or an accent is one); shorter words, spaces and
// lines stay as they are.
TEST(ErrorAlert, LongWordsGetBreakOpportunities)
{
    // The zero width space: invisible, but a line may be wrapped at it.
    const QString zw(u'\u200B');
    // Several code points joined into one visible character. A break after each code point would
    // tear it apart.
    const QString family = QStringLiteral("👩🏽‍💻");
    const QString accented = QStringLiteral("e\u0301");
    // The limit is 4 characters. "abcdef" has six and gets five breaks, none after its last
    // letter. The cluster case has six characters, two emoji, one accented letter and x, y, z, so
    // it gets five as well. In the Hebrew text the first word has just four letters and stays,
    // while the second has eight and gets seven breaks.
    const struct {
        const char* name;
        QString text;
        QString expected;
    } cases[] = {
        {"empty", QString(), QString()},
        {"short words", QStringLiteral("A cat is out."), QStringLiteral("A cat is out.")},
        {"at the limit", QStringLiteral("abcd efgh"), QStringLiteral("abcd efgh")},
        {"one long word", QStringLiteral("• abcdef\nok"), QStringLiteral("• a%1b%1c%1d%1e%1f\nok").arg(zw)},
        {"clusters stay whole", family + family + accented + QStringLiteral("xyz"),
         family + zw + family + zw + accented + zw + QStringLiteral("x") + zw + QStringLiteral("y") + zw +
             QStringLiteral("z")},
        {"right to left", QStringLiteral("קובץ מקולקלים"), QStringLiteral("קובץ מ%1ק%1ו%1ל%1ק%1ל%1י%1ם").arg(zw)},
    };
    // arg() replaces every %1 in a string, so one call puts in all the breaks of an expected text.
    for (const auto& entry : cases)
        EXPECT_EQ(HV::breakableAlertText(entry.text, 4), entry.expected) << entry.name;
}
