#include "TalvoKit/Arguments/Helper/HelperService.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

#include "HVCore/Concurrency/Completion.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include "Spawnery/Spawnery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <chrono>
#include <utility>

#include <sys/un.h>

namespace {

// The service's process: says when it serves.
class ServiceProcess final : public Spawnery
{
public:
    ServiceProcess(const QString& applicationFolder, const QString& socketPath)
        : Spawnery(TalvoToolsConversion::executableName(), BinaryLocation::libexecFolder, applicationFolder,
                   {QStringLiteral("serve"), socketPath}, OutputSet::all, std::nullopt),
          m_socketPath(socketPath)
    {
        // It holds no slot of a queue: each of its runs is a conversion's.
        setQueue(nullptr);
        setKeepsStandardInputOpen(true);
        // It waits for runs, which keep the computer awake themselves.
        setKeepsComputerAwake(false);
    }

protected:
    QCoro::Task<> processLine(QString line, Output output) override
    {
        if (output == Output::standard && line == QLatin1String(ServiceProtocol::servingLine))
            HVLog([&] { return QStringLiteral("The helper's service serves at ") + m_socketPath; });
        co_return;
    }

private:
    const QString m_socketPath;
};

// How long the shut-down waits for the service to end on its own.
constexpr std::chrono::milliseconds shutDownGrace(1000);

bool& enabled()
{
    static bool value = false;
    return value;
}

} // namespace

HelperService& HelperService::shared()
{
    static HelperService* const service = [] {
        auto* made = new HelperService;
        // Its process ends before the application object goes.
        qAddPostRoutine([] { shared().m_service.reset(); });
        return made;
    }();
    return *service;
}

void HelperService::setEnabled(bool value)
{
    // Turned on again after a shut-down (a test), it starts anew.
    if (value && !std::exchange(enabled(), value) && !shared().m_service)
        shared().m_starts = 0;
    enabled() = value;
}

std::optional<QString> HelperService::socketPath(const QString& applicationFolder)
{
    if (!enabled())
        return std::nullopt;
    if (!m_service && mayStart())
        start(applicationFolder);
    if (!m_service)
        return std::nullopt;
    return m_socketPath;
}

void HelperService::start(const QString& applicationFolder)
{
    ++m_starts;
    const QString client = Spawnery::toolPath(clientName(), Spawnery::BinaryLocation::libexecFolder, applicationFolder);
    if (!QFileInfo(client).isExecutable()) {
        HVLog([&] { return QStringLiteral("No helper service: its client is not at ") + client; });
        noMoreStarts();
        return;
    }
    // The socket's folder must be the one made for this process: no one else
    // may listen at a name in it.
    if (!TemporaryDirectoryManager::isAtItsPath()) {
        HVLog([] {
            return QStringLiteral("No helper service: the private temporary folder ")
                   + TemporaryDirectoryManager::temporaryDirectoryPath()
                   + QStringLiteral(" is no longer the one made for this process, or is open to others.");
        });
        noMoreStarts();
        return;
    }
    // One path for every start: runs made for an earlier start find the
    // later one there.
    if (m_socketPath.isEmpty()) {
        m_socketPath = QDir(TemporaryDirectoryManager::temporaryDirectoryPath())
                           .filePath(QStringLiteral("helper-%1.socket")
                                         .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0')));
    }
    if (QFile::encodeName(m_socketPath).size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
        HVLog([&] { return QStringLiteral("No helper service: the socket's path is too long: ") + m_socketPath; });
        noMoreStarts();
        return;
    }
    m_applicationFolder = applicationFolder;
    auto* const process = new ServiceProcess(applicationFolder, m_socketPath);
    m_service.reset(process);
    QObject::connect(process, &Spawnery::stateChanged, process, [this, process](Spawnery::State state) {
        if (state != Spawnery::State::finished && state != Spawnery::State::cancelled)
            return;
        HVLog("The helper's service has ended.");
        if (m_service.get() != process)
            return;
        m_service.release()->deleteLater();
        // The runs made already carry its socket: the next service takes
        // them there, without waiting for a run made later to start it.
        if (mayStart()) {
            HVLog([&] { return QStringLiteral("Starting the helper's service again (restart %1).").arg(m_starts); });
            start(m_applicationFolder);
        }
    });
    process->start();
}

QCoro::Task<> HelperService::shutDown()
{
    if (!m_service)
        co_return;
    // Runs made from now on start the helper themselves, and the service
    // is not started again.
    noMoreStarts();
    QPointer<Spawnery> process = m_service.get();
    // Woken by its end, or once the grace is over: the application is ending,
    // so not for long.
    HV::Completion<bool> ended;
    QObject guard;
    QObject::connect(process, &Spawnery::stateChanged, &guard, [ended](Spawnery::State state) mutable {
        if (state == Spawnery::State::finished || state == Spawnery::State::cancelled)
            ended.complete(true);
    });
    QObject::connect(process, &QObject::destroyed, &guard, [ended]() mutable { ended.complete(true); });
    QTimer::singleShot(shutDownGrace, &guard, [ended]() mutable { ended.complete(false); });
    // It takes no more requests and ends once its runs have.
    process->closeStandardInput();
    if (process->state() == Spawnery::State::running)
        co_await ended;
    if (process && m_service.get() == process)
        m_service.reset();
}
