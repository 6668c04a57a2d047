/*
 * Names the PCM encoder that fits the chosen sample size and leaves storage and the refusal to
 * copy to the lossless base class.
 */
#pragma once

#include "TalvoKit/Formats/Audio/LosslessAudioFormat.h"

// Big-endian signed PCM in an AIFF file.
class AIFFFormat final : public LosslessAudioFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.aiff"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("AIFF"); }
    // The size is part of the encoder name: 24 bits give pcm_s24be.
    QString codec(const AudioArgumentsContext&) const override { return QStringLiteral("pcm_s") + bits() + QStringLiteral("be"); }
    // Asks FFmpeg's AIFF muxer to write the metadata as an ID3v2 tag.
    QStringList encoderArguments(const AudioArgumentsContext&) const override { return {QStringLiteral("-write_id3v2"), QStringLiteral("1")}; }
    QList<int> supportedSampleBits() const override { return {16, 24, 32}; }
    QList<int> supportedFrequencies() const override { return frequencyListA(); }
};
