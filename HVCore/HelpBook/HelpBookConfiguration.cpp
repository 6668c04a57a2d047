/*
 * Reads, writes, compares and hashes the list of group names whose order HelpBook follows when it
 * arranges its groups.
 */
#include "HVCore/HelpBook/HelpBookConfiguration.h"

#include "HVCore/HelpBook/HelpBookError.h"
#include "HVCore/HelpBook/HelpBookJSON.h"
#include "HVCore/HelpBook/HelpBookString.h"

#include <QHash>
#include <QJsonArray>

HelpBookConfiguration HelpBookConfiguration::fromJson(const QJsonObject& object)
{
    HelpBookConfiguration configuration;
    for (const QJsonValue& element : HelpBookJSON::array(object, QStringLiteral("groupNames"))) {
        // Checked for each element because toString gives an empty text for a value that is not a
        // string, which would pass as a group name.
        if (!element.isString())
            throw HelpBookError(HelpBookError::Kind::typeMismatch,
                                QStringLiteral("Expected an array of strings for key \"groupNames\"."));
        configuration.groupNames.append(element.toString());
    }
    return configuration;
}

QJsonObject HelpBookConfiguration::toJson() const
{
    return QJsonObject{{QStringLiteral("groupNames"), QJsonArray::fromStringList(groupNames)}};
}

// Compares position by position, so the same names in another order are unequal. The list's own
// comparison would tell canonically equivalent spellings apart.
bool operator==(const HelpBookConfiguration& left, const HelpBookConfiguration& right)
{
    if (left.groupNames.size() != right.groupNames.size())
        return false;
    for (qsizetype index = 0; index < left.groupNames.size(); ++index) {
        if (!HelpBookString::equal(left.groupNames[index], right.groupNames[index]))
            return false;
    }
    return true;
}

size_t qHash(const HelpBookConfiguration& configuration, size_t seed)
{
    seed = HelpBookString::combine(seed, qHash(configuration.groupNames.size()));
    // Hashed by HelpBookString to match the comparison above, so equal configurations get equal
    // hashes.
    for (const QString& name : configuration.groupNames)
        seed = HelpBookString::combine(seed, HelpBookString::hash(name));
    return seed;
}
