#pragma once

#include "TalvoKit/Metadata/MetadataTagGroup.h"

#include <QList>
#include <QString>

// One tag of the closed metadata vocabulary: its name in ExifTool's tag
// dictionary (used both for reading and for writing), the group that shows
// it, whether it is private (carried, never shown or edited) and the type of
// its values. Only the static keys below exist.
class MetadataTagKey final
{
public:
    enum class ValueType { integer, string, stringArray, multilineString, date, imageData };

    const QString& key() const { return m_key; }
    const MetadataTagGroup& group() const { return m_group; }
    bool isPrivate() const { return m_isPrivate; }
    ValueType valueType() const { return m_valueType; }
    bool isUserEditable() const { return !m_isPrivate; }
    // The display name: the localized text of "Metadata." followed by key().
    QString localizedName() const;

    static const MetadataTagKey& title();
    static const MetadataTagKey& album();
    static const MetadataTagKey& artist();
    static const MetadataTagKey& cast();
    static const MetadataTagKey& composer();
    static const MetadataTagKey& copyright();
    static const MetadataTagKey& description();
    static const MetadataTagKey& director();
    static const MetadataTagKey& genre();
    static const MetadataTagKey& comment();
    static const MetadataTagKey& year();
    static const MetadataTagKey& trackNumber();
    static const MetadataTagKey& trackTotal();
    static const MetadataTagKey& date();
    static const MetadataTagKey& coverArt();
    static const MetadataTagKey& picture();
    // Private: never in the key list, offered by no group.
    static const MetadataTagKey& rotation();

    // The sixteen user-visible keys, in the order above.
    static const QList<MetadataTagKey>& allKeys();

    bool operator==(const MetadataTagKey& other) const = default;

private:
    MetadataTagKey(QString key, MetadataTagGroup group, bool isPrivate, ValueType valueType)
        : m_key(std::move(key)), m_group(std::move(group)), m_isPrivate(isPrivate), m_valueType(valueType)
    {
    }

    QString m_key;
    MetadataTagGroup m_group;
    bool m_isPrivate;
    ValueType m_valueType;
};

size_t qHash(const MetadataTagKey& key, size_t seed = 0);
