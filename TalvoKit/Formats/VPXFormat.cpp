/*
 * Saves and restores the choice of encoder around the base's own entries.
 */
#include "TalvoKit/Formats/VPXFormat.h"

namespace {

const PersistenceKey<VPXFormat::Encoder> encoderKey(QStringLiteral("ZQEncoder"));

} // namespace

PersistedDictionary VPXFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = VariableBitrateVideoFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, encoderKey, m_encoder);
    return dictionary;
}

void VPXFormat::load(const PersistedDictionary& dictionary)
{
    VariableBitrateVideoFormat::load(dictionary);
    // Without an entry the choice returns to vp8, the member's initial value, whatever was set
    // before.
    setEncoder(PersistedValue::read(dictionary, encoderKey).value_or(Encoder::vp8));
}
