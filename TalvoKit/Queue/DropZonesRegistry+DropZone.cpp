/*
 * Converts a drop zone to the map that is stored and back, resolves its ids to live presets or
 * custom groups, and hashes it. Encoding and decoding share the key constants; decoding goes
 * through small typed readers that throw a CodingError carrying the key at fault, and the registry
 * catches that for one zone at a time. A zone holds ids, not pointers, and the two registries are
 * asked anew at each resolution, so a member that disappears needs no change to the zone. Ids are
 * sorted when they are set, which gives equal sets of members equal lists.
 */
#include "TalvoKit/Queue/DropZonesRegistry.h"

#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"
#include "TalvoKit/Values/CodingError.h"

#include "HVCore/Localization/Localized.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

using DropZone = DropZonesRegistry::DropZone;

// These are the names in the stored form. With any of them but "color" renamed, zones already
// stored would fail to decode; with "color" renamed they would load without their colour, because
// that entry is optional.
const QString colorKey = QStringLiteral("color");
const QString customGroupIDsKey = QStringLiteral("customGroupIDs");
const QString nameKey = QStringLiteral("name");
const QString presetIDsKey = QStringLiteral("presetIDs");
const QString typeKey = QStringLiteral("type");
const QString idKey = QStringLiteral("id");

// Texts in the order of their Unicode scalar values (UTF-16 code units order
// characters beyond U+FFFF before U+E000 to U+FFFF).
bool codePointLess(const QString& left, const QString& right)
{
    // For example, U+1F600 is stored as a surrogate pair starting with 0xD83D, so by code units it
    // would sort before U+FF01; by code points it sorts after it.
    const QList<uint> leftCodePoints = left.toUcs4();
    const QList<uint> rightCodePoints = right.toUcs4();
    return std::lexicographical_compare(leftCodePoints.begin(), leftCodePoints.end(), rightCodePoints.begin(),
                                        rightCodePoints.end());
}

// The members the ids name, each once, in id order; ids of members that
// are gone are skipped.
template<typename Member>
QList<Member*> resolved(const QStringList& ids, const QList<Member*>& available)
{
    QList<Member*> found;
    for (const QString& id : ids) {
        const auto member = std::find_if(available.begin(), available.end(),
                                         [&](const Member* candidate) { return candidate->id() == id; });
        if (member != available.end() && !found.contains(*member))
            found.append(*member);
    }
    return found;
}

// The ids of the members, each once, sorted. Zone equality compares the lists in order, so without
// the sort the same members picked in another order would make a different zone. The pointers are
// dereferenced unchecked and must not be null.
template<typename Member>
QStringList sortedIDs(const QList<Member*>& members)
{
    QStringList ids;
    for (const Member* member : members) {
        if (!ids.contains(member->id()))
            ids.append(member->id());
    }
    std::sort(ids.begin(), ids.end(), codePointLess);
    return ids;
}

// The 36-character upper-case form without braces; decoded() relies on that length.
QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

CodingError missing(const QString& key)
{
    return CodingError(CodingError::Kind::keyNotFound, {key}, QStringLiteral("No value for the key \"%1\".").arg(key));
}

CodingError mismatch(const QString& key, const QString& expected)
{
    return CodingError(CodingError::Kind::typeMismatch, {key}, QStringLiteral("Expected %1.").arg(expected));
}

// Tells an absent entry from one of the wrong kind: only the absence is reported here, while the
// callers check the type of what they get.
QVariant required(const QVariantMap& container, const QString& key)
{
    const auto found = container.constFind(key);
    if (found == container.constEnd())
        throw missing(key);
    return *found;
}

QString decodedText(const QVariantMap& container, const QString& key)
{
    const QVariant value = required(container, key);
    // The type is compared exactly because toString() would quietly turn a number into text.
    if (value.typeId() != QMetaType::QString)
        throw mismatch(key, QStringLiteral("a text"));
    return value.toString();
}

QStringList decodedTexts(const QVariantMap& container, const QString& key)
{
    const QVariant value = required(container, key);
    // encoded() puts a QStringList in its map, so that type is accepted beside the general list;
    // toList() turns either into single values.
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        throw mismatch(key, QStringLiteral("an array"));
    QStringList texts;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            throw mismatch(key, QStringLiteral("an array of texts"));
        texts.append(element.toString());
    }
    return texts;
}

DropZonesRegistry::ResolvedColor decodedColor(const QVariant& value)
{
    // toList() also converts a list of texts, so the size alone proves nothing and the type is
    // checked with it.
    const QVariantList components = value.toList();
    if ((value.typeId() != QMetaType::QVariantList) || components.size() != 4)
        throw mismatch(colorKey, QStringLiteral("four colour components"));
    float numbers[4];
    for (int index = 0; index < 4; ++index) {
        const QVariant& component = components[index];
        const int type = component.typeId();
        if (type != QMetaType::Double && type != QMetaType::LongLong)
            throw mismatch(colorKey, QStringLiteral("four numbers"));
        const double number = component.toDouble();
        // A NaN would make the zone unequal to itself, and remove(), which searches by equality,
        // could not find it.
        if (!std::isfinite(number))
            throw CodingError(CodingError::Kind::dataCorrupted, {colorKey}, QStringLiteral("A component is not finite."));
        numbers[index] = float(number);
    }
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

} // namespace

