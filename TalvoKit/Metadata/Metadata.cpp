/*
 * Turns a raw tag dictionary into typed values filed by group, lets callers edit those values, and
 * merges the edits back. The constructor fills the lists once; later edits touch only the lists
 * and the set of removed keys, so the dictionary keeps the values as read until
 * applyValuesToDictionary or setDictionary changes it. That delay is what lets add and resetValue
 * fetch a file's own value again.
 */
#include "TalvoKit/Metadata/Metadata.h"

#include "HVCore/Foundation/VariantExtensions.h"
#include "HVCore/Localization/Localized.h"

#include <QCollator>
#include <QLocale>
#include <QMetaType>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

bool isNumber(const QVariant& value)
{
    return HV::Variant::isSizedIntegerType(value.typeId()) || HV::Variant::isFloatingType(value.typeId());
}

// A number, or a text that is a number as a whole in the C locale.
std::optional<double> coordinate(const QVariantMap& dictionary, const QString& name)
{
    const auto entry = dictionary.constFind(name);
    if (entry == dictionary.constEnd())
        return std::nullopt;
    if (isNumber(*entry))
        return entry->toDouble();
    if (entry->typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = entry->toString();
    if (text.isEmpty() || text.trimmed().size() != text.size())
        return std::nullopt;
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return number;
}

bool isText(const QVariantMap& dictionary, const QString& name, const QString& expected)
{
    const auto entry = dictionary.constFind(name);
    return entry != dictionary.constEnd() && entry->typeId() == QMetaType::QString && entry->toString() == expected;
}

// printf's "%+.<precision>f" in the C locale, minus zero included.
QString signedNumber(double value, int precision)
{
    // The largest double has 309 digits before the point, so sign, point and the few decimals
    // asked for below still fit. to_chars writes no terminator, hence the length taken from
    // result.ptr.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    const QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // to_chars writes the minus of -0.0 too; testing value < 0 instead would give "+-0.000000".
    return std::signbit(value) ? text : u'+' + text;
}

} // namespace

const QList<MetadataTagKey>& Metadata::keys()
{
    return MetadataTagKey::allKeys();
}

const QList<MetadataTagGroup>& Metadata::groups()
{
    return MetadataTagGroup::allGroups();
}

const QHash<QString, MetadataTagKey>& Metadata::tagKeysByName()
{
    static const QHash<QString, MetadataTagKey> table = [] {
        QHash<QString, MetadataTagKey> keysByName;
        for (const MetadataTagKey& key : keys())
            keysByName.insert(key.key(), key);
        // Makes the rotation tag recognised whether or not keys() lists it, since copyMetadata
        // looks for it among the typed values. An equal name is replaced, so no duplicate can
        // arise.
        keysByName.insert(MetadataTagKey::rotation().key(), MetadataTagKey::rotation());
        return keysByName;
    }();
    return table;
}

// An entry with an unknown name, or one that make() turns down, stays in the dictionary only. Each
// construction from a dictionary draws a fresh id, while a copy of the object keeps its id.
Metadata::Metadata(QUrl url, QVariantMap dictionary)
    : m_url(std::move(url)), m_dictionary(std::move(dictionary)), m_id(QUuid::createUuid())
{
    const auto& keysByName = tagKeysByName();
    for (auto entry = m_dictionary.cbegin(); entry != m_dictionary.cend(); ++entry) {
        const auto key = keysByName.constFind(entry.key());
        if (key == keysByName.constEnd())
            continue;
        if (auto value = MetadataValue::make(*key, entry.value()))
            m_sortedValues[key->group()].append(*value);
    }

    // Ordered by the tags' names as the application's string tables give
    // them, ignoring case.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const HVBundle mainBundle = HVBundle::main();
    for (auto& list : m_sortedValues) {
        // Stable, so names that compare equal keep the dictionary's order. Values appended later
        // are not sorted in; they stay at the end of their list.
        std::stable_sort(list.begin(), list.end(), [&](const MetadataValue& a, const MetadataValue& b) {
            return collator.compare(Localized(a.key().key(), mainBundle), Localized(b.key().key(), mainBundle)) < 0;
        });
    }
}

