/*
 * Saves and restores the byte order of raw PCM on top of the settings LosslessAudioFormat keeps.
 */
#include "TalvoKit/Formats/Audio/PCMFormat.h"

namespace {

const PersistenceKey<bool> bigEndianKey(QStringLiteral("ZQAudioUsesBigEndian"));

} // namespace

PersistedDictionary PCMFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = LosslessAudioFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, bigEndianKey, m_usesBigEndian);
    return dictionary;
}

void PCMFormat::load(const PersistedDictionary& dictionary)
{
    LosslessAudioFormat::load(dictionary);
    // Without a stored value the order becomes big-endian, like that of a new object.
    setUsesBigEndian(PersistedValue::read(dictionary, bigEndianKey).value_or(true));
}
