/*
 * Brings the window application up in stages and ends it once the event loop returns. run() builds
 * the application object, parses the arguments and starts the core, then offers its URLs to
 * SingleInstance; only a launch that keeps them goes on to the interface and the delegate. From
 * there, URLs from other launches, termination signals and this launch's own words all reach the
 * same AppDelegate, which lives on run()'s stack.
 */
#include "Talvo_4/Shell/WindowLaunch.h"

#include "Talvo_4/CommandLine/CommandLineArguments.h"
#include "Talvo_4/CommandLine/PrintedText.h"
#include "Talvo_4/Platform/Console.h"
#include "Talvo_4/Shell/AppDelegate.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/SingleInstance.h"
#include "Talvo_4/Shell/TalvoApp.h"

#include "HVCoreUI/Controls/FocusRing.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/HelpBook/HelpBookWindow.h"
#include "HVCoreUI/Windows/ScreenFitting.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Application/ConcreteLocalizedError.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Platform/TerminationSignals.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace WindowLaunch {

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

QString text(const char* key, const QVariantList& arguments)
{
    return Localized(QString::fromUtf8(key), arguments, HVBundle::main());
}

// Serves the first showing and each later hand-over alike; when the registry returns no window,
// nothing is raised.
void raiseMainWindow()
{
    if (QWidget* window = WindowRegistry::shared().open(MainWindow::windowIdentifier)) {
        window->raise();
        window->activateWindow();
    }
}

} // namespace

bool hasDisplay()
{
    // An empty variable counts as unset: DISPLAY set to "" does not help, while
    // QT_QPA_PLATFORM=offscreen alone is enough.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void prepareInterface()
{
    QGuiApplication::setApplicationDisplayName(text("Talvo"));
    FocusRing::install();
    // Every window fits the screen it opens on, the first one (a drop-zones
    // panel restored before the main window) too.
    HV::keepWindowsOnScreen();
}

int run(int& argc, char** argv, const QString& launchFolder)
{
    // Tested before QApplication is constructed, because Qt aborts the process when its platform
    // plugin finds no display.
    if (!hasDisplay()) {
        Console::writeError(
            QStringLiteral("talvo: ")
            + text("No display is available for the window. To convert files without it, run “talvo convert”; "
                   "“talvo help” lists the commands.")
            + QLatin1Char('\n'));
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Talvo/talvo.svg")));
    TerminationSignals signals;
    const CommandLineArguments::Command command
        = CommandLineArguments::parse(QCoreApplication::arguments(), launchFolder);
    // Stays empty if the words parse to another command; the window then opens without files.
    CommandLineArguments::OpenWindow window;
    if (const auto* opened = std::get_if<CommandLineArguments::OpenWindow>(&command))
        window = *opened;

    // Another instance takes the files before anything but the core starts.
    TalvoApp::startWindowCore();
    SingleInstance instance(SingleInstance::defaultSocketPath());
    if (instance.start(window.urls) == SingleInstance::Role::handedOver)
        return 0;

    TalvoApp::startWindow();
    prepareInterface();
    AppDelegate delegate;
    // The delegate is the context object, so the connection ends with it. It is declared after the
    // instance and the signals and is therefore destroyed before them.
    QObject::connect(&instance, &SingleInstance::urlsReceived, &delegate, [&delegate](const QList<QUrl>& urls) {
        HVLog([&] {
            QStringList texts;
            for (const QUrl& url : urls)
                texts.append(url.toString(QUrl::PreferLocalFile));
            return QStringLiteral("Another launch handed over: ") + texts.join(QStringLiteral(", "));
        });
        raiseMainWindow();
        delegate.openURLs(urls);
    });
    QObject::connect(&signals, &TerminationSignals::received, &delegate, [&delegate](int signalNumber) {
        HVLog([&] { return QStringLiteral("Termination signal %1: quitting.").arg(signalNumber); });
        delegate.requestQuit(false);
    });

    raiseMainWindow();
    // The help windows open when the last run ended come back.
    HelpBookWindow::restoreWindows();
    // Standard error gets a line for each word, the alert one joined text: "missing.mp4" and
    // "convert" give two lines but a single alert naming "missing.mp4, convert".
    if (!window.rejectedWords.isEmpty()) {
        QStringList names;
        for (const QString& word : std::as_const(window.rejectedWords)) {
            Console::writeError(QStringLiteral("talvo: ")
                                + PrintedText::escaped(text("Not a file, folder or URL: %@", {word}))
                                + QLatin1Char('\n'));
            names.append(word);
        }
        ErrorManager::shared().registerError(ConcreteLocalizedError(
            text("Some items could not be opened."),
            text("Not a file, folder or URL: %@", {names.join(QStringLiteral(", "))})));
    }
    // The zero timer fires only once exec() runs the loop, so the URLs are opened from inside it,
    // and before applicationDidFinishLaunching().
    QTimer::singleShot(0, &delegate, [&delegate, urls = window.urls] {
        if (!urls.isEmpty())
            delegate.openURLs(urls);
        delegate.applicationDidFinishLaunching();
    });
    const int status = QApplication::exec();
    TalvoApp::finish();
    return status;
}

} // namespace WindowLaunch
