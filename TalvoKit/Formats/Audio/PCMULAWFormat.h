/*
 * Offers 8-bit mu-law audio under one fixed encoder name, with no settings of its own; the sample
 * rates come from frequencyListB(), as in PCMFormat, and not from the list the A-law class uses.
 */
#pragma once

#include "TalvoKit/Formats/Audio/LosslessAudioFormat.h"

// Mu-law companded telephone audio.
class PCMULAWFormat final : public LosslessAudioFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.pcm.ulaw"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("PCM-ULAW"); }
    QString codec(const AudioArgumentsContext&) const override { return QStringLiteral("pcm_mulaw"); }
    QList<int> supportedSampleBits() const override { return {8}; }
    QList<int> supportedFrequencies() const override { return frequencyListB(); }
};
