/*
 * Runs the crash report window from a report file on disk to the post a server receives. For each
 * test the fixture writes a fresh report to a temporary folder; openedWindow() then lets a
 * CrashReporter find it and the window's scene open the form. The tests fill in the form, press
 * its buttons and compare alerts, stored settings and the requests seen by a local HTTP server.
 * The application's settings are shared by all of this, so scoped objects keep the earlier values
 * and put them back. A window refuses to close until its report is sent or cancelled, which is why
 * some clean-up deletes it directly.
 */
#include "CrashReportFixtures.h"

#include "HVCoreUI/Support/CrashReportView.h"
#include "HVCoreUI/Support/CrashReporterWindow.h"
#include "HVCoreUI/Support/LanguageRecognizer.h"
#include "HVCoreUI/Support/PrivacyInformationButton.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/Version.h"
#include "HVCore/Application/WebService.h"
#include "HVCore/Foundation/DateAdditions.h"

#include "HVCore/tests/LogCapture.h"
#include "HVCore/tests/QtPrinters.h"
#include "HVCore/tests/ScopedWebService.h"
#include "HVCore/tests/TestHTTPServer.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/ScopedDisplayName.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace CrashReportTesting;

namespace {

// An hour ago, to the second as a report's name holds it (one reading of
// the clock: two could fall on either side of a second).
const QDateTime reportDate = [] {
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    // The milliseconds are taken off, 45.678 seconds becoming 45.000, because the date read back
    // from the file name has none and is compared for equality later.
    return hourAgo.addMSecs(-hourAgo.time().msec());
}();

// The name is where the report's date comes from: the fixture's header and body hold none. A time
// of 14:07:09 is written as 140709.
QString reportName()
{
    return QStringLiteral("talvo-") + reportDate.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + QStringLiteral(".ips");
}

// Keeps the report settings the form writes and puts them back.
class ScopedReportSettings final
{
public:
    // The stored values are read in the initialiser list, before the body replaces the address.
    // The date of the last sent report is kept for later but not cleared.
    ScopedReportSettings(std::optional<QString> address)
        : m_address(HVCoreUISettings::application().lastEmailAddressUsed()),
          m_sent(HVCoreUISettings::application().lastReportSentDate())
    {
        HVCoreUISettings::application().setLastEmailAddressUsed(address);
    }
    ~ScopedReportSettings()
    {
        HVCoreUISettings::application().setLastEmailAddressUsed(m_address);
        HVCoreUISettings::application().setLastReportSentDate(m_sent);
    }

private:
    std::optional<QString> m_address;
    std::optional<QDateTime> m_sent;
    // Made without a value, so each test starts with no crash recorded as reported and the file in
    // the folder counts as new. It puts the earlier value back itself, after the destructor above
    // has run.
    ScopedLastReportedCrash m_crash;
};

// Sorted by text, because a message box arranges its buttons by the platform's habits. Expected
// lists have to be in alphabetical order too.
QStringList buttonTexts(const QMessageBox* alert)
{
    QStringList texts;
    for (const QAbstractButton* button : alert->buttons())
        texts << button->text();
    texts.sort();
    return texts;
}

// GoogleTest makes a new fixture for each test, so folder, reporter and settings are not carried
// over. TearDown deletes the window before these members are destroyed.
class CrashReportViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scene has to be registered before a reporter can open its window, and the file has
        // to exist before the scan.
        CrashReporterWindow::registerScene();
        m_file = m_folder.write(reportName(), reportFile(body()));
    }
    void TearDown() override
    {
        // Deleted and not closed, because a window whose report is still open ignores close().
        if (QWidget* window = WindowRegistry::shared().window(CrashReporterWindow::windowGroupID))
            delete window;
        // Leaves an empty registration under this identifier in place of the one SetUp made.
        WindowRegistry::shared().registerWindow(CrashReporterWindow::windowGroupID, {});
    }

    // The window as the windowed start-up opens it: the reporter's scan
    // publishes the report, the scene opens its window.
    CrashReportView* openedWindow()
    {
        CrashReporter::Environment setting = environment(m_folder.path(), QDateTime::currentDateTime());
        // The fixture's environment waits an hour before it scans; ten milliseconds bring the scan
        // within the wait below.
        setting.delay = std::chrono::milliseconds(10);
        // A second call in one test replaces the reporter, and the new one scans the same folder
        // again.
        m_reporter = std::make_unique<CrashReporter>(setting);
        // The scene is connected before the wait, so it is already following when the scan
        // publishes its report.
        CrashReporterWindow::follow(*m_reporter);
        EXPECT_TRUE(HV::Testing::waitUntil([] { return WindowRegistry::shared().window(CrashReporterWindow::windowGroupID); }));
        // Null when no window came; the EXPECT above has then recorded the failure, and callers
        // stop with an ASSERT of their own.
        auto* view = qobject_cast<CrashReportView*>(WindowRegistry::shared().window(CrashReporterWindow::windowGroupID));
        if (view != nullptr)
            HV::Testing::showActivated(view);
        return view;
    }

    static void fill(CrashReportView* view, const QString& address, const QString& description)
    {
        view->emailField()->setText(address);
        view->descriptionEditor()->setPlainText(description);
    }

    // Failures to send appear in a separate box, found by its object name, and not in
    // view->alert(). The result is null before such a box exists and again once it is gone, which
    // the tests wait for.
    static QMessageBox* errorAlert(CrashReportView* view)
    {
        return view->findChild<QMessageBox*>(QStringLiteral("HVErrorAlert"));
    }

    // The temporary folder is removed with its contents when the fixture ends.
    ReportFolder m_folder;
    QString m_file;
    std::unique_ptr<CrashReporter> m_reporter;
    // Seeds a known last address: the form must show it at first, and it must stay stored until a
    // send succeeds.
    ScopedReportSettings m_settings{QStringLiteral("last@example.org")};
};

