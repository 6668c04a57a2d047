/*
 * Converts versions to and from text and a stored dictionary, and decides whether the running
 * system counts as a prerelease. Text is read leniently, the stored form strictly:
 * decodedFromPropertyList() turns a refusal by fromVariantMap() into an exception. isPrerelease()
 * works from its arguments alone, while isCurrentOSPrerelease() supplies the clock, system version
 * and build platform and keeps the answer.
 */
#include "HVCore/Application/Version.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Settings/TypedKey.h"
#include "HVCore/System/SystemRelease.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

#include <QStringList>
#include <QTimeZone>

#include <limits>


Version::Version(const QString& versionString)
{
    // Empty parts are kept, so "1..3" still puts 3 in the patch and an empty text gives one empty
    // part.
    const QStringList components = versionString.split(QLatin1Char('.'));
    if (!components.isEmpty())
        m_major = HV::StringProtocol::integerValue(components.at(0));
    if (components.size() > 1)
        m_minor = HV::StringProtocol::integerValue(components.at(1));
    if (components.size() > 2)
        m_patch = HV::StringProtocol::integerValue(components.at(2));
}

QString Version::versionString() const
{
    return QString::number(m_major) + QLatin1Char('.') + QString::number(m_minor) + QLatin1Char('.')
           + QString::number(m_patch);
}

QVariantMap Version::toVariantMap() const
{
    return {{QStringLiteral("major"), m_major}, {QStringLiteral("minor"), m_minor}, {QStringLiteral("patch"), m_patch}};
}

std::optional<Version> Version::fromVariantMap(const QVariantMap& map)
{
    qint64 parts[3] = {};
    const QString keys[3] = {QStringLiteral("major"), QStringLiteral("minor"), QStringLiteral("patch")};
    for (int index = 0; index < 3; ++index) {
        const QVariant value = map.value(keys[index]);
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        // toLongLong() would also convert a text such as "7", so texts are refused by type; a
        // missing key arrives as an invalid value.
        if (!value.isValid() || !ok || value.typeId() == QMetaType::QString)
            return std::nullopt;
        parts[index] = number;
    }
    return Version(parts[0], parts[1], parts[2]);
}

Version Version::decodedFromPropertyList(const QVariant& encoded)
{
    const std::optional<Version> version =
        encoded.typeId() == QMetaType::QVariantMap ? fromVariantMap(encoded.toMap()) : std::nullopt;
    if (!version)
        throw PropertyListDecodingError(QStringLiteral("The stored value is not a version."));
    return *version;
}

Version Version::current()
{
    static const Version version(AppSetup().applicationVersionNumber());
    return version;
}

Version Version::currentOS()
{
    return Version(SystemRelease::versionText());
}

bool Version::isPrerelease(const QDateTime& now, const Version& system, const std::optional<QString>& builtPlatform)
{
    const int year = now.date().year();
    // Both limits use the time zone of `now`: noon on 1 June is inside, midnight starting 20
    // September is outside.
    const QDateTime first(QDate(year, 6, 1), QTime(0, 0), now.timeZone());
    const QDateTime last(QDate(year, 9, 20), QTime(0, 0), now.timeZone());
    if (!(now > first && now < last))
        return false;
    if (system.minor() != 0 || system.patch() != 0)
        return false;
    // An unknown platform must stop here: an empty text would parse as major 0 and look older than
    // the system.
    if (!builtPlatform || builtPlatform->isEmpty())
        return false;
    // Only major numbers count: built against "14.5", a system 15.0.0 gives 14 < 15, so true;
    // built against "15.0" gives false.
    return Version(*builtPlatform).major() < system.major();
}

bool Version::isCurrentOSPrerelease()
{
    // Evaluated at the first call, so a process that runs on past either date limit keeps its
    // first answer.
    static const bool prerelease = [] {
        // The platform version the program was built against; the build
        // records none unless its information dictionary names one.
        const QVariant platform = ApplicationSetup::mainInformationDictionary().value(QStringLiteral("DTPlatformVersion"));
        std::optional<QString> builtPlatform;
        if (platform.metaType().id() == QMetaType::QString)
            builtPlatform = platform.toString();
        return isPrerelease(QDateTime::currentDateTime(), currentOS(), builtPlatform);
    }();
    return prerelease;
}
