#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QRecursiveMutex>
#include <QString>
#include <QUrl>

#include <optional>

// The process-wide cookie store. Every network manager of the system uses
// this one store without owning it; it is kept in memory only, so nothing of
// it reaches the disk. Its operations are safe on any thread.
class HTTPCookieStorage final : public QNetworkCookieJar
{
    Q_OBJECT

public:
    static HTTPCookieStorage& shared();

    // The cookies the store would send with a request to the URL, longest
    // path first, else in the order they were stored.
    QList<QNetworkCookie> cookies(const QUrl& url) const { return cookiesForUrl(url); }
    // Every cookie of the store.
    QList<QNetworkCookie> allCookies() const;
    // Stores the cookies that a response from the URL may set (domain and
    // path are checked against the URL). The main document is not used.
    void setCookies(const QList<QNetworkCookie>& cookies, const QUrl& url, const std::optional<QUrl>& mainDocumentURL);
    // Stores one cookie as it is, replacing one of the same name, domain and
    // path.
    void setCookie(const QNetworkCookie& cookie) { insertCookie(cookie); }

    // The first cookie for the URL whose name is exactly the given one.
    std::optional<QNetworkCookie> cookie(const QString& name, const QUrl& url) const;
    // Deletes every cookie that the store would send to the URL.
    void removeAllCookies(const QUrl& url);

    QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookieList, const QUrl& url) override;
    bool insertCookie(const QNetworkCookie& cookie) override;
    bool updateCookie(const QNetworkCookie& cookie) override;
    bool deleteCookie(const QNetworkCookie& cookie) override;

private:
    HTTPCookieStorage() = default;

    mutable QRecursiveMutex m_lock;
};