// What the window lets the user read: with every disclosure opened (all
// closed as the window opens), the texts of its visible labels, fields and
// panes.
QStringList textsToRead(CrashReportView* view)
{
    // Each toggle is clicked once, which opens it only if it was closed. A second call on the same
    // window would close them again, so call this once, before any disclosure is opened.
    for (QToolButton* toggle : view->findChildren<QToolButton*>()) {
        if (toggle->isVisible() && toggle->autoRaise())
            QTest::mouseClick(toggle, Qt::LeftButton);
    }
    QStringList texts;
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        // Hidden widgets are left out here and below: text the user cannot see must not count as
        // readable.
        if (label->isVisible())
            texts << label->text();
    }
    for (const QLineEdit* field : view->findChildren<QLineEdit*>()) {
        if (field->isVisible())
            texts << field->text();
    }
    for (const QPlainTextEdit* pane : view->findChildren<QPlainTextEdit*>()) {
        if (pane->isVisible())
            texts << pane->toPlainText();
    }
    return texts;
}

// A full sentence, long enough to be recognised as English, so tests that use it do not stop at
// the language check.
const QString english = QStringLiteral("The program stopped while I was converting a long video file into smaller parts.");

} // namespace

// The floating window with its header, the address of the last report, the
// details with the trace and the state in the system's fixed font, and the
// privacy lines; the texts call the product by its display name.
TEST_F(CrashReportViewTest, TheWindowShowsTheReport)
{
    // Set before the window opens, since the texts checked below contain the display name.
    const HV::Testing::ScopedDisplayName product(QStringLiteral("Talvo"));
    CrashReportView* view = openedWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(view->isWindow());
    EXPECT_EQ(view->crashReport().url, m_file);
    EXPECT_EQ(view->emailField()->text(), QStringLiteral("last@example.org"));
    EXPECT_EQ(view->width(), 754);
    // The closed height is remembered because only the growth is checked, not an exact height that
    // would depend on fonts.
    const int collapsed = view->height();
    EXPECT_FALSE(view->details()->isVisible());

    QTest::mouseClick(view->detailsToggle(), Qt::LeftButton);
    // The window may take its new size a moment after the click, so the growth is waited for.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->height() > collapsed + 200; }));
    EXPECT_TRUE(view->details()->isVisible());
    // The trace, an empty line and the state (made afresh each time).
    const QString shown = view->details()->toPlainText();
    EXPECT_TRUE(shown.startsWith(view->crashReport().fullStackTrace + QStringLiteral("\n\n"))) << shown.toStdString();
    // More than ten further characters: two are the line breaks, so at least nine belong to the
    // state.
    EXPECT_GT(shown.size(), view->crashReport().fullStackTrace.size() + 10);
    // The font the system names as fixed, whatever its family's own flags.
    EXPECT_EQ(view->details()->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(view->details()->font().pointSize(), 12);
    // Shown again, the details are what they were: what a send carries.
    QTest::mouseClick(view->detailsToggle(), Qt::LeftButton);
    // Closed and opened again. The state holds values that change with time, so equal text shows
    // that it was kept and not made anew.
    QTest::mouseClick(view->detailsToggle(), Qt::LeftButton);
    EXPECT_EQ(view->details()->toPlainText(), shown);
    QStringList titles;
    for (const QLabel* label : view->findChildren<QLabel*>())
        titles << label->text();
    // contains() on a list needs a label equal to the whole sentence. The date is written by the
    // application's own formatter, so the expectation follows the locale.
    EXPECT_TRUE(titles.contains(QStringLiteral("It seems that there was a crash! Talvo found a crash report from ")
                                + HV::Date::localizedString(reportDate, HV::Date::Style::medium, HV::Date::Style::short_)
                                + QLatin1Char('.')))
        << titles.join(QLatin1Char('|')).toStdString();
    fill(view, QStringLiteral("someone@example.org"), english);
    const QImage shot = HV::Testing::saveScreenshot(view, QStringLiteral("CrashReportView-details"));
    EXPECT_EQ(shot.width(), 754);
    EXPECT_TRUE(HV::Testing::hasInk(shot, QRect(0, 0, 754, 100)));

    // The information is split at its empty lines. The first two paragraphs are skipped, and what
    // remains must be exactly these five points in this order.
    const QStringList privacy = view->privacyButton()->informationText().split(QStringLiteral("\n\n"));
    EXPECT_EQ(privacy.mid(2), (QStringList{QStringLiteral("\u2022 Your Linux version."),
                                           QStringLiteral("\u2022 Language in which Talvo is running."),
                                           QStringLiteral("\u2022 The crash report displayed in the details."),
                                           QStringLiteral("\u2022 The application state with Talvo settings."),
                                           QStringLiteral("\u2022 The crash report file ") + reportName()
                                               + QStringLiteral(", shown in full under Attachment.")}));
    QTest::mouseClick(view->detailsToggle(), Qt::LeftButton);
    EXPECT_FALSE(view->details()->isVisible());

    // Closing is refused until the report is dealt with.
    view->close();
    // close() was only a request here, as neither a send nor a cancel has settled the report.
    EXPECT_TRUE(view->isVisible());
}

// The checks: the address leaves no choice, the missing and the
// non-English description can be sent anyway.
TEST_F(CrashReportViewTest, TheFormIsChecked)
{
    CrashReportView* view = openedWindow();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        QString address;
        QString description;
        // Left empty when the expected text is taken from the notEnglish error itself.
        QString title;
        // In alphabetical order, as buttonTexts() returns them.
        QStringList buttons;
    };
    // The first two cases fail on the address and offer only OK. The others have an acceptable
    // address and can be sent anyway. A description of nothing but spaces is treated as not
    // English, not as missing.
    const QList<Case> cases{
        {QString(), english, QStringLiteral("You need to enter a valid email address."), {QStringLiteral("OK")}},
        {QStringLiteral("test@test.com"), english, QStringLiteral("You need to enter a valid email address."),
         {QStringLiteral("OK")}},
        {QStringLiteral("someone@example.org"), QString(),
         QStringLiteral("Please, consider providing some circumstances under which this issue happened."),
         {QStringLiteral("OK"), QStringLiteral("Send Anyway")}},
        {QStringLiteral("someone@example.org"),
         QStringLiteral("Das Programm ist abgestürzt, während ich eine lange Videodatei in kleinere Teile umgewandelt habe."),
         QStringLiteral("Your message does not appear to be written in English. Please note that while ")
             + ApplicationSetup::processName()
             + QStringLiteral(" is translated into various languages, support is provided in English only. Thank you for "
                              "understanding."),
         {QStringLiteral("OK"), QStringLiteral("Send Anyway")}},
        {QStringLiteral("someone@example.org"), QStringLiteral("   "), QString(),
         {QStringLiteral("OK"), QStringLiteral("Send Anyway")}},
    };
    // One window serves all the cases, so each must end with its alert gone and the form still
    // open.
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description.toStdString());
        fill(view, testCase.address, testCase.description);
        QTest::mouseClick(view->submitButton(), Qt::LeftButton);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->alert() && view->alert()->isVisible(); }));
        if (!testCase.title.isEmpty())
            EXPECT_EQ(view->alert()->text(), testCase.title);
        else
            EXPECT_EQ(view->alert()->text(), CrashReportView::ValidationError(CrashReportView::ValidationError::Case::notEnglish).errorDescription());
        EXPECT_EQ(buttonTexts(view->alert()), testCase.buttons);
        // The alert comes before any sending, so nothing may be under way yet.
        EXPECT_FALSE(view->isSending());
        // OK returns to the form; the other button, where offered, would go on to send the report.
        EXPECT_TRUE(HV::Testing::pressButton(view->alert(), QStringLiteral("OK")));
        // Without this wait the next case could find the old alert and compare its text.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !view->alert(); }));
    }
    // Confirms that the sample passes the language check, so the address cases above can only have
    // failed on the address.
    EXPECT_TRUE(LanguageRecognizer::isEnglish(english));
    // Two letters give no language at all, which is reported as no value and not as a guess.
    EXPECT_EQ(LanguageRecognizer::dominantLanguage(QStringLiteral("xq")), std::nullopt);
}

