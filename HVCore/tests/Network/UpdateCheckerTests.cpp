/*
 * Runs the update checker against a local HTTP server, through the release feed and through the
 * store lookup. A test sets the server's answer, builds a checker around a callback that supplies
 * the facts of the installation, waits for the result and then reads the address the checker has
 * kept. Unless a test changes them, those facts describe version 4.0.0 with build 100, and the
 * expected results are to be read against these two numbers.
 */
#include "HVCore/Network/UpdateChecker.h"

#include "AwaitTask.h"
#include "TestHTTPServer.h"

#include <gtest/gtest.h>

using Result = UpdateChecker::Result;

namespace {

// Only std::nullopt leaves an attribute out. A field given as nullptr is a set optional holding a
// null pointer, which feed() writes as an empty attribute, such as url="".
struct Enclosure
{
    std::optional<const char*> build;
    std::optional<const char*> shortVersion;
    std::optional<const char*> url;
};

// Builds a feed with one item per enclosure, in list order, which matters where equal builds
// compete. The values go in unescaped, so they must not contain quotes, "&" or "<". An empty list
// gives a valid channel without items.
QByteArray feed(const QList<Enclosure>& enclosures)
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" xmlns:up=\"" + UpdateChecker::feedNamespace().toUtf8()
                      + "\"><channel><title>Talvo</title>";
    for (const Enclosure& enclosure : enclosures) {
        text += "<item><title>Release</title><enclosure type=\"application/octet-stream\"";
        if (enclosure.url)
            text += " url=\"" + QByteArray(*enclosure.url) + "\"";
        if (enclosure.build)
            text += " up:version=\"" + QByteArray(*enclosure.build) + "\"";
        if (enclosure.shortVersion)
            text += " up:shortVersionString=\"" + QByteArray(*enclosure.shortVersion) + "\"";
        text += "/></item>";
    }
    return text + "</channel></rss>";
}

class UpdateCheckerTest : public ::testing::Test
{
protected:
    // Both the feed address and the store host point at the test server, whose port is known only
    // at run time. Tests copy these facts and change single fields to reach other branches.
    UpdateChecker::Environment environment() const
    {
        UpdateChecker::Environment facts;
        facts.buildType = QStringLiteral("Direct");
        facts.applicationIdentifier = QStringLiteral("com.halvard.Talvo");
        facts.applicationVersionNumber = QStringLiteral("4.0.0");
        facts.applicationBuildNumber = QStringLiteral("100");
        facts.processName = QStringLiteral("Talvo");
        facts.currentVersion = Version(4, 0, 0);
        facts.currentOSVersion = Version(12, 5, 0);
        facts.feedURL = server.url(UpdateChecker::feedPath());
        // Host and port only; the checker itself adds the lookup path and the application
        // identifier, as the path answered in StoreLookup shows.
        facts.storeLookupHost = QStringLiteral("127.0.0.1:%1").arg(server.port());
        return facts;
    }

    // The optional is compared directly with a Result, so a task that yields no value fails the
    // expectation instead of being dereferenced.
    std::optional<Result> check(UpdateChecker& checker)
    {
        return awaitTask(checker.checkForUpdates()).value;
    }

    TestHTTPServer server;
};

} // namespace

TEST_F(UpdateCheckerTest, TheFirstOfTheGreatestBuildsWins)
{
    server.setResponse("/updates/feed.xml",
                       TestHTTPServer::answer(200, feed({{"10", "4.0.5", "https://downloads.invalid/10.tar.xz"},
                                                         {"12", "4.1.0", "https://downloads.invalid/12a.tar.xz"},
                                                         {"12", "5.0.0", "https://downloads.invalid/12b.tar.xz"}})));
    UpdateChecker checker([this] { return environment(); });
    // The build number picks the enclosure, not the version. Build 12 beats 10, and the first of
    // the two 12s stays chosen, so the answer is the minor 4.1.0 although 5.0.0 follows with the
    // same build.
    EXPECT_EQ(check(checker), Result::minorUpdate(Version(4, 1, 0)));
    EXPECT_EQ(checker.updateURL(), QUrl(QStringLiteral("https://downloads.invalid/12a.tar.xz")));

    // Stops the test if the count is wrong, since the next line needs an element at index 0.
    ASSERT_EQ(server.requests().size(), 1);
    const TestHTTPServer::Request& request = server.requests().at(0);
    EXPECT_EQ(request.method, QByteArray("GET"));
    // Put together from the process name, version, build and system version in environment().
    EXPECT_EQ(request.header("User-Agent"), QByteArray("Talvo/4.0.0 (100)/Linux 12.5.0"));
    EXPECT_EQ(request.header("Accept"), URLRequest::ContentType::defaultBrowser().rawValue().toUtf8());
}

