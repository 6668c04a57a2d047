/*
 * Runs DataLoader against a local test server and checks three things: the outcome of a call, the
 * last response and last error the loader keeps, and what it writes to the log. Each call gives a
 * task, which awaitTask runs to an outcome with a value or an error. Transport failures arrive as
 * URLError, refusals by the loader itself as LoadError, and unusable markup as XMLParsingError. A
 * test sets the server's answer for a path before it asks for that path.
 */
#include "HVCore/Foundation/XMLParsingError.h"
#include "HVCore/Network/DataLoader.h"
#include "HVCore/Network/HTTPCookieStorage.h"

#include "AwaitTask.h"
#include "EmptyCookieStoreTest.h"
#include "LogCapture.h"
#include "TestHTTPServer.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using LoadError = DataLoader::LoadError;
using Response = TestHTTPServer::Response;

namespace {

// GoogleTest builds a new fixture object for each test, so each starts with its own server, whose
// request list and connection count are empty.
class DataLoaderTest : public EmptyCookieStoreTest
{
protected:
    // An exception_ptr can be looked into only by rethrowing it. No error and an error of another
    // type both give nullopt, so a comparison with an expected case fails without ending the test
    // run.
    static std::optional<LoadError::Case> loadErrorCase(const std::exception_ptr& error)
    {
        try {
            // Rethrowing a null pointer is undefined behaviour, so an outcome without an error
            // must not get that far.
            if (error)
                std::rethrow_exception(error);
        } catch (const LoadError& loadError) {
            return loadError.errorCase();
        } catch (...) {
        }
        return std::nullopt;
    }

    TestHTTPServer server;
};

// Leaves the client waiting, so that a timeout or a cancellation has to end the transfer.
Response neverAnswering()
{
    Response response;
    response.behaviour = Response::Behaviour::neverAnswer;
    return response;
}

// The status is 200 and the body long enough to break off in the middle, so the failure comes from
// the transport and not from the status.
Response closingMidBody()
{
    Response response = TestHTTPServer::answer(200, QByteArray(2000, 'x'));
    response.behaviour = Response::Behaviour::closeMidBody;
    return response;
}

} // namespace

TEST_F(DataLoaderTest, ErrorStatusIsAnAnswer)
{
    DataLoader loader(QStringLiteral("Test"));
    // A status code of 0 stands for no response yet.
    EXPECT_EQ(loader.lastHTTPStatusCode(), 0);
    EXPECT_FALSE(loader.lastHTTPURLResponse());

    // No answer was set for this path, so the server replies with 404 and a text of its own. The
    // loader hands that text over as a value and records no error.
    const auto outcome = awaitTask(loader.downloadData(server.url(QStringLiteral("/missing"))));
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(*outcome.value, QByteArray("Not here"));
    EXPECT_EQ(loader.lastHTTPStatusCode(), 404);
    EXPECT_FALSE(loader.lastError());

    server.setResponse("/teapot", TestHTTPServer::answer(418, "short and stout"));
    const auto status = awaitTask(loader.statusCode(server.url(QStringLiteral("/teapot"))));
    EXPECT_EQ(status.value, 418);
    ASSERT_EQ(server.requests().size(), 2);
    // Request 0 was the GET above; statusCode asks with HEAD.
    EXPECT_EQ(server.requests().at(1).method, QByteArray("HEAD"));
}

TEST_F(DataLoaderTest, TransportErrorsAndTheLastResponse)
{
    DataLoader loader(QStringLiteral("Test"));
    server.setResponse("/ok", TestHTTPServer::answer(200, "fine"));
    server.setResponse("/broken", closingMidBody());

    // The good load comes first so that there is a response for the failure to clear.
    ASSERT_TRUE(awaitTask(loader.downloadData(server.url(QStringLiteral("/ok")))).value);
    EXPECT_EQ(loader.lastHTTPStatusCode(), 200);

    LogCapture log;
    const auto failed = awaitTask(loader.downloadData(server.url(QStringLiteral("/broken"))));
    ASSERT_TRUE(failed.errorAs<URLError>());
    // A failed GET drops the former response, so a status read afterwards cannot be mistaken for
    // that of the failed load.
    EXPECT_FALSE(loader.lastHTTPURLResponse());
    ASSERT_TRUE(loader.lastError());
    EXPECT_EQ(loader.lastError()->code(), failed.errorAs<URLError>()->code());
    EXPECT_EQ(log.count(QStringLiteral("[Test] - Failed to load URL connection to URL ") + server.url(QStringLiteral("/broken")).toString() + QStringLiteral(" - ")), 1);

    // A later success sets the response again and keeps the error.
    ASSERT_TRUE(awaitTask(loader.downloadData(server.url(QStringLiteral("/ok")))).value);
    EXPECT_EQ(loader.lastHTTPStatusCode(), 200);
    // A set lastError therefore does not tell that the latest load failed.
    EXPECT_TRUE(loader.lastError());

    // A HEAD transport error changes neither.
    const QUrl refused(QStringLiteral("http://127.0.0.1:1/"));
    // The first loader already holds an error, so a new one is needed to show that a failed HEAD
    // records none.
    DataLoader second(QStringLiteral("Second"));
    ASSERT_TRUE(awaitTask(second.downloadData(server.url(QStringLiteral("/ok")))).value);
    const auto head = awaitTask(second.response(refused));
    EXPECT_TRUE(head.errorAs<URLError>());
    // The 200 is still that of the GET before, so after a failed HEAD the last status belongs to
    // an older request.
    EXPECT_EQ(second.lastHTTPStatusCode(), 200);
    EXPECT_FALSE(second.lastError());
    EXPECT_EQ(log.count(QStringLiteral("-[HVCore.DataLoader[Second] response(for:requestModifier:)] - Failed to send HEAD to URL http://127.0.0.1:1/ - ")), 1);
}

