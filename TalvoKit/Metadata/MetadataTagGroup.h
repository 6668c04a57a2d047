#pragma once

#include <QHash>
#include <QList>
#include <QString>

class Metadata;
class MetadataTagKey;

// A group of metadata tags as the metadata editor shows them. Its identity is
// its (localized) name.
class MetadataTagGroup final
{
public:
    explicit MetadataTagGroup(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    const QString& id() const { return m_name; }

    // The groups, each made once on first use; their names are localized
    // then, in the interface language of that moment.
    static const MetadataTagGroup& images();
    static const MetadataTagGroup& generic();
    static const MetadataTagGroup& dates();
    static const MetadataTagGroup& comments();
    // Images, Generic Metadata, Dates, Comments.
    static const QList<MetadataTagGroup>& allGroups();

    // The user-visible keys of this group, in the order of the key list.
    QList<MetadataTagKey> availableKeys() const;
    // The available keys for which the metadata holds no value in this group.
    QList<MetadataTagKey> availableKeysMissing(const Metadata& metadata) const;

    bool operator==(const MetadataTagGroup& other) const { return m_name == other.m_name; }

private:
    QString m_name;
};

inline size_t qHash(const MetadataTagGroup& group, size_t seed = 0)
{
    return qHash(group.name(), seed);
}