TEST_F(UpdateCheckerTest, FeedRules)
{
    // A greater version or a greater build is enough for an update: 4.0.1 wins with build 90 below
    // 100, and build 101 wins even with version 3.9.0. The major number decides the kind, so 5.0
    // against 4.0.0 is a major update, while 3.9.0 is reported as minor. A build such as "101a"
    // does not count as a number, and with an equal version nothing is left to offer.
    const struct
    {
        const char* name;
        QByteArray body;
        Result expected;
        // Checked apart from the result, because the two can differ: build 200 without a short
        // version gives no update, yet its address is kept.
        std::optional<QUrl> updateURL;
    } cases[] = {
        {"newer minor version", feed({{"90", "4.0.1", nullptr}}), Result::minorUpdate(Version(4, 0, 1)), std::nullopt},
        {"newer major version", feed({{"90", "5.0", "https://d.invalid/5"}}), Result::majorUpdate(Version(5, 0, 0)),
         QUrl(QStringLiteral("https://d.invalid/5"))},
        {"same version, newer build", feed({{"101", "4.0.0", nullptr}}), Result::minorUpdate(Version(4, 0, 0)), std::nullopt},
        {"same version, same build", feed({{"100", "4.0.0", nullptr}}), Result::noUpdate(), std::nullopt},
        {"older version, newer build", feed({{"101", "3.9.0", nullptr}}), Result::minorUpdate(Version(3, 9, 0)), std::nullopt},
        {"build that is no strict integer", feed({{"101a", "4.0.0", nullptr}}), Result::noUpdate(), std::nullopt},
        {"no short version", feed({{"200", std::nullopt, "https://d.invalid/200"}}), Result::noUpdate(),
         QUrl(QStringLiteral("https://d.invalid/200"))},
        {"no enclosure", feed({}), Result::noUpdate(), std::nullopt},
        {"repairable markup", QByteArray("<rss xmlns:up=\"") + UpdateChecker::feedNamespace().toUtf8()
                                  + "\"><channel><item><enclosure up:version=\"300\" up:shortVersionString=\"6.0\">",
         Result::majorUpdate(Version(6, 0, 0)), std::nullopt},
        {"no XML even when repaired", QByteArray("{\"version\": \"9.0\"}"), Result::failed(), std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        server.setResponse("/updates/feed.xml", TestHTTPServer::answer(200, testCase.body));
        // A fresh checker for each row, so that an address kept from one row cannot show up in the
        // next.
        UpdateChecker checker([this] { return environment(); });
        EXPECT_EQ(check(checker), testCase.expected);
        EXPECT_EQ(checker.updateURL(), testCase.updateURL);
    }
}

TEST_F(UpdateCheckerTest, FailuresOfTheFeed)
{
    // No web service configured: failure, and nothing reaches the server.
    UpdateChecker unconfigured([this] {
        UpdateChecker::Environment facts = environment();
        facts.feedURL.reset();
        return facts;
    });
    EXPECT_EQ(check(unconfigured), Result::failed());
    // Built without a callback, the checker gets its facts by itself, and here that must end in
    // failure too.
    UpdateChecker fromSettings;
    EXPECT_EQ(check(fromSettings), Result::failed());
    // Must come before the checks below, which do connect to the server.
    EXPECT_EQ(server.connectionCount(), 0);

    // A download that breaks off, or an error page that is no feed.
    TestHTTPServer::Response broken = TestHTTPServer::answer(200, feed({{"999", "9.0", nullptr}}));
    // The feed offers version 9.0 with build 999, so a body accepted in part could show up as a
    // major update instead of a failure.
    broken.behaviour = TestHTTPServer::Response::Behaviour::closeMidBody;
    server.setResponse("/updates/feed.xml", broken);
    UpdateChecker checker([this] { return environment(); });
    EXPECT_EQ(check(checker), Result::failed());
    // The same checker is asked again: it makes a new attempt after a failed one, and this answer
    // must fail by itself.
    server.setResponse("/updates/feed.xml", TestHTTPServer::answer(500, "Internal error"));
    EXPECT_EQ(check(checker), Result::failed());
}

TEST_F(UpdateCheckerTest, StoreLookup)
{
    // The build type is what sends the checker to the store lookup instead of the feed.
    const auto storeEnvironment = [this] {
        UpdateChecker::Environment facts = environment();
        facts.buildType = QStringLiteral("AppStore");
        return facts;
    };
    const QByteArray path = "/lookup?bundleId=com.halvard.Talvo";
    // One checker serves all the answers up to the request count, because the test also checks
    // what it remembers between calls.
    UpdateChecker checker(storeEnvironment);

    server.setResponse(path, TestHTTPServer::answer(200, R"({"results": [{"version": "4.2", "trackViewUrl": "https://store.invalid/talvo"}]})"));
    // "4.2" is read as 4.2.0. The store answer has no build number, so the version alone decides.
    EXPECT_EQ(check(checker), Result::minorUpdate(Version(4, 2, 0)));
    EXPECT_EQ(checker.appStoreURL(), QUrl(QStringLiteral("https://store.invalid/talvo")));
    EXPECT_EQ(server.requests().last().header("Accept"), QByteArray("application/json"));

    // A result without a store page still counts as an update.
    server.setResponse(path, TestHTTPServer::answer(200, R"({"results": [{"version": "5.0.1"}]})"));
    EXPECT_EQ(check(checker), Result::majorUpdate(Version(5, 0, 1)));
    server.setResponse(path, TestHTTPServer::answer(200, R"({"results": [{"version": "4.0.0"}]})"));
    EXPECT_EQ(check(checker), Result::noUpdate());

    // Empty results, a version that is no text and JSON of the wrong type
    // fail and keep the store page found before.
    for (const char* answer : {R"({"results": []})", R"({"results": [{"version": 5}]})", "[1, 2]"}) {
        SCOPED_TRACE(answer);
        server.setResponse(path, TestHTTPServer::answer(200, answer));
        EXPECT_EQ(check(checker), Result::failed());
        EXPECT_EQ(checker.appStoreURL(), QUrl(QStringLiteral("https://store.invalid/talvo")));
    }
    // Three successful and three failed lookups, with one request each.
    EXPECT_EQ(server.requests().size(), 6);

    // No store host configured: failure without any request.
    UpdateChecker unconfigured([&storeEnvironment] {
        // Starts from the store facts, so that the missing host is the only difference from the
        // lookups above.
        UpdateChecker::Environment facts = storeEnvironment();
        facts.storeLookupHost.clear();
        return facts;
    });
    EXPECT_EQ(check(unconfigured), Result::failed());
    EXPECT_EQ(server.requests().size(), 6);
}