// Starts from the dictionary, not from the current lists, so an edited value is not carried over.
// No existing value is looked for: adding a key that is present leaves two, of which value() finds
// the older and effectiveValue() the new one.
MetadataValue Metadata::add(const MetadataTagKey& key)
{
    std::optional<MetadataValue> value;
    const auto entry = m_dictionary.constFind(key.key());
    if (entry != m_dictionary.constEnd())
        value = MetadataValue::make(key, entry.value());
    if (!value)
        value = MetadataValue(key);
    append(*value);
    m_removedKeys.remove(key);
    return *value;
}

void Metadata::insert(const MetadataValue& value)
{
    if (const auto existing = this->value(value.key()))
        remove(*existing);
    append(value);
    // Has to follow remove(), which has just put the key into the set. Left there,
    // applyValuesToDictionary would write the value and then delete it again.
    m_removedKeys.remove(value.key());
}

void Metadata::remove(const MetadataValue& value)
{
    const auto list = m_sortedValues.find(value.key().group());
    if (list == m_sortedValues.end())
        return;
    const auto index = list->indexOf(value);
    if (index < 0)
        return;
    list->removeAt(index);
    m_removedKeys.insert(value.key());
}

void Metadata::resetValue(const MetadataTagKey& key)
{
    const auto entry = m_dictionary.constFind(key.key());
    if (entry == m_dictionary.constEnd())
        return;
    const auto original = MetadataValue::make(key, entry.value());
    if (!original)
        return;
    // The subscript creates a missing list, so it waits until both checks have passed; otherwise a
    // reset that changes nothing could still add an empty group, which operator== would notice.
    QList<MetadataValue>& list = m_sortedValues[key.group()];
    const auto existing = std::find_if(list.begin(), list.end(), [&](const MetadataValue& v) { return v.key() == key; });
    if (existing != list.end())
        *existing = *original;
    else
        list.append(*original);
}

// Looks for the name only: true even for an entry that does not convert, for which resetValue does
// nothing.
bool Metadata::hasOriginalValue(const MetadataTagKey& key) const
{
    return m_dictionary.contains(key.key());
}

void Metadata::append(const MetadataValue& value)
{
    m_sortedValues[value.key().group()].append(value);
}

std::optional<MetadataValue> Metadata::value(const MetadataTagKey& key) const
{
    const auto list = m_sortedValues.constFind(key.group());
    if (list == m_sortedValues.constEnd())
        return std::nullopt;
    const auto found = std::find_if(list->cbegin(), list->cend(), [&](const MetadataValue& v) { return v.key() == key; });
    if (found == list->cend())
        return std::nullopt;
    return *found;
}

// Searches from the back. When copyMetadata has appended "3 of 12" behind a track number 3 for an
// m4a output, this returns the appended value while value() still returns the 3.
std::optional<MetadataValue> Metadata::effectiveValue(const MetadataTagKey& key) const
{
    const auto list = m_sortedValues.constFind(key.group());
    if (list == m_sortedValues.constEnd())
        return std::nullopt;
    const auto found =
        std::find_if(list->crbegin(), list->crend(), [&](const MetadataValue& v) { return v.key() == key; });
    if (found == list->crend())
        return std::nullopt;
    return *found;
}

