/*
 * Drives the settings window with stub panes and checks what the user would see: its size, its
 * rows, the pane shown, search and the keys that open or close it. A SettingsView reads and writes
 * the chosen pane through a Selection, mostly bound to a variable the test holds, so a test can
 * both set the choice and see what a click wrote. Some tests build a view or window directly;
 * those that go through WindowRegistry first declare the window with ScopedSettingsWindow, which
 * closes it again. The SettingsWindowOnDisplay tests also depend on real focus, pop-ups and the
 * title the display shows.
 */
#include "SettingsTestSupport.h"

#include "HVCoreUI/Application/HVPrivacyPolicyRule+Analytics.h"
#include "HVCoreUI/Settings/PrivacySettingsPane.h"
#include "HVCoreUI/Settings/SettingsButton.h"
#include "HVCoreUI/Settings/SettingsPaneIconConfiguration.h"
#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Windows/WindowRegistry.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/ScopedDisplayName.h"
#include "HVCoreUI/tests/support/Screenshots.h"
#include "HVCoreUI/tests/support/ShownWindowTitle.h"


#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QCompleter>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace SettingsTesting;

namespace {

// Numbers start at 1, so pane n sits in row n - 1 of the sidebar: pane3 is row 2. Pane 2 is the
// only one that asks for a scroll area, and each pane has one phrase, "Phrase of pane n". A count
// of 0 gives an empty list.
SettingsView::Panes stubPanes(int count)
{
    SettingsView::Panes panes;
    for (int number = 1; number <= count; ++number) {
        panes.append(std::make_shared<StubPane>(QStringLiteral("com.halvard.test.pane%1").arg(number),
                                                QStringLiteral("Pane %1").arg(number),
                                                QStringList{QStringLiteral("Phrase of pane %1").arg(number)}, number == 2));
    }
    return panes;
}

// Callers compare the result with a list of one window, so a second visible settings window makes
// the test fail.
QList<QWidget*> openSettingsWindows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The cast leaves out other top-level windows, such as a test's host; the visibility check
        // leaves out settings windows that exist but are hidden.
        if (qobject_cast<SettingsWindow*>(widget) && widget->isVisible())
            windows.append(widget);
    }
    return windows;
}

// The settings window declared for a test scope, removed after.
class ScopedSettingsWindow final
{
public:
    // The window is given the address of m_selection, so this object must stay where it is for as
    // long as the declaration is in use.
    ScopedSettingsWindow(SettingsView::Panes panes, std::optional<QString> selection = std::nullopt)
        : m_selection(std::move(selection))
    {
        SettingsWindow::declare(std::move(panes), SettingsView::Selection::variable(&m_selection));
    }
    ~ScopedSettingsWindow()
    {
        // The window goes first, while the variable it reads is still there. Members are destroyed
        // only after this body, so events that the closing has queued are also handled before
        // m_selection ends.
        WindowRegistry::shared().close(SettingsWindow::windowID);
        SettingsWindow::declare({}, SettingsView::Selection::variable(&m_selection));
        QApplication::processEvents();
    }

    // This is the very variable the window writes, so a test reads the user's latest choice here.
    std::optional<QString>& selection() { return m_selection; }

private:
    std::optional<QString> m_selection;
};

// The application's font for a test scope; the one before comes back.
class ScopedApplicationFont final
{
public:
    ScopedApplicationFont() : m_previous(QApplication::font()) {}
    ~ScopedApplicationFont() { QApplication::setFont(m_previous); }
    // Each object puts a font back when it ends; a copy would put it back a second time, at
    // another moment.
    ScopedApplicationFont(const ScopedApplicationFont&) = delete;
    ScopedApplicationFont& operator=(const ScopedApplicationFont&) = delete;

    // The font as it was at the start, unaffected by later setFont calls, so size changes can be
    // counted from one fixed base.
    const QFont& previous() const { return m_previous; }

private:
    QFont m_previous;
};

} // namespace

