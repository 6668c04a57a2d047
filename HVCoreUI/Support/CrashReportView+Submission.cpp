/*
 * Sends the crash report and what the user typed to the web service as one form, then brings the
 * window to its next state. The coroutine reads everything it needs from the view before it
 * suspends, because the window may be gone when the answer arrives. Whatever goes wrong, from a
 * missing address to a refusal by the server, is caught as one failure and handled after the view
 * is known to exist. Success stores the address and the time of sending and shows the thanks.
 */
#include "HVCoreUI/Support/CrashReportView.h"

#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/Version.h"
#include "HVCore/Application/WebService.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Network/JSONHelper.h"
#include "HVCore/Network/URLSession.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringDecoder>

namespace {

QString localized(const QString& key)
{
    return Localized(key, HV::Bundle::coreUI());
}

// For an answer that came but can't count as success. An exception thrown while sending is passed
// on as it is instead.
CrashReportCustomError postFailure()
{
    return CrashReportCustomError(localized(QStringLiteral("Could not post your report.")),
                                  localized(QStringLiteral("Check your Internet connection and try again.")));
}

// The server's own error text: a JSON object of texts with "message".
std::optional<QString> serverMessage(const QByteArray& body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body);
    // The text has to start with the brace itself; a body with blanks before it is not taken as a
    // message.
    if (decoder.hasError() || !text.startsWith(QLatin1Char('{')))
        return std::nullopt;
    const std::optional<QVariantMap> object = JSONHelper::dictionary(body);
    if (!object)
        return std::nullopt;
    // One value that isn't a text disqualifies the whole object: {"message": "Busy"} gives "Busy",
    // but {"message": "Busy", "code": 3} gives none, and the status then decides.
    for (const QVariant& value : *object) {
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
    }
    const auto message = object->constFind(QStringLiteral("message"));
    if (message == object->constEnd())
        return std::nullopt;
    return message->toString();
}

} // namespace

// The view comes as a QPointer by value: the coroutine keeps its own copy, which turns null when
// the window is destroyed.
QCoro::Task<> CrashReportView::postReport(QPointer<CrashReportView> view)
{
    // Copies, taken before the first suspension, so they stay valid and unchanged whatever happens
    // to the window; `email` is used again after the answer.
    const QString email = view->m_emailField->text();
    const QString description = view->m_descriptionEditor->toPlainText();
    const CrashReport report = view->m_crashReport;
    // The exception is carried out of the try block so that a single check of the view guards both
    // the failure and the success path.
    std::exception_ptr failure;
    try {
        // Without the service nothing leaves the machine.
        const std::optional<QUrl> base = WebService::baseURL();
        const std::optional<QUrl> endpoint =
            base ? WebService::endpointURL(*base, QStringLiteral("/support/report/crash/")) : std::nullopt;
        if (!endpoint)
            throw CustomError(localized(QStringLiteral("Crash reports are not configured.")),
                              localized(QStringLiteral("No address of the web service is set, so nothing was sent.")));

        const ApplicationSetup& setup = AppSetup();
        // What the details show, or would show.
        const QString state = view->applicationState();
        // The attachment is the whole file, header line included, in Base64 so that it fits a text
        // field; Base64 is plain ASCII, which fromLatin1 converts without loss.
        const QMap<QString, QString> form{
            {QStringLiteral("message"), description},
            {QStringLiteral("stacktrace"), report.crashedThreadStackTrace},
            {QStringLiteral("app_version"),
             setup.applicationVersionNumber() + QStringLiteral(" (") + setup.applicationBuildNumber() + QLatin1Char(')')},
            {QStringLiteral("app_name"), ApplicationSetup::processName()},
            {QStringLiteral("os_version"), Version::currentOS().versionString()},
            {QStringLiteral("email"), email},
            {QStringLiteral("additional_info"), report.fullStackTrace + QStringLiteral("\n\n\n") + state},
            {QStringLiteral("attachment"), QString::fromLatin1(report.reportFileContents.toUtf8().toBase64())},
            {QStringLiteral("attachment_name"), QFileInfo(report.url).fileName()},
        };
        URLRequest request(*endpoint, URLRequest::CachePolicy::useProtocolCachePolicy, std::chrono::seconds(60));
        request.setHttpMethod(QStringLiteral("POST"));
        request.setFormBody(form);
        request.setContentType(URLRequest::ContentType::wwwForm());
        // The report goes to this address or nowhere.
        request.setFollowsRedirects(false);
        const std::shared_ptr<URLSession> session = URLSession::shared();
        auto sending = session->data(request);
        // Control returns to the event loop here. From this point until the check after the try
        // block, the view must not be touched.
        const auto [body, response] = co_await sending;
        // The server's text is looked at before the status, so an answer of 200 with {"message":
        // "Busy"} is a failure too, and the user reads the server's words rather than the general
        // ones.
        if (const std::optional<QString> message = serverMessage(body))
            throw CustomError(*message, std::nullopt);
        // Success needs an HTTP answer, a status from 200 to 299 and the very address that was
        // asked.
        if (!response.httpResponse() || !response.httpResponse()->isStatusCodeWithin200Range()
            || response.httpResponse()->url() != request.url())
            throw postFailure();
    } catch (...) {
        failure = std::current_exception();
    }
    // A window closed meanwhile is left alone.
    if (!view)
        co_return;
    if (failure) {
        // The controls come back before the error is shown; what the user typed is still there for
        // another try.
        view->setSending(false);
        view->m_errorManager.registerError(failure);
        co_return;
    }
    // Reached only after a success, so a failed attempt changes no settings. The crash isn't
    // marked as handled yet: that happens when the user confirms the thanks.
    HVCoreUISettings settings = HVCoreUISettings::application();
    settings.setLastEmailAddressUsed(email);
    settings.setLastReportSentDate(QDateTime::currentDateTime());
    view->setSending(false);
    view->showThanks();
}
