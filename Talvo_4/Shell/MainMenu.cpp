/*
 * Fills a main window's menu bar and carries out the commands behind it. Nearly every item is made
 * by addItem(), which also ties its shortcut to the window, and its action then calls a function
 * of this namespace or a shared object such as the queue or the window registry. Commands that
 * take time are coroutines started from the menu and left to run; their failures go to the error
 * manager of the main window, or to the shared one when the window is of another type.
 */
#include "Talvo_4/Shell/MainMenu.h"

#include "Talvo_4/FileIntake/DropZonesWindow.h"
#include "Talvo_4/FileIntake/OpenFilesButton.h"
#include "Talvo_4/QueueViews/ScheduledStartView.h"
#include "Talvo_4/Shared/HelpBook+Talvo.h"
#include "Talvo_4/Shared/MakerWebPages.h"
#include "Talvo_4/Shell/AppDelegate.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/SaveBackupButton.h"
#include "Talvo_4/Shell/Scenes.h"
#include "Talvo_4/Shell/UpdateManager.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/DropZonesRegistry.h"

#include "Spawnery/FFmpegTask.h"

#include "HVCoreUI/Debugging/DebugLogMenu.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/HelpBook/HelpBookWindow.h"
#include "HVCoreUI/Notifications/SystemNotification.h"
#include "HVCoreUI/Notifications/SystemNotificationCenter.h"
#include "HVCoreUI/Settings/SettingsButton.h"
#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Windows/ChooserFolders.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QUuid>


#ifndef TALVO_RELEASE_NOTES_URL
#define TALVO_RELEASE_NOTES_URL ""
#endif
#ifndef TALVO_WEBPAGE_URL
#define TALVO_WEBPAGE_URL ""
#endif
#ifndef TALVO_LICENSE_URL
#define TALVO_LICENSE_URL ""
#endif
#ifndef TALVO_PRIVACY_POLICY_URL
#define TALVO_PRIVACY_POLICY_URL ""
#endif

namespace MainMenu {

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// The build type changes only two titles in these menus, those of the About and the Help item.
bool isAppStoreBuild()
{
    return ApplicationSetup::shared().buildType() == ApplicationSetup::BuildType::appStore();
}

// The item belongs to the menu, which is also the context of its connection, so the action and
// what it captured go away with the menu. An empty shortcut, as for "Contact Support", skips the
// shortcut part entirely.
QAction* addItem(QMenu* menu, const QString& title, const QIcon& icon, const QKeySequence& shortcut,
                 std::function<void()> action)
{
    QAction* item = menu->addAction(icon, title);
    if (!shortcut.isEmpty()) {
        item->setShortcut(shortcut);
        item->setShortcutContext(Qt::WindowShortcut);
        // The shortcut acts in the window, whether or not its menu is open.
        if (QWidget* bar = menu->parentWidget())
            bar->window()->addAction(item);
    }
    QObject::connect(item, &QAction::triggered, menu, [action = std::move(action)] { action(); });
    return item;
}

// Without an address no item is added at all, rather than one that leads nowhere.
void addWebPage(QMenu* menu, const QString& title, const QIcon& icon, const QString& address)
{
    if (address.isEmpty())
        return;
    // A page the desktop cannot open is said, with its address.
    addItem(menu, title, icon, {}, [menu, address] { HV::Environment::openURL(menu, QUrl(address)); });
}

void openFiles(QWidget* window)
{
    OpenFilesButton::presentOpenPanel(window, nullptr);
}

void chooseFileForDebugging(QMainWindow* window)
{
    auto* dialog = new QFileDialog(window, text("Debug Information for File..."));
    // open() returns at once and the dialog lives on by itself, so it has to delete itself when
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setObjectName(QStringLiteral("DebugInformationChooser"));
    // The object name doubles as the key passed here, so it must be set first.
    ChooserFolders::prepare(dialog, dialog->objectName());
    auto* main = qobject_cast<MainWindow*>(window);
    ErrorManager* manager = main ? &main->errorManager() : &ErrorManager::shared();
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [manager](const QString& path) {
        // The coroutine starts running when called and goes on after this local task object is
        // gone. Nothing awaits it, which is why copyDebugInformation() reports its failures
        // itself.
        QCoro::Task<> copying = copyDebugInformation(path, *manager);
        Q_UNUSED(copying);
    });
    dialog->open();
}

