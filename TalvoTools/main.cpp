#include "TalvoTools/ActionDispatch.h"
#include "TalvoTools/HelperLogProxy.h"
#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/Service/ActionServer.h"

#include "TalvoKit/Imaging/VipsImaging.h"
#include "TalvoKit/TalvoKit.h"

#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Application/HVCore.h"
#include "HVCore/Logging/HVDebugLog.h"
#include "HVCore/System/OpenFileLimit.h"

#include "Spawnery/Spawnery.h"

#include <QGuiApplication>
#include <QTimer>

#include <QCoroTask>

#include <cstring>
#include <memory>
#include <optional>

namespace {

QCoro::Task<> runAction(QStringList commandLine)
{
    auto running = ActionDispatch::run(std::move(commandLine));
    const int status = co_await running;
    HelperOutput::flush();
    QCoreApplication::exit(status);
}

// What every worker of the service needs, loaded once before the first fork.
void prepareWorkers()
{
    VipsImaging::start();
}

} // namespace

// The conversion helper: runs the one action its command line names and
// answers through standard-output lines and its exit status. It never shows
// a window; the offscreen platform (unless one is forced) serves the drawing
// that PDF writing and SVG text need, for the actions that draw; the others
// run under a QCoreApplication.
static int runHelper(int argc, char** argv)
{
    // The files the application handed it as descriptors reach the programs
    // it starts (FFmpeg, cwebp, cjxl) the same way.
    Spawnery::setPassedOnDescriptors(Spawnery::inheritedDescriptors());
    // The command line is the helper's own: Qt sees only the program name,
    // so that no argument is taken for one of its options.
    QStringList commandLine;
    for (int index = 0; index < argc; ++index)
        commandLine.append(QString::fromLocal8Bit(argv[index]));
    int applicationArgumentCount = 1;
    std::unique_ptr<QCoreApplication> application;
    if (ActionDispatch::drawsWithQtGui(commandLine)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(applicationArgumentCount, argv);
    } else {
        application = std::make_unique<QCoreApplication>(applicationArgumentCount, argv);
    }

    HVDebugLog::setLogProxy(std::make_shared<HelperLogProxy>(HelperLogProxy::isRequested(commandLine)));
    // One run per conversion: no launch of the user's to count.
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>(), false);
    TalvoKit::initialize(true);

    std::optional<QCoro::Task<>> running;
    QTimer::singleShot(0, application.get(), [&] { running.emplace(runAction(commandLine)); });
    const int status = QCoreApplication::exec();
    HelperOutput::flush();
    return status;
}

// Started as "TalvoTools serve SOCKET", the helper serves requests at the
// socket instead (TalvoTools/Service/ActionServer.h); the Qt application of
// each request is made in its worker.
int main(int argc, char** argv)
{
    // The service's workers inherit it.
    OpenFileLimit::raise();
    if (argc == 3 && std::strcmp(argv[1], "serve") == 0)
        return ActionServer::serve(argv[2], runHelper, prepareWorkers);
    return runHelper(argc, argv);
}