// The menu command opens one window titled "Settings" (with a display name
// of the product's, Qt names the product after it), 880 × 630 and fixed;
// pressed again it raises that window.
TEST(SettingsWindow, OneFixedWindowFromTheCommand)
{
    const HV::Testing::ScopedDisplayName product(QStringLiteral("Talvo"));
    ScopedSettingsWindow declared(stubPanes(8));
    QMainWindow host;
    QMenu* menu = host.menuBar()->addMenu(QStringLiteral("Talvo"));
    // The button is an action in the given menu. The checks below expect it to be the menu's only
    // entry, with its shortcut already set.
    SettingsButton* button = HV::installSettings(menu);
    EXPECT_EQ(button->text(), QStringLiteral("Settings..."));
    EXPECT_EQ(button->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(menu->actions(), QList<QAction*>{button});
    // A menu shortcut works only while its window is active, so the key presses below need the
    // host activated first.
    ASSERT_TRUE(HV::Testing::showActivated(&host));

    QTest::keyClick(&host, Qt::Key_Comma, Qt::ControlModifier);
    auto* window = qobject_cast<SettingsWindow*>(WindowRegistry::shared().window(SettingsWindow::windowID));
    ASSERT_NE(window, nullptr);
    // Opening the settings may have taken the activation away from the host, and the second
    // shortcut has to arrive there again.
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    QTest::keyClick(&host, Qt::Key_Comma, Qt::ControlModifier);
    // The command has now run three times, twice by key and once directly, and exactly one window
    // must be open.
    button->trigger();
    EXPECT_EQ(openSettingsWindows(), QList<QWidget*>{window});
    // windowTitle() gives the title as it was set, without the display name that the platform may
    // add.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(window->size(), QSize(880, 630));
    // Equal minimum and maximum sizes leave the user nothing to resize.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->view()->sidebar()->count(), 8);
    // A sidebar of 240 leaves 880 - 240 = 640 for the detail, the width the other tests expect.
    EXPECT_EQ(window->view()->sidebarWidth(), 240);
    const QImage shot = HV::Testing::saveScreenshot(window, QStringLiteral("SettingsWindow-stub-panes"));
    EXPECT_EQ(shot.size(), QSize(880, 630));
    EXPECT_TRUE(HV::Testing::hasInk(shot, QRect(0, 40, 240, 300)));
}

// What the detail shows for the caller's selection, and what a choice
// writes back.
TEST(SettingsWindow, SelectionDecidesThePane)
{
    struct Case
    {
        std::optional<QString> selection;
        QString shown; // empty: no pane
        // Rows count from zero; -1 stands for no highlighted row.
        int highlightedRow;
    };
    // An absent selection falls back to the first pane, but an identifier that matches no pane
    // does not: it shows nothing. The last case differs from pane3 only in letter case, so
    // identifiers are compared exactly.
    const QList<Case> cases{
        {std::nullopt, QStringLiteral("com.halvard.test.pane1"), 0},
        {QStringLiteral("com.halvard.test.pane3"), QStringLiteral("com.halvard.test.pane3"), 2},
        {QStringLiteral("com.halvard.test.nothing"), QString(), -1},
        {QStringLiteral("COM.HALVARD.TEST.PANE3"), QString(), -1},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.selection.value_or(QStringLiteral("absent")).toStdString());
        std::optional<QString> selection = testCase.selection;
        // The view keeps using the local variable, which is therefore declared before it and
        // destroyed after it.
        SettingsView view(stubPanes(8), SettingsView::Selection::variable(&selection));
        view.resize(880, 630);
        view.show();
        QApplication::processEvents();
        EXPECT_EQ(view.shownPane() ? view.shownPane()->id() : QString(), testCase.shown);
        EXPECT_EQ(view.paneBody() != nullptr, !testCase.shown.isEmpty());
        // An empty list is turned into -1 below, so that first() is not called on it.
        const QList<QListWidgetItem*> highlighted = view.sidebar()->selectedItems();
        EXPECT_EQ(highlighted.isEmpty() ? -1 : view.sidebar()->row(highlighted.first()), testCase.highlightedRow);
        // Showing corrects nothing: the caller's value stays as it was.
        EXPECT_EQ(selection, testCase.selection);
        if (testCase.shown.isEmpty())
            HV::Testing::saveScreenshot(&view, QStringLiteral("SettingsView-no-pane"));
    }

    // A row the user clicks is written; a pane that scrolls comes in its
    // scroll area at the detail's size.
    std::optional<QString> selection;
    SettingsView view(stubPanes(8), SettingsView::Selection::variable(&selection));
    view.resize(880, 630);
    view.show();
    QListWidget* sidebar = view.sidebar();
    // visualItemRect() is in the viewport's coordinates, so the click goes to the viewport and not
    // to the list itself. Item 1 is the second row, pane2.
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualItemRect(sidebar->item(1)).center());
    EXPECT_EQ(selection, std::optional<QString>(QStringLiteral("com.halvard.test.pane2")));
    // Pane 2 is the stub that asks for scrolling, so its body arrives wrapped and the label must
    // be looked for inside the scroll area.
    ASSERT_NE(qobject_cast<QScrollArea*>(view.paneBody()), nullptr);
    EXPECT_EQ(view.paneBody()->parentWidget()->size(), QSize(640, 630));
    EXPECT_EQ(view.paneBody()->findChild<QLabel*>()->text(), QStringLiteral("Content of Pane 2"));
    // Item 3 is pane4, which does not scroll. The cast below then gives null because the body is
    // the pane's own widget.
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualItemRect(sidebar->item(3)).center());
    EXPECT_EQ(selection, std::optional<QString>(QStringLiteral("com.halvard.test.pane4")));
    EXPECT_EQ(qobject_cast<QScrollArea*>(view.paneBody()), nullptr);
}

