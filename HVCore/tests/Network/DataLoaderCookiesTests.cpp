/*
 * Checks which cookies a DataLoader puts into a request and which it takes from a response, with a
 * local test server at the other end. Cookies enter the store through addCookie, through
 * HTTPCookieStorage::shared() or from a Set-Cookie field, and leave as the Cookie field that
 * setupCookieField builds or a download sends. The store is shared between loaders, so the
 * expected values hold only if a test starts with it empty.
 */
#include "HVCore/Network/DataLoader.h"
#include "HVCore/Network/HTTPCookie.h"
#include "HVCore/Network/HTTPCookieStorage.h"

#include "AwaitTask.h"
#include "EmptyCookieStoreTest.h"
#include "LogCapture.h"
#include "TestHTTPServer.h"

#include <gtest/gtest.h>

namespace {

class DataLoaderCookiesTest : public EmptyCookieStoreTest
{
protected:
    TestHTTPServer server;
    DataLoader loader{QStringLiteral("Cookies")};
};

} // namespace

TEST_F(DataLoaderCookiesTest, StoredCookiesComeBeforeTheRequestsOwn)
{
    // addCookie takes the value before the name: "2" and "b" give b=2.
    loader.addCookie(QStringLiteral("2"), QStringLiteral("b"), QStringLiteral("127.0.0.1"));
    loader.addCookie(QStringLiteral("3"), QStringLiteral("c"), QStringLiteral("127.0.0.1"));

    URLRequest request(server.url(QStringLiteral("/page")));
    request.setCookies(QStringLiteral("a=1"));
    LogCapture log;
    loader.setupCookieField(request);
    // Stored cookies are joined with "; ", while the request's own field follows after a bare
    // semicolon, hence no blank before a=1.
    EXPECT_EQ(request.cookies(), QStringLiteral("b=2; c=3;a=1"));
    EXPECT_EQ(log.count(QStringLiteral("Setting cookies for: 127.0.0.1 - b=<masked>; c=<masked>;a=<masked>")), 1);

    // The same cookies leave with a GET.
    ASSERT_TRUE(awaitTask(loader.downloadData(server.url(QStringLiteral("/page")))).value);
    // The cookie a=1 was set on the local request alone, so the download carries just the two
    // stored ones.
    EXPECT_EQ(server.requests().last().header("Cookie"), QByteArray("b=2; c=3"));
}

TEST_F(DataLoaderCookiesTest, BaseAndRootCookiesComeFirstAndOnce)
{
    HTTPCookieStorage& storage = HTTPCookieStorage::shared();
    // fromDomain takes the name before the value, the other way round from addCookie.
    storage.setCookie(*HV::HTTPCookie::fromDomain(QStringLiteral("127.0.0.1"), QStringLiteral("/"), QStringLiteral("root"), QStringLiteral("1")));
    storage.setCookie(*HV::HTTPCookie::fromDomain(QStringLiteral("127.0.0.1"), QStringLiteral("/deep"), QStringLiteral("deep"), QStringLiteral("2")));
    const QUrl deep(QStringLiteral("http://127.0.0.1:8123/deep/path"));
    EXPECT_EQ(loader.cookiesHTTPHeaderValue(deep), QStringLiteral("root=1; deep=2"));
    // Both cookies match the base URL as well as the request's, yet each is sent once; giving a
    // base only changes the order.
    EXPECT_EQ(loader.cookiesHTTPHeaderValue(deep, QUrl(QStringLiteral("http://127.0.0.1/deep/"))),
              QStringLiteral("deep=2; root=1"));
}

TEST_F(DataLoaderCookiesTest, NothingToAdd)
{
    URLRequest request(server.url(QStringLiteral("/page")));
    request.setCookies(QStringLiteral("mine=1"));
    LogCapture log;
    loader.setupCookieField(request);
    EXPECT_EQ(request.cookies(), QStringLiteral("mine=1"));
    EXPECT_EQ(log.count(QStringLiteral("Not setting cookies, because there are no cookies for: 127.0.0.1")), 1);

    // A URL without scheme gets nothing and no entry.
    loader.addCookie(QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("127.0.0.1"));
    URLRequest relative(QUrl(QStringLiteral("page.html")));
    loader.setupCookieField(relative);
    EXPECT_FALSE(relative.cookies());
    // The capture has run since the first request, so this one entry is from there and the
    // relative URL added none.
    EXPECT_EQ(log.count(QStringLiteral("Not setting cookies")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Setting cookies for")), 0);
}

TEST_F(DataLoaderCookiesTest, HeadResponsesCookiesEnterTheStore)
{
    server.setResponse("/head", TestHTTPServer::answer(200, "", {{"Set-Cookie", "visit=42; Path=/"}}));
    LogCapture log;
    ASSERT_TRUE(awaitTask(loader.response(server.url(QStringLiteral("/head")))).value);
    const std::optional<QNetworkCookie> cookie =
        HTTPCookieStorage::shared().cookie(QStringLiteral("visit"), server.url(QStringLiteral("/")));
    ASSERT_TRUE(cookie);
    EXPECT_EQ(cookie->value(), QByteArray("42"));
    // The Set-Cookie field names no expiry, which alone would make a session cookie; the stored
    // cookie has a date in the year 4001 instead.
    EXPECT_FALSE(cookie->isSessionCookie());
    EXPECT_EQ(cookie->expirationDate().date().year(), 4001);
    EXPECT_EQ(log.count(QStringLiteral("Importing cookies for ") + server.url(QStringLiteral("/head")).toString()
                        + QStringLiteral(": [<HTTPCookie visit=<masked>")), 1);
}

TEST_F(DataLoaderCookiesTest, CookieRecordedWithoutValueSendsNoCookie)
{
    loader.addCookie(QStringLiteral("1"), QStringLiteral("kept"), QStringLiteral("127.0.0.1"));
    // Setting nullopt keeps the key "Cookie" without a value. That recorded absence outranks the
    // store, so "kept" is not sent.
    loader.automaticHeaderFieldValues().setCookies(std::nullopt);
    EXPECT_TRUE(loader.automaticHeaderFieldValues().values.contains(QStringLiteral("Cookie")));
    ASSERT_TRUE(awaitTask(loader.downloadData(server.url(QStringLiteral("/page")))).value);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(server.requests().at(0).header("Cookie"));

    // With automatic handling off the loader adds none either.
    DataLoader off(QStringLiteral("Off"));
    // The store still holds "kept" for this host, so it is the switch that keeps the field away.
    off.setDisableAutomaticCookieHandling(true);
    ASSERT_TRUE(awaitTask(off.downloadData(server.url(QStringLiteral("/page")))).value);
    EXPECT_FALSE(server.requests().last().header("Cookie"));
}

TEST_F(DataLoaderCookiesTest, ClearingTouchesOnlyThatURL)
{
    loader.addCookie(QStringLiteral("1"), QStringLiteral("here"), QStringLiteral("127.0.0.1"));
    loader.addCookie(QStringLiteral("2"), QStringLiteral("there"), QStringLiteral("elsewhere.test"));
    loader.clearCookies(server.url(QStringLiteral("/")));
    EXPECT_TRUE(HTTPCookieStorage::shared().cookies(server.url(QStringLiteral("/"))).isEmpty());
    // Clearing goes by URL and not by loader: the cookie of the other host stays, though the same
    // loader added it.
    EXPECT_EQ(HTTPCookieStorage::shared().cookies(QUrl(QStringLiteral("http://elsewhere.test/"))).size(), 1);
}
