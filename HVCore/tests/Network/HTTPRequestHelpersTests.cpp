/*
 * Checks the value types around a request without any network: content types and user agents, the
 * header fields and bodies of URLRequest, the status and date of HTTPURLResponse, and cookies.
 * Several tests walk a table whose rows pair an input with the expected result, where nullopt
 * means that nothing is to be found. Most work on local objects; the cookie test writes to the
 * shared store and has to empty it again.
 */
#include "HVCore/Network/DataLoader.h"
#include "HVCore/Network/HTTPCookie.h"
#include "HVCore/Network/HTTPCookieStorage.h"
#include "HVCore/Network/HTTPURLResponse.h"
#include "HVCore/Network/URLRequest.h"

#include "LogCapture.h"

#include <QDateTime>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using ContentType = URLRequest::ContentType;
using UserAgent = URLRequest::UserAgent;

TEST(HTTPRequestHelpers, ContentTypeValues)
{
    // The + operator joins two types with a comma and a blank into a new value, while += extends
    // the list in place.
    EXPECT_EQ((ContentType::json() + ContentType::plainText()).rawValue(), QStringLiteral("application/json, text/plain"));
    ContentType list = ContentType::xml();
    list += ContentType::any();
    EXPECT_EQ(list.rawValue(), QStringLiteral("application/xml, */*"));
    EXPECT_EQ(ContentType::html().rawValue(), ContentType::defaultBrowser().rawValue());
    EXPECT_EQ(ContentType::defaultBrowser().rawValue(),
              QStringLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));

    // The character set is appended right after the semicolon, without a blank, which is the form
    // characterSet() can read back.
    const ContentType withCharacterSet(ContentType::json().rawValue(), QStringLiteral("utf-8"));
    EXPECT_EQ(withCharacterSet.rawValue(), QStringLiteral("application/json;charset=utf-8"));
    EXPECT_EQ(withCharacterSet.characterSet(), QStringLiteral("utf-8"));
}

TEST(HTTPRequestHelpers, CharacterSetParameter)
{
    // A row holds the raw value, what characterSet() reads from it, what settingCharacterSet() is
    // given, and the raw value that results.
    const struct
    {
        const char* rawValue;
        // Quotes belong to what is read: the first row gives "Latin-1" with its quotes still on.
        std::optional<QString> read;
        std::optional<QString> written;
        const char* afterWriting;
    } cases[] = {
        // A parameter in capitals right after the semicolon is read and
        // rewritten as "charset=" in lower case, in its place.
        {"text/html;CHARSET=\"Latin-1\";q=1", QStringLiteral("\"Latin-1\""), QStringLiteral("UTF-8"),
         "text/html;charset=UTF-8;q=1"},
        // A blank after the semicolon hides the parameter; writing appends.
        {"text/html; charset=utf-8", std::nullopt, QStringLiteral("utf-16"),
         "text/html; charset=utf-8;charset=utf-16"},
        // Writing nothing removes the parameter and keeps the other parts.
        {"text/plain;charset=ascii;format=flowed", QStringLiteral("ascii"), std::nullopt, "text/plain;format=flowed"},
        {"text/plain", std::nullopt, std::nullopt, "text/plain"},
        {"text/plain", std::nullopt, QStringLiteral("utf-8"), "text/plain;charset=utf-8"},
        // Empty parts are kept.
        {"a;;charset=x", QStringLiteral("x"), QStringLiteral("y"), "a;;charset=y"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.rawValue);
        const ContentType value(QString::fromUtf8(testCase.rawValue));
        EXPECT_EQ(value.characterSet(), testCase.read);
        const ContentType written = value.settingCharacterSet(testCase.written);
        EXPECT_EQ(written.rawValue(), QString::fromUtf8(testCase.afterWriting));
        EXPECT_EQ(value.rawValue(), QString::fromUtf8(testCase.rawValue)); // the receiver is unchanged
    }
}

TEST(HTTPRequestHelpers, UserAgents)
{
    EXPECT_EQ(UserAgent::standard(), UserAgent::macOS::Safari14());
    EXPECT_EQ(UserAgent::defaultMobile(), UserAgent::iOS::Safari14());
    EXPECT_TRUE(UserAgent::macOS::Firefox62().rawValue().endsWith(QStringLiteral("Firefox/62.0")));
    // A user agent is stored as a plain JSON string, and decoding takes any string, known or not.
    EXPECT_EQ(UserAgent::macOS::Chrome89().encoded(), QJsonValue(UserAgent::macOS::Chrome89().rawValue()));
    EXPECT_EQ(UserAgent::decoded(QJsonValue(QStringLiteral("anything"))), UserAgent(QStringLiteral("anything")));
    // A number is not turned into text but gives no user agent.
    EXPECT_FALSE(UserAgent::decoded(QJsonValue(3)));
}

