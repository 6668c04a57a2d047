/*
 * Stores the sample size on top of the common audio settings and provides the rate lists that
 * lossless formats choose from. Lists B and C are derived from A, so a change to A reaches them
 * too.
 */
#include "TalvoKit/Formats/Audio/LosslessAudioFormat.h"

namespace {

const PersistenceKey<int> sampleBitsKey(QStringLiteral("ZQAudioSampleBits"));

} // namespace

LosslessAudioFormat::LosslessAudioFormat()
{
    setFrequency(44100);
}

PersistedDictionary LosslessAudioFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = AudioFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, sampleBitsKey, m_sampleBits);
    return dictionary;
}

void LosslessAudioFormat::load(const PersistedDictionary& dictionary)
{
    AudioFormat::load(dictionary);
    // Without a stored size the format returns to 16 bits, whatever it held before.
    setSampleBits(PersistedValue::read(dictionary, sampleBitsKey).value_or(16));
}

QList<int> LosslessAudioFormat::frequencyListA()
{
    return {1000,  4800,  8000,  9000,  12000,  13000,  16000,  18000, 32000,
            44100, 48000, 64000, 88200, 96000, 128000, 176400, 192000};
}

QList<int> LosslessAudioFormat::frequencyListB()
{
    QList<int> list = frequencyListA();
    // Drops 192000, so this list ends at 176400; it relies on A being ascending.
    list.removeLast();
    return list;
}

QList<int> LosslessAudioFormat::frequencyListC()
{
    QList<int> list = frequencyListA();
    // Placing 22050 before 32000 puts it after 18000 and keeps the order ascending.
    list.insert(list.indexOf(32000), 22050);
    return list;
}
