/*
 * Drives the debug menu's items and observes their effects where they land: the clipboard, the
 * notices, the captured log, a private D-Bus session and the URLs handed to the desktop. Tests
 * that show the log start a private bus and make it the session bus before they trigger the item,
 * so the file manager of the machine is not involved. The logging switch and clearing are
 * exercised in a separate program, whose log is read after it ends. Notices, clipboard and URL
 * handlers are shared by the whole process, so the tests empty or restore them around their
 * checks.
 */
#include "HVCoreUI/Debugging/DebugLogMenu.h"

#include "HVCoreUI/Debugging/HVDebugLog+UI.h"
#include "HVCoreUI/Notifications/SystemNotificationCenter.h"
#include "HVCoreUI/tests/FakeFileManager.h"
#include "HVCoreUI/tests/ScopedSessionBus.h"
#include "HVCoreUI/tests/UITestProgram.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"
#include "HVCoreUI/tests/support/StubDesktopOpener.h"

#include "HVCore/Logging/HVDebugLog.h"
#include "HVCore/tests/LogCapture.h"
#include "HVCore/tests/PrivateBus.h"
#include "HVCore/tests/ScopedEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>

namespace {

// A constant state lets the copied text be compared exactly.
class FixedStateProvider final : public ApplicationStateProvider
{
public:
    QString provideApplicationState() override { return QStringLiteral("Version: 4.0.1\nWindow List:\n\tmain\n"); }
};

// The titles of the menu's items, "-" for a separator, submenus after ">".
QStringList titles(const QMenu* menu)
{
    // A submenu is folded into one entry by recursion: "Debug Logging" holding On and Off becomes
    // "Debug Logging > On|Off".
    QStringList result;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            result.append(QStringLiteral("-"));
        else if (action->menu())
            result.append(action->text() + QStringLiteral(" > ") + titles(action->menu()).join(QLatin1Char('|')));
        else
            result.append(action->text());
    }
    return result;
}

QAction* item(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Clicks the item in the menu shown on screen, as a user does.
void click(QMenu* menu, QAction* action)
{
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// Receives what the desktop would open.
class OpenedURLs final : public QObject
{
    Q_OBJECT

public:
    // Qt keeps the handler for the whole process and calls it by name, so "open" has to be a slot,
    // and the destructor must unregister it before this object is gone.
    OpenedURLs() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedURLs() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

// A PATH of an empty folder while it lives: no program is found on it.
struct PathWithoutPrograms
{
    // Has to stay above path, whose initialiser reads this folder's name.
    QTemporaryDir empty;
    ScopedEnvironment path{"PATH", empty.path()};
};

} // namespace

TEST(DebugLogMenu, ItemsInOrder)
{
    QMainWindow window;
    DebugLogMenu* menu = DebugLogMenu::install(window.menuBar());
    EXPECT_EQ(menu->title(), QStringLiteral("Debug"));
    const QStringList library{QStringLiteral("About Debug Log..."),
                              QStringLiteral("-"),
                              QStringLiteral("Debug Logging > On|Off"),
                              QStringLiteral("-"),
                              QStringLiteral("Copy Current Application State"),
                              QStringLiteral("Log Current Application State"),
                              QStringLiteral("Clear Debug Log"),
                              QStringLiteral("-"),
                              QStringLiteral("Show Log in File Manager")};
    EXPECT_EQ(titles(menu), library);
    for (const QAction* action : menu->actions()) {
        // This loop visits the separators too; only the icon check below exempts them.
        EXPECT_TRUE(action->isEnabled());
        EXPECT_TRUE(action->shortcut().isEmpty());
        EXPECT_TRUE(action->isSeparator() || !action->icon().isNull()) << action->text().toStdString();
    }
    // The application's own items follow a separator.
    auto* own = new QAction(QStringLiteral("Debug Information for File..."), &window);
    // Each install adds another menu to the same bar and leaves the earlier one usable, as menu is
    // read again further down.
    DebugLogMenu* withOwn = DebugLogMenu::install(window.menuBar(), {own});
    EXPECT_EQ(titles(withOwn), (library + QStringList{QStringLiteral("-"), QStringLiteral("Debug Information for File...")}));
    // An empty list that is passed explicitly still adds the trailing separator, unlike the first
    // install, which passed no list.
    EXPECT_EQ(titles(DebugLogMenu::install(window.menuBar(), {})), (library + QStringList{QStringLiteral("-")}));
    // The switch starts as the debug log's.
    QMenu* logging = menu->actions().at(2)->menu();
    // On and Off are compared with the current setting instead of a fixed value, since the test
    // does not set it.
    EXPECT_EQ(item(logging, QStringLiteral("On"))->isChecked(), HVDebugLog::isLoggingEnabled());
    EXPECT_NE(item(logging, QStringLiteral("Off"))->isChecked(), HVDebugLog::isLoggingEnabled());
    logging->popup(QPoint(40, 40));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return logging->isVisible(); }));
    HV::Testing::saveScreenshot(logging, QStringLiteral("DebugLogMenu-logging"));
    logging->hide();
}

