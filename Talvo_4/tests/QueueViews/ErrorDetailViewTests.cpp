/*
 * Runs ErrorDetailView and its static sendError against a local HTTP server that plays both the
 * update feed and the page that receives reports. The first test drives sendError through the send
 * helper and takes the posted form apart field by field. The second works the sheet as a user
 * would, through one refused send and one accepted send. The update feed is consulted before a
 * report is posted, so a test has to set the feed's answer before the report page's answer can
 * matter. Both tests run with the stored email address put back afterwards.
 */
#include "RowToolsTestSupport.h"

#include "Talvo_4/QueueViews/ErrorDetailView.h"

#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Errors/ErrorAlert.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/Version.h"
#include "HVCore/Text/String+Validation.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrlQuery>

using namespace RowToolsTesting;

namespace {

// A failure whose output holds the characters a form must escape.
ConversionError failure()
{
    // The output text mixes the form's own separators, = and &, with a plus, a colon, a slash,
    // spaces and a line feed, so a value that travels unescaped shows up as a broken or changed
    // field.
    return ConversionError(nullptr, {}, {QStringLiteral("-i"), QStringLiteral("a&b.mov")},
                           QStringLiteral("x+y=z: a/b & c\nsecond line"), Spawnery::ExecutionError::generic);
}

// Builds a feed with a single release. The namespace comes from UpdateChecker itself, so the
// attributes carry the name the checker publishes. The tests use build 1, version 0.9 as a release
// that does not hold a report back, and build 90, version 9.0 as one that does.
QByteArray feed(const char* build, const char* version)
{
    return "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" xmlns:up=\"" + UpdateChecker::feedNamespace().toUtf8()
           + "\"><channel><item><title>Release</title><enclosure type=\"application/octet-stream\" up:version=\""
           + build + "\" up:shortVersionString=\"" + version + "\"/></item></channel></rss>";
}

// The report requests the server received.
QList<TestHTTPServer::Request> reports(const TestHTTPServer& server)
{
    QList<TestHTTPServer::Request> found;
    // The same server also answers the feed requests, so counting all requests would count update
    // checks as reports.
    for (const TestHTTPServer::Request& request : server.requests()) {
        if (request.path == ErrorDetailView::reportPath().toUtf8())
            found << request;
    }
    return found;
}

// The outcome of sendError: empty when the report went through. The
// state report is slow to make (it sums the binaries), so most sends are
// given a short one.
std::optional<ErrorDetailView::ErrorSubmissionError::Kind> send(const QString& email,
                                                                std::optional<QString> report = QStringLiteral("state"))
{
    TaskOutcome<int> outcome;
    // The lambda captures nothing and takes its arguments by value. The closure is a temporary
    // that is gone after this statement, while by-value parameters live in the coroutine's own
    // frame until it ends. The returned 0 only gives a successful run a value to be recognised by.
    auto sending = [](QString address, std::optional<QString> text) -> QCoro::Task<int> {
        auto task = ErrorDetailView::sendError(failure(), address, text);
        co_await task;
        co_return 0;
    }(email, report);
    outcome = awaitTask(std::move(sending), 120000);
    if (const auto error = outcome.errorAs<ErrorDetailView::ErrorSubmissionError>())
        return error->kind();
    // An outcome with neither the expected error type nor a value fails here, so it cannot pass
    // silently for an accepted report.
    EXPECT_TRUE(outcome.value.has_value());
    return std::nullopt;
}

// Puts the user's last email address back when the test ends, also when an ASSERT leaves the test
// early, because TheSheet clears and overwrites that setting.
class LastAddress final
{
public:
    LastAddress() : m_previous(HVCoreUISettings::application().lastEmailAddressUsed()) {}
    ~LastAddress() { HVCoreUISettings::application().setLastEmailAddressUsed(m_previous); }

private:
    // Stays empty if no address was stored, and the destructor then restores that empty state.
    std::optional<QString> m_previous;
};

// GoogleTest builds a new fixture for each test, so the request list starts empty and the report
// counts below hold whatever order the tests run in.
class ErrorDetailViewTest : public RowToolsTest
{
protected:
    TestHTTPServer m_server;
    LastAddress m_lastAddress;
};

} // namespace

