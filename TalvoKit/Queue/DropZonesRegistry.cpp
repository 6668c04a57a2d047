/*
 * Loads the zones from the settings, changes them in memory and stores the whole list again after
 * each change. The changing methods edit the member lists and then call write(), which stores
 * before it signals, so a listener finds the new state in both places. Zones that failed to decode
 * travel in a second list beside the readable ones and are added to each encoding that write()
 * makes.
 */
#include "TalvoKit/Queue/DropZonesRegistry.h"

#include "TalvoKit/Values/CodingError.h"

#include "HVCore/Settings/PropertyList.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/Settings/TypedKey.h"

#include <algorithm>

const QString DropZonesRegistry::persistenceKey = QStringLiteral("DropZones");

DropZonesRegistry& DropZonesRegistry::shared()
{
    // Lives for the rest of the run.
    static DropZonesRegistry* const registry =
        new DropZonesRegistry(SettingsManager::talvoKit(), SettingsManager::shared());
    return *registry;
}

DropZonesRegistry::DropZonesRegistry(SettingsManager& store, SettingsManager& applicationStore, QObject* parent)
    : QObject(parent), m_store(store)
{
    // The application's store is looked at first. Anything found there, even only unreadable
    // zones, replaces the kit's list rather than being merged with it.
    DecodedZones zones = read(applicationStore);
    if (!zones.zones.isEmpty() || !zones.unreadable.isEmpty()) {
        // Leaves an empty array behind, so the next start finds no zones here and reads the kit's
        // store instead.
        applicationStore.storeObject(encodedData({}), persistenceKey);
        m_store.storeObject(encodedData(zones.zones, zones.unreadable), persistenceKey);
    } else {
        zones = read(m_store);
    }
    m_dropZones = std::move(zones.zones);
    m_unreadableZones = std::move(zones.unreadable);
}

DropZonesRegistry::DecodedZones DropZonesRegistry::read(const SettingsManager& store)
{
    // An absent value gives an empty result silently. A value of the wrong kind or form is logged
    // and also gives an empty result, so a CodingError does not leave the constructor.
    const QVariant stored = store.storedObject(persistenceKey);
    if (!stored.isValid())
        return {};
    try {
        if (stored.typeId() != QMetaType::QByteArray)
            throw CodingError(CodingError::Kind::typeMismatch, {}, QStringLiteral("The zones are stored as data."));
        return decodedData(stored.toByteArray());
    } catch (const CodingError& error) {
        HV::SettingsValues::printDecodingFailure(persistenceKey, error.debugDescription());
    }
    return {};
}

QByteArray DropZonesRegistry::encodedData(const QList<DropZone>& zones, const QVariantList& unreadable)
{
    QVariantList coded;
    for (const DropZone& zone : zones)
        coded.append(zone.encoded());
    // Adds the elements one by one, not the list as a single nested entry.
    coded.append(unreadable);
    // Unreadable zones are property-list values, as they were read.
    return HV::PropertyList::binaryData(coded).value_or(QByteArray());
}

DropZonesRegistry::DecodedZones DropZonesRegistry::decodedData(const QByteArray& data)
{
    const std::optional<QVariant> value = HV::PropertyList::value(data);
    if (!value)
        throw CodingError(CodingError::Kind::invalidValue, {}, QStringLiteral("The data isn't in the correct format."));
    if (value->typeId() != QMetaType::QVariantList)
        throw CodingError(CodingError::Kind::typeMismatch, {}, QStringLiteral("Expected to decode Array but found another value instead."));
    DecodedZones zones;
    // The try block sits inside the loop so that a bad zone costs only itself. With three stored
    // zones and the second unreadable, the first and third load, and the next write stores them in
    // the order first, third, second.
    for (const QVariant& coded : value->toList()) {
        try {
            zones.zones.append(DropZone::decoded(coded));
        } catch (const CodingError& error) {
            HV::SettingsValues::printDecodingFailure(persistenceKey,
                                                     error.codingPath().join(QLatin1Char('.')) + QStringLiteral(": ")
                                                         + error.debugDescription());
            zones.unreadable.append(coded);
        }
    }
    return zones;
}

void DropZonesRegistry::write()
{
    m_store.storeObject(encodedData(m_dropZones, m_unreadableZones), persistenceKey);
    Q_EMIT dropZonesChanged();
}

void DropZonesRegistry::add(const DropZone& zone)
{
    m_dropZones.append(zone);
    write();
}

void DropZonesRegistry::remove(const DropZone& zone)
{
    // Compares whole zones, so a copy edited since it was taken is not found. update() matches by
    // id alone, since its argument is expected to differ.
    const qsizetype index = m_dropZones.indexOf(zone);
    if (index < 0)
        return;
    m_dropZones.removeAt(index);
    write();
}

void DropZonesRegistry::update(const DropZone& zone)
{
    const auto found = std::find_if(m_dropZones.begin(), m_dropZones.end(),
                                    [&](const DropZone& candidate) { return candidate.id == zone.id; });
    if (found == m_dropZones.end())
        return;
    *found = zone;
    write();
}

void DropZonesRegistry::move(const QList<qsizetype>& offsets, qsizetype destination)
{
    // Sorted because binary_search() below needs it. Offsets outside the list match no index and
    // have no effect.
    QList<qsizetype> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QList<DropZone> moved;
    QList<DropZone> kept;
    qsizetype before = 0;
    for (qsizetype index = 0; index < m_dropZones.size(); ++index) {
        if (std::binary_search(sorted.begin(), sorted.end(), index)) {
            moved.append(m_dropZones[index]);
            // The destination counts positions in the old list, so each moved zone ahead of it
            // shifts the insertion point down by one. Moving offsets 0 and 2 of A, B, C, D to 3
            // keeps B, D, counts two before, inserts at 3 - 2 = 1 and gives B, A, C, D.
            if (index < destination)
                ++before;
        } else {
            kept.append(m_dropZones[index]);
        }
    }
    // The clamp turns a destination below zero into the start and one past the end into the end.
    const qsizetype insertion = std::clamp(destination - before, qsizetype(0), kept.size());
    for (qsizetype index = 0; index < moved.size(); ++index)
        kept.insert(insertion + index, moved[index]);
    m_dropZones = kept;
    write();
}

void DropZonesRegistry::setDropZones(const DecodedZones& zones)
{
    // Both lists are replaced together, so unreadable zones of the earlier state are not written
    // back among the new ones.
    m_dropZones = zones.zones;
    m_unreadableZones = zones.unreadable;
    write();
}
