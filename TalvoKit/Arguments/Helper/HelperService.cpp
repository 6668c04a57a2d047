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
#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<QString>& programOverride()
{
    static std::optional<QString> program;
    return program;
}

std::optional<std::chrono::milliseconds>& startLimitOverride()
{
    static std::optional<std::chrono::milliseconds> limit;
    return limit;
}

// How long a service may take to listen: a cold start on a loaded machine
// takes a few seconds.
constexpr std::chrono::milliseconds ownStartLimit(30000);

// The service's process: says when it serves.
class ServiceProcess final : public Spawnery
{
public:
    ServiceProcess(const QString& applicationFolder, const QString& socketPath, std::function<void()> serving)
        : Spawnery(programOverride() ? QUrl::fromLocalFile(*programOverride())
                                     : QUrl::fromLocalFile(Spawnery::toolPath(TalvoToolsConversion::executableName(),
                                                                              BinaryLocation::libexecFolder,
                                                                              applicationFolder)),
                   {QStringLiteral("serve"), socketPath}, OutputSet::all, std::nullopt),
          m_socketPath(socketPath), m_serving(std::move(serving))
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
        if (output == Output::standard && line == QLatin1String(ServiceProtocol::servingLine)) {
            HVLog([&] { return QStringLiteral("The helper's service serves at ") + m_socketPath; });
            if (m_serving)
                m_serving();
        }
        co_return;
    }

private:
    const QString m_socketPath;
    const std::function<void()> m_serving;
};

// Whether what stands at the path is the kit's word that no service comes:
// an empty regular file of this user's, which takes no connection.
bool isNoServiceMark(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)
           && status.st_size == 0 && status.st_uid == ::geteuid();
}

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
    if (value && !std::exchange(enabled(), value) && !shared().m_service) {
        shared().m_starts = 0;
        shared().m_stopping = false;
    }
    enabled() = value;
}

std::optional<HelperService::Socket> HelperService::socket(const QString& applicationFolder)
{
    if (!enabled())
        return std::nullopt;
    if (!m_service && mayStart())
        start(applicationFolder);
    if (!m_service)
        return std::nullopt;
    return Socket{m_socketPath, m_waitUntil};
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
    // The socket is bound and reached through its folder's descriptor: the
    // length of the folder's path does not matter. The word left by a
    // service that never came goes before a new one starts.
    if (isNoServiceMark(m_socketPath))
        QFile::remove(m_socketPath);
    m_applicationFolder = applicationFolder;
    m_serving = false;
    m_waitUntil = ServiceProtocol::monotonicMilliseconds() + ServiceProtocol::startWaitMilliseconds;
    auto* const process = new ServiceProcess(applicationFolder, m_socketPath, [this] { m_serving = true; });
    m_service.reset(process);
    QObject::connect(process, &Spawnery::stateChanged, process, [this, process](Spawnery::State state) {
        if (state != Spawnery::State::finished && state != Spawnery::State::cancelled)
            return;
        HVLog("The helper's service has ended.");
        if (m_service.get() != process)
            return;
        m_service.release()->deleteLater();
        // Ended by the shut-down: nothing to learn.
        if (m_stopping)
            return;
        // One that never listened would not listen again.
        if (!m_serving) {
            giveUp(QStringLiteral("it ended before it listened"));
            return;
        }
        // The runs made already carry its socket: the next service takes
        // them there, without waiting for a run made later to start it.
        if (mayStart()) {
            HVLog([&] { return QStringLiteral("Starting the helper's service again (restart %1).").arg(m_starts); });
            start(m_applicationFolder);
        } else {
            giveUp(QStringLiteral("it ended too often"));
        }
    });
    // Runs go on without a service that is slow to start, and use it once
    // it listens; one that has not listened long after is not coming, and
    // is stopped.
    const std::chrono::milliseconds limit = startLimit();
    QTimer::singleShot(limit, process, [this, process, limit] {
        if (m_service.get() == process && !m_serving)
            giveUp(QStringLiteral("it has not listened within %1 ms").arg(limit.count()));
    });
    process->start();
}

void HelperService::giveUp(const QString& cause)
{
    HVLog([&] { return QStringLiteral("No helper service from now on: ") + cause + u'.'; });
    noMoreStarts();
    if (std::unique_ptr<Spawnery> process = std::move(m_service)) {
        process->cancel();
        process.release()->deleteLater();
    }
    // The runs made already, which carry the socket, find at its name a
    // file that takes no connection: their clients run the helper at once
    // rather than wait for a service that is starting.
    if (!m_socketPath.isEmpty()) {
        const int made = ::open(QFile::encodeName(m_socketPath).constData(),
                                O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (made >= 0)
            ::close(made);
    }
}

std::optional<QString> HelperService::setProgramOverride(std::optional<QString> program)
{
    return std::exchange(programOverride(), std::move(program));
}

std::chrono::milliseconds HelperService::startLimit()
{
    return startLimitOverride().value_or(ownStartLimit);
}

std::optional<std::chrono::milliseconds>
HelperService::setStartLimitOverride(std::optional<std::chrono::milliseconds> limit)
{
    return std::exchange(startLimitOverride(), limit);
}

QCoro::Task<> HelperService::shutDown()
{
    if (!m_service)
        co_return;
    // Runs made from now on start the helper themselves, and the service
    // is not started again.
    noMoreStarts();
    m_stopping = true;
    QPointer<Spawnery> process = m_service.get();
    // One still starting is stopped at once: it has not said that it takes
    // runs, and one slow to start may not read its input yet.
    if (!m_serving && process->state() == Spawnery::State::running) {
        process->cancel();
        if (process && m_service.get() == process)
            m_service.reset();
        co_return;
    }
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
