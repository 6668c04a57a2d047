/*
 * Builds the closed set of metadata tags and the four groups that show them, each as a
 * function-local static made on first use. Making a key first makes its group and stores a copy,
 * so the group's localized name is fixed from then on. Groups find their keys by scanning the key
 * list and comparing those names.
 */
#include "TalvoKit/Metadata/MetadataTagKey.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"

#include <QHashFunctions>

namespace {

// The localized text becomes the group's identity, so each group calls this just once. A second
// call after a change of language could give a group that no longer equals the copies held by the
// keys.
MetadataTagGroup localizedGroup(const char* nameKey)
{
    return MetadataTagGroup(Localized(QString::fromUtf8(nameKey), HV::Bundle::talvoKit()));
}

} // namespace

const MetadataTagGroup& MetadataTagGroup::images()
{
    static const MetadataTagGroup group = localizedGroup("Images");
    return group;
}

const MetadataTagGroup& MetadataTagGroup::generic()
{
    static const MetadataTagGroup group = localizedGroup("Generic Metadata");
    return group;
}

const MetadataTagGroup& MetadataTagGroup::dates()
{
    static const MetadataTagGroup group = localizedGroup("Dates");
    return group;
}

const MetadataTagGroup& MetadataTagGroup::comments()
{
    static const MetadataTagGroup group = localizedGroup("Comments");
    return group;
}

const QList<MetadataTagGroup>& MetadataTagGroup::allGroups()
{
    static const QList<MetadataTagGroup> groups{images(), generic(), dates(), comments()};
    return groups;
}

QList<MetadataTagKey> MetadataTagGroup::availableKeys() const
{
    QList<MetadataTagKey> keys;
    for (const MetadataTagKey& key : MetadataTagKey::allKeys()) {
        // Order follows allKeys(): the dates group yields only date(), the images group coverArt()
        // and then picture().
        if (key.group().name() == m_name)
            keys.append(key);
    }
    return keys;
}

QString MetadataTagKey::localizedName() const
{
    return Localized(QStringLiteral("Metadata.") + m_key, HV::Bundle::talvoKit());
}

#define TALVO_METADATA_KEY(member, name, groupMember, isPrivate, type)                                        \
    const MetadataTagKey& MetadataTagKey::member()                                                            \
    {                                                                                                         \
        static const MetadataTagKey key(QStringLiteral(name), MetadataTagGroup::groupMember(), isPrivate,     \
                                        ValueType::type);                                                     \
        return key;                                                                                           \
    }

// The quoted names are also looked up as "Metadata." plus the name, so "Tracktotal" keeps its
// small second t. The value type decides what MetadataValue::make() accepts: trackNumber is a
// string so that "3/12" survives, which an integer key would refuse.
TALVO_METADATA_KEY(title, "Title", generic, false, string)
TALVO_METADATA_KEY(album, "Album", generic, false, string)
TALVO_METADATA_KEY(artist, "Artist", generic, false, string)
TALVO_METADATA_KEY(cast, "Cast", generic, false, stringArray)
TALVO_METADATA_KEY(composer, "Composer", generic, false, string)
TALVO_METADATA_KEY(copyright, "Copyright", generic, false, string)
TALVO_METADATA_KEY(description, "Description", generic, false, multilineString)
TALVO_METADATA_KEY(director, "Director", generic, false, string)
TALVO_METADATA_KEY(genre, "Genre", generic, false, string)
TALVO_METADATA_KEY(comment, "Comment", comments, false, multilineString)
TALVO_METADATA_KEY(year, "Year", generic, false, integer)
TALVO_METADATA_KEY(trackNumber, "TrackNumber", generic, false, string)
TALVO_METADATA_KEY(trackTotal, "Tracktotal", generic, false, integer)
TALVO_METADATA_KEY(date, "ContentCreateDate", dates, false, date)
TALVO_METADATA_KEY(coverArt, "CoverArt", images, false, imageData)
TALVO_METADATA_KEY(picture, "Picture", images, false, imageData)
TALVO_METADATA_KEY(rotation, "Rotation", generic, true, integer)

#undef TALVO_METADATA_KEY

const QList<MetadataTagKey>& MetadataTagKey::allKeys()
{
    // rotation() belongs to the generic group but is left out here, and that is what keeps
    // availableKeys() from offering it.
    static const QList<MetadataTagKey> keys{title(),   album(),    artist(),      cast(),       composer(), copyright(),
                                            description(), director(), genre(),   comment(),    year(),     trackNumber(),
                                            trackTotal(),  date(),     coverArt(), picture()};
    return keys;
}

size_t qHash(const MetadataTagKey& key, size_t seed)
{
    // Mixes the same four fields that the defaulted operator== compares, so equal keys hash alike.
    return qHashMulti(seed, key.key(), key.group().name(), quint8(key.isPrivate() ? 1 : 0), int(key.valueType()));
}