// One POST of the four fields, escaped; only a 200 counts; a published
// newer version sends nothing; without the service nothing is sent.
TEST_F(ErrorDetailViewTest, TheReportForm)
{
    {
        // No web service configured.
        SettingsManager::shared().storeObject(QVariant(), WebService::baseURLSettingKey());
        // This has to come before ScopedWebService, which supplies the address that the remaining
        // sends rely on.
        EXPECT_EQ(send(QStringLiteral("a@example.org")), ErrorDetailView::ErrorSubmissionError::Kind::notConfigured);
    }
    const ScopedWebService service(m_server);
    m_server.setResponse("/updates/feed.xml", TestHTTPServer::answer(200, feed("1", "0.9")));
    struct Case
    {
        int status;
        std::optional<ErrorDetailView::ErrorSubmissionError::Kind> outcome;
    };
    // The form as sendError makes it from the error alone.
    m_server.setResponse("/conversion_error.php", TestHTTPServer::answer(200, "answer"));
    // Passing no report text makes sendError produce the state report itself. This send comes
    // first on purpose: the field checks further down read the first report the server received.
    EXPECT_EQ(send(QStringLiteral("someone+tag@example.org"), std::nullopt), std::nullopt);
    for (const Case& testCase : QList<Case>{{200, std::nullopt},
                                            {201, ErrorDetailView::ErrorSubmissionError::Kind::networkError},
                                            {500, ErrorDetailView::ErrorSubmissionError::Kind::networkError}}) {
        SCOPED_TRACE(testCase.status);
        m_server.setResponse("/conversion_error.php", TestHTTPServer::answer(testCase.status, "answer"));
        // Counting before and after each send shows that exactly one request goes out per attempt,
        // also when the answer is 201 or 500, so a refused report is not repeated.
        const qsizetype before = reports(m_server).size();
        EXPECT_EQ(send(QStringLiteral("someone+tag@example.org")), testCase.outcome);
        ASSERT_EQ(reports(m_server).size(), before + 1);
    }
    const TestHTTPServer::Request request = reports(m_server).first();
    EXPECT_EQ(request.method, QByteArray("POST"));
    QMap<QString, QString> fields;
    // Splitting on a bare & works only if the values are escaped. An unescaped "a/b & c" would be
    // cut in two and add a key, which the comparison of the keys then catches.
    for (const QByteArray& pair : request.body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        // Only the first equals sign separates name from value, since the error text contains one
        // of its own that may stay bare.
        fields.insert(QString::fromUtf8(pair.left(equals)), QUrl::fromPercentEncoding(pair.mid(equals + 1)));
    }
    // QMap returns its keys sorted, so the expected names are in alphabetical order, not in the
    // order of the form.
    EXPECT_EQ(fields.keys(), (QStringList{QStringLiteral("email"), QStringLiteral("error"), QStringLiteral("os_version"),
                                          QStringLiteral("version")}));
    EXPECT_EQ(fields.value(QStringLiteral("email")), QStringLiteral("someone+tag@example.org"));
    // The state report, a line feed and the failure's description.
    EXPECT_TRUE(fields.value(QStringLiteral("error")).endsWith(QLatin1Char('\n') + failure().description()));
    // Being longer than the description plus its line feed proves that a state report really
    // stands in front of it.
    EXPECT_GT(fields.value(QStringLiteral("error")).size(), failure().description().size() + 1);
    EXPECT_EQ(fields.value(QStringLiteral("version")),
              AppSetup().applicationVersionNumber() + QStringLiteral(" (") + AppSetup().applicationBuildNumber() + QStringLiteral(")"));
    EXPECT_EQ(fields.value(QStringLiteral("os_version")), Version::currentOS().versionString());
    // The characters that would split the form travel escaped.
    EXPECT_TRUE(request.body.contains("someone%2Btag%40example.org") || request.body.contains("someone%2Btag@example.org"));
    // The raw body is checked because fromPercentEncoding leaves a plus alone: an unescaped +
    // would pass the field checks above, yet a form decoder reads it as a space.
    EXPECT_TRUE(request.body.contains("x%2By=z%3A%20a%2Fb%20%26%20c%0Asecond%20line")) << request.body.toStdString();

    // A newer version: nothing is posted.
    m_server.setResponse("/updates/feed.xml", TestHTTPServer::answer(200, feed("90", "9.0")));
    const qsizetype before = reports(m_server).size();
    EXPECT_EQ(send(QStringLiteral("a@example.org")), ErrorDetailView::ErrorSubmissionError::Kind::updateAvailable);
    EXPECT_EQ(reports(m_server).size(), before);
    // A feed that cannot be read.
    m_server.setResponse("/updates/feed.xml", TestHTTPServer::answer(500, "down"));
    EXPECT_EQ(send(QStringLiteral("a@example.org")), ErrorDetailView::ErrorSubmissionError::Kind::updateCheckFailed);
    // A failed check stops the send just as a newer version does; the report is not posted on the
    // chance that the version is current.
    EXPECT_EQ(reports(m_server).size(), before);
}