// The post: nine fields to the crash path of the service; a server's
// message, another status and a redirect are failures shown over the
// window with the form kept; a success thanks, and its OK records the
// report and closes the window.
TEST_F(CrashReportViewTest, TheReportIsPosted)
{
    TestHTTPServer server;
    // The target of the redirect below. It exists to show that nobody connects to it.
    TestHTTPServer elsewhere;
    // Makes the first server the application's web service for this test, before the window opens.
    const ScopedWebService service(&server);
    CrashReportView* view = openedWindow();
    ASSERT_NE(view, nullptr);
    // Turns null when the window is deleted, which lets the end of the test see that without
    // touching a dead pointer.
    const QPointer<CrashReportView> guarded(view);
    struct Failure
    {
        TestHTTPServer::Response response;
        // Empty marks the last case, which turns out to be a success.
        QString shown;
        std::optional<QString> reason;
    };
    // A text in "message" is a failure even with status 200, and is shown as it came. A 404 and a
    // redirect give the general text. The last message is a number and is ignored, so its status
    // 200 counts; it has to stay last because the loop ends there.
    const QList<Failure> failures{
        {TestHTTPServer::answer(200, R"({"message": "Rate limited"})"), QStringLiteral("Rate limited"), QString()},
        {TestHTTPServer::answer(404, "<html>gone</html>"), QStringLiteral("Could not post your report."),
         QStringLiteral("Check your Internet connection and try again.")},
        {TestHTTPServer::answer(302, {}, {{"Location", elsewhere.url(QStringLiteral("/support/report/crash/")).toEncoded()}}),
         QStringLiteral("Could not post your report."), QStringLiteral("Check your Internet connection and try again.")},
        {TestHTTPServer::answer(200, R"({"message": 3})"), QString(), std::nullopt},
    };
    // Would answer with success, so a redirect that was followed could not pass for the expected
    // failure.
    elsewhere.setResponse("/support/report/crash/", TestHTTPServer::answer(200, "ok"));
    // The &, the + and the line break have meanings of their own in form encoding, so they arrive
    // unchanged only if they are encoded properly. The address has a + for the same reason.
    const QString description = english + QStringLiteral(" & then + \n more");
    fill(view, QStringLiteral("someone+tag@example.org"), description);
    // The details looked at before sending are what is sent.
    const QStringList shown = textsToRead(view);
    ASSERT_TRUE(view->details()->isVisible());
    // Kept from before the first send, to be compared with what the last one carried.
    const QString shownDetails = view->details()->toPlainText();
    HV::Testing::saveScreenshot(view, QStringLiteral("CrashReportView-attachment"));
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.shown.toStdString());
        server.setResponse("/support/report/crash/", failure.response);
        // The server keeps the requests of earlier rounds, so each round is counted from here and
        // must add exactly one: no retry, no second post.
        const qsizetype before = server.requests().size();
        QTest::mouseClick(view->submitButton(), Qt::LeftButton);
        // The sending state is set within the click itself, so it can be checked without a wait,
        // and the form is locked while it lasts.
        EXPECT_TRUE(view->isSending());
        EXPECT_FALSE(view->submitButton()->isEnabled());
        EXPECT_FALSE(view->emailField()->isEnabled());
        if (before == 0)
            HV::Testing::saveScreenshot(view, QStringLiteral("CrashReportView-sending"));
        // Sending gets up to 30 seconds, well above the helper's usual wait.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !view->isSending(); }, 30000));
        ASSERT_EQ(server.requests().size(), before + 1);
        if (failure.shown.isEmpty()) {
            // A message that is not text: the status decides (a success).
            ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->alert() && view->alert()->isVisible(); }));
            EXPECT_EQ(view->alert()->text(), QStringLiteral("Thank you for the report!"));
            // The thank-you stays open; its OK is pressed at the end of the test.
            break;
        }
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return errorAlert(view) && errorAlert(view)->isVisible(); }));
        EXPECT_EQ(errorAlert(view)->text(), failure.shown);
        // The text may come from the server, so it is shown literally and not read as rich text.
        EXPECT_EQ(errorAlert(view)->textFormat(), Qt::PlainText);
        EXPECT_EQ(errorAlert(view)->informativeText(), failure.reason.value_or(QString()));
        // After a failure the form is as the user left it and can be sent again, which the next
        // round does.
        EXPECT_EQ(view->emailField()->text(), QStringLiteral("someone+tag@example.org"));
        EXPECT_EQ(view->descriptionEditor()->toPlainText(), description);
        EXPECT_TRUE(view->submitButton()->isEnabled());
        // The address is stored only after a success, so the seeded one is still there.
        EXPECT_EQ(HVCoreUISettings::application().lastEmailAddressUsed(), std::optional<QString>(QStringLiteral("last@example.org")));
        EXPECT_TRUE(HV::Testing::pressButton(errorAlert(view), QStringLiteral("OK")));
        // The old box must be gone, or the next round would find it in place of its own.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !errorAlert(view); }));
    }
    EXPECT_EQ(elsewhere.connectionCount(), 0);

    // The last request belongs to the round that succeeded; the failed ones come before it.
    const TestHTTPServer::Request request = server.requests().last();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.path, QByteArray("/support/report/crash/"));
    EXPECT_EQ(request.header("Content-Type"), std::optional<QByteArray>("application/x-www-form-urlencoded"));
    const QMap<QString, QString> fields = formFields(request.body);
    // A state made now differs from the one sent in its changing values, so only its first line is
    // compared below.
    const QString state = AppSetup().applicationStateProvider()->provideApplicationState();
    const CrashReport& report = view->crashReport();
    // Eight of the nine fields can be predicted exactly. The ninth, additional_info, holds the
    // state and is checked separately.
    const QMap<QString, QString> expected{
        {QStringLiteral("message"), description},
        {QStringLiteral("stacktrace"), report.crashedThreadStackTrace},
        {QStringLiteral("app_version"), AppSetup().applicationVersionNumber() + QStringLiteral(" (")
                                            + AppSetup().applicationBuildNumber() + QStringLiteral(")")},
        {QStringLiteral("app_name"), ApplicationSetup::processName()},
        {QStringLiteral("os_version"), Version::currentOS().versionString()},
        {QStringLiteral("email"), QStringLiteral("someone+tag@example.org")},
        {QStringLiteral("attachment"), QString::fromLatin1(report.reportFileContents.toUtf8().toBase64())},
        {QStringLiteral("attachment_name"), reportName()},
    };
    // The state is the one the details showed, to the letter (a state made
    // afresh would differ in its run time and memory).
    QMap<QString, QString> sent = fields;
    // take() removes the field, so the remaining map can be compared as a whole, and a missing or
    // surplus field fails as well.
    const QString additional = sent.take(QStringLiteral("additional_info"));
    EXPECT_EQ(sent, expected);
    // The post puts three line breaks between trace and state where the details show two. The
    // comparison with the details therefore cuts off this prefix and joins the parts again with
    // two.
    const QString prefix = report.fullStackTrace + QStringLiteral("\n\n\n");
    ASSERT_TRUE(additional.startsWith(prefix)) << additional.toStdString();
    EXPECT_EQ(additional.mid(prefix.size()).section(QLatin1Char('\n'), 0, 0), state.section(QLatin1Char('\n'), 0, 0));
    EXPECT_EQ(report.fullStackTrace + QStringLiteral("\n\n") + additional.mid(prefix.size()), shownDetails);
    // Every part of the post could be read in the window before it went:
    // the crash report file by name and in full, the system version too.
    const QList<std::pair<QString, QString>> parts{
        {QStringLiteral("message"), fields.value(QStringLiteral("message"))},
        {QStringLiteral("email"), fields.value(QStringLiteral("email"))},
        {QStringLiteral("stacktrace"), fields.value(QStringLiteral("stacktrace")).trimmed()},
        {QStringLiteral("os_version"), fields.value(QStringLiteral("os_version"))},
        {QStringLiteral("attachment_name"), fields.value(QStringLiteral("attachment_name"))},
        {QStringLiteral("attachment"),
         QString::fromUtf8(QByteArray::fromBase64(fields.value(QStringLiteral("attachment")).toLatin1()))},
    };
    for (const auto& [field, value] : parts) {
        // An empty text is contained in any other, so an empty field would pass the next check
        // without having been shown.
        ASSERT_FALSE(value.isEmpty()) << field.toStdString();
        // It is enough that one of the visible texts contains the value, since a label may wrap it
        // in further words.
        EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [&](const QString& text) { return text.contains(value); }))
            << field.toStdString() << ": " << value.toStdString();
    }
    // Only now has the new address replaced the seeded one.
    EXPECT_EQ(HVCoreUISettings::application().lastEmailAddressUsed(), std::optional<QString>(QStringLiteral("someone+tag@example.org")));
    EXPECT_TRUE(HVCoreUISettings::application().lastReportSentDate().has_value());

    // The thank-you's OK records the report and closes the window.
    EXPECT_EQ(HVCoreUISettings::application().lastReportedCrash(), std::nullopt);
    EXPECT_TRUE(HV::Testing::pressButton(view->alert(), QStringLiteral("OK")));
    // Equal to the second, as reportDate was cut to what the file name can hold.
    EXPECT_EQ(HVCoreUISettings::application().lastReportedCrash(), std::optional<QDateTime>(reportDate));
    // The view is still there at this point; its deletion follows and is waited for below.
    EXPECT_TRUE(view->shouldClose());
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !guarded; }));
}

