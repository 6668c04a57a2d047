/*
 * Builds the report sheet and sends its report. The report text is made once, from the error, and
 * serves both the details and the request. send() stores the address, marks the sheet as sending
 * and starts perform(), which awaits the static sendError() and then brings the outcome back to
 * the sheet if it still exists. m_isSending is the state they share: refresh() turns it, with the
 * validity of the address, into what the sheet shows and enables. Failures reach the user through
 * the error manager, to which an alert is attached.
 */
#include "Talvo_4/QueueViews/ErrorDetailView.h"

#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Errors/ErrorAlert.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/Version.h"
#include "HVCore/Application/WebService.h"
#include "HVCore/Foundation/DictionaryExtensions.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Network/HTTPURLResponse.h"
#include "HVCore/Network/URLRequest.h"
#include "HVCore/Network/URLSession.h"
#include "HVCore/Network/UpdateChecker.h"
#include "HVCore/Text/String+Validation.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace {

QString localized(const QString& key)
{
    return Localized(key, HVBundle::main());
}

using Kind = ErrorDetailView::ErrorSubmissionError::Kind;

} // namespace

QString ErrorDetailView::ErrorSubmissionError::errorDescription() const
{
    switch (m_kind) {
    case Kind::notConfigured:
        return localized(QStringLiteral("Error reports are not configured."));
    case Kind::updateCheckFailed:
        return localized(QStringLiteral("Failed to check for updates."));
    case Kind::updateAvailable:
        return localized(QStringLiteral(
            "There is an update available. Please try the conversion again with the latest version."));
    case Kind::networkError:
        break;
    }
    // Reached for networkError, whose case only breaks. With no default label in the switch, a
    // compiler can point out a kind that is added without a case.
    return localized(QStringLiteral("Failed to submit error report. Please try again later."));
}

std::optional<QString> ErrorDetailView::ErrorSubmissionError::failureReason() const
{
    switch (m_kind) {
    case Kind::notConfigured:
        return localized(QStringLiteral("No address of the web service is set, so nothing was sent."));
    case Kind::updateAvailable:
        return localized(QStringLiteral("It is possible that this issue has already been fixed."));
    case Kind::updateCheckFailed:
    case Kind::networkError:
        break;
    }
    // Shared by the failed update check and the failed request, since both depend on the
    // connection.
    return localized(QStringLiteral("Check your Internet connection and try again."));
}

QString ErrorDetailView::reportText(const ConversionError& error)
{
    QString state;
    // Without an application setup or a state provider the state stays empty, and the text is a
    // line feed followed by the description.
    if (ApplicationSetup::exists()) {
        if (const ApplicationSetup::StateProvider& provider = AppSetup().applicationStateProvider())
            state = provider->provideApplicationState();
    }
    return state + QLatin1Char('\n') + error.description();
}

bool ErrorDetailView::isValidAddress(const QString& address)
{
    return EmailValidator().validate(address) == EmailValidator::Result::correct;
}

