#pragma once

#include <QJsonObject>
#include <QStringList>

#include <cstddef>

// The content of a help book's "index.json": the names of the article groups
// in the order in which the book presents them. Duplicates are kept.
struct HelpBookConfiguration final
{
    HelpBookConfiguration() = default;
    explicit HelpBookConfiguration(QStringList groupNames) : groupNames(std::move(groupNames)) {}

    QStringList groupNames;

    // Throws HelpBookError when the object is not a configuration object.
    static HelpBookConfiguration fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    friend bool operator==(const HelpBookConfiguration& left, const HelpBookConfiguration& right);
};

size_t qHash(const HelpBookConfiguration& configuration, size_t seed = 0);