// "Review Report" keeps the form; "Cancel Anyway" records the report and
// closes the window.
TEST_F(CrashReportViewTest, CancellingIsConfirmed)
{
    CrashReportView* view = openedWindow();
    ASSERT_NE(view, nullptr);
    const QPointer<CrashReportView> guarded(view);
    // The order matters: the first answer leaves the window open for the second, which ends it.
    for (const QString& answer : {QStringLiteral("Review Report"), QStringLiteral("Cancel Anyway")}) {
        QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->alert() && view->alert()->isVisible(); }));
        EXPECT_EQ(view->alert()->text(),
                  QStringLiteral("Please consider submitting this report. We can't fix what we don't know is broken."));
        EXPECT_EQ(buttonTexts(view->alert()), (QStringList{QStringLiteral("Cancel Anyway"), QStringLiteral("Review Report")}));
        EXPECT_TRUE(HV::Testing::pressButton(view->alert(), answer));
        // Only the answer that keeps the form is checked inside the loop; the window may be on its
        // way out after the other, so its results are checked below.
        if (answer == QStringLiteral("Review Report")) {
            ASSERT_TRUE(HV::Testing::waitUntil([&] { return !view->alert(); }));
            EXPECT_FALSE(view->shouldClose());
            EXPECT_EQ(HVCoreUISettings::application().lastReportedCrash(), std::nullopt);
        }
    }
    EXPECT_EQ(HVCoreUISettings::application().lastReportedCrash(), std::optional<QDateTime>(reportDate));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !guarded; }));
}