// The text in each case is what a stored zone carries under "type", and the last member is the key
// customLabel() looks up. The list is built at the first call and lives on, so the returned
// reference stays valid.
const std::vector<KitEnumTraits<DropZonesRegistry::DropZoneType>::Case>&
KitEnumTraits<DropZonesRegistry::DropZoneType>::cases()
{
    using enum DropZonesRegistry::DropZoneType;
    static const std::vector<Case> list{{presets, QStringLiteral("presets"), "Presets"},
                                        {customGroups, QStringLiteral("customGroups"), "Custom Groups"}};
    return list;
}

QString KitEnumTraits<DropZonesRegistry::DropZoneType>::customLabel(DropZonesRegistry::DropZoneType type)
{
    for (const Case& entry : cases()) {
        if (entry.value == type)
            return Localized(QString::fromUtf8(entry.labelKey), HVBundle::main());
    }
    return {};
}

DropZone DropZone::make(QString name)
{
    DropZone zone;
    zone.name = std::move(name);
    zone.id = QUuid::createUuid();
    return zone;
}

// Empty when no id names a registered preset any more, which is how intake recognises a zone with
// nothing to convert with.
QList<Preset*> DropZone::presets() const
{
    return resolved(presetIDs, PresetRegistry::shared().availablePresets());
}

void DropZone::setPresets(const QList<Preset*>& presets)
{
    presetIDs = sortedIDs(presets);
}

QList<CustomGroup*> DropZone::customGroups() const
{
    return resolved(customGroupIDs, CustomGroupRegistry::shared().customGroups());
}

void DropZone::setCustomGroups(const QList<CustomGroup*>& groups)
{
    customGroupIDs = sortedIDs(groups);
}

QString DropZone::localizedDescription() const
{
    QStringList names;
    if (type == DropZoneType::presets) {
        for (const Preset* preset : presets())
            names.append(preset->name());
    } else {
        for (const CustomGroup* group : customGroups())
            names.append(group->name());
    }
    // The members arrive in id order, which means nothing to a reader, so the names are sorted
    // separately. With the label "Presets" and presets "Web" and "Audio" the text is "Presets:
    // Audio, Web".
    std::sort(names.begin(), names.end(), codePointLess);
    return KitEnums::label(type) + QStringLiteral(": ") + names.join(QStringLiteral(", "));
}

QVariantMap DropZone::encoded() const
{
    QVariantMap coded{
        {customGroupIDsKey, customGroupIDs},
        {nameKey, name},
        {presetIDsKey, presetIDs},
        {typeKey, KitEnums::rawValue(type)},
        {idKey, uuidText(id)},
    };
    // Widening a float to a double is exact, so the colour read back equals the one written.
    if (color)
        coded.insert(colorKey, QVariantList{double(color->red), double(color->green), double(color->blue),
                                            double(color->opacity)});
    return coded;
}

DropZone DropZone::decoded(const QVariant& coded)
{
    if (coded.typeId() != QMetaType::QVariantMap)
        throw CodingError(CodingError::Kind::typeMismatch, {}, QStringLiteral("A zone is a dictionary."));
    const QVariantMap container = coded.toMap();
    DropZone zone;
    if (const auto color = container.constFind(colorKey); color != container.constEnd())
        zone.color = decodedColor(*color);
    zone.customGroupIDs = decodedTexts(container, customGroupIDsKey);
    zone.name = decodedText(container, nameKey);
    zone.presetIDs = decodedTexts(container, presetIDsKey);
    const QString type = decodedText(container, typeKey);
    // An unknown type is an error rather than a default, so the registry keeps the entry as it was
    // stored.
    const std::optional<DropZoneType> known = KitEnums::fromRawValue<DropZoneType>(type);
    if (!known)
        throw CodingError(CodingError::Kind::dataCorrupted, {typeKey},
                          QStringLiteral("Cannot initialize DropZoneType from invalid String value %1").arg(type));
    zone.type = *known;
    const QString id = decodedText(container, idKey);
    zone.id = QUuid::fromString(id);
    // fromString() gives the null UUID both for text it cannot parse and for the null UUID's own
    // text, so a null result passes only for the latter. The length refuses the form with braces,
    // which has 38 characters.
    if (id.size() != 36 || (zone.id.isNull() && id != uuidText(QUuid())))
        throw CodingError(CodingError::Kind::dataCorrupted, {idKey}, QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return zone;
}

// Covers each field that equality compares; a field added to the zone belongs here too.
size_t qHash(const DropZone& zone, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, zone.color.has_value());
    if (zone.color) {
        seed = combine(seed, zone.color->red);
        seed = combine(seed, zone.color->green);
        seed = combine(seed, zone.color->blue);
        seed = combine(seed, zone.color->opacity);
    }
    for (const QStringList* list : {&zone.customGroupIDs, &zone.presetIDs}) {
        // The sizes mark where one list ends: without them, one id in the first list and none in
        // the second would hash like the reverse.
        seed = combine(seed, list->size());
        for (const QString& id : *list)
            seed = combine(seed, id);
    }
    seed = combine(seed, zone.name);
    seed = combine(seed, int(zone.type));
    return combine(seed, zone.id);
}
