/*
 * Opens the real support window through the WindowRegistry and drives it with clicks and keys,
 * with a local test server in the place of the support service. A click on a section swaps the
 * list for its form, and Send validates the report, posts it and ends in an error or a thank-you
 * alert. Outcomes are read from the widgets, the server's recorded requests and the settings. The
 * report lives in the shared GenericSupportSection and not in the window, so it survives closing
 * and is reset around each test. Alerts, answers and closing need the event loop, which is why the
 * tests wait for them.
 */
#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Support/FileAttachmentView.h"
#include "HVCoreUI/Support/PrivacyInformationButton.h"
#include "HVCoreUI/Support/SupportConfiguration.h"
#include "HVCoreUI/Support/SupportSection.h"
#include "HVCoreUI/Controls/AnimatedLabel.h"
#include "HVCoreUI/Support/SupportView+BottomBar.h"
#include "HVCoreUI/Support/SupportView+Header.h"
#include "HVCoreUI/Support/SupportView+HolidayWarning.h"
#include "HVCoreUI/Support/SupportView+SectionContent.h"
#include "HVCoreUI/Support/SupportView+SectionSelection.h"
#include "HVCoreUI/Support/SupportView.h"
#include "HVCoreUI/Support/SupportWindow.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Application/WebService.h"
#include "HVCore/Settings/SettingsManager.h"

#include "HVCore/tests/QtPrinters.h"
#include "HVCore/tests/ScopedWebService.h"
#include "HVCore/tests/TestHTTPServer.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/ScopedDisplayName.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCoreUI/Support/CrashReportView.h"
#include "HVCoreUI/Support/SupportRequest.h"

#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Window registry, settings, vacation list, pending request and generic section are all shared by
// the process. SetUp brings them to a known state and TearDown undoes it, so the tests do not
// depend on their order.
class SupportViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The earlier values are read before the first setter runs, or TearDown would write the
        // test's own values back.
        m_previousAddress = HVCoreUISettings::application().lastEmailAddressUsed();
        m_previousDate = HVCoreUISettings::application().lastReportSentDate();
        m_previousVacations = SupportConfiguration::knownVacationDateRanges();
        HVCoreUISettings::application().setLastEmailAddressUsed(QStringLiteral("before@mail.org"));
        HVCoreUISettings::application().setLastReportSentDate(std::nullopt);
        // No vacation sheet unless a test asks for one.
        SupportConfiguration::setKnownVacationDateRanges(std::nullopt);
        GenericSupportSection::shared().resetReport();
        // Needed for each test, since TearDown replaces the registration with an empty one.
        SupportWindow::registerScene();
    }
    void TearDown() override
    {
        WindowRegistry::shared().close(SupportWindow::windowID);
        // A closed window can stay registered until the event loop has run, so whatever is still
        // there is deleted at once. The registry gives null for a window already gone, and
        // deleting null does nothing.
        delete WindowRegistry::shared().window(SupportWindow::windowID);
        WindowRegistry::shared().registerWindow(SupportWindow::windowID, {});
        // A request no window picked up would otherwise choose a section in the next test.
        SupportRequest::current().reset();
        SupportConfiguration::setKnownVacationDateRanges(m_previousVacations);
        HVCoreUISettings::application().setLastEmailAddressUsed(m_previousAddress);
        HVCoreUISettings::application().setLastReportSentDate(m_previousDate);
        // Comes after the address is restored, so the shared report starts again from the user's
        // own setting.
        GenericSupportSection::shared().resetReport();
    }

    // The window as the menu opens it.
    static SupportView* openWindow()
    {
        // Gives null when the registry opens nothing or something other than a SupportView, so
        // callers assert on the result. The window is activated because the focus checks depend on
        // it.
        auto* view = qobject_cast<SupportView*>(WindowRegistry::shared().open(SupportWindow::windowID));
        if (view)
            HV::Testing::showActivated(view);
        return view;
    }
    // Looks the alert up anew by its object name. Null means none is there, which the tests wait
    // for after pressing OK so that the next lookup cannot find the old alert.
    static QMessageBox* errorAlert(SupportView* view)
    {
        return view->findChild<QMessageBox*>(QStringLiteral("HVErrorAlert"));
    }
    // Needs an open form. The address is typed key by key, as a user would, after clearing the
    // prefilled one; the message is replaced as a whole.
    static void fill(SupportView* view, const QString& address, const QString& message)
    {
        SupportView::SupportSectionContentView* form = view->contentView();
        form->emailField()->clear();
        QTest::keyClicks(form->emailField(), address);
        form->messageEditor()->setPlainText(message);
    }

    std::optional<QString> m_previousAddress;
    std::optional<QDateTime> m_previousDate;
    std::optional<QList<SupportConfiguration::DateRange>> m_previousVacations;
};

} // namespace

