/*
 * Carries a preset's stored settings through a load and a save without interpreting them.
 * restore() sets aside the entries that are not base keys, and dictionaryRepresentation() lays the
 * current base entries over that store. Asking for an argument builder throws, with the preset's
 * name in the message.
 */
#include "TalvoKit/Presets/RetainedSettingsPreset.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"

RetainedSettingsPreset::RetainedSettingsPreset(QString identifier, QString name, Traits traits)
    : Preset(std::move(identifier), std::move(name)), m_traits(std::move(traits))
{
}

std::unique_ptr<ArgumentBuilder> RetainedSettingsPreset::createArgumentBuilder(const MediaFiles&,
                                                                               const GroupCustomizations&,
                                                                               const QUrl&)
{
    throw ArgumentBuilderError(Localized(QStringLiteral("The preset “%@” cannot convert files in this version."),
                                         {name()}, HV::Bundle::talvoKit()));
}

PersistedDictionary RetainedSettingsPreset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = m_retainedEntries;
    const PersistedDictionary base = Preset::dictionaryRepresentation();
    // Base entries go in last because insert() replaces an equal key, so the current value wins
    // over a retained one.
    for (auto entry = base.constBegin(); entry != base.constEnd(); ++entry)
        dictionary.insert(entry.key(), entry.value());
    return dictionary;
}

bool RetainedSettingsPreset::restore(const PersistedDictionary& dictionary)
{
    m_retainedEntries = dictionary;
    // Older forms of the base keys are converted by the base, never kept.
    for (const QString& key : {PresetKeys::typeIdentifier.rawValue, PresetKeys::identifier.rawValue,
                               PresetKeys::isEnabled.rawValue, PresetKeys::name.rawValue,
                               PresetKeys::copyMetadata.rawValue, PresetKeys::doNotCopyMetadata.rawValue,
                               PresetKeys::className.rawValue})
        m_retainedEntries.remove(key);
    // The base gets the whole dictionary, not the trimmed copy, since it reads the keys removed
    // above.
    return Preset::restore(dictionary);
}