// The messages of the shared centre's heads-up notices, which it then ends.
QStringList takeNotices()
{
    // Reads all messages before ending any notice, since ending one changes the queue. Entries of
    // another kind are left out of the result but ended all the same.
    SystemNotificationCenter& notices = SystemNotificationCenter::shared();
    QStringList messages;
    for (const SystemNotificationCenter::Notification& notice : notices.queue()) {
        if (const auto* shown = std::get_if<SystemNotification>(&notice))
            messages.append(shown->message);
    }
    // Ending the current notice brings up the next, so the loop runs until none is left.
    while (notices.currentNotification())
        notices.hideCurrentNotification();
    return messages;
}

TEST(DebugLogMenu, CopyAndLogTheApplicationState)
{
    // Drops notices left by earlier tests; the centre is shared and they would be counted below.
    takeNotices();
    DebugLogMenu menu(std::make_shared<FixedStateProvider>());
    menu.popup(QPoint(40, 40));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return menu.isVisible(); }));
    HV::Testing::saveScreenshot(&menu, QStringLiteral("DebugLogMenu-open"));

    // A known text is placed first, so a copy that did nothing would be noticed.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    click(&menu, item(&menu, QStringLiteral("Copy Current Application State")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Version: 4.0.1\nWindow List:\n\tmain\n"));
    // Plain text has to be the only format offered, with no rich variant beside it.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
    // Triggered directly, because the click above has closed the menu and there is no visible item
    // to click.
    item(&menu, QStringLiteral("Copy Current Application State"))->trigger();
    // Each copy is confirmed, the second behind the first.
    EXPECT_EQ(takeNotices(), (QStringList{QStringLiteral("Copied"), QStringLiteral("Copied")}));

    // Capturing begins after the two copies, so the count of one belongs to the log item alone.
    LogCapture log;
    item(&menu, QStringLiteral("Log Current Application State"))->trigger();
    EXPECT_EQ(log.count(QStringLiteral("Window List:")), 1);
}

TEST(DebugLogMenu, AboutDebugLogShowsItsNotice)
{
    DebugLogMenu menu;
    menu.popup(QPoint(40, 40));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return menu.isVisible(); }));
    click(&menu, item(&menu, QStringLiteral("About Debug Log...")));
    // The notice may open after the click has returned, so it is waited for.
    ASSERT_TRUE(HV::Testing::waitUntil([] { return HV::Testing::openModalWidget() != nullptr; }));
    QWidget* notice = HV::Testing::openModalWidget();
    EXPECT_EQ(notice->objectName(), QStringLiteral("HVCoreUIPrompt"));
    // Null means that the notice offers no such button.
    EXPECT_EQ(HV::Testing::findButton(notice, QStringLiteral("More Information...")), nullptr);
    EXPECT_TRUE(HV::Testing::pressButton(notice, QStringLiteral("OK")));
    EXPECT_TRUE(HV::Testing::waitUntil([] { return HV::Testing::openModalWidget() == nullptr; }));
}

TEST(DebugLogMenu, ShowLogInFileManager)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "no private bus";
    // Takes effect before the menu item is triggered, so that its call goes to the private bus,
    // where no file manager has registered yet.
    const ScopedSessionBus sessionBus(bus.address());
    ASSERT_TRUE(sessionBus.isConnected());
    DebugLogMenu menu;
    QAction* show = item(&menu, QStringLiteral("Show Log in File Manager"));
    OpenedURLs opened;

    // Without a file manager the log's folder opens, and nothing says it
    // could not.
    show->trigger();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !opened.urls.isEmpty(); }));
    // Without a file manager the folder is opened, not the log file itself.
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(HVDebugLog::logFileURL()).absolutePath())});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // With one, the log is shown selected.
    {
        // Declared before the service that exposes it, so it is destroyed after the service.
        FakeFileManager fileManager;
        const PrivateBusService service(bus.address(), QStringLiteral("org.freedesktop.FileManager1"),
                                        QStringLiteral("/org/freedesktop/FileManager1"), &fileManager);
        ASSERT_TRUE(service.isRegistered());
        // Forgets the folder opened above; otherwise the emptiness check below would fail.
        opened.urls.clear();
        show->trigger();
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !fileManager.calls().isEmpty(); }));
        // One call with one argument, the log file's URL in fully encoded form.
        EXPECT_EQ(fileManager.calls(),
                  QList<QStringList>{{QUrl::fromLocalFile(HVDebugLog::logFileURL()).toString(QUrl::FullyEncoded)}});
        // A fallback that also opened the folder could arrive late, so it gets a moment before its
        // absence is checked.
        QTest::qWait(100);
        EXPECT_TRUE(opened.urls.isEmpty());
    }

    // Opening the log hands the file itself to the desktop.
    HV::DebugLog::openDebugLogInConsole();
    // Checked without waiting: the URL has to reach the handler before the call returns.
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(HVDebugLog::logFileURL())});
}