TEST(HTTPRequestHelpers, RequestHeaderFields)
{
    URLRequest request(QUrl(QStringLiteral("https://example.invalid/")));
    EXPECT_FALSE(request.acceptType());
    request.setUserAgent(UserAgent::standard());
    EXPECT_EQ(request.headerField(QStringLiteral("user-agent")), UserAgent::standard().rawValue());
    // Setting nothing removes the field instead of leaving an empty one.
    request.setUserAgent(std::nullopt);
    EXPECT_FALSE(request.headerField(QStringLiteral("User-Agent")));
    request.setHeaderField(QStringLiteral("X-Test"), QStringLiteral("1"));
    request.setHeaderField(QStringLiteral("x-test"), QStringLiteral("2"));
    // Names are compared without regard to case, so "x-test" replaced "X-Test". User-Agent was
    // removed before, which leaves one field.
    EXPECT_EQ(request.allHTTPHeaderFields().size(), 1);
    EXPECT_EQ(request.headerField(QStringLiteral("X-TEST")), QStringLiteral("2"));
    request.setContentType(ContentType::wwwForm());
    EXPECT_EQ(request.contentType()->rawValue(), ContentType::wwwForm().rawValue());
    request.setReferer(QStringLiteral("https://a.invalid/"));
    request.setOrigin(QStringLiteral("https://b.invalid"));
    request.setForwardedForIP(QStringLiteral("10.0.0.1"));
    request.setCookies(QStringLiteral("a=1"));
    EXPECT_EQ(request.headerField(QStringLiteral("Referer")), QStringLiteral("https://a.invalid/"));
    EXPECT_EQ(request.headerField(QStringLiteral("Origin")), QStringLiteral("https://b.invalid"));
    EXPECT_EQ(request.headerField(QStringLiteral("X-Forwarded-For")), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(request.cookies(), QStringLiteral("a=1"));

    // The expected value is the Base64 form of user, colon and password in UTF-8. With an empty
    // password the colon stays: "u:" gives dTo=. A colon within the password is not escaped.
    const struct
    {
        const char* user;
        const char* password;
        const char* authorization;
    } credentials[] = {
        {"u", "", "Basic dTo="},
        {"user", "pa:ss", "Basic dXNlcjpwYTpzcw=="},
        {"jürg", "ü", "Basic asO8cmc6w7w="},
    };
    for (const auto& entry : credentials) {
        request.setBasicAuthentication(QString::fromUtf8(entry.user), QString::fromUtf8(entry.password));
        EXPECT_EQ(request.headerField(QStringLiteral("Authorization")), QString::fromUtf8(entry.authorization));
    }
    LogCapture log;
    // A lone surrogate has no UTF-8 form, so the credentials cannot be encoded. The setter logs
    // this and leaves the field alone, which is why the value of the table's last row is still
    // there.
    request.setBasicAuthentication(QString(QChar(0xD800)), QStringLiteral("x"));
    EXPECT_EQ(request.headerField(QStringLiteral("Authorization")), QStringLiteral("Basic asO8cmc6w7w="));
    EXPECT_EQ(log.count(QStringLiteral("Failed to set name and password - cannot create a base64-encoded string!")), 1);
    request.setBearerAuthorization(QStringLiteral("token value"));
    // Basic and bearer use the same field, so the later call replaces the earlier one.
    EXPECT_EQ(request.headerField(QStringLiteral("Authorization")), QStringLiteral("Bearer token value"));
}

TEST(HTTPRequestHelpers, Bodies)
{
    URLRequest request;
    QMap<QString, QString> form;
    form.insert(QStringLiteral("name"), QStringLiteral("Jo & Co/1+1=2?"));
    form.insert(QStringLiteral("z"), QStringLiteral("ä"));
    request.setFormBody(form);
    // Blank, &, / and + are percent-encoded, and ä becomes its two UTF-8 bytes, C3 A4. QMap sorts
    // its keys, so "name" comes before "z" in the body.
    EXPECT_EQ(request.httpBody(), QByteArray("name=Jo%20%26%20Co%2F1%2B1=2?&z=%C3%A4"));
    // setFormBody leaves the content type unset; a caller who needs the field has to set it.
    EXPECT_FALSE(request.contentType());

    QVariantMap json;
    json.insert(QStringLiteral("a"), QVariantList{1, 2});
    request.setJSONBody(json);
    EXPECT_EQ(request.httpBody(), QByteArray(R"({"a":[1,2]})"));
    // A date is neither a JSON object nor an array, so there is nothing to send. The body set
    // before is dropped and not kept, so no stale content goes out.
    request.setJSONBody(QDateTime::currentDateTime());
    EXPECT_FALSE(request.httpBody());
}

TEST(HTTPRequestHelpers, ResponseFacts)
{
    const QUrl url(QStringLiteral("http://127.0.0.1/"));
    // The range runs from 200 to 299 with both ends included; the pairs test each end and its
    // outer neighbour.
    for (const auto& [status, within] : {std::pair{199, false}, {200, true}, {299, true}, {300, false}}) {
        EXPECT_EQ(HTTPURLResponse(url, status, {}).isStatusCodeWithin200Range(), within) << status;
    }
    // The field is given in lower case and still found, so responses ignore the case of names as
    // requests do.
    const HTTPURLResponse response(url, 200, {{QStringLiteral("content-type"), QStringLiteral("text/html")}});
    EXPECT_EQ(response.contentType(), QStringLiteral("text/html"));
    EXPECT_FALSE(response.date());

    // A full weekday name gives the same time as the short one, and a leap day is accepted. German
    // and French names are refused, so parsing does not depend on the language. A date without a
    // time and an empty text give no date either.
    const struct
    {
        const char* text;
        std::optional<qint64> unixTime;
    } dates[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"Sunday, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"Tue, 29 Feb 2028 23:59:59 GMT", 1835481599},
        {"So, 06 Nov. 1994 08:49:37 GMT", std::nullopt},
        {"dim., 06 nov. 1994 08:49:37 GMT", std::nullopt},
        {"06 Nov 1994", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& entry : dates) {
        SCOPED_TRACE(entry.text);
        const std::optional<QDateTime> date =
            HTTPURLResponse(url, 200, {{QStringLiteral("Date"), QString::fromUtf8(entry.text)}}).date();
        // Both sides must agree on whether there is a date, and the assertion ends the test if
        // not, so the dereference below always finds an expected value.
        ASSERT_EQ(date.has_value(), entry.unixTime.has_value());
        if (date) {
            EXPECT_EQ(date->toSecsSinceEpoch(), *entry.unixTime);
        }
    }
}

TEST(HTTPRequestHelpers, DateParsingOnSeveralThreads)
{
    // Four threads may add to the count at the same time, so it has to be atomic.
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int index = 0; index < 4; ++index) {
        threads.emplace_back([&failures] {
            for (int round = 0; round < 200; ++round) {
                // The 800 calls overlap across the threads, so state shared inside the parser
                // without protection could show up as a wrong or missing date.
                const std::optional<QDateTime> date =
                    HTTPURLResponse::dateFromHTTPDate(QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"));
                if (!date || date->toSecsSinceEpoch() != 784111777)
                    ++failures;
            }
        });
    }
    // The threads are joined before the count is read, and before the vector goes: destroying a
    // thread that is still joinable ends the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}

TEST(HTTPRequestHelpers, Cookies)
{
    // A file URL has no host, so there is no domain to give a cookie.
    EXPECT_FALSE(HV::HTTPCookie::fromURL(QUrl(QStringLiteral("file:///tmp/x")), QStringLiteral("/"),
                                         QStringLiteral("n"), QStringLiteral("v")));
    const std::optional<QNetworkCookie> cookie = HV::HTTPCookie::fromURL(
        QUrl(QStringLiteral("http://cookies.test:8080/a")), QStringLiteral("/"), QStringLiteral("n"), QStringLiteral("v"));
    ASSERT_TRUE(cookie);
    // The domain is the host alone; the port 8080 is not part of it.
    EXPECT_EQ(cookie->domain(), QStringLiteral("cookies.test"));
    EXPECT_TRUE(cookie->isSessionCookie());
    // Without an expiry date a cookie counts as not expired.
    EXPECT_FALSE(HV::HTTPCookie::isExpired(*cookie));
    QNetworkCookie expired = *cookie;
    expired.setExpirationDate(QDateTime::currentDateTimeUtc().addSecs(-1));
    EXPECT_TRUE(HV::HTTPCookie::isExpired(expired));

    HTTPCookieStorage& storage = HTTPCookieStorage::shared();
    const QUrl here(QStringLiteral("http://cookies.test/"));
    const QUrl elsewhere(QStringLiteral("http://other.test/"));
    for (const auto& [domain, name] : {std::pair{"cookies.test", "first"}, {"cookies.test", "Second"}, {"other.test", "third"}})
        storage.setCookie(*HV::HTTPCookie::fromDomain(QString::fromLatin1(domain), QStringLiteral("/"),
                                                      QString::fromLatin1(name), QStringLiteral("v")));
    // Cookie names, unlike header names, are case-sensitive: "Second" is found and "second" is
    // not.
    EXPECT_TRUE(storage.cookie(QStringLiteral("Second"), here));
    EXPECT_FALSE(storage.cookie(QStringLiteral("second"), here));
    // "third" is in the store, but under another host, so this URL must not see it.
    EXPECT_FALSE(storage.cookie(QStringLiteral("third"), here));
    storage.removeAllCookies(here);
    EXPECT_TRUE(storage.cookies(here).isEmpty());
    EXPECT_EQ(storage.cookies(elsewhere).size(), 1);
    // The store outlives the test, and no fixture empties it here, so the cookie left for the
    // other host is removed by hand.
    storage.removeAllCookies(elsewhere);
}
