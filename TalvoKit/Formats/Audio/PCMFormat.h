/*
 * Turns a sample size and a byte order into the name of a raw PCM encoder. The byte order is the
 * one setting added here; the sample size lives in the base class, and both are read anew on each
 * codec() call.
 */
#pragma once

#include "TalvoKit/Formats/Audio/LosslessAudioFormat.h"

// Raw PCM for the outputs of other containers: signed integers below 32
// bits, floating point from 32 up, big-endian unless told otherwise.
class PCMFormat final : public LosslessAudioFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.pcm"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("PCM"); }
    QString codec(const AudioArgumentsContext&) const override
    {
        // The size alone decides the number type: 24 bits give "pcm_s24be", 32 bits give
        // "pcm_f32be".
        return (sampleBits() < 32 ? QStringLiteral("pcm_s") : QStringLiteral("pcm_f")) + bits()
               + (m_usesBigEndian ? QStringLiteral("be") : QStringLiteral("le"));
    }
    QList<int> supportedSampleBits() const override { return {16, 24, 32, 64}; }
    QList<int> supportedFrequencies() const override { return frequencyListB(); }

    bool usesBigEndian() const { return m_usesBigEndian; }
    void setUsesBigEndian(bool bigEndian) { assign(m_usesBigEndian, bigEndian); }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    bool m_usesBigEndian = true;
};
