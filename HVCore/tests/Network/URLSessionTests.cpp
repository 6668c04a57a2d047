/*
 * Sends the same POST through the shared URL session twice, once following redirects and once not,
 * and compares the status, the address of the answer and the requests that reached the redirect
 * target. The local server plays both the moved address and its target.
 */
#include "HVCore/Network/URLSession.h"

#include "AwaitTask.h"
#include "EmptyCookieStoreTest.h"
#include "TestHTTPServer.h"

#include <gtest/gtest.h>

namespace {

class URLSessionTest : public EmptyCookieStoreTest
{
protected:
    TestHTTPServer server;
};

} // namespace

// A redirect is followed by default; a request that does not follow
// redirects gets the 3xx answer itself, and the address it names sees no
// request.
TEST_F(URLSessionTest, RedirectsAreFollowedUnlessTheRequestSaysNo)
{
    server.setResponse("/moved", TestHTTPServer::answer(302, {}, {{"Location", server.url(QStringLiteral("/target")).toEncoded()}}));
    server.setResponse("/target", TestHTTPServer::answer(200, "arrived"));
    struct Case
    {
        bool follows;
        int status;
        QUrl url;
        // Requests to the target caused by this round alone.
        int targetRequests;
    };
    for (const Case& testCase : {Case{true, 200, server.url(QStringLiteral("/target")), 1},
                                 Case{false, 302, server.url(QStringLiteral("/moved")), 0}}) {
        SCOPED_TRACE(testCase.follows);
        URLRequest request(server.url(QStringLiteral("/moved")));
        request.setHttpMethod(QStringLiteral("POST"));
        request.setHttpBody(QByteArray("a=b"));
        request.setFollowsRedirects(testCase.follows);
        // The server still lists the requests of earlier rounds. The first round leaves one visit
        // to the target, so the second must see 1 before and 1 after, a difference of 0.
        const int targetBefore = int(std::count_if(server.requests().begin(), server.requests().end(),
                                                   [](const TestHTTPServer::Request& seen) { return seen.path == "/target"; }));
        const auto outcome = awaitTask(URLSession::shared()->data(request));
        ASSERT_TRUE(outcome.value);
        ASSERT_TRUE(outcome.value->second.httpResponse());
        EXPECT_EQ(outcome.value->second.httpResponse()->statusCode(), testCase.status);
        // The answer carries the address that finally replied: the target after a followed
        // redirect, else the address first asked for.
        EXPECT_EQ(outcome.value->second.httpResponse()->url(), testCase.url);
        const int targetAfter = int(std::count_if(server.requests().begin(), server.requests().end(),
                                                  [](const TestHTTPServer::Request& seen) { return seen.path == "/target"; }));
        EXPECT_EQ(targetAfter - targetBefore, testCase.targetRequests);
    }
}