// The list face: the greeting, the generic report and the help row; a row
// opens its form with the last address, and the form is what the window
// shows until it closes.
TEST_F(SupportViewTest, TheListLeadsToTheForm)
{
    // The service has to be in place before the form opens, since a form without it is disabled.
    // Declared first, the server also outlives the object that points to it.
    TestHTTPServer server;
    const ScopedWebService service(&server);
    SupportView* view = openWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(790, 560));
    EXPECT_FALSE(view->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(view->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Support"));
    ASSERT_NE(view->sectionsView(), nullptr);
    const QList<SupportView::SupportSectionsView::Cell*>& cells = view->sectionsView()->cells();
    ASSERT_EQ(cells.size(), 2);
    EXPECT_EQ(cells[0]->title(), QStringLiteral("Generic Report"));
    EXPECT_EQ(cells[1]->title(), QStringLiteral("Open Help"));
    // There is nothing to send until a section has been picked.
    EXPECT_FALSE(view->bottomBar()->sendButton()->isEnabled());
    HV::Testing::hoverEnter(cells[0]);
    EXPECT_TRUE(cells[0]->isHighlighted());
    // The greeting is typed out first.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !view->headerView()->title()->isAnimating(); }));
    HV::Testing::saveScreenshot(view, QStringLiteral("SupportView-list"));
    HV::Testing::hoverLeave(cells[0]);

    // A second opening raises the same window.
    EXPECT_EQ(WindowRegistry::shared().open(SupportWindow::windowID), view);

    // The click swaps the faces: contentView is null while the list shows and is set from here on.
    QTest::mouseClick(cells[0], Qt::LeftButton);
    ASSERT_NE(view->contentView(), nullptr);
    EXPECT_EQ(view->selectedSectionIdentifier(), std::optional<QString>(GenericSupportSection::identifierText));
    EXPECT_TRUE(view->bottomBar()->sendButton()->isEnabled());
    EXPECT_EQ(view->contentView()->emailField()->text(), QStringLiteral("before@mail.org"));
    // Focus arrives through the event loop, so it is waited for and not read straight after the
    // click.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return view->contentView()->emailField()->hasFocus(); }));
    EXPECT_FALSE(view->contentView()->unavailableNotice()->isVisible());
    // A click on the message's label starts typing in the message.
    QTest::mouseClick(view->contentView()->messageLabel(), Qt::LeftButton);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return view->contentView()->messageEditor()->hasFocus(); }));

    // A message in Cyrillic gets the notice, which goes with the text.
    view->contentView()->messageEditor()->insertPlainText(QStringLiteral("Привет"));
    EXPECT_TRUE(view->contentView()->warningLabel()->isVisible());
    EXPECT_TRUE(view->contentView()->warningLabel()->text().startsWith(QStringLiteral("Your message contains letters")));
    // The form has made room for the notice.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return view->contentView()->warningLabel()->height() > 0; }));
    HV::Testing::saveScreenshot(view, QStringLiteral("SupportView-form-notice"));
    view->contentView()->messageEditor()->clear();
    EXPECT_FALSE(view->contentView()->warningLabel()->isVisible());

    // Escape closes the window; what was typed stays for the next opening.
    QTest::keyClicks(view->contentView()->messageEditor(), QStringLiteral("Kept"));
    // Sent to the window itself and not to the editor. The registry forgets the window only after
    // the event loop has run, hence the wait below.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(HV::Testing::waitUntil([] { return WindowRegistry::shared().window(SupportWindow::windowID) == nullptr; }));
    EXPECT_EQ(GenericSupportSection::shared().report().message(), QStringLiteral("Kept"));
    SupportView* again = openWindow();
    ASSERT_NE(again, nullptr);
    // The message survived in the shared section, but the selection did not: the new window starts
    // with the list again.
    EXPECT_EQ(again->contentView(), nullptr);
}

