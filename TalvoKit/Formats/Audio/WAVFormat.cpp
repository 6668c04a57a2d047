/*
 * Builds the PCM encoder name for WAV output from three flags and the sample size, and keeps those
 * flags in the dictionary next to the parent's keys.
 */
#include "TalvoKit/Formats/Audio/WAVFormat.h"

namespace {

const PersistenceKey<bool> bigEndianKey(QStringLiteral("ZQAudioUsesBigEndian"));
const PersistenceKey<bool> floatingPointKey(QStringLiteral("ZQUsesFloatingPoint"));
const PersistenceKey<bool> unsignedIntegersKey(QStringLiteral("ZQUsesUnsignedIntegers"));

} // namespace

QString WAVFormat::codec(const AudioArgumentsContext&) const
{
    const QString byteOrder = m_usesBigEndian ? QStringLiteral("be") : QStringLiteral("le");
    // Floating point wins over the unsigned flag, which stays stored but plays no part in the
    // name.
    if (m_usesFloatingPoint)
        return QStringLiteral("pcm_f") + bits() + byteOrder;
    QString name = QStringLiteral("pcm_") + (m_usesUnsignedIntegers ? QStringLiteral("u") : QStringLiteral("s")) + bits();
    // A single byte has no byte order, so 8 bits give "pcm_u8" or "pcm_s8", while 16 signed bits
    // give "pcm_s16le".
    if (sampleBits() != 8)
        name += byteOrder;
    return name;
}

void WAVFormat::setValueType(ValueType type)
{
    setUsesFloatingPoint(type == ValueType::floatingPoint);
    // Integers are not offered at 64 bits, so that size drops to 32; smaller sizes stay.
    if (!m_usesFloatingPoint && sampleBits() == 64)
        setSampleBits(32);
}

PersistedDictionary WAVFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = LosslessAudioFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, bigEndianKey, m_usesBigEndian);
    PersistedValue::write(dictionary, floatingPointKey, m_usesFloatingPoint);
    PersistedValue::write(dictionary, unsignedIntegersKey, m_usesUnsignedIntegers);
    return dictionary;
}

void WAVFormat::load(const PersistedDictionary& dictionary)
{
    LosslessAudioFormat::load(dictionary);
    // The fallback is little-endian, although PCMFormat reads the same key with big-endian as its
    // fallback.
    setUsesBigEndian(PersistedValue::read(dictionary, bigEndianKey).value_or(false));
    setUsesFloatingPoint(PersistedValue::read(dictionary, floatingPointKey).value_or(false));
    setUsesUnsignedIntegers(PersistedValue::read(dictionary, unsignedIntegersKey).value_or(false));
}
