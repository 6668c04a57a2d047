/*
 * Offers 8-bit A-law audio under one fixed encoder name, so no setting changes the codec; this
 * class only fills in the facts that LosslessAudioFormat leaves to it, with rates from
 * frequencyListA().
 */
#pragma once

#include "TalvoKit/Formats/Audio/LosslessAudioFormat.h"

// A-law companded telephone audio.
class PCMALAWFormat final : public LosslessAudioFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.pcm.alaw"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("PCM-ALAW"); }
    QString codec(const AudioArgumentsContext&) const override { return QStringLiteral("pcm_alaw"); }
    QList<int> supportedSampleBits() const override { return {8}; }
    QList<int> supportedFrequencies() const override { return frequencyListA(); }
};