// The privacy popover lists what every report carries; the bar shows the
// help button only with a help book.
TEST_F(SupportViewTest, ThePrivacyInformationNamesWhatIsSent)
{
    SupportView* view = openWindow();
    ASSERT_NE(view, nullptr);
    // Compares presence with presence, so the test holds for a configuration with a help book and
    // for one without.
    EXPECT_EQ(view->bottomBar()->helpButton() != nullptr, SupportConfiguration::helpBook() != nullptr);
    PrivacyInformationButton* privacy = view->bottomBar()->privacyButton();
    const QString text = privacy->informationText();
    EXPECT_TRUE(text.contains(QStringLiteral("\u2022 Your Linux version."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\u2022 The version of "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("settings."))) << text.toStdString();
    QTest::mouseClick(privacy, Qt::LeftButton);
    // The click shows the popover through the event loop; the pointer is tested first because
    // there is no popover until then.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return privacy->popover() && privacy->popover()->isVisible(); }));
    HV::Testing::saveScreenshot(privacy->popover(), QStringLiteral("SupportView-privacy"));
}

// A vacation in force is announced in a sheet over the window; a pending
// request picks its section behind it, with the message, and is used once.
TEST_F(SupportViewTest, AVacationSheetAndARequest)
{
    // The range runs from yesterday to three days ahead, so it is in force whatever day the test
    // runs. It is set before the window opens, as is the request.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime back = now.addDays(3);
    SupportConfiguration::setKnownVacationDateRanges(QList<SupportConfiguration::DateRange>{{now.addDays(-1), back}});
    SupportRequest::current() = SupportRequest(GenericSupportSection::identifierText, QStringLiteral("From the request"));
    SupportView* view = openWindow();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->vacationSheet() && view->vacationSheet()->isVisible(); }));
    auto* sheet = static_cast<SupportView::VacationWarningView*>(view->vacationSheet());
    // The sheet carries the very range that was configured, so its end equals the date given above
    // to the millisecond.
    EXPECT_EQ(sheet->range().second, back);
    EXPECT_TRUE(sheet->textLabel()->text().contains(SupportView::VacationWarningView::vacationText(sheet->range())));
    HV::Testing::saveScreenshot(sheet, QStringLiteral("SupportView-vacation"));
    // Opening the window takes the request out of the shared slot, which is why the second opening
    // below shows the list.
    EXPECT_EQ(SupportRequest::current(), std::nullopt);
    ASSERT_NE(view->contentView(), nullptr);
    EXPECT_EQ(view->contentView()->messageEditor()->toPlainText(), QStringLiteral("From the request"));
    // A message handed in gets no notice until it is edited.
    EXPECT_FALSE(view->contentView()->messageValidationWarning().has_value());
    EXPECT_TRUE(HV::Testing::pressButton(sheet, QStringLiteral("OK")));
    // The accessor returns null again once the sheet has gone, so the pointer taken above must not
    // be used after this.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !view->vacationSheet(); }));

    view->closeWindow();
    ASSERT_TRUE(HV::Testing::waitUntil([] { return WindowRegistry::shared().window(SupportWindow::windowID) == nullptr; }));
    // The range would still be in force, so without this the second window would bring the sheet
    // up again.
    SupportConfiguration::setKnownVacationDateRanges(std::nullopt);
    SupportView* again = openWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->contentView(), nullptr);
    EXPECT_EQ(again->vacationSheet(), nullptr);
}

