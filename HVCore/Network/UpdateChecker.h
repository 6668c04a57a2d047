#pragma once

#include "HVCore/Application/Version.h"
#include "HVCore/Network/URLSession.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// Tells whether a newer version of the running application is published, and
// whether it is a minor or a major update. A store build asks the store's
// lookup service; every other build reads the update feed of the maker's web
// service. Nothing is ever downloaded or installed: the checker keeps the
// store page or package address it found.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    class Result final
    {
    public:
        enum Case { minorUpdateAvailable, majorUpdateAvailable, failure, noUpdateAvailable };

        static Result minorUpdate(Version version) { return Result(minorUpdateAvailable, version); }
        static Result majorUpdate(Version version) { return Result(majorUpdateAvailable, version); }
        static Result failed() { return Result(failure, std::nullopt); }
        static Result noUpdate() { return Result(noUpdateAvailable, std::nullopt); }

        Case resultCase() const { return m_case; }
        // The published version of the two update cases.
        const std::optional<Version>& version() const { return m_version; }

        friend bool operator==(const Result&, const Result&) = default;

    private:
        Result(Case resultCase, std::optional<Version> version) : m_case(resultCase), m_version(std::move(version)) {}

        Case m_case;
        std::optional<Version> m_version;
    };

    // What a check needs to know of the running program and its settings.
    struct Environment
    {
        // The build type's raw value; "AppStore" chooses the store check.
        QString buildType;
        QString applicationIdentifier;
        QString applicationVersionNumber;
        QString applicationBuildNumber;
        QString processName;
        Version currentVersion;
        Version currentOSVersion;
        // The update feed of the maker's web service; none when the service
        // is not configured.
        std::optional<QUrl> feedURL;
        // The host (and port) of the store's lookup service; empty when none
        // is configured.
        QString storeLookupHost;
        std::shared_ptr<URLSession> session = URLSession::shared();

        // The running program's facts and settings, read now.
        static Environment current();
    };

    // The path of the update feed under the web service's base URL.
    static QString feedPath() { return QStringLiteral("/updates/feed.xml"); }
    // The namespace of the enclosure attributes and their local names.
    static QString feedNamespace() { return QStringLiteral("https://halvard.invalid/xml-namespaces/updates"); }
    static QString buildVersionAttribute() { return QStringLiteral("version"); }
    static QString shortVersionStringAttribute() { return QStringLiteral("shortVersionString"); }
    // The setting that holds the store lookup host.
    static QString storeLookupHostSettingKey() { return QStringLiteral("HVUpdateStoreLookupHost"); }

    explicit UpdateChecker(QObject* parent = nullptr);
    // A checker that takes its facts from the given function at each check.
    explicit UpdateChecker(std::function<Environment()> environment, QObject* parent = nullptr);

    // The application's store page from the last store lookup that gave one.
    const std::optional<QUrl>& appStoreURL() const { return m_appStoreURL; }
    // The package address of the newest feed entry from the last feed check
    // that gave one.
    const std::optional<QUrl>& updateURL() const { return m_updateURL; }

    // Never throws; main thread.
    QCoro::Task<Result> checkForUpdates();

private:
    QCoro::Task<Result> checkForUpdatesAgainstAppStore(Environment environment);
    QCoro::Task<Result> checkForUpdatesAgainstUpdateFeed(Environment environment);
    static Result compare(const Version& published, const Version& current);

    std::function<Environment()> m_environment;
    std::optional<QUrl> m_appStoreURL;
    std::optional<QUrl> m_updateURL;
};
