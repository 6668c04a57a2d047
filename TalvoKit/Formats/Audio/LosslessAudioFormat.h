#pragma once

#include "TalvoKit/Formats/Audio/AudioFormat.h"

// The uncompressed and lossless audio encodings. They never copy a source
// (only the quality level copy, which the builder handles itself, does) and
// write no bitrate; the encoder follows from the sample size.
class LosslessAudioFormat : public AudioFormat
{
    Q_OBJECT

public:
    // A new lossless format: 16 bits, 44100 Hz (loading a dictionary without
    // a rate leaves the rate to the source).
    LosslessAudioFormat();

    int sampleBits() const { return m_sampleBits; }
    void setSampleBits(int bits) { assign(m_sampleBits, bits); }
    virtual QList<int> supportedSampleBits() const { return {}; }

    bool canBeCopied(const AudioTrack&, const AudioArgumentsContext&) const override { return false; }
    int maximumNumberOfChannels() const override { return 255; }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

    // The sample rates of the family's lists.
    static QList<int> frequencyListA();
    static QList<int> frequencyListB();
    static QList<int> frequencyListC();

protected:
    QString bits() const { return QString::number(m_sampleBits); }

private:
    int m_sampleBits = 16;
};