// Send checks the report first, then posts the form: only a 2xx answer
// counts, writes the address that was sent and thanks; OK empties the
// report and closes the window. Failures keep the typed report.
TEST_F(SupportViewTest, TheReportIsCheckedThenPosted)
{
    TestHTTPServer server;
    const ScopedWebService service(&server);
    SupportView* view = openWindow();
    ASSERT_NE(view, nullptr);
    // Becomes null when the window is destroyed, which lets the end of the test check for that
    // without touching the plain pointer.
    const QPointer<SupportView> guarded(view);
    QTest::mouseClick(view->sectionsView()->cells().constFirst(), Qt::LeftButton);
    ASSERT_NE(view->contentView(), nullptr);

    // A wrong address is refused before anything is sent.
    fill(view, QStringLiteral("not an address"), QStringLiteral("Hello"));
    QTest::mouseClick(view->bottomBar()->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return errorAlert(view) && errorAlert(view)->isVisible(); }));
    EXPECT_EQ(errorAlert(view)->text(), QStringLiteral("You need to enter a valid email address."));
    // Validation fails before the sending state is entered, so the form can be used again at once.
    EXPECT_FALSE(view->isSending());
    EXPECT_TRUE(HV::Testing::pressButton(errorAlert(view), QStringLiteral("OK")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !errorAlert(view); }));
    // Counts connections and not just requests: a refused report must not even reach for the
    // server.
    EXPECT_EQ(server.connectionCount(), 0);

    // The ampersand, plus sign and line feed have a meaning in form encoding, so the message comes
    // back intact only if each is escaped.
    const QString message = QStringLiteral("A & B + C\nsecond line");
    fill(view, QStringLiteral("someone+tag@mail.org"), message);
    server.setResponse("/support/report/generic/", TestHTTPServer::answer(500, "<html>broken</html>"));
    QTest::mouseClick(view->bottomBar()->sendButton(), Qt::LeftButton);
    // Read straight after the click, before the event loop can deliver the answer, so the sending
    // state has to be set within the click itself.
    EXPECT_TRUE(view->isSending());
    EXPECT_TRUE(view->bottomBar()->spinner()->isVisible());
    EXPECT_FALSE(view->bottomBar()->cancelButton()->isEnabled());
    EXPECT_FALSE(view->bottomBar()->sendButton()->isEnabled());
    HV::Testing::saveScreenshot(view, QStringLiteral("SupportView-sending"));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !view->isSending(); }, 30000));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return errorAlert(view) && errorAlert(view)->isVisible(); }));
    // Fixed wording: neither the status nor the HTML body of the 500 answer is shown. The plain
    // text format below keeps any markup in an alert from being rendered.
    EXPECT_EQ(errorAlert(view)->text(), QStringLiteral("Could not post your report."));
    EXPECT_EQ(errorAlert(view)->textFormat(), Qt::PlainText);
    // The address and the date are written on success alone, so both still hold what SetUp stored.
    EXPECT_EQ(HVCoreUISettings::application().lastEmailAddressUsed(), std::optional<QString>(QStringLiteral("before@mail.org")));
    EXPECT_EQ(HVCoreUISettings::application().lastReportSentDate(), std::nullopt);
    EXPECT_EQ(view->contentView()->messageEditor()->toPlainText(), message);
    EXPECT_TRUE(HV::Testing::pressButton(errorAlert(view), QStringLiteral("OK")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !errorAlert(view); }));

    server.setResponse("/support/report/generic/", TestHTTPServer::answer(200, "ok"));
    // The failed attempt has been recorded as well, so the count is compared with this value and
    // not with one.
    const qsizetype before = server.requests().size();
    QTest::mouseClick(view->bottomBar()->sendButton(), Qt::LeftButton);
    // What is typed while the report travels is not what was sent.
    QTest::keyClicks(view->contentView()->emailField(), QStringLiteral("x"));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->successAlert() && view->successAlert()->isVisible(); }, 30000));
    EXPECT_EQ(view->successAlert()->text(), QStringLiteral("Thank you for the report!"));
    ASSERT_EQ(server.requests().size(), before + 1);
    const TestHTTPServer::Request request = server.requests().last();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.path, QByteArray("/support/report/generic/"));
    EXPECT_EQ(request.header("Content-Type"), std::optional<QByteArray>("application/x-www-form-urlencoded"));
    const QMap<QString, QString> fields = formFields(request.body);
    EXPECT_EQ(fields.keys(), (QStringList{QStringLiteral("app_name"), QStringLiteral("app_version"), QStringLiteral("email"),
                                          QStringLiteral("message"), QStringLiteral("os_version")}));
    // Compared by its start, because a settings summary may follow the message.
    EXPECT_TRUE(fields.value(QStringLiteral("message")).startsWith(message)) << fields.value(QStringLiteral("message")).toStdString();
    // A bare plus sign decodes to a space in this encoding, so the tag in the address survives
    // only if it was escaped.
    EXPECT_EQ(fields.value(QStringLiteral("email")), QStringLiteral("someone+tag@mail.org"));
    EXPECT_EQ(HVCoreUISettings::application().lastEmailAddressUsed(), std::optional<QString>(QStringLiteral("someone+tag@mail.org")));
    EXPECT_TRUE(HVCoreUISettings::application().lastReportSentDate().has_value());

    EXPECT_TRUE(HV::Testing::pressButton(view->successAlert(), QStringLiteral("OK")));
    // Pressing OK destroys the window through the event loop; from here on the view pointer
    // dangles and only the shared section is read.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !guarded; }));
    EXPECT_EQ(GenericSupportSection::shared().report().message(), QString());
    // The emptied report starts with the address just sent, which success has stored as the last
    // used one.
    EXPECT_EQ(GenericSupportSection::shared().report().emailAddress(), QStringLiteral("someone+tag@mail.org"));
}

