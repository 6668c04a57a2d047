#pragma once

#include "HVCore/Network/URLRequest.h"
#include "HVCore/Network/URLResponse.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <utility>

class QNetworkReply;

// The transport of requests: one network manager with the process-wide
// cookie store. The shared session serves everything that has no session of
// its own; a session lives on the thread that made it, and so do its
// transfers.
class URLSession final : public QObject, public std::enable_shared_from_this<URLSession>
{
    Q_OBJECT

public:
    // A session with a network manager of its own.
    static std::shared_ptr<URLSession> make();
    // The process-wide session; made on first use, never invalidated.
    static std::shared_ptr<URLSession> shared();

    ~URLSession() override;

    bool isShared() const { return m_isShared; }
    bool isInvalidated() const { return m_isInvalidated; }

    // Sends the request and gives the body and the response once the transfer
    // has ended. Any answer of an HTTP server, whatever its status, is a
    // response; throws URLError on a transport failure, also when the session
    // is invalidated meanwhile.
    QCoro::Task<std::pair<QByteArray, URLResponse>> data(URLRequest request);

    // Cancels every outstanding transfer; later transfers fail at once.
    // The shared session cannot be invalidated.
    void invalidateAndCancel();

private:
    explicit URLSession(bool isShared);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    QList<QPointer<QNetworkReply>> m_replies;
    bool m_isShared;
    bool m_isInvalidated = false;
};