// The sidebar grows to the widest bold name + 72 when shown, never shrinks
// below 240.
TEST(SettingsWindow, LongNamesWidenTheSidebar)
{
    SettingsView::Panes panes = stubPanes(7);
    const QString longName = QStringLiteral("A pane whose name goes on for quite a while longer than the rest");
    panes.append(std::make_shared<StubPane>(QStringLiteral("com.halvard.test.long"), longName));
    // This selection has no memory: the getter reports no choice and the setter drops what it is
    // given.
    SettingsView view(panes, SettingsView::Selection([] { return std::optional<QString>(); }, [](const auto&) {}));
    // The names are not measured yet: the width stays at its minimum until the view is shown.
    EXPECT_EQ(view.sidebarWidth(), 240);
    view.show();
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The same sum as the view's: a bold name 400 wide, for instance, asks for 472.
    const int expected = QFontMetrics(bold).boundingRect(longName).width() + 72;
    // Guards the test itself: were the name too short, the minimum of 240 would apply and the next
    // check would say nothing about growing.
    ASSERT_GT(expected, 240);
    EXPECT_NEAR(view.sidebarWidth(), expected, 1);
    // The width the view reports must also be the one its sidebar widget really has.
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("settingsSidebar"))->width(), view.sidebarWidth());
}