// A send that ends after its window closed touches nothing of it.
TEST_F(SupportViewTest, AnAnswerAfterTheWindowClosed)
{
    TestHTTPServer server;
    server.setResponse("/support/report/generic/", TestHTTPServer::answer(200, "ok"));
    const ScopedWebService service(&server);
    SupportView* view = openWindow();
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->sectionsView()->cells().constFirst(), Qt::LeftButton);
    fill(view, QStringLiteral("someone@mail.org"), QStringLiteral("Gone before the answer."));
    QTest::mouseClick(view->bottomBar()->sendButton(), Qt::LeftButton);
    // Closed directly after the click, before the event loop has had a chance to handle an answer,
    // so the send has to finish without its window.
    WindowRegistry::shared().close(SupportWindow::windowID);
    ASSERT_TRUE(HV::Testing::waitUntil([] { return WindowRegistry::shared().window(SupportWindow::windowID) == nullptr; }));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return server.requests().size() == 1; }, 30000));
    // SetUp cleared the date, so a value here can come only from this send, which shows that the
    // answer was still handled.
    EXPECT_TRUE(HV::Testing::waitUntil([] { return HVCoreUISettings::application().lastReportSentDate().has_value(); }, 30000));
    // The report was taken, so the address is the last used; the message
    // stays, as no one confirmed the thanks.
    EXPECT_EQ(GenericSupportSection::shared().report().message(), QStringLiteral("Gone before the answer."));
}

