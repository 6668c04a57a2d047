/*
 * Puts one lock around a QNetworkCookieJar. The five overrides at the end take m_lock and then
 * call the base class, and the other methods reach the jar through them or lock for themselves.
 * The lock must be recursive, because a method that holds it may call another that takes it again.
 */
#include "HVCore/Network/HTTPCookieStorage.h"

HTTPCookieStorage& HTTPCookieStorage::shared()
{
    static HTTPCookieStorage storage;
    return storage;
}

QList<QNetworkCookie> HTTPCookieStorage::allCookies() const
{
    const QMutexLocker locker(&m_lock);
    return QNetworkCookieJar::allCookies();
}

void HTTPCookieStorage::setCookies(const QList<QNetworkCookie>& cookies, const QUrl& url, const std::optional<QUrl>&)
{
    setCookiesFromUrl(cookies, url);
}

std::optional<QNetworkCookie> HTTPCookieStorage::cookie(const QString& name, const QUrl& url) const
{
    const QByteArray wanted = name.toUtf8();
    // Runs over a returned copy, so the lock is already free here. Names compare byte by byte, so
    // case matters.
    for (const QNetworkCookie& candidate : cookies(url)) {
        if (candidate.name() == wanted)
            return candidate;
    }
    return std::nullopt;
}

void HTTPCookieStorage::removeAllCookies(const QUrl& url)
{
    const QMutexLocker locker(&m_lock);
    // The outer lock keeps listing and deleting one step for other threads. The list is a copy, so
    // deletions do not disturb the loop.
    for (const QNetworkCookie& candidate : cookiesForUrl(url))
        deleteCookie(candidate);
}

QList<QNetworkCookie> HTTPCookieStorage::cookiesForUrl(const QUrl& url) const
{
    const QMutexLocker locker(&m_lock);
    return QNetworkCookieJar::cookiesForUrl(url);
}

bool HTTPCookieStorage::setCookiesFromUrl(const QList<QNetworkCookie>& cookieList, const QUrl& url)
{
    const QMutexLocker locker(&m_lock);
    return QNetworkCookieJar::setCookiesFromUrl(cookieList, url);
}

bool HTTPCookieStorage::insertCookie(const QNetworkCookie& cookie)
{
    const QMutexLocker locker(&m_lock);
    return QNetworkCookieJar::insertCookie(cookie);
}

bool HTTPCookieStorage::updateCookie(const QNetworkCookie& cookie)
{
    const QMutexLocker locker(&m_lock);
    return QNetworkCookieJar::updateCookie(cookie);
}

bool HTTPCookieStorage::deleteCookie(const QNetworkCookie& cookie)
{
    const QMutexLocker locker(&m_lock);
    return QNetworkCookieJar::deleteCookie(cookie);
}
