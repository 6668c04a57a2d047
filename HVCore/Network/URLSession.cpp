#include "HVCore/Network/URLSession.h"

#include "HVCore/Network/HTTPCookieStorage.h"
#include "HVCore/Network/URLError.h"

#include <QNetworkReply>

#include <qcoro/qcoronetworkreply.h>

URLSession::URLSession(bool isShared) : m_manager(std::make_unique<QNetworkAccessManager>()), m_isShared(isShared)
{
    // The store is shared by every manager and owned by none of them.
    HTTPCookieStorage& storage = HTTPCookieStorage::shared();
    m_manager->setCookieJar(&storage);
    storage.setParent(nullptr);
}

URLSession::~URLSession()
{
    for (const QPointer<QNetworkReply>& reply : std::as_const(m_replies)) {
        if (reply)
            reply->abort();
    }
}

std::shared_ptr<URLSession> URLSession::make()
{
    return std::shared_ptr<URLSession>(new URLSession(false));
}

std::shared_ptr<URLSession> URLSession::shared()
{
    // Lives for the whole process: its manager is never torn down while
    // another part of the system may still hold a transfer.
    static const std::shared_ptr<URLSession> session(new URLSession(true), [](URLSession*) {});
    return session;
}

void URLSession::invalidateAndCancel()
{
    if (m_isShared)
        return;
    m_isInvalidated = true;
    const QList<QPointer<QNetworkReply>> replies = std::exchange(m_replies, {});
    for (const QPointer<QNetworkReply>& reply : replies) {
        if (reply)
            reply->abort();
    }
}

QCoro::Task<std::pair<QByteArray, URLResponse>> URLSession::data(URLRequest request)
{
    if (m_isInvalidated)
        throw URLError(QNetworkReply::OperationCanceledError, QStringLiteral("The session was invalidated."),
                       request.url());

    // The session stays alive until the transfer has ended.
    const std::shared_ptr<URLSession> keepAlive = shared_from_this();

    QNetworkRequest networkRequest = request.networkRequest();
    // The system composes the "Cookie" field itself from the same store; the
    // manager adds stored cookies only to a request that has none, and keeps
    // the cookies of responses unless cookie handling is off.
    const bool handleCookies = request.httpShouldHandleCookies();
    const bool hasCookieField = request.headerField(QStringLiteral("Cookie")).has_value();
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute,
                                handleCookies && !hasCookieField ? QNetworkRequest::Automatic : QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute,
                                handleCookies ? QNetworkRequest::Automatic : QNetworkRequest::Manual);

    const QByteArray method = request.httpMethod().toLatin1();
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(nullptr, [](QNetworkReply* finished) {
        if (finished)
            finished->deleteLater();
    });
    if (method == "GET")
        reply.reset(m_manager->get(networkRequest));
    else if (method == "HEAD")
        reply.reset(m_manager->head(networkRequest));
    else if (request.httpBody())
        reply.reset(m_manager->sendCustomRequest(networkRequest, method, *request.httpBody()));
    else
        reply.reset(m_manager->sendCustomRequest(networkRequest, method));
    m_replies.append(QPointer<QNetworkReply>(reply.get()));

    co_await reply.get();

    m_replies.removeAll(QPointer<QNetworkReply>(reply.get()));
    m_replies.removeAll(QPointer<QNetworkReply>());

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Errors below 200 are failures of the connection itself; the others
    // stand for an HTTP status, which is an answer like any other.
    const bool transportFailure = (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
                                  || (error != QNetworkReply::NoError && !status.isValid());
    if (transportFailure)
        throw URLError(error, reply->errorString(), request.url());

    const QByteArray body = reply->readAll();
    const QUrl url = reply->url();
    std::optional<HTTPURLResponse> httpResponse;
    if (status.isValid()) {
        QList<QPair<QString, QString>> headerFields;
        for (const auto& [name, value] : reply->rawHeaderPairs())
            headerFields.append({QString::fromLatin1(name), QString::fromLatin1(value)});
        httpResponse = HTTPURLResponse(url, status.toInt(), std::move(headerFields));
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    co_return std::pair<QByteArray, URLResponse>(
        body, URLResponse(url, std::move(httpResponse), length.isValid() ? length.toLongLong() : -1));
}