TEST_F(DataLoaderTest, TimeoutsEndSilentServers)
{
    DataLoader loader(QStringLiteral("Test"));
    // These limits end the wait, as the silent path never answers. They are short to keep the test
    // quick.
    loader.setTimeouts({300ms, 300ms});
    server.setResponse("/silent", neverAnswering());
    const auto get = awaitTask(loader.downloadData(server.url(QStringLiteral("/silent"))));
    EXPECT_TRUE(get.errorAs<URLError>());
    // A timeout counts as a transport error, so a GET records it here.
    EXPECT_TRUE(loader.lastError());
    const auto head = awaitTask(loader.statusCode(server.url(QStringLiteral("/silent"))));
    EXPECT_TRUE(head.errorAs<URLError>());
}

TEST_F(DataLoaderTest, AcceptFieldOfJSONRequests)
{
    DataLoader loader(QStringLiteral("Test"));
    // The automatic type differs from JSON on purpose: "application/json" below then proves that
    // the type of the JSON call wins over the automatic one.
    loader.automaticHeaderFieldValues().setAcceptType(URLRequest::ContentType::plainText());
    server.setResponse("/object", TestHTTPServer::answer(200, R"({"version": "2.0"})"));
    server.setResponse("/array", TestHTTPServer::answer(200, "[1, 2]"));

    const auto dictionary = awaitTask(loader.dictionary(server.url(QStringLiteral("/object"))));
    ASSERT_TRUE(dictionary.value);
    EXPECT_EQ(dictionary.value->value(QStringLiteral("version")).toString(), QStringLiteral("2.0"));
    EXPECT_EQ(server.requests().last().header("Accept"), QByteArray("application/json"));

    // The modifier runs after the loader has filled in Accept, so its value has the last word.
    const auto overridden = awaitTask(loader.json<QVariantMap>(
        server.url(QStringLiteral("/object")),
        [](URLRequest& request) { request.setHeaderField(QStringLiteral("Accept"), QStringLiteral("text/x-mine")); }));
    EXPECT_TRUE(overridden.value);
    EXPECT_EQ(server.requests().last().header("Accept"), QByteArray("text/x-mine"));

    // JSON of the wrong type: invalidJSONResponse, with the response kept.
    const auto wrongType = awaitTask(loader.dictionary(server.url(QStringLiteral("/array"))));
    EXPECT_EQ(loadErrorCase(wrongType.error), LoadError::invalidJSONResponse);
    EXPECT_EQ(loader.lastHTTPStatusCode(), 200);
    // The same answer read as a list succeeds, so the error above came from the requested type and
    // not from the text.
    const auto list = awaitTask(loader.json<QVariantList>(server.url(QStringLiteral("/array"))));
    ASSERT_TRUE(list.value);
    EXPECT_EQ(list.value->size(), 2);

    // No accept type and no automatic one: no Accept field.
    DataLoader plain(QStringLiteral("Plain"));
    // The third argument is the accept type, given here as nothing; this loader has no automatic
    // type to step in.
    ASSERT_TRUE(awaitTask(plain.downloadData(server.url(QStringLiteral("/object")), std::nullopt, std::nullopt)).value);
    EXPECT_FALSE(server.requests().last().header("Accept"));
}

