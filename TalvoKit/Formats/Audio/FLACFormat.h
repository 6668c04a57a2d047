#pragma once

#include "TalvoKit/Formats/Audio/LosslessAudioFormat.h"

#include <optional>

// FLAC with an optional compression level.
class FLACFormat final : public LosslessAudioFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.flac"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("FLAC"); }
    QString codec(const AudioArgumentsContext&) const override { return QStringLiteral("flac"); }
    // A sample-format filter at the output rate (the set rate, else the first
    // input's first audio track's, else 44100), then the level when set.
    QStringList encoderArguments(const AudioArgumentsContext& context) const override;
    int maximumNumberOfChannels() const override { return 8; }
    QList<int> supportedSampleBits() const override { return {16, 24, 32}; }
    QList<int> supportedFrequencies() const override { return frequencyListA(); }

    std::optional<int> compressionLevel() const { return m_compressionLevel; }
    void setCompressionLevel(std::optional<int> level) { assign(m_compressionLevel, level); }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    std::optional<int> m_compressionLevel;
};