// The parameters are taken by value because a coroutine keeps its own copies across each wait,
// while a reference could outlive what it refers to.
QCoro::Task<> ErrorDetailView::sendError(ConversionError error, QString email, std::optional<QString> report)
{
    // Without the service nothing leaves the machine.
    const std::optional<QUrl> base = WebService::baseURL();
    // A missing base address and an endpoint that cannot be formed end the same way, as
    // notConfigured, before the update check makes any request.
    const std::optional<QUrl> endpoint = base ? WebService::endpointURL(*base, reportPath()) : std::nullopt;
    if (!endpoint)
        throw ErrorSubmissionError(Kind::notConfigured);

    // A failure that a newer version may have fixed is not reported.
    UpdateChecker checker;
    auto checking = checker.checkForUpdates();
    const UpdateChecker::Result result = co_await checking;
    // Only noUpdateAvailable goes on to the request. A failed check stops the report as well,
    // because it leaves open whether a newer version exists.
    switch (result.resultCase()) {
    case UpdateChecker::Result::minorUpdateAvailable:
    case UpdateChecker::Result::majorUpdateAvailable:
        throw ErrorSubmissionError(Kind::updateAvailable);
    case UpdateChecker::Result::failure:
        throw ErrorSubmissionError(Kind::updateCheckFailed);
    case UpdateChecker::Result::noUpdateAvailable:
        break;
    }

    const ApplicationSetup& setup = AppSetup();
    // The version field joins number and build: 1.2 and 34 give "1.2 (34)". The state report is
    // made here only if the caller passed no text.
    const QMap<QString, QString> form{
        {QStringLiteral("error"), report ? *report : reportText(error)},
        {QStringLiteral("version"),
         setup.applicationVersionNumber() + QStringLiteral(" (") + setup.applicationBuildNumber() + QLatin1Char(')')},
        {QStringLiteral("os_version"), Version::currentOS().versionString()},
        {QStringLiteral("email"), email},
    };
    // The local cache is left out so that the answer comes from the service, and the request times
    // out after 20 seconds.
    URLRequest request(*endpoint, URLRequest::CachePolicy::reloadIgnoringLocalCacheData, std::chrono::seconds(20));
    request.setHttpMethod(QStringLiteral("POST"));
    request.setFormBody(form);
    // Declared outside the try block because the status is checked after it. The catch block
    // throws in every case, so the response holds a value once that check is reached.
    std::optional<URLResponse> response;
    try {
        const std::shared_ptr<URLSession> session = URLSession::shared();
        auto sending = session->data(request);
        response = (co_await sending).second;
    } catch (...) {
        // Whatever the session throws is turned into one kind, which keeps the caller's view to
        // ErrorSubmissionError.
        throw ErrorSubmissionError(Kind::networkError);
    }
    // Status 200 alone counts as delivered. Any other status, such as 204, and an answer that is
    // not HTTP are reported as a network error.
    if (!response->httpResponse() || response->httpResponse()->statusCode() != 200)
        throw ErrorSubmissionError(Kind::networkError);
}

// m_report is made from m_error and not from the parameter, which has been moved from by then.
// This relies on m_error being declared before m_report, as members are initialised in the order
// of their declaration.
ErrorDetailView::ErrorDetailView(ConversionError error, QWidget* parent)
    : QDialog(parent), m_error(std::move(error)), m_report(reportText(m_error))
{
    setWindowTitle(localized(QStringLiteral("Issue Submission")));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(800);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);

    auto* title = new QLabel(localized(QStringLiteral("Issue Submission")), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    for (const QString& key :
         {QStringLiteral("Thank you! By submitting this report, you are helping to improve Talvo. All details within the "
                         "reports will be treated as sensitive data and will note be shared with any third party."),
          QStringLiteral("In addition to the information listed under the 'Show Details' section, Talvo will also "
                         "include some commonly misconfigured settings and other information like Linux version that "
                         "you are running.")}) {
        auto* text = new QLabel(localized(key), this);
        text->setWordWrap(true);
        QFont subheadline = text->font();
        subheadline.setPointSizeF(subheadline.pointSizeF() * 0.9);
        text->setFont(subheadline);
        layout->addWidget(text);
    }

    auto* addressRow = new QHBoxLayout;
    auto* addressLabel = new QLabel(localized(QStringLiteral("Email Address")), this);
    m_email = new QLineEdit(HVCoreUISettings::application().lastEmailAddressUsed().value_or(QString()), this);
    m_email->setAccessibleName(addressLabel->text());
    m_email->setPlaceholderText(addressLabel->text());
    addressLabel->setBuddy(m_email);
    addressRow->addWidget(addressLabel);
    addressRow->addWidget(m_email, 1);
    layout->addLayout(addressRow);
    m_warning = new QLabel(localized(QStringLiteral("A valid email address is required.")), this);
    QPalette warningPalette = m_warning->palette();
    warningPalette.setColor(QPalette::WindowText, QColor(255, 59, 48));
    m_warning->setPalette(warningPalette);
    layout->addWidget(m_warning);

    // What is sent, exactly: the state report with the failure's
    // description. Edits here are never sent.
    m_detailsToggle = new QToolButton(this);
    m_detailsToggle->setText(localized(QStringLiteral("Show Details")));
    m_detailsToggle->setCheckable(true);
    m_detailsToggle->setAutoRaise(true);
    m_detailsToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_detailsToggle->setArrowType(Qt::RightArrow);
    layout->addWidget(m_detailsToggle);
    m_details = new QPlainTextEdit(m_report, this);
    QFont monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    monospace.setPointSize(12);
    m_details->setFont(monospace);
    m_details->setMinimumHeight(260);
    m_details->hide();
    layout->addWidget(m_details, 1);
    // A hidden widget takes no room in the layout, so the sheet's height has to be worked out
    // again after the details appear or go.
    connect(m_detailsToggle, &QToolButton::toggled, this, [this](bool expanded) {
        m_detailsToggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        m_details->setVisible(expanded);
        fitHeight();
    });

    layout->addStretch(0);
    auto* toolbar = new QHBoxLayout;
    m_progress = new CircularProgressView(CircularProgressView::ControlSize::small, this);
    toolbar->addWidget(m_progress);
    toolbar->addStretch(1);
    toolbar->addWidget(new CancelButton({}, this));
    m_send = new QPushButton(localized(QStringLiteral("Send")), this);
    m_send->setDefault(true);
    toolbar->addWidget(m_send);
    layout->addLayout(toolbar);

    connect(m_email, &QLineEdit::textChanged, this, &ErrorDetailView::refresh);
    connect(m_send, &QPushButton::clicked, this, &ErrorDetailView::send);
    HV::errorAlert(this, &m_errorManager);
    // The address was put in before textChanged was connected, so the first state of the warning,
    // Send and the indicator has to be set by hand. All three must exist by now.
    refresh();
    fitHeight();
}