TEST_F(DataLoaderTest, PageTextThroughTheEncodingFallback)
{
    DataLoader loader(QStringLiteral("Test"));
    // The byte E9 at the end starts a UTF-8 sequence that never completes, so UTF-8 fails and the
    // fallback reads it as é.
    server.setResponse("/latin1", TestHTTPServer::answer(200, QByteArray("caf\xE9")));
    // The length 4 is needed because of the zero bytes: without it the array would end after "h".
    server.setResponse("/utf16", TestHTTPServer::answer(200, QByteArray("h\0i\0", 4)));
    const auto latin1 = awaitTask(loader.webPageSource(server.url(QStringLiteral("/latin1"))));
    EXPECT_EQ(latin1.value, QStringLiteral("café"));
    // The bytes 68 00 69 00 are valid UTF-8 too, with two null characters in between, so it takes
    // the preferred encoding to get "hi".
    const auto preferred = awaitTask(loader.webPageSource(server.url(QStringLiteral("/utf16")), QStringLiteral("UTF-16LE")));
    EXPECT_EQ(preferred.value, QStringLiteral("hi"));
}

TEST_F(DataLoaderTest, InvalidatedLoaderSendsNothing)
{
    server.setResponse("/ok", TestHTTPServer::answer(200, "fine"));
    // The loader gets a session of its own, so that invalidating it cannot disturb loaders on the
    // shared one.
    DataLoader own(QStringLiteral("Own"), URLSession::make());
    LogCapture log;
    own.invalidateSession();
    // A second call is allowed and logs again, hence the count of 2.
    own.invalidateSession();
    EXPECT_EQ(log.count(QStringLiteral("Invalidating download center Own.")), 2);
    EXPECT_TRUE(own.isInvalidated());

    const QUrl url = server.url(QStringLiteral("/ok"));
    EXPECT_EQ(loadErrorCase(awaitTask(own.downloadData(url)).error), LoadError::invalidated);
    EXPECT_EQ(loadErrorCase(awaitTask(own.dictionary(url)).error), LoadError::invalidated);
    EXPECT_EQ(loadErrorCase(awaitTask(own.response(url)).error), LoadError::invalidated);
    EXPECT_EQ(loadErrorCase(awaitTask(own.statusCode(url)).error), LoadError::invalidated);
    // The refusal comes before any traffic: no connection is made, no download is announced, and
    // lastError stays empty although each call failed.
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_EQ(log.count(QStringLiteral("Will be downloading")), 0);
    EXPECT_FALSE(own.lastError());

    // A loader over the shared session leaves that session working.
    DataLoader shared(QStringLiteral("Shared"));
    shared.invalidateSession();
    DataLoader other(QStringLiteral("Other"));
    EXPECT_EQ(awaitTask(other.downloadData(url)).value, QByteArray("fine"));
}

TEST_F(DataLoaderTest, InvalidationCancelsTransfersOfItsOwnSession)
{
    server.setResponse("/silent", neverAnswering());
    DataLoader own(QStringLiteral("Own"), URLSession::make());
    // The delay lets the transfer start before the session is invalidated. With the loader as the
    // timer's context, the callback cannot run once the loader is gone.
    QTimer::singleShot(200, &own, [&own] { own.invalidateSession(); });
    const auto outcome = awaitTask(own.downloadData(server.url(QStringLiteral("/silent"))));
    ASSERT_TRUE(outcome.finished);
    ASSERT_TRUE(outcome.errorAs<URLError>());
    // A transfer already under way ends as a cancelled URLError, whereas a call made after the
    // invalidation gets LoadError::invalidated.
    EXPECT_EQ(outcome.errorAs<URLError>()->code(), QNetworkReply::OperationCanceledError);
}

TEST_F(DataLoaderTest, HeadOfAFileURLIsNotHTTP)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("page.txt")));
    // The file must exist, so that the HEAD fails for its non-HTTP answer and not for a missing
    // file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text");
    file.close();

    DataLoader loader(QStringLiteral("Files"));
    LogCapture log;
    const auto outcome = awaitTask(loader.statusCode(QUrl::fromLocalFile(file.fileName())));
    EXPECT_EQ(loadErrorCase(outcome.error), LoadError::nonHTTPResponse);
    EXPECT_EQ(log.count(QStringLiteral("-[HVCore.DataLoader[Files] response(for:requestModifier:)] - invalid response (non-HTTP): ")), 1);
    // One failure leaves two entries, first for the kind of response and then for the HEAD as a
    // whole.
    EXPECT_EQ(log.count(QStringLiteral("-[HVCore.DataLoader[Files] response(for:requestModifier:)] - Failed to send HEAD to URL ")), 1);
}

