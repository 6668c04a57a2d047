#pragma once

#include "TalvoKit/Metadata/MetadataTagGroup.h"
#include "TalvoKit/Metadata/MetadataTagKey.h"
#include "TalvoKit/Metadata/MetadataValue.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>

#include <optional>

// The metadata of one media file, in two views: ExifTool's tag dictionary as
// it was read (every entry, known or not) and the recognised tags as typed
// values filed by group. Keys the user removed are remembered so that the
// ExifTool writer deletes them. A plain value: every holder has its own copy.
class Metadata final
{
public:
    Metadata(QUrl url, QVariantMap dictionary);

    // The sixteen user-visible keys and the four groups, in their orders.
    static const QList<MetadataTagKey>& keys();
    static const QList<MetadataTagGroup>& groups();

    const QUrl& url() const { return m_url; }
    const QVariantMap& dictionary() const { return m_dictionary; }
    void setDictionary(QVariantMap dictionary) { m_dictionary = std::move(dictionary); }
    // The read's tags under their groups ("IFD0:Orientation"), as ExifTool
    // gave them: what the tags of the dictionary were drawn from. Empty for
    // a model not read from a file.
    const QVariantMap& groupedTags() const { return m_groupedTags; }
    void setGroupedTags(QVariantMap tags) { m_groupedTags = std::move(tags); }
    const QUuid& id() const { return m_id; }
    void setId(const QUuid& id) { m_id = id; }
    const QSet<MetadataTagKey>& removedKeys() const { return m_removedKeys; }
    void setRemovedKeys(QSet<MetadataTagKey> keys) { m_removedKeys = std::move(keys); }
    const QHash<MetadataTagGroup, QList<MetadataValue>>& sortedValues() const { return m_sortedValues; }
    QHash<MetadataTagGroup, QList<MetadataValue>>& sortedValues() { return m_sortedValues; }
    void setSortedValues(QHash<MetadataTagGroup, QList<MetadataValue>> values) { m_sortedValues = std::move(values); }

    // Files a new value for the key: the file's own value when it had one
    // that converts, else the initial value of a new tag. The key is no
    // longer removed.
    MetadataValue add(const MetadataTagKey& key);
    // Replaces the key's first value by this one, which goes to the end of
    // its group's list; the key is no longer removed.
    void insert(const MetadataValue& value);
    // Removes the first equal value and remembers its key as removed; does
    // nothing when no value is equal.
    void remove(const MetadataValue& value);
    // Puts the file's own value for the key back, in place of the key's
    // first value or at the end of the list.
    void resetValue(const MetadataTagKey& key);
    // Whether the file's dictionary has an entry for the key.
    bool hasOriginalValue(const MetadataTagKey& key) const;
    // Appends a value to its group's list as it is.
    void append(const MetadataValue& value);

    // The first value of the key in its group's list.
    std::optional<MetadataValue> value(const MetadataTagKey& key) const;
    // The last value of the key in its group's list: the one that both
    // writers use when a key has two values.
    std::optional<MetadataValue> effectiveValue(const MetadataTagKey& key) const;

    // The file's GPS position as ISO 6709 text ("+48.858400-2.294500+35.000/").
    std::optional<QString> iso6709Location() const;

    // Puts every value back into the dictionary (a later value of a key wins)
    // and drops the removed keys from it.
    void applyValuesToDictionary();

    // The FFmpeg "-metadata" entries ("title=Song", ...) of the model.
    QStringList ffmpegMetadataEntries(bool allowQuickTimeMetadata) const;

    // Same file and the same values, whatever their order, identities or
    // removed keys.
    bool operator==(const Metadata& other) const;

private:
    static const QHash<QString, MetadataTagKey>& tagKeysByName();

    QUrl m_url;
    QVariantMap m_dictionary;
    QVariantMap m_groupedTags;
    QUuid m_id;
    QSet<MetadataTagKey> m_removedKeys;
    QHash<MetadataTagGroup, QList<MetadataValue>> m_sortedValues;
};

size_t qHash(const Metadata& metadata, size_t seed = 0);