// Whatever the font and the names, the sidebar and the detail fill the
// fixed window exactly: a sidebar widened for its names takes its width
// from the detail, never from beyond the window's edge.
TEST(SettingsWindow, SidebarAndDetailFitTheFixedWindow)
{
    struct Case
    {
        // Serves both as the trace of a failing case and as the name of its screenshot.
        const char* name;
        // Points added to the application's usual size; 0 keeps it.
        int pointSizeChange;
        QString extraName;
    };
    const QList<Case> cases{
        {"SettingsWindow-fit-default", 0, QString()},
        {"SettingsWindow-fit-large-font", 6, QStringLiteral("Notifications and Sounds")},
        {"SettingsWindow-fit-long-name", 0, QStringLiteral("Conversion Notifications and Sounds")},
    };
    // Declared outside the loop, so the font also comes back when an ASSERT leaves the test in the
    // middle of a case.
    const ScopedApplicationFont scopedFont;
    const QFont& applicationFont = scopedFont.previous();
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QFont font = applicationFont;
        // Counted from the saved font, not from the one the last case set. With a base of 10
        // points the cases use 10, 16 and 10; otherwise the large font would carry over into the
        // third.
        font.setPointSizeF(applicationFont.pointSizeF() + testCase.pointSizeChange);
        // Set before the window is built, so that its widgets start with this font.
        QApplication::setFont(font);
        SettingsView::Panes panes = stubPanes(7);
        if (!testCase.extraName.isEmpty())
            panes.append(std::make_shared<StubPane>(QStringLiteral("com.halvard.test.extra"), testCase.extraName));
        // Pane 2 again, so the body measured below is a scroll area.
        std::optional<QString> selection = QStringLiteral("com.halvard.test.pane2");
        SettingsWindow window(panes, SettingsView::Selection::variable(&selection));
        ASSERT_TRUE(HV::Testing::showActivated(&window));
        QApplication::processEvents();

        const SettingsView* view = window.view();
        const QWidget* sidebar = view->findChild<QWidget*>(QStringLiteral("settingsSidebar"));
        const QWidget* detail = view->findChild<QWidget*>(QStringLiteral("settingsPaneDetail"));
        // These pointers are used by the checks that follow, so a missing widget ends the test
        // here.
        ASSERT_TRUE(sidebar && detail && view->paneBody());
        EXPECT_EQ(window.size(), QSize(880, 630));
        EXPECT_EQ(view->geometry(), QRect(0, 0, 880, 630));
        // Every name fits its row.
        QFont bold = font;
        bold.setBold(true);
        int widest = 0;
        for (const SettingsView::Pane& pane : panes)
            widest = std::max(widest, QFontMetrics(bold).boundingRect(pane->name()).width());
        // The widest bold name plus 72, less one pixel for rounding: names up to 200 wide need at
        // least 271.
        EXPECT_GE(sidebar->width(), widest + 72 - 1);
        EXPECT_EQ(sidebar->x(), 0);
        // The detail starts after the sidebar and ends at the window's edge.
        EXPECT_GT(detail->x(), sidebar->geometry().right());
        // QRect::right() is x + width - 1, so a detail that ends at the edge of an 880 wide window
        // gives 879.
        EXPECT_EQ(detail->geometry().right(), 879);
        EXPECT_EQ(detail->height(), 630);
        EXPECT_EQ(view->paneBody()->width(), detail->width());
        // Only with the default font and short names are the widths known beforehand; elsewhere
        // they depend on the font's measures.
        if (testCase.pointSizeChange == 0 && testCase.extraName.isEmpty()) {
            EXPECT_EQ(sidebar->width(), 240);
            EXPECT_EQ(detail->width(), 640);
        }
        const QImage shot = HV::Testing::saveScreenshot(&window, QString::fromUtf8(testCase.name));
        EXPECT_EQ(shot.size(), QSize(880, 630));
    }
}

// Suggestions are the phrases containing the text, letter case aside, in
// pane and phrase order; a pane's name alone is found nowhere.
TEST(SettingsWindow, SearchFindsPhrasesNotNames)
{
    // The rules are in place before the privacy pane is made and stay until the test ends.
    ScopedPrivacyRules rules({HV::analyticsRule()});
    SettingsView::Panes panes = stubPanes(7);
    // Index 6 puts the privacy pane between Pane 6 and Pane 7, ahead of Extra, and the order of
    // the suggestions below relies on that.
    panes.insert(6, std::make_shared<PrivacySettingsPane>());
    panes.append(std::make_shared<StubPane>(QStringLiteral("com.halvard.test.extra"), QStringLiteral("Extra"),
                                            QStringList{QStringLiteral("Anonymous Café"), QStringLiteral("Pane Phrase")}));
    SettingsView view(panes, SettingsView::Selection([] { return std::optional<QString>(); }, [](const auto&) {}));

    // Writes each suggestion as phrase and pane name, so one comparison covers the text, its pane
    // and the order.
    const auto found = [&](const QString& text) {
        QStringList lines;
        for (const SettingsView::SearchSuggestion& suggestion : view.suggestions(text))
            lines.append(suggestion.phrase + QStringLiteral(" – ") + suggestion.pane->name());
        return lines;
    };
    EXPECT_EQ(found(QStringLiteral("ANONYMOUS")), (QStringList{QStringLiteral("Send Anonymous Analytics – Privacy"),
                                                              QStringLiteral("Anonymous Café – Extra")}));
    EXPECT_EQ(found(QStringLiteral("Privacy")), QStringList());
    // Empty text is contained in any phrase, yet it must offer nothing.
    EXPECT_EQ(found(QString()), QStringList());
    // The typed text has a plain e and a combining accent, the phrase a single é. They count as
    // the same letter, whereas the next line shows that an e without its accent does not match.
    EXPECT_EQ(found(QStringLiteral("cafe\u0301")), QStringList{QStringLiteral("Anonymous Café – Extra")});
    EXPECT_EQ(found(QStringLiteral("cafe")), QStringList());
    // Seven stubs with "Phrase of pane n" and Extra's "Pane Phrase" make eight.
    EXPECT_EQ(found(QStringLiteral("phrase")).size(), 8);
}