void installFileMenu(QMainWindow* window, QMenuBar* bar)
{
    QMenu* menu = bar->addMenu(text("File"));
    addItem(menu, text("Open..."), HV::symbolIcon(QStringLiteral("arrow.up.right.square")), QKeySequence(QStringLiteral("Ctrl+O")),
            [window] { openFiles(window); });
    menu->addSeparator();
    auto* main = qobject_cast<MainWindow*>(window);
    // Chosen once, when the menu is built, and captured by the item below for all later starts.
    ErrorManager* manager = main ? &main->errorManager() : &ErrorManager::shared();
    addItem(menu, text("Start Conversions"), HV::symbolIcon(QStringLiteral("play")), QKeySequence(QStringLiteral("Ctrl+S")),
            [manager] {
                // Left to run like the debug copy above: the menu action returns as soon as the
                // coroutine first has to wait, and the errors arrive through the manager.
                QCoro::Task<> starting = startConversions(*manager);
                Q_UNUSED(starting);
            });
    addItem(menu, text("Pause All Conversions"), HV::symbolIcon(QStringLiteral("pause")),
            QKeySequence(QStringLiteral("Ctrl+P")), [] { pauseAllConversions(); });
    addItem(menu, text("Clear Finished Conversions"), HV::symbolIcon(QStringLiteral("xmark.circle")),
            QKeySequence(QStringLiteral("Ctrl+K")), [] { clearFinishedConversions(); });
    menu->addSeparator();
    addItem(menu, text("Schedule Start..."),
            HV::symbolIcon(QStringLiteral("clock.arrow.trianglehead.clockwise.rotate.90.path.dotted")),
            QKeySequence(QStringLiteral("Shift+Ctrl+S")),
            [window] { ScheduledStartView::present(nullptr, window); });
    menu->addSeparator();
    addItem(menu, text("Quit Talvo"), QIcon(), QKeySequence(QStringLiteral("Ctrl+Q")), [] {
        // Without an application delegate the item does nothing.
        if (AppDelegate* delegate = AppDelegate::shared())
            delegate->requestQuit(true);
    });
}

void installApplicationMenu(QMainWindow* window, QMenuBar* bar)
{
    QMenu* menu = bar->addMenu(text("Talvo"));
    addItem(menu, isAppStoreBuild() ? text("About Talvo 4") : text("About Talvo"),
            HV::symbolIcon(QStringLiteral("info.circle")), {},
            [] { WindowRegistry::shared().open(Scenes::aboutWindowIdentifier); });
    menu->addSeparator();
    HV::installSettings(menu);
    menu->addSeparator();
    addItem(menu, text("Check for Updates..."), HV::symbolIcon(QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90")),
            {}, [window] {
                QCoro::Task<> checking = UpdateManager::shared().checkForUpdates(window);
                Q_UNUSED(checking);
            });
    menu->addSeparator();
    // This one is an action of its own class, added directly and not through addItem(), so it gets
    // no shortcut or connection from there.
    menu->addAction(new SaveBackupButton(window, menu));
}

void installWindowMenu(QMenuBar* bar)
{
    QMenu* menu = bar->addMenu(text("Window"));
    // The window is looked up by its identifier when the item is used, so the item does not depend
    // on the window whose menu bar it sits in.
    addItem(menu, text("Show Main Window"), HV::symbolIcon(QStringLiteral("macwindow")),
            QKeySequence(QStringLiteral("Ctrl+0")), [] { WindowRegistry::shared().open(MainWindow::windowIdentifier); });
    addItem(menu, text("Show Drop Zones"), HV::symbolIcon(QStringLiteral("dot.circle.and.pointer.arrow")),
            QKeySequence(QStringLiteral("Shift+Ctrl+D")), [] { showDropZones(); });
}

void installHelpMenu(QMenuBar* bar)
{
    QMenu* menu = bar->addMenu(text("Help"));
    QAction* support = addItem(menu, text("Contact Support"), HV::symbolIcon(QStringLiteral("lifepreserver")), {},
                               [] { WindowRegistry::shared().open(Scenes::supportWindowIdentifier); });
    // Hidden while no support window is declared, so that it never opens nothing.
    support->setVisible(WindowRegistry::shared().hasWindow(Scenes::supportWindowIdentifier));
    // When addresses are missing, separators can end up next to each other; QMenu by default shows
    // such a run as one.
    menu->addSeparator();
    addWebPage(menu, text("Open Release Notes"), HV::symbolIcon(QStringLiteral("text.document")), MakerWebPages::releaseNotesURL());
    addWebPage(menu, text("Open Talvo's Webpage"), HV::symbolIcon(QStringLiteral("arrow.up.right.square")), MakerWebPages::webpageURL());
    menu->addSeparator();
    addWebPage(menu, text("Open EULA"), HV::symbolIcon(QStringLiteral("signature")), MakerWebPages::licenseURL());
    addWebPage(menu, text("Open Privacy Policy"), HV::symbolIcon(QStringLiteral("hand.raised")), MakerWebPages::privacyPolicyURL());
    menu->addSeparator();
    addItem(menu, isAppStoreBuild() ? text("Talvo 4 Help") : text("Talvo Help"),
            HV::symbolIcon(QStringLiteral("lightbulb")), {},
            [] { HelpBookWindow::open(HelpBookAnchor(TalvoHelpBook::shared(), std::nullopt)); });
}

// The action is owned by the bar, but its connection ends with the window that the chooser needs
// as its parent. DebugLogMenu places it in the menu it installs.
void installDebugMenu(QMainWindow* window, QMenuBar* bar)
{
    auto* item = new QAction(HV::symbolIcon(QStringLiteral("document")), text("Debug Information for File..."), bar);
    QObject::connect(item, &QAction::triggered, window, [window] { chooseFileForDebugging(window); });
    DebugLogMenu::install(bar, {item});
}

} // namespace