// With an attachment the form has seven fields; a service gone after the
// form came up sends nothing and the report stays.
TEST_F(SupportViewTest, AttachmentsTravelAndNothingGoesWithoutTheService)
{
    TestHTTPServer server;
    server.setResponse("/support/report/generic/", TestHTTPServer::answer(200, "ok"));
    // Declared outside the block, because the window has to outlive the service it was opened
    // with.
    SupportView* view = nullptr;
    {
        // The form is made while the service is there; it goes later.
        const ScopedWebService service(&server);
        view = openWindow();
        ASSERT_NE(view, nullptr);
        QTest::mouseClick(view->sectionsView()->cells().constFirst(), Qt::LeftButton);
    }
    fill(view, QStringLiteral("someone@mail.org"), QStringLiteral("See the file."));
    // Set on the shared report and not through the view, which follows the change and updates its
    // label. The file itself need not exist, as the data is given.
    GenericSupportSection::shared().report().setAttachment(
        SupportReport::Attachment{QUrl::fromLocalFile(QStringLiteral("/tmp/Screen shot.png")), QByteArray("\x89PNG\r\n", 6)});
    EXPECT_EQ(view->contentView()->attachmentView()->nameLabel()->text(), QStringLiteral("Screen shot.png"));

    // A dropped file keeps to the one limit; something that is no file does nothing.
    QTemporaryDir folder;
    const QString large = folder.filePath(QStringLiteral("large.bin"));
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(FileAttachmentView::maximumFileSize, 'x'));
    file.close();
    // The result tells whether the drop held a local file, not whether it was attached: a file at
    // the limit still gives true, and the refusal shows in the error manager.
    EXPECT_TRUE(view->contentView()->dropURLs({QUrl::fromLocalFile(large)}));
    EXPECT_EQ(view->contentView()->attachmentView()->errorManager().error()->errorDescription(),
              QStringLiteral("The selected file is too large."));
    view->contentView()->attachmentView()->errorManager().setError(std::nullopt);
    // A web address is not a local file, so the drop is declined, no error is set and the
    // attachment stays.
    EXPECT_FALSE(view->contentView()->dropURLs({QUrl(QStringLiteral("https://example.org/file"))}));
    EXPECT_EQ(view->contentView()->attachmentView()->nameLabel()->text(), QStringLiteral("Screen shot.png"));

    {
        // Hides the service just for this block, so Send meets a form that is enabled but has
        // nowhere to post to.
        const ScopedWebService none(nullptr);
        QTest::mouseClick(view->bottomBar()->sendButton(), Qt::LeftButton);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return errorAlert(view) && errorAlert(view)->isVisible(); }));
        EXPECT_EQ(errorAlert(view)->text(), QStringLiteral("The support service is not configured, so nothing was sent."));
        EXPECT_TRUE(HV::Testing::pressButton(errorAlert(view), QStringLiteral("OK")));
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !errorAlert(view); }));
        EXPECT_EQ(server.connectionCount(), 0);
    }

    // Nothing is filled in again: the report that could not go before is sent as it stands.
    const ScopedWebService service(&server);
    QTest::mouseClick(view->bottomBar()->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->successAlert() && view->successAlert()->isVisible(); }, 30000));
    const QMap<QString, QString> fields = formFields(server.requests().last().body);
    EXPECT_EQ(fields.size(), 7);
    // The six bytes encode to "iVBORw0K", without padding because six divides by three. The length
    // is given to the QByteArray so that it does not rest on a terminator.
    EXPECT_EQ(fields.value(QStringLiteral("attachment")), QString::fromLatin1(QByteArray("\x89PNG\r\n", 6).toBase64()));
    EXPECT_EQ(fields.value(QStringLiteral("attachment_name")), QStringLiteral("Screen shot.png"));
}

// A form whose service is not set up says so before anything is typed:
// nothing can be filled in, Send stays disabled and Return sends nothing.
TEST_F(SupportViewTest, AFormWithoutItsServiceSaysSoFirst)
{
    TestHTTPServer server;
    // Unlike the test before, the service is missing already when the form opens, so the form
    // itself has to say so.
    const ScopedWebService none(nullptr);
    SupportView* view = openWindow();
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->sectionsView()->cells().constFirst(), Qt::LeftButton);
    SupportView::SupportSectionContentView* form = view->contentView();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->unavailableNotice()->isVisible());
    EXPECT_EQ(form->unavailableNotice()->text(),
              QStringLiteral("The support service is not configured in this build, so no report can be sent from here."));
    EXPECT_FALSE(view->bottomBar()->sendButton()->isEnabled());
    EXPECT_TRUE(view->bottomBar()->cancelButton()->isEnabled());
    // The three inputs have different types, so each is cast to QWidget* to let the list have a
    // single element type.
    for (QWidget* input : {static_cast<QWidget*>(form->emailField()), static_cast<QWidget*>(form->messageEditor()),
                           static_cast<QWidget*>(form->attachmentView()->menuButton())})
        EXPECT_FALSE(input->isEnabled());
    // Return could trigger Send as the default action, a path that does not go through a click on
    // the disabled button.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->isSending());
    EXPECT_EQ(errorAlert(view), nullptr);
    EXPECT_EQ(server.connectionCount(), 0);
    HV::Testing::saveScreenshot(view, QStringLiteral("SupportView-form-unavailable"));
}

