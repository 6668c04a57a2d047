#pragma once

#include "HVCore/Application/ApplicationState.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// The build facts of the running program, one instance per process, made by
// the core library's start-up from the program's information dictionary.
//
// The information dictionary is a property list that the build generates for
// each program (talvo_add_information_dictionary in CMake) and embeds as the
// resource ":/HVInfo/Info.plist". Keys read: "CFBundleIdentifier",
// "CFBundleShortVersionString", "CFBundleVersion", "CFBundlePackageType",
// "HVBuildType", "HVBuildDate", "HVApplicationSetupClass".
class ApplicationSetup
{
public:
    // How the build is distributed.
    class BuildType final
    {
    public:
        explicit BuildType(QString rawValue) : rawValue(std::move(rawValue)) {}
        static BuildType appStore() { return BuildType(QStringLiteral("AppStore")); }
        bool isAppStore() const { return rawValue == QLatin1String("AppStore"); }
        friend bool operator==(const BuildType&, const BuildType&) = default;

        QString rawValue;
    };

    using StateProvider = std::shared_ptr<ApplicationStateProvider>;
    // Makes a set-up of a registered class from the information dictionary.
    using Factory = std::function<std::unique_ptr<ApplicationSetup>(const QVariantMap&, StateProvider)>;

    ApplicationSetup(const QVariantMap& infoDictionary, StateProvider stateProvider);
    virtual ~ApplicationSetup();

    // The process's set-up. When the start-up has not run yet, prints
    // "Did you forget to call HVCore.initialize()? Doing this for you." and
    // runs it (main thread only).
    static ApplicationSetup& shared();
    // True once a set-up exists.
    static bool exists();
    // Makes and stores the set-up; only the core library's start-up calls it.
    // A second call stops the process.
    static void initialize(StateProvider stateProvider);

    // Lets the information dictionary's "HVApplicationSetupClass" name a
    // class of the program's own. Register before the start-up.
    static void registerSetupClass(const QString& className, Factory factory);

    // The running program's information dictionary; empty when it has none.
    static const QVariantMap& mainInformationDictionary();
    // The program's identifier: "CFBundleIdentifier", or the process name
    // when the dictionary has none. Usable before the set-up exists.
    static QString mainBundleIdentifier();
    // The name of the running executable.
    static QString processName();

    // True for the application itself ("CFBundlePackageType" "APPL"), false
    // for command-line tools.
    virtual bool isRunningAsMainApplication() const;

    const QString& applicationBuildNumber() const { return m_applicationBuildNumber; }
    const QString& applicationIdentifier() const { return m_applicationIdentifier; }
    const StateProvider& applicationStateProvider() const { return m_applicationStateProvider; }
    const QString& applicationVersionNumber() const { return m_applicationVersionNumber; }
    const std::optional<QDateTime>& buildDate() const { return m_buildDate; }
    const BuildType& buildType() const { return m_buildType; }

private:
    QVariantMap m_infoDictionary;
    QString m_applicationBuildNumber;
    QString m_applicationIdentifier;
    StateProvider m_applicationStateProvider;
    QString m_applicationVersionNumber;
    std::optional<QDateTime> m_buildDate;
    BuildType m_buildType;
};

// The process's set-up; the same as ApplicationSetup::shared().
ApplicationSetup& AppSetup();