TEST_F(DataLoaderTest, TrafficLogMasksSecretsAndShowsBodyLength)
{
    // Four different marker words stand in the response's cookie, the stored cookie, the bearer
    // field and the body, so a word found in the log names the place it came from.
    server.setResponse("/login", TestHTTPServer::answer(200, "{}", {{"Set-Cookie", "token=SETCOOKIESECRET; Path=/"}}));
    DataLoader loader(QStringLiteral("Traffic"));
    loader.addCookie(QStringLiteral("STOREDSECRET"), QStringLiteral("stored"), QStringLiteral("127.0.0.1"));
    loader.automaticHeaderFieldValues().setBearerAuthorization(QStringLiteral("BEARERSECRET"));

    LogCapture log;
    const auto posted = awaitTask(loader.downloadData(server.url(QStringLiteral("/login")), QStringLiteral("login()"),
                                                      URLRequest::ContentType::json(), [](URLRequest& request) {
                                                          request.setHttpMethod(QStringLiteral("POST"));
                                                          request.setHttpBody(QByteArray("password=BODYSECRET"));
                                                      }));
    ASSERT_TRUE(posted.value);
    ASSERT_EQ(server.requests().size(), 1);
    // Masking concerns the log alone: the server must receive the real body, authorization and
    // cookie.
    EXPECT_EQ(server.requests().at(0).body, QByteArray("password=BODYSECRET"));
    EXPECT_EQ(server.requests().at(0).header("Authorization"), QByteArray("Bearer BEARERSECRET"));
    EXPECT_EQ(server.requests().at(0).header("Cookie"), QByteArray("stored=STOREDSECRET"));
    const auto head = awaitTask(loader.response(server.url(QStringLiteral("/login"))));
    ASSERT_TRUE(head.value);

    const QString text = log.text();
    EXPECT_TRUE(text.contains(QStringLiteral(".login(): [Traffic] Will be downloading URL ") + server.url(QStringLiteral("/login")).toString()
                              + QStringLiteral(":\nMethod: POST\nHeaders: [")));
    // "password=" has 9 bytes and the marker word 10, so the entry gives 19 in place of the
    // content.
    EXPECT_TRUE(text.contains(QStringLiteral("\nHTTP Body: 19 bytes")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"Authorization\": \"<masked>\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"Cookie\": \"stored=<masked>\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("[Traffic] - downloaded web site source from ")));
    EXPECT_TRUE(text.contains(QStringLiteral("'HEAD'ing ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Importing cookies for ")));
    for (const char* secret : {"BODYSECRET", "BEARERSECRET", "STOREDSECRET", "SETCOOKIESECRET"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(secret))) << secret;

    // A request without body writes no body line; logTraffic off writes no
    // traffic entry at all.
    LogCapture quiet;
    ASSERT_TRUE(awaitTask(loader.downloadData(server.url(QStringLiteral("/login")))).value);
    EXPECT_EQ(quiet.count(QStringLiteral("HTTP Body")), 0);
    loader.setLogTraffic(false);
    ASSERT_TRUE(awaitTask(loader.downloadData(server.url(QStringLiteral("/login")))).value);
    // The first of the two downloads writes two entries with this prefix, one before loading and
    // one after. The second download, with logging off, leaves the count at 2.
    EXPECT_EQ(quiet.count(QStringLiteral("[Traffic]")), 2);
}

TEST_F(DataLoaderTest, XMLDocumentsAreRepairedOrRejected)
{
    DataLoader loader(QStringLiteral("XML"));
    // Neither item nor rss is closed here; the repair must still give the tree rss/channel/item
    // with one item.
    server.setResponse("/broken", TestHTTPServer::answer(200, "<rss><channel><item>one</channel>"));
    server.setResponse("/garbage", TestHTTPServer::answer(200, "this is no markup at all"));
    // The entity points at a local file, whose content would show up in the document's text if the
    // parser loaded it.
    server.setResponse("/entity", TestHTTPServer::answer(200, "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>"));

    const auto repaired = awaitTask(loader.xmlDocument(server.url(QStringLiteral("/broken"))));
    ASSERT_TRUE(repaired.value);
    EXPECT_TRUE(repaired.value->nodesForXPath(QStringLiteral("rss/channel/item"))->size() == 1);

    LogCapture log;
    const auto rejected = awaitTask(loader.xmlDocument(server.url(QStringLiteral("/garbage"))));
    EXPECT_TRUE(rejected.errorAs<XMLParsingError>());
    // The rejected text itself goes into the entry, so the log shows what the server sent.
    EXPECT_EQ(log.count(QStringLiteral("[XML] - failed to parse XML document this is no markup at all")), 1);

    // Outside entities stay unexpanded.
    const auto entity = awaitTask(loader.xmlDocument(server.url(QStringLiteral("/entity"))));
    // Either outcome passes: the parser may reject the document, and if it accepts it, the text
    // must not hold the file's content.
    if (entity.value) {
        EXPECT_FALSE(entity.value->stringValue().value_or(QString()).contains(QStringLiteral("root:")));
    }
}
