/*
 * Turns a preset file into presets in three stages: read() loads a bounded amount of data,
 * entries() checks and parses it into dictionaries, and rebuild() settles clashes and creates the
 * presets. The first two stages reject the whole file by throwing, whereas rebuild() counts an
 * entry it cannot create and goes on. Nothing is added to the registry, so a throw leaves it as it
 * was.
 */
#include "Talvo_4/PresetsPane/PresetFileImport.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/Backup.h"
#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/FileOperationError.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/PropertyList+OpenStep.h"
#include "HVCore/Settings/PropertyList.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace PresetFileImport {

namespace {

// These keys are part of the file format; changing one would make existing files unreadable here.
const QString presetsKey = QStringLiteral("ZQPresets");
const QString identifierKey = QStringLiteral("ZQIdentifier");
const QString nameKey = QStringLiteral("ZQName");

} // namespace

ImportError::ImportError(Kind kind)
    : HVError(Localized(QStringLiteral("The file is not a valid presets file."), HVBundle::main())), m_kind(kind)
{
}

QList<PersistedDictionary> entries(const QByteArray& data)
{
    // The size is compared first, so the shape check does not run over data that is too large
    // anyway.
    if (data.size() > Backup::maximumFileSize || !HV::PropertyList::isWithin(data, Backup::fileLimits()))
        throw ImportError();
    // The OpenStep text form is tried only when the first parser finds no value; CodingError
    // follows when both find none.
    std::optional<QVariant> contents = HV::PropertyList::value(data, Backup::fileLimits());
    if (!contents)
        contents = HV::PropertyList::openStepValue(data, Backup::fileLimits());
    if (!contents)
        throw CodingError(CodingError::Kind::invalidValue, {}, QStringLiteral("The file is not a property list."));
    if (contents->typeId() != QMetaType::QVariantMap)
        throw ImportError();
    const QVariantMap root = contents->toMap();
    const auto presets = root.constFind(presetsKey);
    if (presets == root.constEnd() || presets->typeId() != QMetaType::QVariantList)
        throw ImportError();
    QList<PersistedDictionary> result;
    // One entry that is no dictionary rejects the file, while an empty array passes and gives an
    // empty list.
    for (const QVariant& entry : presets->toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            throw ImportError();
        result.append(entry.toMap());
    }
    return result;
}

ImportedPresets rebuild(QList<PersistedDictionary> entries, const QList<Preset*>& taken)
{
    // Both sets start with the taken presets and grow with each one rebuilt, so entries are also
    // checked against earlier ones of the same file. With "Web" taken, two entries named "Web"
    // become "Web 1" and "Web 2".
    QSet<QString> identifiers;
    QSet<QString> names;
    for (const Preset* preset : taken) {
        identifiers.insert(preset->id());
        names.insert(preset->name());
    }
    ImportedPresets imported;
    // Edits the function's own copy of the list; the caller's dictionaries stay unchanged.
    for (PersistedDictionary& entry : entries) {
        const QString identifier = entry.value(identifierKey).toString();
        if (identifiers.contains(identifier)) {
            // The fresh identifier is built from the class's own type identifier, so an entry
            // whose class is not found keeps the one it has.
            if (const PresetClass* presetClass = PresetRegistry::classIn(entry))
                entry.insert(identifierKey, Preset::newIdentifier(presetClass->presetTypeIdentifier()));
        }
        // A name that a preset bears already gets the add sheet's free name.
        if (const QVariant name = entry.value(nameKey); name.typeId() == QMetaType::QString && names.contains(name.toString()))
            entry.insert(nameKey, PresetRegistry::freeName(name.toString(),
                                                           [&names](const QString& candidate) { return names.contains(candidate); }));
        std::unique_ptr<Preset> preset = PresetRegistry::createPreset(entry);
        // A failed entry reserves neither its identifier nor its name for those after it.
        if (!preset) {
            ++imported.missingCount;
            continue;
        }
        identifiers.insert(preset->id());
        names.insert(preset->name());
        imported.presets.push_back(std::move(preset));
    }
    return imported;
}

ImportedPresets read(const QString& path, const QList<Preset*>& taken)
{
    QFile file(path);
    // Made when called, so the message carries the file's error as it stands at that moment.
    const auto unreadable = [&] {
        return FileOperationError(Localized(QStringLiteral("The file “%@” couldn’t be opened."),
                                            {QFileInfo(path).fileName()}, HV::Bundle::talvoKit()),
                                  path, file.errorString());
    };
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw unreadable();
    // One byte past the limit, so that a file without a size is held to it.
    const qint64 size = file.size();
    // A reported size of 100 reads up to 101 bytes; a size of 0, as pipes report, reads up to the
    // limit plus one, which entries() then refuses if it is filled.
    const QByteArray data =
        file.read((size > 0 && size < Backup::maximumFileSize ? size : Backup::maximumFileSize) + 1);
    // A failed read can return part of the data; without this check it would be reported as a
    // malformed file.
    if (file.error() != QFileDevice::NoError)
        throw unreadable();
    return rebuild(entries(data), taken);
}

} // namespace PresetFileImport