// The pane tile's colours and its equality.
TEST(SettingsWindow, PaneIconConfiguration)
{
    // The top colour is expected lighter by 0.1 in each channel checked, with 1 as the limit: red
    // 0.95 becomes 1.0 and green 0.2 becomes 0.3.
    const SettingsPaneIconConfiguration red(QStringLiteral("hand.raised.fill"), QColor::fromRgbF(0.95f, 0.2f, 0.1f));
    EXPECT_EQ(red.topColor().redF(), 1.0f);
    EXPECT_NEAR(red.topColor().greenF(), 0.3, 0.01);
    const SettingsPaneIconConfiguration same(QStringLiteral("hand.raised.fill"), QColor::fromRgbF(0.95f, 0.2f, 0.1f));
    EXPECT_TRUE(red == same);
    // Equal values must have equal hashes, or a hash container would treat them as different keys.
    EXPECT_EQ(qHash(red), qHash(same));
    EXPECT_FALSE(red == SettingsPaneIconConfiguration(QStringLiteral("gear"), red.color));
    // The view is made without a parent, so the test owns it and deletes it.
    std::unique_ptr<QWidget> tile(red.createView());
    EXPECT_EQ(tile->size(), QSize(32, 32));
    const QImage shot = HV::Testing::saveScreenshot(tile.get(), QStringLiteral("SettingsPane-tile"));
    // A point near the lower left corner, away from the symbol, has about the base colour; the
    // middle 16 × 16 must show the symbol.
    EXPECT_TRUE(HV::Testing::isNear(shot.pixelColor(3, 28), QColor::fromRgbF(0.95f, 0.2f, 0.1f), 30));
    EXPECT_TRUE(HV::Testing::hasInk(shot, QRect(8, 8, 16, 16)));
}

// Typing offers the suggestions in a list under the field; choosing one
// shows its pane and leaves the field with its text. Ctrl+F alone focuses
// the field.
TEST(SettingsWindowOnDisplay, SuggestionsUnderTheField)
{
    ScopedPrivacyRules rules({HV::analyticsRule()});
    SettingsView::Panes panes = stubPanes(7);
    panes.insert(6, std::make_shared<PrivacySettingsPane>());
    ScopedSettingsWindow declared(panes);
    auto* window = qobject_cast<SettingsWindow*>(WindowRegistry::shared().open(SettingsWindow::windowID));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(HV::Testing::showActivated(window));
    SettingsView* view = window->view();
    QLineEdit* field = view->searchField();
    // The focus starts somewhere else, so that its arrival in the field can only come from the
    // shortcut.
    view->sidebar()->setFocus();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->sidebar()->hasFocus(); }));
    // Neither Ctrl+Shift+F nor a bare F may move the focus; only the exact combination does.
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(window, Qt::Key_F);
    EXPECT_FALSE(field->hasFocus());
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return field->hasFocus(); }));

    QTest::keyClicks(field, QStringLiteral("ANONYMOUS"));
    QAbstractItemView* popup = view->suggestionCompleter()->popup();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return popup->isVisible(); }));
    ASSERT_EQ(popup->model()->rowCount(), 1);
    EXPECT_EQ(popup->model()->index(0, 0).data().toString(), QStringLiteral("Send Anonymous Analytics"));
    // Both points are taken to screen coordinates because the pop-up is a window of its own. It
    // may overlap the field's lower edge by up to two pixels.
    EXPECT_GE(popup->mapToGlobal(QPoint(0, 0)).y(), field->mapToGlobal(QPoint(0, field->height())).y() - 2);
    // The X server shows what was drawn a moment later.
    QTest::qWait(300);
    HV::Testing::saveScreenshot(window, QStringLiteral("SettingsWindow-search-suggestions"));

    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(popup->model()->index(0, 0)).center());
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !popup->isVisible(); }));
    // The choice has to reach the caller's variable as well as the view, so both are checked.
    EXPECT_EQ(declared.selection(), std::optional<QString>(PrivacySettingsPane::paneIdentifier));
    EXPECT_EQ(view->shownPane()->id(), PrivacySettingsPane::paneIdentifier);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("ANONYMOUS"));
    QTest::qWait(300);
    HV::Testing::saveScreenshot(window, QStringLiteral("SettingsWindow-privacy-pane"));
}

