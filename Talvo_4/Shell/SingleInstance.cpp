/*
 * Passes the URLs of a later launch to the one already running, over a local socket. start takes
 * the file lock, tries handOver if the socket file exists, and otherwise goes on to listen. On the
 * listening side a connection passes from accept to read, which waits for a whole message, answers
 * with one byte and emits urlsReceived. encode and decodeBody are the two ends of the message
 * format. Both sides check peerUserID before a URL is sent or read.
 */
#include "Talvo_4/Shell/SingleInstance.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/InstanceFolder.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int connectMilliseconds = 1000;
// Limits each single wait, for the write and for every wait on the answer, not the hand-over as a
// whole.
constexpr int answerMilliseconds = 5000;

// An exclusive lock on a file, released when it goes.
class ExclusiveLock final
{
public:
    explicit ExclusiveLock(const QString& path)
        : m_descriptor(InstanceFolder::openFile(path))
    {
        if (m_descriptor >= 0)
            ::flock(m_descriptor, LOCK_EX);
    }
    ~ExclusiveLock()
    {
        // Closing the only descriptor of the open file also drops its flock.
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    // A copy would close the same descriptor a second time, so there is none.
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    int m_descriptor;
};

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_expectedUserID(::getuid())
{
}

SingleInstance::~SingleInstance()
{
    if (m_server) {
        m_server->close();
        QFile::remove(m_socketPath);
    }
}

QString SingleInstance::defaultSocketPath()
{
    return InstanceFolder::filePath(TemporaryDirectoryManager::privateFolderName() + QStringLiteral(".socket"));
}

SingleInstance::Role SingleInstance::start(const QList<QUrl>& urls)
{
    if (m_socketPath.isEmpty()) {
        HVLog("No folder for the single-instance socket; other launches are not listened for.");
        return Role::failed;
    }
    // Held until start returns, so it covers both the hand-over and the listening. A launch that
    // comes second waits here and then finds the first one's socket in place.
    const ExclusiveLock lock(m_socketPath + QStringLiteral(".lock"));
    if (QFile::exists(m_socketPath)) {
        if (handOver(urls))
            return Role::handedOver;
    }
    return listen() ? Role::listening : Role::failed;
}

bool SingleInstance::handOver(const QList<QUrl>& urls)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectMilliseconds))
        return false;
    // An unknown peer gives an empty optional, which equals no user ID, so it is turned away like
    // a foreign one.
    if (peerUserID(socket) != m_expectedUserID) {
        HVLog("The single-instance socket belongs to another user; it is not used.");
        return false;
    }
    socket.write(encode(urls));
    if (!socket.waitForBytesWritten(answerMilliseconds))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(answerMilliseconds)) {
            HVLog("The running instance did not acknowledge the opened files.");
            return false;
        }
    }
    return socket.read(1) == QByteArray(1, acknowledgement);
}

bool SingleInstance::listen()
{
    // Only a socket nobody answers on is stale; this runs under the lock.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    // Must come before listen, which creates the socket file with these access rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        HVLog([&] { return QStringLiteral("Can't listen for other launches: ") + m_server->errorString(); });
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (peerUserID(*socket) != m_expectedUserID) {
            HVLog("A launch of another user was refused.");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // Bytes that came before the connection to readyRead may raise no further signal, so they
        // are read at once.
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void SingleInstance::read(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < 4)
        return;
    // Peeking leaves the length in the buffer, so a call that finds only part of the message
    // consumes nothing and the next readyRead starts again from the header. A body of 40 bytes is
    // taken once 44 are there.
    const QByteArray header = socket->peek(4);
    const quint32 length = qFromBigEndian<quint32>(header.constData());
    // Checked before waiting for the body, so an oversized message is not collected first. A
    // length of exactly 1048576 still passes.
    if (length > maximumMessageSize) {
        HVLog([&] { return QStringLiteral("Dropped a message of %1 bytes from another launch.").arg(length); });
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(length) + 4)
        return;
    socket->read(4);
    const std::optional<QList<QUrl>> urls = decodeBody(socket->read(length));
    if (!urls) {
        HVLog("Dropped a message from another launch that is not a list of URLs.");
        socket->abort();
        return;
    }
    // The answer goes out before the signal, so the other launch does not wait for the slots. Once
    // the socket has disconnected, the connection made in accept deletes it.
    socket->write(QByteArray(1, acknowledgement));
    socket->flush();
    socket->disconnectFromServer();
    Q_EMIT urlsReceived(*urls);
}

std::optional<uid_t> SingleInstance::peerUserID(QLocalSocket& socket)
{
    struct ucred credentials = {};
    socklen_t size = sizeof(credentials);
    // The kernel supplies these credentials; they are not part of what the peer writes.
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

QByteArray SingleInstance::encode(const QList<QUrl>& urls)
{
    QJsonArray list;
    for (const QUrl& url : urls)
        list.append(url.toString(QUrl::FullyEncoded));
    const QByteArray body = QJsonDocument(list).toJson(QJsonDocument::Compact);
    QByteArray message(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), message.data());
    return message + body;
}

std::optional<QList<QUrl>> SingleInstance::decodeBody(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<QUrl> urls;
    for (const QJsonValue& value : document.array()) {
        if (!value.isString())
            return std::nullopt;
        const QUrl url(value.toString(), QUrl::StrictMode);
        // One bad entry rejects the whole list. A plain path such as /tmp/a has no scheme and is
        // refused.
        if (!url.isValid() || url.scheme().isEmpty())
            return std::nullopt;
        urls.append(url);
    }
    return urls;
}
