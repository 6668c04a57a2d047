#pragma once

#include "TalvoKit/Formats/VideoFormat.h"

// The video codecs with rate control beyond a plain bitrate: a constant rate
// factor, a constant quality or a target bitrate with a ceiling.
// qualityArguments() is the rate-control part of the command line.
class VariableBitrateVideoFormat : public VideoFormat
{
    Q_OBJECT

public:
    VariableBitrateVideoFormat();

    int constantQuality() const { return m_constantQuality; }
    void setConstantQuality(int quality) { assign(m_constantQuality, quality); }
    int crf() const { return m_crf; }
    void setCrf(int crf) { assign(m_crf, crf); }
    // Ceiling used with the custom bitrate, kbit/s; 0: none.
    int maximumBitrate() const { return m_maximumBitrate; }
    void setMaximumBitrate(int bitrate) { assign(m_maximumBitrate, bitrate); }
    // The ceiling the custom quality encodes with, kbit/s: the stored one,
    // 200 above the custom bitrate while none is stored. What the editors
    // show.
    int customMaximumBitrate() const { return m_maximumBitrate > 0 ? m_maximumBitrate : customBitrate() + 200; }

    virtual int defaultMaximumBitrate() const { return 2000; }
    // By quality: CRF falls, CQ rises from low to ultra; custom gives the
    // own value. Asking with the copy quality stops the process.
    virtual int constantQuality(const VideoArgumentsContext& context) const;
    virtual int constantRateFactor(const VideoArgumentsContext& context) const;
    virtual QStringList constantRateFactorArguments(const VideoArgumentsContext& context) const;
    // The constant-quality form: "-q:v" with the value, or for the software
    // x264 and x265 encoders, which ignore "-q:v", "-crf" with the value
    // mapped through softwareConstantRateFactor().
    QStringList constantQualityArguments(const VideoArgumentsContext& context) const;
    virtual QStringList qualityArguments(const VideoArgumentsContext& context) const;
    virtual int effectiveMaximumBitrate(const VideoArgumentsContext& context) const;
    virtual QualityRanges maximumBitrateRanges() const { return {}; }

    int effectiveBitrate(const VideoArgumentsContext& context) const override;

    // The one table from a constant quality (0 worst to 100 best) to the
    // constant rate factor of x264 and x265 (51 worst to 0 best): higher
    // quality, lower CRF. The preset qualities' CQ values map to their CRF
    // values; between the rows the factor is interpolated.
    static int softwareConstantRateFactor(int constantQuality);

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    QStringList bitrateForm(const VideoArgumentsContext& context) const;

    int m_constantQuality = 0;
    int m_crf = 0;
    int m_maximumBitrate = 0;
};
