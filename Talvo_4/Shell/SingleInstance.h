#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

// One window instance per user: the first window launch listens on a local
// socket in the instances' folder (HVCore/System/InstanceFolder, closed to
// other users); a later one hands its URLs over and opens nothing. Which
// launch listens is decided under an exclusive lock, so two launches at
// once never both listen and a stale socket is removed only under it. Both
// ends accept only a peer of their own user.
//
// The message is one list: a 4-byte big-endian length, then a JSON array of
// URL texts; the listener answers with one acknowledgement byte. A message
// that is not such a list, or is larger than maximumMessageSize, is dropped
// with a log line and gets no answer. Main thread.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maximumMessageSize = 1 << 20;
    static constexpr char acknowledgement = 'A';

    enum class Role {
        listening,  // this is the first instance
        handedOver, // another instance took the URLs
        failed,     // neither listening nor handing over worked
    };

    // The socket at the given path (the lock file beside it, ".lock",
    // never opened through a link).
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // "<name of the private temporary folder>.socket" in the instances'
    // folder; empty when there is none (start then fails).
    static QString defaultSocketPath();

    // Listens when no instance answers, else hands the URLs over and waits
    // for the acknowledgement (a few seconds at most).
    Role start(const QList<QUrl>& urls);

    // The user whose peers are accepted (tests inject another).
    void setExpectedUserID(uid_t uid) { m_expectedUserID = uid; }

    // The peer's user of a connected socket; none when unknown.
    static std::optional<uid_t> peerUserID(QLocalSocket& socket);

    // The message of a list, and the list of a message body (without the
    // length); none when the body is no list of URL texts.
    static QByteArray encode(const QList<QUrl>& urls);
    static std::optional<QList<QUrl>> decodeBody(const QByteArray& body);

Q_SIGNALS:
    // URLs another launch handed over.
    void urlsReceived(const QList<QUrl>& urls);

private:
    bool handOver(const QList<QUrl>& urls);
    bool listen();
    void accept();
    void read(QLocalSocket* socket);

    QString m_socketPath;
    uid_t m_expectedUserID;
    QLocalServer* m_server = nullptr;
};
