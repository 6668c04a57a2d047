/*
 * Reads and writes the UI library's values in a SettingsManager, which it neither owns nor caches,
 * so each read goes to the store. Every accessor pairs a typed key, which fixes the entry's name
 * and type, with the store's value() or setValue(); some also pass a property name for observers.
 * The yes-or-no values share flag() and setFlag(), and the report summary is built from the stored
 * address and date.
 */
#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"

#include "HVCore/Foundation/TimeUtilities.h"

namespace {

// These names are passed on reads as well as writes. Observers subscribe by the same text, so
// changing one here silently cuts them off.
const SettingsProperty lastEmailAddressUsedProperty{QStringLiteral("lastEmailAddressUsed")};
const SettingsProperty lastReportSentDateProperty{QStringLiteral("lastReportSentDate")};
const SettingsProperty requiredOSVersionWarningProperty{QStringLiteral("requiredOSVersionWarning")};

// Local to this file, unlike the keys of the class. The key is built on first use, so it does not
// depend on the order in which static objects are initialised.
const TypedKey<std::optional<QString>>& lastUsageReportKey()
{
    static const TypedKey<std::optional<QString>> key(QStringLiteral("HVLastUsageReport"));
    return key;
}

} // namespace

const TypedKey<std::optional<QString>>& HVCoreUISettings::lastEmailAddressUsedKey()
{
    static const TypedKey<std::optional<QString>> key(QStringLiteral("HVLastEmailAddressUsed"));
    return key;
}

const TypedKey<std::optional<QDateTime>>& HVCoreUISettings::lastReportSentDateKey()
{
    static const TypedKey<std::optional<QDateTime>> key(QStringLiteral("HVLastReportSentDate"));
    return key;
}

const TypedKey<std::optional<QDateTime>>& HVCoreUISettings::lastReportedCrashKey()
{
    static const TypedKey<std::optional<QDateTime>> key(QStringLiteral("HVLastReportedCrash"));
    return key;
}

const TypedKey<std::optional<Version>>& HVCoreUISettings::requiredOSVersionWarningKey()
{
    static const TypedKey<std::optional<Version>> key(QStringLiteral("HVRequiredOSVersionWarning"));
    return key;
}

std::optional<QString> HVCoreUISettings::lastEmailAddressUsed() const
{
    return m_store->value(lastEmailAddressUsedKey(), lastEmailAddressUsedProperty);
}

void HVCoreUISettings::setLastEmailAddressUsed(const std::optional<QString>& address)
{
    m_store->setValue(lastEmailAddressUsedKey(), address, lastEmailAddressUsedProperty);
}

std::optional<QDateTime> HVCoreUISettings::lastReportSentDate() const
{
    return m_store->value(lastReportSentDateKey(), lastReportSentDateProperty);
}

void HVCoreUISettings::setLastReportSentDate(const std::optional<QDateTime>& date)
{
    m_store->setValue(lastReportSentDateKey(), date, lastReportSentDateProperty);
}

std::optional<QDateTime> HVCoreUISettings::lastReportedCrash() const
{
    // Goes by key alone: no property name is passed here or in the setter.
    return m_store->value(lastReportedCrashKey());
}

void HVCoreUISettings::setLastReportedCrash(const std::optional<QDateTime>& date)
{
    m_store->setValue(lastReportedCrashKey(), date);
}

// Measures against the present moment; the overload takes the time as an argument, so a fixed one
// gives a repeatable text.
QString HVCoreUISettings::lastEmailAddressUsedInformation() const
{
    return lastEmailAddressUsedInformation(QDateTime::currentDateTimeUtc());
}

QString HVCoreUISettings::lastEmailAddressUsedInformation(const QDateTime& now) const
{
    const std::optional<QString> address = lastEmailAddressUsed();
    if (!address)
        return QStringLiteral("nil");
    const std::optional<QDateTime> sent = lastReportSentDate();
    if (!sent)
        return *address;
    // Seconds with a fraction, positive when the report lies in the past: 90000 ms give 90.0,
    // shown as "01:30". A clock set back makes it negative, which still takes the timeString()
    // branch below.
    const double elapsed = double(sent->msecsTo(now)) / 1000.0;
    // 86400 seconds are 24 hours; exactly that much already shows the date. The conversion to UTC
    // has to precede the formatting, because the "+0000" is fixed text and would be wrong after a
    // local time.
    const QString when = elapsed >= 86400
                             ? sent->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000")
                             : TimeUtilities::timeString(elapsed, true, false, 100);
    return *address + QStringLiteral(" (") + when + QLatin1Char(')');
}

// The default of false makes a flag that was never written read as "not done yet". Both names are
// taken as Latin-1, so they should stay plain ASCII.
bool HVCoreUISettings::flag(const char* key, const char* property) const
{
    return m_store->value(TypedKey<bool>(QString::fromLatin1(key), false), SettingsProperty{QString::fromLatin1(property)});
}

// Key, type and default must match those in flag(), and each pair of accessors below must pass the
// same two names, or a written flag would not be read back.
void HVCoreUISettings::setFlag(const char* key, const char* property, bool value)
{
    m_store->setValue(TypedKey<bool>(QString::fromLatin1(key), false), value, SettingsProperty{QString::fromLatin1(property)});
}

bool HVCoreUISettings::didReportInstallation() const
{
    return flag("HVDidReportInstallation", "didReportInstallation");
}

void HVCoreUISettings::setDidReportInstallation(bool value)
{
    setFlag("HVDidReportInstallation", "didReportInstallation", value);
}

std::optional<QString> HVCoreUISettings::lastUsageReport() const
{
    return m_store->value(lastUsageReportKey());
}

void HVCoreUISettings::setLastUsageReport(const std::optional<QString>& monthStamp)
{
    m_store->setValue(lastUsageReportKey(), monthStamp);
}

bool HVCoreUISettings::didShowDeprecatedOSVersionWarning() const
{
    return flag("HVDidShowDeprecatedOSVersionWarning", "didShowDeprecatedOSVersionWarning");
}

void HVCoreUISettings::setDidShowDeprecatedOSVersionWarning(bool value)
{
    setFlag("HVDidShowDeprecatedOSVersionWarning", "didShowDeprecatedOSVersionWarning", value);
}

bool HVCoreUISettings::didShowPrereleaseOSVersionWarning() const
{
    return flag("HVDidShowPrereleaseOSVersionWarning", "didShowPrereleaseOSVersionWarning");
}

// LaunchChecks writes false here on a release system, so the notice can appear again on a later
// pre-release one.
void HVCoreUISettings::setDidShowPrereleaseOSVersionWarning(bool value)
{
    setFlag("HVDidShowPrereleaseOSVersionWarning", "didShowPrereleaseOSVersionWarning", value);
}

// LaunchChecks compares this with the build's requirement to choose between the delayed notice and
// the deprecation notice.
std::optional<Version> HVCoreUISettings::requiredOSVersionWarning() const
{
    return m_store->value(requiredOSVersionWarningKey(), requiredOSVersionWarningProperty);
}

void HVCoreUISettings::setRequiredOSVersionWarning(const std::optional<Version>& version)
{
    m_store->setValue(requiredOSVersionWarningKey(), version, requiredOSVersionWarningProperty);
}
