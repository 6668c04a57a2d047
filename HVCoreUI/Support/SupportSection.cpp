/*
 * Gathers what a support report carries, posts it as a web form and remembers the address and time
 * of an accepted one. The generic section looks up its endpoint, builds the fields with form() and
 * passes both to sendContent(), which other sections can use with fields of their own. The same
 * endpoint lookup decides whether the section calls itself unavailable. A section keeps its report
 * until resetReport() replaces it.
 */
#include "HVCoreUI/Support/SupportSection.h"

#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Support/SupportConfiguration.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/HardwareInformation.h"
#include "HVCore/Application/Version.h"
#include "HVCore/Application/WebService.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Network/URLSession.h"

#include <QFileInfo>
#include <QLocale>

namespace {

QString localized(const QString& key, const QVariantList& arguments = {})
{
    return Localized(key, arguments, HV::Bundle::coreUI());
}

// None when the base address is missing or no endpoint can be made from it. It is looked up at
// each call, not cached.
std::optional<QUrl> genericEndpoint()
{
    const std::optional<QUrl> base = WebService::baseURL();
    return base ? WebService::endpointURL(*base, QStringLiteral("/support/report/generic/")) : std::nullopt;
}

} // namespace

// Makes a plain report, because a virtual call from this constructor would not reach a subclass's
// makeReport(). A subclass with its own kind of report has to call resetReport() before relying on
// that kind.
SupportSection::SupportSection() : m_report(std::make_unique<SupportReport>()) {}

SupportSection::~SupportSection() = default;

void SupportSection::resetReport()
{
    // Destroys the old report, so references taken from report() dangle and its signal connections
    // end; a form has to fetch and connect the new one.
    m_report = makeReport();
}

std::unique_ptr<SupportReport> SupportSection::makeReport() const
{
    return std::make_unique<SupportReport>();
}

QWidget* SupportSection::makeAdditionalBody(QWidget*) const
{
    return nullptr;
}

std::optional<QString> SupportSection::unavailabilityReason() const
{
    return std::nullopt;
}

std::optional<QString> SupportSection::enclosedInformation() const
{
    return std::nullopt;
}

QString SupportSection::appVersionString()
{
    const ApplicationSetup& setup = AppSetup();
    return setup.applicationVersionNumber() + QStringLiteral(" [") + setup.applicationBuildNumber()
           + QStringLiteral("] - ") + setup.buildType().rawValue;
}

QString SupportSection::osVersionString()
{
    // QLocale() is the application's default locale, which can differ from the system's if the
    // application has set one.
    return QStringLiteral("Linux ") + Version::currentOS().versionString() + QStringLiteral(" [") + QLocale().name()
           + QStringLiteral("] - ") + HardwareInformation::shared().architectureName();
}

// The parameters are taken by value because a coroutine may outlive its caller's arguments once it
// suspends. After the await only locals are used, not the section or its report.
QCoro::Task<> SupportSection::sendContent(QMap<QString, QString> content, QUrl url)
{
    URLRequest request(std::move(url), URLRequest::CachePolicy::reloadIgnoringLocalCacheData, std::chrono::seconds(20));
    request.setHttpMethod(QStringLiteral("POST"));
    request.setFormBody(content);
    request.setContentType(URLRequest::ContentType::wwwForm());
    // The report goes to this address or nowhere.
    request.setFollowsRedirects(false);
    // The address that is sent, whatever the form holds once the answer is in.
    const QString address = content.value(QStringLiteral("email"), report().emailAddress());
    // The session and its pending task are locals of the coroutine, so both stay alive while it is
    // suspended.
    const std::shared_ptr<URLSession> session = URLSession::shared();
    auto sending = session->data(request);
    const auto [body, response] = co_await sending;
    Q_UNUSED(body);
    // An answer that is not HTTP fails too. Status 204 passes, 302 does not.
    if (!response.httpResponse() || !response.httpResponse()->isStatusCodeWithin200Range())
        throw SupportSubmissionError();
    // Reached only for an accepted report, so a failure leaves the earlier address and date alone.
    // The next SupportReport starts with the address stored here.
    HVCoreUISettings settings = HVCoreUISettings::application();
    settings.setLastEmailAddressUsed(address);
    settings.setLastReportSentDate(QDateTime::currentDateTime());
}

GenericSupportSection& GenericSupportSection::shared()
{
    // Never deleted, so that its report, a QObject, is not destroyed during static teardown after
    // the application object is gone.
    static GenericSupportSection* const section = new GenericSupportSection;
    return *section;
}

QString GenericSupportSection::title() const
{
    return localized(QStringLiteral("Generic Report"));
}

QString GenericSupportSection::description() const
{
    return localized(QStringLiteral("Something not working? Have a suggestion or feedback? Let us know!"));
}

QIcon GenericSupportSection::icon() const
{
    static const QIcon icon(QStringLiteral(":/HVCoreUI/Images/GenericSupport.svg"));
    return icon;
}

QMap<QString, QString> GenericSupportSection::form() const
{
    QString message = report().message();
    // Works on a copy, so the extra text never shows up in the edited message. "Hi" with the
    // provider text "A=1" becomes "Hi", three line breaks and "A=1"; the breaks are added even
    // when the provider returns nothing.
    if (SupportConfiguration::additionalReportStringProvider())
        message += QStringLiteral("\n\n\n") + SupportConfiguration::additionalReportStringProvider()();
    QMap<QString, QString> form{
        {QStringLiteral("message"), message},
        {QStringLiteral("app_version"), appVersionString()},
        {QStringLiteral("app_name"), ApplicationSetup::processName()},
        {QStringLiteral("os_version"), osVersionString()},
        {QStringLiteral("email"), report().emailAddress()},
    };
    if (const std::optional<SupportReport::Attachment>& attachment = report().attachment()) {
        // Form fields are text, so the bytes go as Base64, which makes four characters of every
        // three bytes: 300,000 bytes become 400,000 characters.
        form.insert(QStringLiteral("attachment"), QString::fromLatin1(attachment->data.toBase64()));
        // Takes the last path component only: "/home/user/log.txt" is sent as "log.txt", without
        // its folders.
        form.insert(QStringLiteral("attachment_name"), QFileInfo(attachment->url.path()).fileName());
    }
    return form;
}

std::optional<QString> GenericSupportSection::unavailabilityReason() const
{
    if (genericEndpoint())
        return std::nullopt;
    return localized(QStringLiteral("The support service is not configured in this build, so no report can be sent from here."));
}

std::optional<QString> GenericSupportSection::enclosedInformation() const
{
    // Uses the same version helpers as form(). A new field in form() needs a line here as well, or
    // the user is not told of it.
    QStringList lines{localized(QStringLiteral("Application: %@"),
                                {ApplicationSetup::processName() + QLatin1Char(' ') + appVersionString()}),
                      localized(QStringLiteral("System: %@"), {osVersionString()})};
    if (SupportConfiguration::additionalReportStringProvider()) {
        lines.append(QString());
        lines.append(localized(QStringLiteral("After your message:")));
        // Asks the provider for the preview; form() asks it anew when the report is sent.
        lines.append(SupportConfiguration::additionalReportString());
    }
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<> GenericSupportSection::sendReport()
{
    // Looked up before the form is built. As this is a coroutine, the error thrown without an
    // endpoint surfaces where the task is awaited.
    const std::optional<QUrl> endpoint = genericEndpoint();
    // Without the service nothing leaves the machine.
    if (!endpoint)
        throw HVError(localized(QStringLiteral("The support service is not configured, so nothing was sent.")));
    co_await sendContent(form(), *endpoint);
}