// Where neither a file manager nor the desktop's application for folders
// shows the log, an alert over the window says so and names the log's
// folder, to be copied. (It did nothing on screen; only standard error
// said "Unable to detect a launcher".)
TEST(DebugLogMenu, ShowLogInFileManagerSaysSoWhereNothingShowsIt)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "no private bus";
    // No file manager answers on it.
    const ScopedSessionBus sessionBus(bus.address());
    ASSERT_TRUE(sessionBus.isConnected());
    const QString folder = QFileInfo(HVDebugLog::logFileURL()).absolutePath();
    // Each case supplies a factory, not an object, so its change to the desktop begins only when
    // its turn comes and ends with that pass of the loop. The shared_ptr<void> hides two unrelated
    // types and still destroys each correctly.
    const struct {
        const char* name;
        // Stands the desktop's opener in for the case's life, or takes it away.
        std::function<std::shared_ptr<void>()> desktop;
        // Whether the desktop's opener ran, given the folder.
        bool openerRuns;
    } cases[] = {
        {"NoOpenerOnThePath",
         [] { return std::static_pointer_cast<void>(std::make_shared<PathWithoutPrograms>()); }, false},
        {"AnOpenerWithoutAnApplicationForFolders",
         [] { return std::static_pointer_cast<void>(std::make_shared<HV::Testing::StubDesktopOpener>(3)); }, true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Held until the end of the pass, since the item looks for an opener only after it is
        // triggered.
        const std::shared_ptr<void> desktop = entry.desktop();
        QMainWindow window;
        window.resize(640, 400);
        DebugLogMenu* menu = DebugLogMenu::install(window.menuBar());
        ASSERT_TRUE(HV::Testing::showActivated(&window));
        LogCapture log;
        item(menu, QStringLiteral("Show Log in File Manager"))->trigger();
        // A QPointer becomes null when the alert is deleted, which the last check of the loop
        // relies on.
        QPointer<QMessageBox> alert;
        ASSERT_TRUE(HV::Testing::waitUntil(
            [&] { return (alert = window.findChild<QMessageBox*>(QStringLiteral("HVCannotShowAlert"))) && alert->isVisible(); },
            10000));
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
        EXPECT_EQ(alert->text(), QStringLiteral("The file could not be shown in a file manager."));
        // The folder is the last part of the text, on a line of its own, and the text is
        // selectable by mouse so that it can be copied.
        EXPECT_EQ(alert->informativeText(),
                  QStringLiteral("No file manager of this desktop could be started. Its folder:\n") + folder);
        EXPECT_TRUE(alert->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        EXPECT_EQ(log.count(QStringLiteral("Nothing showed the folder ") + folder), 1);
        if (entry.openerRuns) {
            // The cast from void is valid only because openerRuns is true just for the case that
            // created a StubDesktopOpener.
            const auto* opener = static_cast<const HV::Testing::StubDesktopOpener*>(desktop.get());
            EXPECT_EQ(opener->arguments(), QStringList{folder});
        }
        HV::Testing::saveScreenshot(alert, QStringLiteral("DebugLogMenu-CannotShowLog-%1").arg(QString::fromLatin1(entry.name)));
        EXPECT_TRUE(HV::Testing::pressButton(alert, QStringLiteral("OK")));
        // Waits for the alert to be deleted, not just hidden, so that no alert is left when the
        // window goes.
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return alert.isNull(); }));
    }
}

TEST(DebugLogMenu, TheSwitchAndClearingActOnTheLogFile)
{
    // Run as a separate program, so that switching logging does not alter the setting in the test
    // process.
    UITestProgram switching;
    switching.run({QStringLiteral("debug-logging")});
    ASSERT_EQ(switching.exitCode, 0);
    EXPECT_EQ(switching.lines.value(0), QStringLiteral("on checked=0"));
    const QString log = switching.logText();
    // Both directions are checked: a message that must be written and one that must not. An empty
    // log would pass the second check alone.
    EXPECT_TRUE(log.contains(QStringLiteral("Reached the log"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Never in the log")));

    UITestProgram clearing;
    clearing.run({QStringLiteral("clear-log")});
    ASSERT_EQ(clearing.exitCode, 0);
    const QString cleared = clearing.logText();
    EXPECT_FALSE(cleared.contains(QStringLiteral("Before clearing"))) << cleared.toStdString();
    // Shows that logging continues after clearing; a log file that had merely vanished would
    // satisfy the check before this one.
    EXPECT_TRUE(cleared.contains(QStringLiteral("After clearing")));
}

#include "DebugLogMenuTests.moc"
