#include "HVCore/Network/UpdateChecker.h"

#include "HVCore/Foundation/DictionaryExtensions.h"
#include "HVCore/Foundation/XMLAdditions.h"
#include "HVCore/Network/DataLoader.h"
#include "HVCore/Text/StringExtensions.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>

namespace {

// A store lookup host is reached over HTTPS; plain HTTP only to a loopback
// address (tests).
QString schemeForHost(const QString& hostAndPort)
{
    const QUrl probe(QStringLiteral("http://") + hostAndPort + QLatin1Char('/'));
    const QString host = probe.host();
    const QHostAddress address(host);
    if (host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback()))
        return QStringLiteral("http");
    return QStringLiteral("https");
}

// The text strictly as a decimal integer: an optional sign, then digits only.
std::optional<qint64> strictInteger(const std::optional<QString>& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!text || !pattern.match(*text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QUrl> validURL(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

// Awaits one request of the check and ends the loader's session, whatever
// its outcome: the answer, or none when the request failed. The loader
// belongs to the awaiting check, which outlives this step.
template<typename Answer>
QCoro::Task<std::optional<Answer>> fetchEndingSession(DataLoader& loader, QCoro::Task<Answer> fetch)
{
    std::optional<Answer> answer;
    try {
        answer = co_await fetch;
    } catch (const std::exception&) {
    }
    loader.invalidateSession();
    co_return answer;
}

} // namespace

UpdateChecker::UpdateChecker(QObject* parent) : UpdateChecker(&Environment::current, parent) {}

UpdateChecker::UpdateChecker(std::function<Environment()> environment, QObject* parent)
    : QObject(parent), m_environment(std::move(environment))
{
}

UpdateChecker::Result UpdateChecker::compare(const Version& published, const Version& current)
{
    if (published > current) {
        if (published.major() != current.major())
            return Result::majorUpdate(published);
        return Result::minorUpdate(published);
    }
    return Result::noUpdate();
}

QCoro::Task<UpdateChecker::Result> UpdateChecker::checkForUpdates()
{
    Environment environment = m_environment();
    // Named tasks: g++ 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<Result> check = environment.buildType == QLatin1String("AppStore")
                                    ? checkForUpdatesAgainstAppStore(std::move(environment))
                                    : checkForUpdatesAgainstUpdateFeed(std::move(environment));
    const Result result = co_await check;
    co_return result;
}

QCoro::Task<UpdateChecker::Result> UpdateChecker::checkForUpdatesAgainstAppStore(Environment environment)
{
    DataLoader loader(QStringLiteral("UpdateChecker"), environment.session);
    const QPointer<UpdateChecker> guard(this);

    // The identifier is appended as it is, without escaping.
    const QUrl lookup(schemeForHost(environment.storeLookupHost) + QStringLiteral("://") + environment.storeLookupHost
                          + QStringLiteral("/lookup?bundleId=") + environment.applicationIdentifier,
                      QUrl::StrictMode);
    if (environment.storeLookupHost.isEmpty() || !lookup.isValid() || lookup.host().isEmpty()) {
        loader.invalidateSession();
        co_return Result::failed();
    }

    QCoro::Task<std::optional<QVariantMap>> fetch = fetchEndingSession(loader, loader.dictionary(lookup));
    const std::optional<QVariantMap> fetched = co_await fetch;
    if (!fetched || !guard)
        co_return Result::failed();
    const QVariantMap& answer = *fetched;

    const std::optional<QVariant> version = HV::Dictionary::valueForKeyPath(answer, QStringLiteral("[results][0][version]"));
    if (!version || version->typeId() != QMetaType::QString)
        co_return Result::failed();
    const Version published(version->toString());

    const std::optional<QVariant> page = HV::Dictionary::valueForKeyPath(answer, QStringLiteral("[results][0][trackViewUrl]"));
    if (page && page->typeId() == QMetaType::QString) {
        if (const std::optional<QUrl> url = validURL(page->toString()))
            m_appStoreURL = url;
    }
    co_return compare(published, environment.currentVersion);
}

QCoro::Task<UpdateChecker::Result> UpdateChecker::checkForUpdatesAgainstUpdateFeed(Environment environment)
{
    // Without a configured web service nothing is sent.
    if (!environment.feedURL || !environment.feedURL->isValid())
        co_return Result::failed();

    DataLoader loader(QStringLiteral("UpdateChecker"), environment.session);
    const QPointer<UpdateChecker> guard(this);
    const QString userAgent = environment.processName + QLatin1Char('/') + environment.applicationVersionNumber
                              + QStringLiteral(" (") + environment.applicationBuildNumber + QStringLiteral(")/Linux ")
                              + environment.currentOSVersion.versionString();

    QCoro::Task<std::optional<QByteArray>> fetch = fetchEndingSession(
        loader, loader.downloadData(*environment.feedURL, QStringLiteral("_checkForUpdatesAgainstUpdateFeed()"),
                                    URLRequest::ContentType::defaultBrowser(), [userAgent](URLRequest& request) {
                                        request.setUserAgent(URLRequest::UserAgent(userAgent));
                                    }));
    const std::optional<QByteArray> fetched = co_await fetch;
    if (!fetched || !guard)
        co_return Result::failed();
    const QByteArray& feed = *fetched;

    const std::optional<XMLDocument> document =
        XMLDocument::parse(HV::String::fromData(feed).value_or(QString()), XMLDocument::Option::tidyXML);
    if (!document)
        co_return Result::failed();

    const std::optional<QList<XMLNode>> enclosures = document->nodesForXPath(QStringLiteral("rss/channel/item/enclosure"));
    if (!enclosures || enclosures->isEmpty())
        co_return Result::noUpdate();

    // The feed's attributes are found by namespace, whatever prefix the feed
    // gives it.
    const auto attribute = [](const XMLNode& enclosure, const QString& localName) {
        return HV::XMLNode::stringValueOfFirstNode(
            enclosure, QStringLiteral("@*[local-name()='%1' and namespace-uri()='%2']").arg(localName, feedNamespace()));
    };
    const auto buildVersion = [&attribute](const XMLNode& enclosure) {
        const std::optional<QString> text = attribute(enclosure, buildVersionAttribute());
        return text ? HV::StringProtocol::integerValue(*text) : 0;
    };

    // The greatest build version wins; on equal values the first one.
    XMLNode newest = enclosures->first();
    qint64 newestBuild = buildVersion(newest);
    for (const XMLNode& enclosure : *enclosures) {
        const qint64 build = buildVersion(enclosure);
        if (build > newestBuild) {
            newest = enclosure;
            newestBuild = build;
        }
    }

    if (const std::optional<QUrl> url = validURL(HV::XMLNode::stringValueOfAttribute(newest, QStringLiteral("url"))))
        m_updateURL = url;

    const std::optional<QString> shortVersion = attribute(newest, shortVersionStringAttribute());
    if (!shortVersion)
        co_return Result::noUpdate();
    const Version published(*shortVersion);
    const Result byVersion = compare(published, environment.currentVersion);
    if (byVersion.resultCase() != Result::noUpdateAvailable)
        co_return byVersion;

    // Not newer by version: a newer build of it still counts as a minor
    // update.
    const std::optional<qint64> feedBuild = strictInteger(attribute(newest, buildVersionAttribute()));
    const std::optional<qint64> runningBuild = strictInteger(environment.applicationBuildNumber);
    if (!feedBuild || !runningBuild)
        co_return Result::noUpdate();
    if (*runningBuild < *feedBuild)
        co_return Result::minorUpdate(published);
    co_return Result::noUpdate();
}