// The order of the calls is the order of the menus in the bar. Call it once per window, since each
// call adds the menus again, and only after the windows are declared in the registry, because the
// Help menu asks for the support window.
void install(QMainWindow* window)
{
    QMenuBar* bar = window->menuBar();
    installFileMenu(window, bar);
    installApplicationMenu(window, bar);
    installWindowMenu(bar);
    installHelpMenu(bar);
    installDebugMenu(window, bar);
}

QCoro::Task<> startConversions(ErrorManager& errorManager)
{
    // The reference could dangle once the coroutine is suspended, as the window and its manager
    // may close while conversions start. The guarded pointer is taken before the wait and turns
    // null in that case, and the errors are then dropped.
    QPointer<ErrorManager> manager(&errorManager);
    auto starting = ConversionQueue::shared().startAll();
    // Failures come back as a list, so several conversions can fail in one start and all of them
    // are registered together; an empty list registers nothing.
    const QList<std::exception_ptr> errors = co_await starting;
    if (!errors.isEmpty() && manager)
        manager->registerErrors(errors);
}

void pauseAllConversions()
{
    for (const std::shared_ptr<Conversion>& conversion : AppDelegate::currentConversions()) {
        // Conversions in another state are passed over: with one running and two not, pause() is
        // called once.
        if (conversion->state() == Conversion::State::running)
            conversion->pause();
    }
}

void clearFinishedConversions()
{
    // The loop goes over a list of its own that shares ownership of the groups, so a group stays
    // alive and the loop intact even if clearing changes the queue. What is removed is decided by
    // each group's clear().
    const QList<std::shared_ptr<ConversionGroup>> groups = ConversionQueue::shared().groups();
    for (const std::shared_ptr<ConversionGroup>& group : groups)
        group->clear();
}

// With no drop zones to show, this leads to the settings pane for them instead.
void showDropZones()
{
    if (DropZonesRegistry::shared().dropZones().isEmpty()) {
        // Selected before the window is opened, so that a settings window created by that call can
        // start on this pane.
        Scenes::setSettingsSelection(Scenes::dropZonesSettingsPaneIdentifier);
        // A window already open moves to the pane too.
        if (auto* settings = qobject_cast<SettingsWindow*>(WindowRegistry::shared().open(Scenes::settingsWindowIdentifier)))
            settings->view()->refreshSelection();
        return;
    }
    DropZonesWindow::show(WindowRegistry::shared().window(MainWindow::windowIdentifier));
}

// The path is taken by value because the coroutine still needs it after the caller's string may be
// gone; the manager is guarded as in startConversions().
QCoro::Task<> copyDebugInformation(QString path, ErrorManager& errorManager)
{
    QPointer<ErrorManager> manager(&errorManager);
    try {
        // Given an input and no output file, ffmpeg describes the file's container and streams and
        // converts nothing. That description is the text wanted here.
        FFmpegTask task({QStringLiteral("-i"), path});
        auto running = task.run(Spawnery::OutputFormattingOptions::all);
        const Spawnery::TaskResult result = co_await running;
        // Reached only when the run has ended without an exception; after a failure the clipboard
        // keeps what it held and no confirmation appears.
        QApplication::clipboard()->setText(result.output);
        // The fresh UUID gives each confirmation an identifier of its own, so copying twice does
        // not reuse the first one's.
        SystemNotificationCenter::shared().showNotification(SystemNotification::confirmation(
            text("Copied"), std::nullopt, QUuid::createUuid().toString(QUuid::WithoutBraces)));
    } catch (...) {
        // Every exception is caught here because the menu drops the task, and an error left inside
        // it would go unseen. current_exception() passes it on with its type intact.
        if (manager)
            manager->registerError(std::current_exception());
    }
}

} // namespace MainMenu
