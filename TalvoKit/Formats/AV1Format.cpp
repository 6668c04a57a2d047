/*
 * Stores one integer preset beside the fields of the base video format; loading restores the base
 * fields first and takes 6 when no preset can be read.
 */
#include "TalvoKit/Formats/AV1Format.h"

namespace {

const PersistenceKey<int> presetKey(QStringLiteral("Preset"));

} // namespace

PersistedDictionary AV1Format::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = VariableBitrateVideoFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, presetKey, m_preset);
    return dictionary;
}

void AV1Format::load(const PersistedDictionary& dictionary)
{
    VariableBitrateVideoFormat::load(dictionary);
    setPreset(PersistedValue::read(dictionary, presetKey).value_or(6));
}