// Escape and Ctrl+W close the window as its close button does, from
// whatever has the focus; an open drop-down or sheet takes Escape first.
// The title the display shows names the product once.
TEST(SettingsWindowOnDisplay, EscapeAndCtrlWCloseItOnceDropDownsAndSheetsAreClosed)
{
    const HV::Testing::ScopedDisplayName product(QStringLiteral("Talvo"));
    ScopedSettingsWindow declared(stubPanes(3));
    // Uses EXPECT because an ASSERT cannot leave a lambda that returns a value; callers test the
    // returned pointer themselves.
    const auto open = [] {
        auto* window = qobject_cast<SettingsWindow*>(WindowRegistry::shared().open(SettingsWindow::windowID));
        EXPECT_TRUE(window && HV::Testing::showActivated(window));
        return window;
    };
    // Keys go to the focused widget, as real typing would, but only if it belongs to this window;
    // otherwise the window itself gets them.
    const auto focused = [](QWidget* window) {
        QWidget* widget = QApplication::focusWidget();
        return widget && widget->window() == window ? widget : window;
    };
    // Closed as by its close button: gone.
    const auto closed = [](const QPointer<SettingsWindow>& window) {
        // The QPointer turns null when the window is deleted, so merely hiding it is not enough.
        return HV::Testing::waitUntil([&] { return !window; });
    };

    QPointer<SettingsWindow> window = open();
    ASSERT_TRUE(window);
    const std::optional<QString> shown = HV::Testing::shownWindowTitle(window);
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, QStringLiteral("Settings \u2014 Talvo"));

    // An open drop-down closes, the window stays; then the window closes.
    auto* box = new QComboBox(window->view()->paneBody());
    box->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    box->show();
    box->setFocus();
    box->showPopup();
    QAbstractItemView* popUp = box->view();
    ASSERT_TRUE(HV::Testing::waitUntil([popUp] { return popUp->isVisible(); }));
    QTest::keyClick(popUp, Qt::Key_Escape);
    ASSERT_TRUE(HV::Testing::waitUntil([popUp] { return !popUp->isVisible(); }));
    // Handles what the Escape left in the queue, so a window closing along with its drop-down
    // would be noticed by the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(focused(window), Qt::Key_Escape);
    EXPECT_TRUE(closed(window));

    // So does an open sheet; then Ctrl+W closes the window, from the
    // search field too.
    window = open();
    ASSERT_TRUE(window);
    auto* sheet = new QDialog(window);
    // Closing also deletes the sheet, so it is followed through a QPointer from here on.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    QPointer<QDialog> sheetAlive(sheet);
    // open() returns at once, unlike exec(), which would hold the test until the sheet closed.
    sheet->open();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return QApplication::activeWindow() == sheet; }));
    QTest::keyClick(focused(sheet), Qt::Key_Escape);
    // Hidden or already deleted both count as closed; the null test has to come first.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !sheetAlive || !sheetAlive->isVisible(); }));
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(HV::Testing::showActivated(window));
    // A line edit handles many keys itself, so this shows that Ctrl+W still reaches the window
    // from there.
    window->view()->searchField()->setFocus();
    QTest::keyClick(focused(window), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(closed(window));
}
