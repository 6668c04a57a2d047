#include "Talvo_4/CommandLine/CommandLineArguments.h"
#include "Talvo_4/CommandLine/PrintedText.h"
#include "Talvo_4/CommandLine/TalvoCommandLine.h"
#include "Talvo_4/Platform/Console.h"
#include "Talvo_4/Shell/TalvoApp.h"
#include "Talvo_4/Shell/WindowLaunch.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Platform/TerminationSignals.h"
#include "HVCore/Settings/PropertyList.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/System/OpenFileLimit.h"
#include "HVCore/Concurrency/FileCoordination.h"
#include "HVCore/Concurrency/ReadyThreads.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <QCoroTask>

#include <optional>

namespace {

// A hard limit on open files below which the thread pools are made ready
// at the start, and their threads then.
constexpr rlim_t lowOpenFileLimit = 4096;
constexpr int readyThreads = 4;

QCoro::Task<> runCommand(TalvoCommandLine* commandLine, CommandLineArguments::Command command)
{
    auto running = commandLine->run(std::move(command));
    const int status = co_await running;
    auto ending = TalvoApp::shutDown();
    co_await ending;
    QCoreApplication::exit(status);
}

} // namespace

// The application's entry on Linux. The words are read before any
// application object exists, relative paths against the folder the program
// was started in: no words, or files, folders and URLs, open the window; a command runs as a
// command line that creates no window. For a command the core library starts
// first, since reading the command already looks texts up and may log; the
// command is read before the rest starts, then it runs on the event loop.
int main(int argc, char** argv)
{
    // Before anything is opened: a batch holds many files at once.
    const rlim_t openFiles = OpenFileLimit::raise();
    Console::capture();
    // Under a low hard limit a batch may hold every descriptor there is
    // while a pool would start a thread: the pools get a few threads now,
    // which they keep.
    if (openFiles < lowOpenFileLimit) {
        HV::ReadyThreads::keep(*QThreadPool::globalInstance(), readyThreads);
        HV::ReadyThreads::keep(HV::FileCoordinator::threads(), readyThreads);
    }
    // A settings file that cannot be used is moved aside: the user hears of
    // it, not only the log.
    SettingsManager::setLoadProblemReporter([](const QString& line) {
        Console::writeError(QStringLiteral("talvo: ") + PrintedText::escaped(line) + QLatin1Char('\n'));
    });
    const QString launchFolder = QDir::currentPath();
    QStringList words;
    for (int index = 0; index < argc; ++index)
        words.append(QString::fromLocal8Bit(argv[index]));
    if (CommandLineArguments::opensWindow(words, launchFolder))
        return WindowLaunch::run(argc, argv, launchFolder);

    QCoreApplication application(argc, argv);
    TerminationSignals signals;
    // A settings file given for the run that cannot be read ends the
    // command with its cause, before any store is opened.
    for (const QString& word : std::as_const(words)) {
        const QString prefix = QStringLiteral("--debug-settings-plist=");
        if (!word.startsWith(prefix))
            continue;
        QString problem;
        if (!HV::PropertyList::dictionaryFromFile(QDir(launchFolder).absoluteFilePath(word.mid(prefix.size())), &problem)) {
            Console::writeError(QStringLiteral("talvo: ") + PrintedText::escaped(problem) + QLatin1Char('\n'));
            return TalvoCommandLine::usageStatus;
        }
    }
    TalvoApp::startCore();
    const CommandLineArguments::Command command =
        CommandLineArguments::parse(QCoreApplication::arguments(), launchFolder);
    if (const auto* error = std::get_if<CommandLineArguments::UsageError>(&command)) {
        Console::writeError(QStringLiteral("talvo: ") + PrintedText::escaped(error->message) + QLatin1Char('\n')
                            + Localized(QStringLiteral("Run “talvo help” for the commands and their options."),
                                        HVBundle::main())
                            + QLatin1Char('\n'));
        return TalvoCommandLine::usageStatus;
    }
    if (std::holds_alternative<CommandLineArguments::Help>(command)) {
        if (const std::optional<QString> cause = Console::writeOutput(CommandLineArguments::usageText() + QLatin1Char('\n'))) {
            Console::writeError(QStringLiteral("talvo: ")
                                + Localized(QStringLiteral("Standard output could not be written: %@."), {*cause},
                                            HVBundle::main())
                                + QLatin1Char('\n'));
            return TalvoCommandLine::failureStatus;
        }
        return 0;
    }

    TalvoApp::start();
    TalvoCommandLine commandLine;
    QObject::connect(&signals, &TerminationSignals::received, &commandLine, &TalvoCommandLine::terminate);
    QObject::connect(&commandLine, &TalvoCommandLine::mustExitNow, &application, [](int status) {
        QCoreApplication::exit(status);
    });
    // Started from the event loop, so that a command that ends without
    // waiting still ends the loop.
    std::optional<QCoro::Task<>> running;
    QTimer::singleShot(0, &commandLine, [&] { running.emplace(runCommand(&commandLine, command)); });
    const int status = QCoreApplication::exec();
    TalvoApp::finish();
    return status;
}
