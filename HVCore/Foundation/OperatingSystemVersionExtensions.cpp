/*
 * Formats version numbers and decides whether a version is a first release newer than the platform
 * the program was built for. The check without arguments fetches the program's information
 * dictionary and passes it to the overload, which makes the whole decision. Entries that cannot be
 * interpreted are logged with the dictionary's printed form before the answer is returned.
 */
#include "HVCore/Foundation/OperatingSystemVersionExtensions.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Logging/HVLog.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>

namespace HV {

namespace {

// The running program's information dictionary, absent when it has none.
std::optional<QVariantMap> mainInformationDictionary()
{
    const QVariantMap& dictionary = ApplicationSetup::mainInformationDictionary();
    if (dictionary.isEmpty())
        return std::nullopt;
    return dictionary;
}

QString printedForm(const std::optional<QVariantMap>& dictionary)
{
    if (!dictionary)
        return QStringLiteral("nil");
    QString text;
    QDebug(&text).nospace() << *dictionary;
    return QStringLiteral("Optional(") + text + QLatin1Char(')');
}

// An optional sign followed by decimal digits only, within 64 bits.
std::optional<qint64> strictInteger(const QString& text)
{
    // The pattern refuses text such as " 13", which toLongLong alone would accept because it skips
    // surrounding whitespace.
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]+$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // Text of the right shape can still be too large for 64 bits.
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

QString OperatingSystemVersion::versionString() const
{
    return QString::number(majorVersion) + QLatin1Char('.') + QString::number(minorVersion)
           + QLatin1Char('.') + QString::number(patchVersion);
}

bool OperatingSystemVersion::isFutureBetaVersion() const
{
    return isFutureBetaVersion(mainInformationDictionary());
}

bool OperatingSystemVersion::isFutureBetaVersion(const std::optional<QVariantMap>& informationDictionary) const
{
    const QVariant platformVersion = informationDictionary
                                         ? informationDictionary->value(QStringLiteral("DTPlatformVersion"))
                                         : QVariant();
    // The stored type must be exactly QString: a numeric entry is refused, not converted. A
    // missing key gives an invalid QVariant and ends here too.
    if (platformVersion.metaType() != QMetaType::fromType<QString>()) {
        HVLog([&] {
            return QStringLiteral("Info dictionary doesn't contain DTPlatformVersion - ")
                   + printedForm(informationDictionary);
        });
        return false;
    }
    const QStringList parts = platformVersion.toString().split(QLatin1Char('.'));
    if (parts.size() != 2 && parts.size() != 3) {
        HVLog([&] { return QStringLiteral("DTPlatformVersion is weird - ") + printedForm(informationDictionary); });
        return false;
    }
    // Only the first two parts are parsed, so the third may hold anything. An empty part, as in
    // "13.", fails as a non-integer.
    const std::optional<qint64> builtMajor = strictInteger(parts[0]);
    const std::optional<qint64> builtMinor = strictInteger(parts[1]);
    if (!builtMajor || !builtMinor) {
        HVLog([&] {
            return QStringLiteral("DTPlatformVersion is weird, non-int parts - ") + printedForm(informationDictionary);
        });
        return true;
    }
    // Built for "12.3", version 13.0.0 gives true, while 13.0.1 and 12.0.0 give false.
    return minorVersion == 0 && patchVersion == 0 && *builtMajor < majorVersion;
}

} // namespace HV
