/*
 * Answers each query without keeping state: the version and the build number both read
 * QCoreApplication::applicationVersion(), and the other answers are constants.
 */
#include "HVCore/Platform/CoreFactsStandIn.h"

#include <QCoreApplication>
#include <QVariant>

namespace HV::CoreFactsStandIn {

QString applicationVersionNumber()
{
    return QCoreApplication::applicationVersion();
}

QString applicationBuildNumber()
{
    return QCoreApplication::applicationVersion();
}

QString buildTypeRawValue()
{
    return QStringLiteral("Direct");
}

qint64 launchCount()
{
    return 0;
}

std::optional<QDateTime> firstInstallationDate()
{
    return std::nullopt;
}

QVariant storedObject(const QString&)
{
    // An invalid QVariant whatever the key, which is not looked at.
    return {};
}

std::optional<QString> preferencesDump()
{
    return std::nullopt;
}

} // namespace HV::CoreFactsStandIn