ErrorDetailView::~ErrorDetailView() = default;

void ErrorDetailView::fitHeight()
{
    // The wrapped texts need the height they take at the sheet's width;
    // the sheet grows and shrinks with the details.
    QLayout* content = layout();
    // Brings the layout up to date at once; otherwise the height asked for next could still be the
    // one from before the details were shown or hidden.
    content->activate();
    resize(width(), content->totalHeightForWidth(width()));
}

void ErrorDetailView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The address is the one thing the user may have to fill in, so typing can start there.
    m_email->setFocus(Qt::OtherFocusReason);
}

void ErrorDetailView::refresh()
{
    const bool valid = isValidAddress(m_email->text());
    m_warning->setVisible(!valid);
    // Typing during a send calls this too, so a valid address alone must not enable the button
    // again.
    m_send->setEnabled(valid && !m_isSending);
    // The indicator stands only while a report is under way.
    m_progress->setVisible(m_isSending);
}

void ErrorDetailView::send()
{
    // Checked here as well as through the button's enabled state, so that a second report cannot
    // start while one is under way.
    if (m_isSending || !isValidAddress(m_email->text()))
        return;
    const QString email = m_email->text();
    HVCoreUISettings::application().setLastEmailAddressUsed(email);
    // Set before perform() is called, because a QCoro task starts running at once. With no service
    // configured it can reach its end, and clear the flag, before the call returns; setting the
    // flag afterwards would leave the sheet sending for good.
    m_isSending = true;
    refresh();
    auto task = perform(QPointer<ErrorDetailView>(this), m_error, email, m_report);
    // Dropping the task does not cancel it: the coroutine runs on and frees itself when it ends.
    Q_UNUSED(task);
}

// Static, with a guarded pointer to the sheet and its own copies of the rest, so that nothing is
// read from a sheet that was destroyed while the report was on its way.
QCoro::Task<> ErrorDetailView::perform(QPointer<ErrorDetailView> view, ConversionError error, QString email,
                                       QString report)
{
    std::exception_ptr failure;
    try {
        auto sending = sendError(std::move(error), std::move(email), std::move(report));
        co_await sending;
    } catch (...) {
        // The exception is kept so that success and failure share the steps below: the sheet is
        // checked, then sending is switched off, and only then an alert comes up.
        failure = std::current_exception();
    }
    // The sheet may have been destroyed during the wait; the outcome is then dropped without an
    // alert.
    if (!view)
        co_return;
    view->m_isSending = false;
    view->refresh();
    if (failure)
        view->m_errorManager.registerError(failure);
    else
        view->showSuccess();
}

void ErrorDetailView::showSuccess()
{
    auto* alert = new QMessageBox(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Information);
    alert->setText(localized(QStringLiteral("Thank you for the report!")));
    alert->setInformativeText(localized(QStringLiteral("We'll look into it and get back to you soon.")));
    alert->addButton(new OKButton({}, alert), QMessageBox::AcceptRole);
    // finished() comes however the alert is closed, so dismissing it with Escape closes the sheet
    // just as OK does.
    connect(alert, &QMessageBox::finished, this, [this] { accept(); });
    m_successAlert = alert;
    alert->open();
}
