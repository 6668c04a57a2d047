#pragma once

#include "HVCore/Application/Version.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

class SettingsManager;

// The library's prompts: the launch notices about the running system and
// the explanation of the debug log. Each is an application-modal alert with
// "OK" (the core library's) and, for the system notices whose web page the
// build names, "More Information...". Whichever button is pressed, a system
// notice is recorded as shown in the library's settings (HVCoreUISettings),
// so that it comes once. Prompts are presented one at a time by awaiting
// them. Main thread.
class HVCoreUIOpenDialogs final
{
public:
    class Prompt final
    {
    public:
        enum class Case { osDeprecationNotice, futureRequiredOSVersionNotice, betaOSNotice, aboutDebugLog };

        // Support of systems older than the version (its text) is deprecated.
        static Prompt osDeprecationNotice(QString nonDeprecatedVersion);
        // Future updates may require the version.
        static Prompt futureRequiredOSVersionNotice(Version nextRequiredVersion);
        // The running system is a pre-release.
        static Prompt betaOSNotice();
        // How to record and hand over a debug log.
        static Prompt aboutDebugLog();

        Case kind() const { return m_case; }
        const QString& nonDeprecatedVersion() const { return m_text; }
        const Version& nextRequiredVersion() const { return m_version; }

        bool operator==(const Prompt&) const = default;

    private:
        Prompt(Case kind, QString text, Version version) : m_case(kind), m_text(std::move(text)), m_version(version) {}

        Case m_case;
        QString m_text;
        Version m_version;
    };

    // What the prompts show and where they write.
    struct Configuration final
    {
        // Where recordShown() writes.
        SettingsManager* settings = nullptr;
        // The application's name in the texts.
        QString applicationName;
        // The maker's pages about ending support for older systems and about
        // pre-release systems (build settings); without one, its prompts
        // have no "More Information..." button.
        std::optional<QUrl> olderSystemsPage;
        std::optional<QUrl> prereleaseSystemsPage;
        // Opens a page in the user's browser.
        std::function<void(const QUrl&)> openURL;

        // The application's store, name and build settings, and the
        // desktop's browser.
        static Configuration system();
    };

    explicit HVCoreUIOpenDialogs(Configuration configuration);
    // Over the system configuration, made on first use.
    static HVCoreUIOpenDialogs& shared();

    const Configuration& configuration() const { return m_configuration; }

    // The alert's main and secondary texts, and the title of its second
    // button when it has one (the system notices whose page is set).
    QString title(const Prompt& prompt) const;
    QString message(const Prompt& prompt) const;
    std::optional<QString> moreInformationTitle(const Prompt& prompt) const;

    // Opens the prompt's page, then records it as shown.
    void openMoreInformation(const Prompt& prompt) const;
    // Deprecation: "HVDidShowDeprecatedOSVersionWarning" true; future
    // requirement: "HVRequiredOSVersionWarning" the version; pre-release:
    // "HVDidShowPrereleaseOSVersionWarning" true; the debug log: nothing.
    void recordShown(const Prompt& prompt) const;

    // Shows the prompt and completes once the user has dismissed it and its
    // action has run.
    QCoro::Task<> present(Prompt prompt) const;

private:
    std::optional<QUrl> moreInformationPage(const Prompt& prompt) const;

    Configuration m_configuration;
};
