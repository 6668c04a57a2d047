/*
 * Gathers the kit's presets, custom groups, drop zones and settings into one value, and carries
 * that value to and from a property list and back into the running kit. Reading narrows step by
 * step: bytes within the size limit, nesting within the limits, a parsed property list, a
 * dictionary, then four sections of the right types. Restoring builds the replacements first, then
 * removes the old entries, writes the settings and adds the new entries, so the order of its
 * blocks matters. Making and restoring a backup both work on the shared registries and assert the
 * main thread.
 */
#include "TalvoKit/Queue/Backup.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"
#include "TalvoKit/Queue/DropZonesRegistry.h"
#include "TalvoKit/Queue/SettingsMirror.h"
#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/FileOperationError.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"
#include "TalvoKit/Values/ValueConversions.h"

#include "HVCore/Application/ConcreteLocalizedError.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/Settings/TypedKey.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

// The section names of the file format, used by both the writer and the reader; changing one makes
// existing backups fail the section check.
const QString customGroupsKey = QStringLiteral("CustomGroups");
const QString dropZonesKey = QStringLiteral("DropZones");
const QString presetsKey = QStringLiteral("Presets");
const QString settingsKey = QStringLiteral("Settings");

// A log line's rendering of a value from outside, kept to a readable size.
QString shortDescription(const QVariant& value)
{
    // A text of 10,000 characters comes out as its first 4,000 and an ellipsis, so a large backup
    // cannot flood the log.
    constexpr qsizetype limit = 4000;
    const QString text = TalvoKit::Internal::describe(value);
    return text.size() <= limit ? text : text.left(limit) + QStringLiteral("…");
}

bool isArrayOfDictionaries(const QVariant& value)
{
    // The exact type is compared because toList() and toMap() turn a wrong type into an empty
    // container without complaint. An empty list passes, which is how a backup without custom
    // groups or presets reads.
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList list = value.toList();
    return std::all_of(list.begin(), list.end(),
                       [](const QVariant& element) { return element.typeId() == QMetaType::QVariantMap; });
}

// The registries' own entries: the restore's own steps write them anew.
bool isRegistryEntry(const QString& key)
{
    // The preset persistence entries are matched by prefix, whatever follows it; the other three
    // keys must match exactly.
    return key == QLatin1String("ZQPresetIdentifiers") || key.startsWith(QLatin1String("ZQPresetPersistence_"))
           || key == QLatin1String("ZQCustomGroups") || key == DropZonesRegistry::persistenceKey;
}

ConcreteLocalizedError invalidFormat()
{
    return ConcreteLocalizedError(Localized(QStringLiteral("The file format is invalid."), HV::Bundle::talvoKit()));
}

} // namespace

Backup::Backup(QVariantList customGroups, QByteArray dropZones, QVariantList presets, QVariantMap settings)
    : m_customGroups(std::move(customGroups)), m_dropZones(std::move(dropZones)), m_presets(std::move(presets)),
      m_settings(std::move(settings))
{
}

Backup Backup::current()
{
    HVAssertMainThread(QStringLiteral("A backup is made on the main thread"));
    QVariantList customGroups;
    for (const CustomGroup* group : CustomGroupRegistry::shared().customGroups())
        customGroups.append(group->dictionaryRepresentation());
    const DropZonesRegistry& zones = DropZonesRegistry::shared();
    // Zones that could not be read are encoded together with the readable ones, so they are handed
    // on to the backup as well.
    QByteArray dropZones = DropZonesRegistry::encodedData(zones.dropZones(), zones.unreadableZones());
    QVariantList presets;
    for (Preset* preset : PresetRegistry::shared().availablePresets())
        presets.append(preset->dictionaryRepresentation());
    QVariantMap settings;
    const QVariantMap entries = SettingsMirror::storeEntries(TalvoKitSettings::kit().store());
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry) {
        // Only the prefix decides, so registry entries with these prefixes are copied too;
        // restore() passes over them.
        if (entry.key().startsWith(QLatin1String("ZQ")) || entry.key().startsWith(QLatin1String("HV")))
            settings.insert(entry.key(), entry.value());
    }
    return Backup(std::move(customGroups), std::move(dropZones), std::move(presets), std::move(settings));
}

std::optional<Backup> Backup::fromDictionary(const QVariantMap& dictionary)
{
    const QVariant customGroups = dictionary.value(customGroupsKey);
    const QVariant dropZones = dictionary.value(dropZonesKey);
    const QVariant presets = dictionary.value(presetsKey);
    const QVariant settings = dictionary.value(settingsKey);
    // A missing section arrives as an invalid QVariant and fails the same type test as a section
    // of the wrong type.
    if (!isArrayOfDictionaries(customGroups) || dropZones.typeId() != QMetaType::QByteArray
        || !isArrayOfDictionaries(presets) || settings.typeId() != QMetaType::QVariantMap) {
        HVLog([&] { return QStringLiteral("Missing some key in: ") + shortDescription(dictionary); });
        return std::nullopt;
    }
    return Backup(customGroups.toList(), dropZones.toByteArray(), presets.toList(), settings.toMap());
}

