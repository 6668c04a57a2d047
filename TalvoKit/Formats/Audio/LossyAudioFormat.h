#pragma once

#include "TalvoKit/Formats/Audio/AudioFormat.h"

#include <optional>

// The base of the bitrate-driven audio codecs: a constant bitrate worked out
// from the quality level (or the custom bitrate), clamped, snapped and made
// even as the codec needs; a copy prologue shared by every member.
class LossyAudioFormat : public AudioFormat
{
    Q_OBJECT

public:
    enum class BitrateType { staticBitrate = 0, variable = 1 };

    LossyAudioFormat();

    bool allowCopyingOfCompatibleTrack() const { return m_allowCopyingOfCompatibleTrack; }
    void setAllowCopyingOfCompatibleTrack(bool allow) { assign(m_allowCopyingOfCompatibleTrack, allow); }
    // kbit/s; used with the custom quality and by the variable-bitrate tables.
    int bitrate() const { return m_bitrate; }
    void setBitrate(int bitrate) { assign(m_bitrate, bitrate); }
    BitrateType bitrateType() const { return m_bitrateType; }
    void setBitrateType(BitrateType type) { assign(m_bitrateType, type); }
    // The bitrate type the arguments follow: a type the format does not offer
    // (a variable type loaded from another member's dictionary) counts as
    // static.
    BitrateType effectiveBitrateType() const;

    virtual int defaultBitrate() const { return 128; }
    virtual int maxBitrate() const { return 1024; }
    virtual bool requiresEvenBitrate() const { return false; }
    virtual std::optional<QList<int>> supportedBitrates() const { return std::nullopt; }
    virtual QList<BitrateType> supportedBitrateTypes() const { return {BitrateType::staticBitrate}; }

    // The constant bitrate to encode with, kbit/s. Never asked with the copy
    // quality (that stops the process).
    int constantBitrate(const AudioArgumentsContext& context) const;

    QStringList bitrateArguments(const AudioArgumentsContext& context) const override;
    // The copy prologue: the context allows copying and no stereo source is
    // to become surround. Members add their source match.
    bool canBeCopied(const AudioTrack& track, const AudioArgumentsContext& context) const override;

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

protected:
    QStringList constantBitrateArguments(const AudioArgumentsContext& context) const;

private:
    bool m_allowCopyingOfCompatibleTrack = true;
    int m_bitrate = 128;
    BitrateType m_bitrateType = BitrateType::staticBitrate;
};

TALVO_KIT_ENUM(LossyAudioFormat::BitrateType, int, {staticBitrate, 0, "Static"}, {variable, 1, "Variable"});
