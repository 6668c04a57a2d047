#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Application/HVPrivacyPolicyRule.h"
#include "HVCore/Application/WebService.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// A loopback HTTP server that keeps what each connection sent and answers
// 200.
class RecordingServer final
{
public:
    RecordingServer()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    received += socket->readAll();
                    if (received.contains("\r\n\r\n") && received.endsWith(expectedBodyEnd)) {
                        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

    int connections = 0;
    QByteArray received;
    QByteArray expectedBodyEnd;

private:
    QTcpServer m_server;
};

void runEventsFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(HVAnalytics, AppName)
{
    struct Case
    {
        const char* processName;
        qint64 major;
        const char* expected;
    };
    const Case cases[] = {
        {"Sample App 2", 3, "sample.app.3"},
        {"Talvo", 4, "talvo.4"},
        {"Talvo  4 Pro", 4, "talvo.pro.4"},
        {"mp3 Tool", 1, "mp3.tool.1"},
        {"\xd9\xa3 Tool", 1, "tool.1"}, // Arabic-Indic digit three
    };
    for (const Case& c : cases)
        EXPECT_EQ(HVAnalytics::appName(QString::fromUtf8(c.processName), c.major), QString::fromUtf8(c.expected))
            << c.processName;
}

TEST(HVAnalytics, Switch)
{
    struct Case
    {
        QVariant stored;
        const char* buildType;
        bool enabled;
    };
    const Case cases[] = {
        {{}, "AppStore", false},
        {{}, "Direct", true},
        {false, "Direct", false},
        {true, "AppStore", true},
        {qint64(0), "Direct", false},
        {qint64(2), "AppStore", true},
        {QStringLiteral("yes"), "AppStore", false},
        {QStringLiteral("no"), "Direct", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HVAnalytics::areAnalyticsEnabled(c.stored, QString::fromUtf8(c.buildType)), c.enabled)
            << c.stored.toString().toStdString() << " " << c.buildType;
}

TEST(HVAnalytics, EventNamesAreEscaped)
{
    EXPECT_EQ(HVAnalytics::requestBody(QStringLiteral("talvo.4.conversion.started")),
              QByteArray("event=talvo.4.conversion.started"));
    EXPECT_EQ(HVAnalytics::requestBody(QStringLiteral("a&b+c/d e")), QByteArray("event=a%26b%2Bc%2Fd%20e"));
}

TEST(HVAnalytics, AcceptedWebServiceAddresses)
{
    struct Case
    {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://service.example/", true},
        {"https://service.example/api", true},
        {"http://127.0.0.1:8080", true},
        {"http://[::1]:8080", true},
        {"http://localhost", true},
        {"http://service.example", false},
        {"ftp://service.example", false},
        {"https://user:secret@service.example", false},
        {"https://", false},
        {"file:///etc/passwd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebService::isAcceptableBaseURL(QUrl(QString::fromUtf8(c.url))), c.accepted) << c.url;
    EXPECT_EQ(WebService::endpointURL(QUrl(QStringLiteral("https://service.example/api/")), QStringLiteral("/analytics/event/")),
              QUrl(QStringLiteral("https://service.example/api/analytics/event/")));
}

TEST(HVAnalytics, PostsOneFormEncodedEvent)
{
    RecordingServer server;
    server.expectedBodyEnd = "event=talvo.4.preset.created";
    auto task = HVAnalytics::send(QStringLiteral("talvo.4.preset.created"), server.url());
    QCoro::waitFor(task);
    EXPECT_EQ(server.connections, 1);
    EXPECT_TRUE(server.received.startsWith("POST /analytics/event/ HTTP/1.1\r\n")) << server.received.constData();
    EXPECT_TRUE(server.received.contains("application/x-www-form-urlencoded"));
    EXPECT_TRUE(server.received.endsWith("\r\n\r\nevent=talvo.4.preset.created")) << server.received.constData();
}

TEST(HVAnalytics, NothingIsSentWithoutAWebService)
{
    RecordingServer server;
    // A plain HTTP address that is not loopback is refused as well.
    auto refused = HVAnalytics::send(QStringLiteral("x"), QUrl(QStringLiteral("http://service.example")));
    QCoro::waitFor(refused);
    // No base URL is configured in the test's settings.
    ASSERT_FALSE(WebService::baseURL().has_value());
    HVAnalytics::shared().reportEvent(QStringLiteral("talvo.4.launched"));
    runEventsFor(200);
    EXPECT_EQ(server.connections, 0);
}

TEST(HVAnalytics, ReportedEventsFollowTheUsersSwitchInTheSettings)
{
    SettingsManager& settings = SettingsManager::shared();
    // The test binary is a "Direct" build: the switch is on by default.
    EXPECT_TRUE(SettingsManager::areAnalyticsEnabledKey().defaultValue);
    EXPECT_EQ(SettingsManager::areAnalyticsEnabledKey().persistenceKey.rawValue, QStringLiteral("YRAnalyticsEnabled"));

    RecordingServer server;
    server.expectedBodyEnd = "event=talvo.4.switch.test";
    settings.storeObject(server.url().toString(), WebService::baseURLSettingKey());
    ASSERT_EQ(WebService::baseURL(), server.url());

    settings.setAreAnalyticsEnabled(false);
    HVAnalytics::shared().reportEvent(QStringLiteral("talvo.4.switch.test"));
    runEventsFor(200);
    EXPECT_EQ(server.connections, 0);

    // A text under the switch counts as nothing stored: the default decides.
    settings.storeObject(QStringLiteral("no"), QStringLiteral("YRAnalyticsEnabled"));
    EXPECT_TRUE(settings.areAnalyticsEnabled());
    HVAnalytics::shared().reportEvent(QStringLiteral("talvo.4.switch.test"));
    QElapsedTimer timer;
    timer.start();
    while (!server.received.endsWith(server.expectedBodyEnd) && timer.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(server.connections, 1);
    EXPECT_TRUE(server.received.startsWith("POST /analytics/event/ HTTP/1.1\r\n")) << server.received.constData();

    settings.storeObject(QVariant(), QStringLiteral("YRAnalyticsEnabled"));
    settings.storeObject(QVariant(), WebService::baseURLSettingKey());
    EXPECT_FALSE(WebService::baseURL().has_value());
}

TEST(HVPrivacyPolicyRule, SwitchLogic)
{
    HVPrivacyPolicyRule plain{QStringLiteral("Send usage events"), {QStringLiteral("YRAnalyticsEnabled"), true},
                              std::nullopt, false};
    HVPrivacyPolicyRule reversed = plain;
    reversed.reversePreferencesLogic = true;
    EXPECT_TRUE(plain.isSwitchOn(true));
    EXPECT_FALSE(reversed.isSwitchOn(true));
    EXPECT_TRUE(reversed.isSwitchOn(false));
    EXPECT_FALSE(reversed.storedValueForSwitch(true));
    EXPECT_TRUE(plain.storedValueForSwitch(true));

    HVPrivacyPoliciesProvider::privacyPolicies().append(plain);
    EXPECT_EQ(HVPrivacyPoliciesProvider::privacyPolicies().size(), 1);
    HVPrivacyPoliciesProvider::privacyPolicies().clear();
}