std::optional<QString> Metadata::iso6709Location() const
{
    const auto coordinates = m_dictionary.constFind(QStringLiteral("GPSCoordinates"));
    if (coordinates != m_dictionary.constEnd() && coordinates->typeId() == QMetaType::QString) {
        const QString text = coordinates->toString();
        // An empty text ends the search: latitude and longitude are not consulted then.
        if (text.isEmpty())
            return std::nullopt;
        return text;
    }
    const auto latitude = coordinate(m_dictionary, QStringLiteral("GPSLatitude"));
    const auto longitude = coordinate(m_dictionary, QStringLiteral("GPSLongitude"));
    if (!latitude || !longitude)
        return std::nullopt;
    // The reference decides the sign and fabs supplies the size, so with "S" both 33.5 and -33.5
    // give -33.5 instead of the second one flipping to the north.
    const double signedLatitude =
        isText(m_dictionary, QStringLiteral("GPSLatitudeRef"), QStringLiteral("S")) ? -std::fabs(*latitude)
                                                                                     : std::fabs(*latitude);
    const double signedLongitude =
        isText(m_dictionary, QStringLiteral("GPSLongitudeRef"), QStringLiteral("W")) ? -std::fabs(*longitude)
                                                                                      : std::fabs(*longitude);
    const auto altitudeEntry = m_dictionary.constFind(QStringLiteral("GPSAltitude"));
    // Unlike the two coordinates, an altitude held as text is not read; it counts as 0, so the
    // result has its third part in either case.
    const double altitude =
        altitudeEntry != m_dictionary.constEnd() && isNumber(*altitudeEntry) ? altitudeEntry->toDouble() : 0;
    // Latitude 48.8584 without "S", longitude 2.2945 with "W" and no altitude give
    // "+48.858400-2.294500+0.000/".
    return signedNumber(signedLatitude, 6) + signedNumber(signedLongitude, 6) + signedNumber(altitude, 3) + u'/';
}

void Metadata::applyValuesToDictionary()
{
    for (const auto& list : std::as_const(m_sortedValues)) {
        for (const MetadataValue& value : list) {
            // A value with nothing to write gives an invalid variant and leaves the dictionary's
            // entry as it was.
            if (const QVariant written = value.writableValue(); written.isValid())
                m_dictionary.insert(value.key().key(), written);
        }
    }
    // Runs last, so a key in the set is gone even if the loop above has just written it.
    for (const MetadataTagKey& key : std::as_const(m_removedKeys))
        m_dictionary.remove(key.key());
}

bool Metadata::operator==(const Metadata& other) const
{
    if (m_url != other.m_url)
        return false;
    const auto groupNames = [](const Metadata& metadata) {
        QSet<QString> names;
        for (auto list = metadata.m_sortedValues.cbegin(); list != metadata.m_sortedValues.cend(); ++list)
            names.insert(list.key().name());
        return names;
    };
    // Groups are compared by the lists' keys, so a group whose list is empty counts as well.
    if (groupNames(*this) != groupNames(other))
        return false;
    const auto allValues = [](const Metadata& metadata, qsizetype& count) {
        QSet<MetadataValue> values;
        for (const auto& list : metadata.m_sortedValues) {
            count += list.size();
            for (const MetadataValue& value : list)
                values.insert(value);
        }
        return values;
    };
    qsizetype count = 0;
    qsizetype otherCount = 0;
    const QSet<MetadataValue> values = allValues(*this, count);
    const QSet<MetadataValue> otherValues = allValues(other, otherCount);
    // The sets swallow duplicates; the counts are what tell [a, a] from [a].
    return count == otherCount && values == otherValues;
}

size_t qHash(const Metadata& metadata, size_t seed)
{
    // Independent of the order of groups and values, as equality is.
    size_t values = 0;
    for (const auto& list : metadata.sortedValues()) {
        for (const MetadataValue& value : list)
            values += qHash(value);
    }
    return qHashMulti(seed, metadata.url(), values);
}

QList<MetadataTagKey> MetadataTagGroup::availableKeysMissing(const Metadata& metadata) const
{
    const auto& sortedValues = metadata.sortedValues();
    const auto list = sortedValues.constFind(*this);
    // No list means no value of this group, so everything it offers is missing.
    if (sortedValues.isEmpty() || list == sortedValues.constEnd())
        return availableKeys();
    QList<MetadataTagKey> missing;
    for (const MetadataTagKey& key : availableKeys()) {
        const bool present =
            std::any_of(list->cbegin(), list->cend(), [&](const MetadataValue& value) { return value.key() == key; });
        if (!present)
            missing.append(key);
    }
    return missing;
}