Backup Backup::fromFile(const QString& path)
{
    QFile file(path);
    // The error is built when it is thrown, so it carries the file's error text from that moment.
    const auto unreadable = [&] {
        return FileOperationError(Localized(QStringLiteral("The file “%@” couldn’t be opened."),
                                            {QFileInfo(path).fileName()}, HV::Bundle::talvoKit()),
                                  path, file.errorString());
    };
    if (!file.open(QIODevice::ReadOnly) || QFileInfo(path).isDir())
        throw unreadable();
    // Read one byte past the limit, so that files without a size (pipes)
    // are held to it too; reading allocates what it is asked for, so a file
    // of known size is asked for that.
    const qint64 size = file.size();
    const QByteArray data = file.read((size > 0 && size < maximumFileSize ? size : maximumFileSize) + 1);
    // read() returns a short or empty array on failure, which looks like a short file; only
    // error() tells the two apart.
    if (file.error() != QFileDevice::NoError)
        throw unreadable();
    // The extra byte asked for above makes an overrun visible: 67,108,864 bytes pass this size
    // test and one more fails it.
    if (data.size() > maximumFileSize || !HV::PropertyList::isWithin(data, fileLimits()))
        throw invalidFormat();
    const std::optional<QVariant> contents = HV::PropertyList::value(data, fileLimits());
    if (!contents)
        throw CodingError(CodingError::Kind::invalidValue, {}, QStringLiteral("The file is not a property list."));
    if (contents->typeId() != QMetaType::QVariantMap)
        throw invalidFormat();
    std::optional<Backup> backup = fromDictionary(contents->toMap());
    if (!backup)
        throw invalidFormat();
    return std::move(*backup);
}

QVariantMap Backup::dictionaryRepresentation() const
{
    return {{customGroupsKey, m_customGroups}, {dropZonesKey, m_dropZones}, {presetsKey, m_presets}, {settingsKey, m_settings}};
}

QByteArray Backup::propertyListData() const
{
    std::optional<QByteArray> data = HV::PropertyList::xmlData(dictionaryRepresentation());
    if (!data)
        throw PropertyListEncodingError(Localized(
            QStringLiteral("The data couldn't be written because it isn't in the correct format."), HV::Bundle::talvoKit()));
    return std::move(*data);
}

void Backup::restore() const
{
    HVAssertMainThread(QStringLiteral("A backup is restored on the main thread"));
    PresetRegistry& presetRegistry = PresetRegistry::shared();
    CustomGroupRegistry& customGroupRegistry = CustomGroupRegistry::shared();
    DropZonesRegistry& zoneRegistry = DropZonesRegistry::shared();

    // What replaces the registries is made before anything is removed.
    std::vector<std::unique_ptr<Preset>> presets;
    for (const QVariant& dictionary : m_presets) {
        if (std::unique_ptr<Preset> preset = PresetRegistry::createPreset(dictionary.toMap()))
            presets.push_back(std::move(preset));
        else
            HVLog([&] { return QStringLiteral("Skipping preset ") + shortDescription(dictionary); });
    }
    // An empty section is a valid wish for no presets and clears the registry. With three entries
    // of which one can be made, that one replaces the present presets; with three of which none
    // can, the present ones stay.
    const bool replacesPresets = m_presets.isEmpty() || !presets.empty();
    if (!replacesPresets)
        HVLog("None of the backup's presets could be made; the presets stay as they are.");
    // Stays empty when decoding fails, and both zone steps below test it, so zones are neither
    // removed nor set in that case.
    std::optional<DropZonesRegistry::DecodedZones> zones;
    try {
        zones = DropZonesRegistry::decodedData(m_dropZones);
    } catch (const CodingError& error) {
        HVLog([&] { return QStringLiteral("Cannot decode zones: ") + error.errorDescription(); });
    }

    for (const CustomGroup* group : customGroupRegistry.customGroups())
        customGroupRegistry.removeGroup(*group);
    if (zones) {
        const QList<DropZonesRegistry::DropZone> snapshot = zoneRegistry.dropZones();
        for (const DropZonesRegistry::DropZone& zone : snapshot)
            zoneRegistry.remove(zone);
    }
    if (replacesPresets) {
        // The loop runs over its own list, because each removal changes what the registry holds.
        const QList<Preset*> snapshot = presetRegistry.availablePresets();
        for (Preset* preset : snapshot)
            presetRegistry.removePreset(*preset);
    }

    SettingsManager& store = TalvoKitSettings::kit().store();
    // Entries are only written here, never removed: a setting that the backup does not mention
    // keeps its present value.
    for (auto entry = m_settings.constBegin(); entry != m_settings.constEnd(); ++entry) {
        if (TalvoKitSettings::namesProgram(entry.key()) || isRegistryEntry(entry.key()))
            continue;
        store.storeObject(entry.value(), entry.key());
    }

    // The presets are added under the same condition as they were removed, in the backup's order
    // and with the settings already written.
    if (replacesPresets) {
        for (std::unique_ptr<Preset>& preset : presets)
            presetRegistry.addPreset(std::move(preset));
    }
    // Unlike the presets, the groups are made only now, after the old ones are gone; an entry that
    // gives no group is logged and the rest still go in.
    for (const QVariant& dictionary : m_customGroups) {
        if (std::unique_ptr<CustomGroup> group = CustomGroup::fromDictionary(dictionary.toMap()))
            customGroupRegistry.addGroup(std::move(group));
        else
            HVLog([&] { return QStringLiteral("Skipping custom group ") + shortDescription(dictionary); });
    }
    if (zones)
        zoneRegistry.setDropZones(*zones);
}