// Everything a report carries is shown before it goes: the disclosure holds
// the versions, the settings summary that follows the message and the
// attachment; a picture shows as a thumbnail and can be removed. What is
// posted is what was shown.
TEST_F(SupportViewTest, WhatGoesIsShownBeforeItGoes)
{
    TestHTTPServer server;
    server.setResponse("/support/report/generic/", TestHTTPServer::answer(200, "ok"));
    const ScopedWebService service(&server);
    const SupportConfiguration::ReportStringProvider previous = SupportConfiguration::additionalReportStringProvider();
    SupportConfiguration::setAdditionalReportStringProvider(
        [] { return QStringLiteral("Destination: /home/someone/Converted\nPresets: 12"); });
    // TearDown does not restore the provider, so this local does it in its destructor, which also
    // runs when a failed assertion returns early.
    struct RestoreProvider
    {
        SupportConfiguration::ReportStringProvider provider;
        ~RestoreProvider() { SupportConfiguration::setAdditionalReportStringProvider(provider); }
    } restore{previous};

    SupportView* view = openWindow();
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->sectionsView()->cells().constFirst(), Qt::LeftButton);
    SupportView::SupportSectionContentView* form = view->contentView();
    ASSERT_NE(form, nullptr);
    // The disclosure starts closed; the toggle opens it at once, while the scrolling that follows
    // needs the event loop.
    EXPECT_FALSE(form->enclosedDetails()->isVisible());
    QTest::mouseClick(form->enclosedToggle(), Qt::LeftButton);
    ASSERT_TRUE(form->enclosedDetails()->isVisible());
    // The form scrolls to the whole disclosure.
    const auto wholeDetailsShown = [&] {
        const QRect details(form->enclosedDetails()->mapTo(form, QPoint(0, 0)), form->enclosedDetails()->size());
        return form->rect().contains(details);
    };
    EXPECT_TRUE(HV::Testing::waitUntil(wholeDetailsShown));
    // Kept from before the send, so the end of the test can compare what was shown with what was
    // posted.
    const QString shown = form->enclosedDetails()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Application: "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("System: ") + SupportSection::osVersionString())) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("After your message:\nDestination: /home/someone/Converted\nPresets: 12")))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("No attachment."))) << shown.toStdString();

    // A picture: its thumbnail and its name and size in the disclosure.
    QTemporaryDir folder;
    const QString picturePath = folder.filePath(QStringLiteral("window.png"));
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    ASSERT_TRUE(picture.save(picturePath, "PNG"));
    FileAttachmentView* attachment = form->attachmentView();
    // Nothing is attached yet, so there is nothing to remove; the button comes with the picture
    // and goes with it.
    EXPECT_FALSE(attachment->removeButton()->isVisible());
    attachment->handleImportResult(QUrl::fromLocalFile(picturePath));
    ASSERT_TRUE(GenericSupportSection::shared().report().attachment().has_value());
    EXPECT_TRUE(attachment->thumbnailLabel()->isVisible());
    EXPECT_FALSE(attachment->thumbnailLabel()->pixmap().isNull());
    EXPECT_TRUE(attachment->removeButton()->isVisible());
    // The disclosure stays open during the import, so this also checks that its text follows the
    // attachment. The size after the bracket is left out of the comparison.
    const QString withPicture = form->enclosedDetails()->toPlainText();
    EXPECT_TRUE(withPicture.contains(QStringLiteral("Attachment: window.png ("))) << withPicture.toStdString();
    // Closes and reopens the disclosure, because opening is what scrolls to the whole of it.
    QTest::mouseClick(form->enclosedToggle(), Qt::LeftButton);
    QTest::mouseClick(form->enclosedToggle(), Qt::LeftButton);
    EXPECT_TRUE(HV::Testing::waitUntil(wholeDetailsShown));
    HV::Testing::saveScreenshot(view, QStringLiteral("SupportView-form-enclosed"));

    // Removed, it goes nowhere.
    QTest::mouseClick(attachment->removeButton(), Qt::LeftButton);
    EXPECT_FALSE(GenericSupportSection::shared().report().attachment().has_value());
    EXPECT_FALSE(attachment->thumbnailLabel()->isVisible());
    EXPECT_FALSE(attachment->removeButton()->isVisible());
    EXPECT_TRUE(form->enclosedDetails()->toPlainText().endsWith(QStringLiteral("No attachment.")));

    fill(view, QStringLiteral("someone@mail.org"), QStringLiteral("Hello"));
    QTest::mouseClick(view->bottomBar()->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->successAlert() && view->successAlert()->isVisible(); }, 30000));
    const QMap<QString, QString> fields = formFields(server.requests().last().body);
    // Neither the removed picture nor an empty field for it may reach the server.
    EXPECT_FALSE(fields.contains(QStringLiteral("attachment")));
    // Message, three line feeds, then the provider's summary: the same lines the disclosure showed
    // after "After your message:".
    EXPECT_EQ(fields.value(QStringLiteral("message")),
              QStringLiteral("Hello\n\n\nDestination: /home/someone/Converted\nPresets: 12"));
    EXPECT_TRUE(shown.contains(QStringLiteral("System: ") + fields.value(QStringLiteral("os_version"))));
    EXPECT_TRUE(shown.contains(fields.value(QStringLiteral("app_version"))));
}

