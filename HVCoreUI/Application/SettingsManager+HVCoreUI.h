#pragma once

#include "HVCore/Application/Version.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The UI library's own values in a settings store (normally the
// application's, SettingsManager::shared()): the address and date of the
// last report the user sent, the last crash report dealt with, and the flags that let the launch events and
// launch notices happen once. A view over the store, cheap to make; absent
// or mistyped entries read as the defaults. The report members are observed
// under their names (SettingsProperty{"lastEmailAddressUsed"},
// {"lastReportSentDate"}), the flags under theirs. Main thread.
class HVCoreUISettings final
{
public:
    explicit HVCoreUISettings(SettingsManager& store) : m_store(&store) {}
    // Over SettingsManager::shared().
    static HVCoreUISettings application() { return HVCoreUISettings(SettingsManager::shared()); }

    SettingsManager& store() const { return *m_store; }

    // "HVLastEmailAddressUsed"; absent removes it.
    std::optional<QString> lastEmailAddressUsed() const;
    void setLastEmailAddressUsed(const std::optional<QString>& address);
    // "HVLastReportSentDate".
    std::optional<QDateTime> lastReportSentDate() const;
    void setLastReportSentDate(const std::optional<QDateTime>& date);
    // "HVLastReportedCrash": the file-name date of the last crash report
    // dealt with (sent, cancelled or found too old); kept to the second.
    std::optional<QDateTime> lastReportedCrash() const;
    void setLastReportedCrash(const std::optional<QDateTime>& date);

    // For the settings summary of reports: "nil" without an address; the
    // address alone without a date; else the address and, in parentheses,
    // the time since the report ("01:30", "01:01:40"), or the report's date
    // ("2026-03-14 10:00:00 +0000") once a day has passed. A date in the
    // future gives "00:00".
    QString lastEmailAddressUsedInformation() const;
    QString lastEmailAddressUsedInformation(const QDateTime& now) const;

    // The library's own flags, written by its start-up and launch notices.
    // "HVDidReportInstallation"
    bool didReportInstallation() const;
    void setDidReportInstallation(bool value);
    // "HVLastUsageReport": the month stamp ("2026.03") of the last usage
    // events; read and written without observation.
    std::optional<QString> lastUsageReport() const;
    void setLastUsageReport(const std::optional<QString>& monthStamp);
    // "HVDidShowDeprecatedOSVersionWarning"
    bool didShowDeprecatedOSVersionWarning() const;
    void setDidShowDeprecatedOSVersionWarning(bool value);
    // "HVDidShowPrereleaseOSVersionWarning"
    bool didShowPrereleaseOSVersionWarning() const;
    void setDidShowPrereleaseOSVersionWarning(bool value);
    // "HVRequiredOSVersionWarning": the required system version whose notice
    // was shown, kept as its "major", "minor" and "patch" numbers. A stored
    // value that is not a version reads as absent.
    std::optional<Version> requiredOSVersionWarning() const;
    void setRequiredOSVersionWarning(const std::optional<Version>& version);

    // The typed keys, for observation and tests.
    static const TypedKey<std::optional<QString>>& lastEmailAddressUsedKey();
    static const TypedKey<std::optional<QDateTime>>& lastReportSentDateKey();
    static const TypedKey<std::optional<QDateTime>>& lastReportedCrashKey();
    static const TypedKey<std::optional<Version>>& requiredOSVersionWarningKey();

private:
    bool flag(const char* key, const char* property) const;
    void setFlag(const char* key, const char* property, bool value);

    SettingsManager* m_store;
};
