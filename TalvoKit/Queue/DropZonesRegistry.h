#pragma once

#include "TalvoKit/Values/KitEnum.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class CustomGroup;
class Preset;
class SettingsManager;

// The user's drop zones, in the order the user arranged them: named drop
// targets that stand for a set of presets or a set of custom groups, which
// they name by id. Kept as one binary property list under "DropZones" in the
// kit's store and written after every change. Zones found under the same key
// in the application's store are moved to the kit's store once, when the
// registry is made.
//
// The stored list is read one zone at a time: a zone that cannot be read is
// kept as it was stored and written back after the others at every write,
// never dropped together with the rest. Main thread.
class DropZonesRegistry final : public QObject
{
    Q_OBJECT

public:
    static const QString persistenceKey;

    enum class DropZoneType { presets, customGroups };

    // A colour as red, green, blue and opacity.
    struct ResolvedColor final
    {
        float red = 0;
        float green = 0;
        float blue = 0;
        float opacity = 1;
        bool operator==(const ResolvedColor&) const = default;
    };

    // One zone, a plain value: editing a copy changes nothing until it is
    // handed to add() or update(). Both id lists stay whatever the type; the
    // type says which one counts. Ids of presets or custom groups that are
    // gone stay in the lists and are skipped when resolved.
    struct DropZone final
    {
        std::optional<ResolvedColor> color;
        QStringList customGroupIDs;
        QString name;
        QStringList presetIDs;
        DropZoneType type = DropZoneType::presets;
        QUuid id;

        // A presets zone without colour or members, under a new id.
        static DropZone make(QString name);

        // The registered presets the ids name, each once, in id order.
        QList<Preset*> presets() const;
        // Stores the presets' ids in ascending code-point order.
        void setPresets(const QList<Preset*>& presets);
        QList<CustomGroup*> customGroups() const;
        void setCustomGroups(const QList<CustomGroup*>& groups);
        // The type's label, ": " and the names of the members the type counts,
        // in code-point order, joined by ", ".
        QString localizedDescription() const;

        // The coded form: "customGroupIDs", "name", "presetIDs", "type" (the
        // type's raw value), "id" (the 36-character UUID text) and, only with
        // a colour, "color" (its four components as reals).
        QVariantMap encoded() const;
        // Throws CodingError when a required entry is missing or holds a value
        // of another kind.
        static DropZone decoded(const QVariant& coded);

        bool operator==(const DropZone&) const = default;
    };

    // A stored list read zone by zone.
    struct DecodedZones final
    {
        QList<DropZone> zones;
        // The coded forms that could not be read, as they were stored.
        QVariantList unreadable;
    };

    // Over the kit's store and the application's, made on first use.
    static DropZonesRegistry& shared();
    // Over two stores that outlive it, loaded (and migrated) at once.
    DropZonesRegistry(SettingsManager& store, SettingsManager& applicationStore, QObject* parent = nullptr);

    const QList<DropZone>& dropZones() const { return m_dropZones; }
    const QVariantList& unreadableZones() const { return m_unreadableZones; }

    void add(const DropZone& zone);
    // Removes the first zone equal in every field; none: nothing changes.
    void remove(const DropZone& zone);
    // Replaces the zone with the same id; none: nothing changes.
    void update(const DropZone& zone);
    // Moves the zones at the offsets, keeping their order, to stand before
    // the zone at the destination offset (at the end for the count).
    void move(const QList<qsizetype>& offsets, qsizetype destination);
    // Replaces every zone, unreadable ones included (backup restore).
    void setDropZones(const DecodedZones& zones);

    // The stored form: a binary property list of the coded zones, the
    // unreadable ones after the others.
    static QByteArray encodedData(const QList<DropZone>& zones, const QVariantList& unreadable = {});
    // Throws CodingError when the data is no property list holding an array.
    static DecodedZones decodedData(const QByteArray& data);

Q_SIGNALS:
    // After every change of dropZones(), once it is stored.
    void dropZonesChanged();

private:
    static DecodedZones read(const SettingsManager& store);
    void write();

    SettingsManager& m_store;
    QList<DropZone> m_dropZones;
    QVariantList m_unreadableZones;
};

size_t qHash(const DropZonesRegistry::DropZone& zone, size_t seed = 0);

template<>
struct KitEnumTraits<DropZonesRegistry::DropZoneType>
{
    using Raw = QString;
    using Case = KitEnumCase<DropZonesRegistry::DropZoneType, QString>;
    static const std::vector<Case>& cases();
    // Looked up in the application's string tables.
    static QString customLabel(DropZonesRegistry::DropZoneType type);
};