// The support and crash report texts call the product by the display name
// the windowed start-up sets, not by the program's file name.
TEST_F(SupportViewTest, TextsNameTheProductByItsDisplayName)
{
    // Set before the window opens, so it is in place whenever a text is put together.
    const HV::Testing::ScopedDisplayName product(QStringLiteral("Talvo"));
    TestHTTPServer server;
    const ScopedWebService service(&server);
    SupportView* view = openWindow();
    ASSERT_NE(view, nullptr);
    // Copied while the list face is up: the next click replaces it, and the help row is the last
    // cell there.
    const QString helpRow = view->sectionsView()->cells().constLast()->accessibleDescription();
    const QString privacy = view->bottomBar()->privacyButton()->informationText();
    QTest::mouseClick(view->sectionsView()->cells().constFirst(), Qt::LeftButton);
    ASSERT_NE(view->contentView(), nullptr);
    // Cyrillic letters bring the notice up, without which the label would have no text to compare.
    view->contentView()->messageEditor()->setPlainText(QStringLiteral("Привет"));
    struct Case
    {
        // Names the row in the trace, so a failure within the loop can be told apart from the
        // others.
        const char* where;
        QString text;
        QString expected;
    };
    const QList<Case> cases{
        {"help row", helpRow, QStringLiteral("Talvo comes with a help book")},
        {"privacy of the support window", privacy, QStringLiteral("Language in which Talvo is running.")},
        {"privacy of the support window", privacy, QStringLiteral("A summary of Talvo settings.")},
        {"message notice", view->contentView()->warningLabel()->text(), QStringLiteral("while Talvo is translated")},
        {"crash report language", CrashReportValidationError(CrashReportValidationError::Case::notEnglish).errorDescription(),
         QStringLiteral("while Talvo is translated")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.where);
        EXPECT_TRUE(testCase.text.contains(testCase.expected)) << testCase.text.toStdString();
    }
}

// The environment's selected support section: none until a view installs
// a binding, which its subtree then reads and writes.
TEST(SupportEnvironment, TheSelectedSectionIsABindingOfTheSubtree)
{
    // The child belongs to the root, which deletes it at the end of the test, so it must not be
    // deleted here.
    QWidget root;
    auto* child = new QWidget(&root);
    // Without an installed binding the lookup gives a stand-alone one: it reads as unset, and a
    // value written to it is dropped.
    HV::Environment::SupportSectionIdentifierBinding standard = HV::Environment::selectedSupportSectionIdentifier(child);
    EXPECT_EQ(standard.get(), std::nullopt);
    standard.set(QStringLiteral("com.halvard.generic.support"));
    EXPECT_EQ(standard.get(), std::nullopt);

    // The binding keeps a pointer to this variable, so a set through it writes here directly.
    std::optional<QString> selection;
    HV::Environment::set(&root, HV::Environment::selectedSupportSectionIdentifierKey,
                         HV::Environment::SupportSectionIdentifierBinding::variable(&selection));
    // Looked up again from the child, although the binding was installed on the root: the search
    // goes up through the parents.
    HV::Environment::selectedSupportSectionIdentifier(child).set(GenericSupportSection::identifierText);
    EXPECT_EQ(selection, std::optional<QString>(GenericSupportSection::identifierText));
    EXPECT_EQ(HV::Environment::selectedSupportSectionIdentifier(child).get(), selection);
}
