#pragma once

#include "HVCore/Settings/PropertyList.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// What the user set up in the kit, in one property list: every preset, every
// custom group, the drop zones and the kit's settings (the entries whose keys
// begin "ZQ" or "HV"). A plain value that holds copies; made from the current
// state, written as an XML property list, read back from a file and restored.
//
// A backup file is outside input: one that cannot be read throws
// FileOperationError, one that is no property list CodingError, and one above
// maximumFileSize, nested beyond fileLimits() (checked before the parser sees
// it) or of another shape "The file format is invalid.".
//
// Restoring replaces the registries' contents through their own operations
// and writes the settings into the kit's store; it reports nothing to its
// caller and logs each entry it skips. Every preset is made and the zones are
// decoded before anything is removed: when none of a non-empty presets
// section can be made, or the zones do not decode, that registry keeps what
// it had. Settings that name a program and the registries' own entries are
// never written from a backup. Main thread.
class Backup final
{
public:
    static constexpr qint64 maximumFileSize = 64 * 1024 * 1024;
    static HV::PropertyList::ShapeLimits fileLimits() { return {64, 4'000'000}; }

    // A snapshot of the current presets, custom groups, zones and settings.
    static Backup current();
    // None (logged) when a section is missing or of another type.
    static std::optional<Backup> fromDictionary(const QVariantMap& dictionary);
    // The backup in a file of any property-list form; throws (see above).
    static Backup fromFile(const QString& path);

    // "CustomGroups", "DropZones", "Presets" and "Settings".
    QVariantMap dictionaryRepresentation() const;
    // The XML property list of the dictionary; throws
    // PropertyListEncodingError when a value is no property-list value.
    QByteArray propertyListData() const;

    void restore() const;

    const QVariantList& customGroups() const { return m_customGroups; }
    const QByteArray& dropZones() const { return m_dropZones; }
    const QVariantList& presets() const { return m_presets; }
    const QVariantMap& settings() const { return m_settings; }

private:
    Backup(QVariantList customGroups, QByteArray dropZones, QVariantList presets, QVariantMap settings);

    QVariantList m_customGroups;
    QByteArray m_dropZones;
    QVariantList m_presets;
    QVariantMap m_settings;
};
