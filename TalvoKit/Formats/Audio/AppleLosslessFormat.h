/*
 * Sets up the ALAC encoder with a planar sample format derived from the sample size, and narrows
 * the sizes the lossless base class may load.
 */
#pragma once

#include "TalvoKit/Formats/Audio/LosslessAudioFormat.h"

// Apple Lossless ("alac"), 16 or 24 bits; a stored 32 loads as 24.
class AppleLosslessFormat final : public LosslessAudioFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.apple.lossless"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("Apple Lossless"); }
    QString codec(const AudioArgumentsContext&) const override { return QStringLiteral("alac"); }
    QStringList encoderArguments(const AudioArgumentsContext&) const override
    {
        // FFmpeg has no 24-bit sample format, so 24-bit audio travels in 32-bit samples: 24 gives
        // s32p, 16 gives s16p.
        const int size = sampleBits() == 24 ? 32 : sampleBits();
        return {QStringLiteral("-sample_fmt"), QStringLiteral("s") + QString::number(size) + QStringLiteral("p")};
    }
    int maximumNumberOfChannels() const override { return 6; }
    QList<int> supportedSampleBits() const override { return {16, 24}; }
    // The shared list ends at 192000, so appending keeps it ascending.
    QList<int> supportedFrequencies() const override { return frequencyListA() << 384000; }
    void load(const PersistedDictionary& dictionary) override
    {
        // The base class sets the sample size, so the correction has to follow it.
        LosslessAudioFormat::load(dictionary);
        if (sampleBits() == 32)
            setSampleBits(24);
    }
};