// Without the service's address nothing is sent; a post that ends after
// its window went touches nothing.
TEST_F(CrashReportViewTest, NothingIsSentWithoutTheService)
{
    TestHTTPServer server;
    // The server is ready to accept a report, so a post sent by mistake would show as a
    // connection.
    server.setResponse("/support/report/crash/", TestHTTPServer::answer(200, "ok"));
    {
        // Stands for an application without a service address; the inner scope ends it before the
        // next service is set.
        const ScopedWebService none(nullptr);
        CrashReportView* view = openedWindow();
        ASSERT_NE(view, nullptr);
        fill(view, QStringLiteral("someone@example.org"), english);
        QTest::mouseClick(view->submitButton(), Qt::LeftButton);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return errorAlert(view) && errorAlert(view)->isVisible(); }));
        EXPECT_EQ(errorAlert(view)->text(), QStringLiteral("Crash reports are not configured."));
        EXPECT_FALSE(view->isSending());
        EXPECT_EQ(server.connectionCount(), 0);
        // The form was neither sent nor cancelled, so the window is deleted directly. The report
        // is still unrecorded, and openedWindow() can open it a second time.
        delete view;
    }
    const ScopedWebService service(&server);
    CrashReportView* view = openedWindow();
    ASSERT_NE(view, nullptr);
    fill(view, QStringLiteral("someone@example.org"), english);
    // Starts the post directly, without the button's checks, and the window is deleted while it is
    // still under way.
    view->startSending();
    delete view;
    // The request arrives although its window is gone.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return server.requests().size() == 1; }, 30000));
    // Leaves time for the answer to come back, so that a late handler would have run before the
    // check.
    QTest::qWait(200);
    // The answer was a success, but with the window gone it must not store the new address.
    EXPECT_EQ(HVCoreUISettings::application().lastEmailAddressUsed(), std::optional<QString>(QStringLiteral("last@example.org")));
}
