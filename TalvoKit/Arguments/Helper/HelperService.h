#pragma once

#include "TalvoKit/Arguments/Helper/HelperServiceProtocol.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class Spawnery;

// The conversion helper as a long-lived service of this process: one
// "TalvoTools serve SOCKET" that has loaded the helper's libraries once and
// forks a worker for each run, so that a batch of thousands of pictures does
// not pay the helper's start-up for each. A helper run made while the
// service starts or serves starts the small client "TalvoToolsClient" in the
// helper's place, with the same words; the client hands them to the
// service, or runs the helper itself when no service listens. A service that
// is starting is waited for only in the first moments after its start
// (ServiceProtocol::startWaitMilliseconds): a run that starts later while it
// still starts, as on a loaded or cold machine, goes on without it, and the
// runs that start once it listens use it. The run stays one process group of
// its own, paused, resumed and cancelled as before.
//
// The application turns the service on; the kit's tests and the helper's
// own runs keep starting the helper itself. It is not used while the
// helper's folder is overridden (tests with a stand-in helper). The service
// starts when the first helper run is made; one that ends before the
// shut-down is started again at once, at the same socket, at most a few
// times: the runs of a batch are made before they start, and those made
// for the service that ended find the next one there. Its socket lies in
// the private temporary folder, which must still be at its path when the
// service starts; it is bound and reached through the folder's descriptor,
// so the folder's path may be of any length.
//
// A service that ends before it listened, has not listened within
// startLimit() of its start (it is stopped then), or ended once too often is
// not coming: the kit learns it once, hands later runs no socket, and leaves
// at the socket's name a file that takes no connection, so that the clients
// of runs made before run the helper at once rather than wait for it.
// Everything here is used on the main thread.
class HelperService final
{
public:
    HelperService(const HelperService&) = delete;
    HelperService& operator=(const HelperService&) = delete;

    static HelperService& shared();

    // Whether helper runs may go through the service; off by default. Turned
    // on again after a shut-down, the service may start anew.
    static void setEnabled(bool enabled);

    // Where a run reaches the service: its socket, and until when a client
    // that finds no socket there yet waits for the service that is starting
    // (ServiceProtocol::startWaitVariable).
    struct Socket final
    {
        QString path;
        std::int64_t waitUntil = 0;
    };
    // The service for a helper in the given application folder; starts the
    // service when it is on and none runs. None when it is off or cannot
    // run.
    std::optional<Socket> socket(const QString& applicationFolder);

    // Ends the service: its input is closed, so it takes no more requests
    // and ends once its runs ended; one that has not ended within the grace
    // is stopped, and one still starting is stopped at once.
    QCoro::Task<> shutDown();
    // From now on a service that ends is not started again: the application
    // is ending (a termination signal, the quit), and what still runs, the
    // service too, is being stopped.
    void stopRestarts()
    {
        noMoreStarts();
        m_stopping = true;
    }

    // The program started as the service ("PROGRAM serve SOCKET") in place
    // of the helper, for tests; none: the helper. Hands back the one it
    // replaces.
    static std::optional<QString> setProgramOverride(std::optional<QString> program);

    // How long a service may take to listen before it is given up and
    // stopped: far longer than a start takes on a loaded machine, as runs
    // go on without it meanwhile.
    static std::chrono::milliseconds startLimit();
    // The bound in place of startLimit()'s, for tests; none: its own. Hands
    // back the one it replaces.
    static std::optional<std::chrono::milliseconds> setStartLimitOverride(std::optional<std::chrono::milliseconds> limit);

    // The name of the client program, in the helper's folder.
    static QString clientName() { return QString::fromLatin1(ServiceProtocol::clientName); }
    // The variable that names the socket to the client.
    static QString socketVariable() { return QString::fromLatin1(ServiceProtocol::socketVariable); }
    // The variable that tells the client until when it waits for a service
    // that is starting.
    static QString startWaitVariable() { return QString::fromLatin1(ServiceProtocol::startWaitVariable); }
    // The most starts of the service in one run of the application after
    // its first.
    static constexpr int largestRestartCount = 3;

private:
    HelperService() = default;
    bool mayStart() const { return m_starts <= largestRestartCount; }
    void start(const QString& applicationFolder);
    void noMoreStarts() { m_starts = largestRestartCount + 1; }
    // No service is coming: see above.
    void giveUp(const QString& cause);

    std::unique_ptr<Spawnery> m_service;
    QString m_socketPath;
    QString m_applicationFolder;
    // Until when clients wait for the running service while it starts.
    std::int64_t m_waitUntil = 0;
    int m_starts = 0;
    // The running service has said that it listens.
    bool m_serving = false;
    // The application ends the service (shutDown(), stopRestarts()).
    bool m_stopping = false;
};
