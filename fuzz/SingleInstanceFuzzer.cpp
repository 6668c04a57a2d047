// What a second launch can send to the first: any bytes on the
// single-instance socket, read by the listening instance (the length, then
// the list of URL texts). The harness is the second launch: it connects,
// writes the input, hangs up and waits until the listener has let go of the
// connection.

#include "fuzz/FuzzSupport.h"

#include "Talvo_4/Shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

SingleInstance& listener()
{
    static QTemporaryDir folder;
    static SingleInstance* instance = [] {
        auto* made = new SingleInstance(QDir(folder.path()).filePath(QStringLiteral("talvo.socket")));
        if (made->start({}) != SingleInstance::Role::listening) {
            std::fprintf(stderr, "The single-instance socket cannot listen.\n");
            std::abort();
        }
        return made;
    }();
    return *instance;
}

// The connections the listener still holds.
qsizetype heldConnections()
{
    qsizetype count = 0;
    for (const QLocalServer* server : listener().findChildren<QLocalServer*>())
        count += server->findChildren<QLocalSocket*>().size();
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    SingleInstance& instance = listener();
    QLocalSocket launch;
    launch.connectToServer(instance.findChild<QLocalServer*>()->fullServerName());
    if (!launch.waitForConnected(1000))
        return 0;
    launch.write(reinterpret_cast<const char*>(data), qint64(size));
    launch.flush();
    launch.disconnectFromServer();
    // Whatever the bytes were (a whole list, too much, no list, too few), the
    // listener lets go of the connection once the launch has hung up.
    const QDeadlineTimer deadline(5000);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (launch.state() == QLocalSocket::UnconnectedState && heldConnections() == 0)
            return 0;
    } while (!deadline.hasExpired());
    std::fprintf(stderr, "The listener still holds a connection whose launch has hung up.\n");
    std::abort();
}