// The sheet: Send only for a valid address, the details show what is
// sent, the address is stored before sending, the indicator shows only
// while sending, a 200 thanks and closes, a failure keeps the sheet.
TEST_F(ErrorDetailViewTest, TheSheet)
{
    const ScopedWebService service(m_server);
    m_server.setResponse("/updates/feed.xml", TestHTTPServer::answer(200, feed("1", "0.9")));
    // The refusal is set up first, so that the same sheet can be sent again later once the answer
    // becomes 200.
    m_server.setResponse("/conversion_error.php", TestHTTPServer::answer(500, "no"));
    // Cleared before the sheet is made, so that the empty field checked below does not depend on
    // what the machine had stored.
    HVCoreUISettings::application().setLastEmailAddressUsed(std::nullopt);
    QWidget window;
    window.resize(900, 600);
    window.show();
    auto* sheet = new ErrorDetailView(failure(), &window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet deletes itself on closing, so the raw pointer dangles from then on; this guarded
    // pointer turns null instead and tells when that has happened.
    const QPointer<ErrorDetailView> guarded(sheet);
    sheet->open();
    EXPECT_EQ(sheet->emailField()->text(), QString());
    EXPECT_FALSE(sheet->sendButton()->isEnabled());
    EXPECT_TRUE(sheet->addressWarning()->isVisible());
    EXPECT_EQ(sheet->addressWarning()->text(), QStringLiteral("A valid email address is required."));
    EXPECT_FALSE(sheet->progressIndicator()->isVisible());
    HV::Testing::saveScreenshot(sheet, QStringLiteral("ErrorDetailView-empty"));

    // A malformed address and a made-up one are refused alike.
    for (const char* refused : {"wrong", "someone@", "test@test.com"}) {
        SCOPED_TRACE(refused);
        sheet->emailField()->setText(QString::fromLatin1(refused));
        EXPECT_FALSE(sheet->sendButton()->isEnabled());
        EXPECT_TRUE(sheet->addressWarning()->isVisible());
    }
    EXPECT_EQ(EmailValidator().validate(u"test@test.com"), EmailValidator::Result::fake);

    QTest::mouseClick(sheet->detailsToggle(), Qt::LeftButton);
    EXPECT_TRUE(sheet->details()->isVisible());
    // Kept until the end of the test, where it is compared with the body that was posted.
    const QString shown = sheet->details()->toPlainText();
    EXPECT_TRUE(shown.endsWith(QLatin1Char('\n') + failure().description()));
    sheet->emailField()->setText(QStringLiteral("reporter@example.org"));
    EXPECT_TRUE(sheet->sendButton()->isEnabled());
    EXPECT_FALSE(sheet->addressWarning()->isVisible());
    HV::Testing::saveScreenshot(sheet, QStringLiteral("ErrorDetailView-details"));
    QTest::mouseClick(sheet->detailsToggle(), Qt::LeftButton);
    EXPECT_FALSE(sheet->details()->isVisible());

    // A refused report: the address is kept, the sheet stays with its text.
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    // These checks run right after the click without turning the event loop, so the address must
    // be stored and the sending state entered within the click itself.
    EXPECT_EQ(HVCoreUISettings::application().lastEmailAddressUsed(), std::optional<QString>(QStringLiteral("reporter@example.org")));
    EXPECT_TRUE(sheet->isSending());
    EXPECT_FALSE(sheet->sendButton()->isEnabled());
    EXPECT_TRUE(sheet->progressIndicator()->isVisible());
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(sheet, QStringLiteral("ErrorDetailView-sending"));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !sheet->isSending(); }, 60000));
    ASSERT_TRUE(sheet->errorManager().error().has_value());
    EXPECT_EQ(sheet->errorManager().error()->errorDescription(),
              QStringLiteral("Failed to submit error report. Please try again later."));
    EXPECT_FALSE(sheet->progressIndicator()->isVisible());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->emailField()->text(), QStringLiteral("reporter@example.org"));
    // Clears the error of the first attempt before the second one begins.
    sheet->errorManager().setError(std::nullopt);

    // Accepted: thanks, and OK closes the sheet.
    m_server.setResponse("/conversion_error.php", TestHTTPServer::answer(200, "ok"));
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return sheet->successAlert() != nullptr; }, 60000));
    EXPECT_EQ(sheet->successAlert()->text(), QStringLiteral("Thank you for the report!"));
    EXPECT_EQ(sheet->successAlert()->informativeText(), QStringLiteral("We'll look into it and get back to you soon."));
    HV::Testing::saveScreenshot(sheet->successAlert(), QStringLiteral("ErrorDetailView-thanks"));
    ASSERT_TRUE(HV::Testing::pressButton(sheet->successAlert(), QStringLiteral("OK")));
    // The sheet must not be touched after this point; only the guarded pointer and the server are
    // still used.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return guarded.isNull(); }));
    // One report from the refused attempt and one from the accepted one.
    ASSERT_EQ(reports(m_server).size(), 2);
    // What was sent is exactly what the details showed.
    const QByteArray body = reports(m_server).last().body;
    for (const QByteArray& pair : body.split('&')) {
        if (pair.startsWith("error=")) {
            // The offset of 6 skips "error=". The text shown was read before either send, so this
            // also requires the state report to stay the same from display to posting.
            EXPECT_EQ(QUrl::fromPercentEncoding(pair.mid(6)), shown);
        }
    }
}
