/*
 * Describes AV1 output: the encoder name, its fixed tuning parameters with the speed preset, the
 * quality types on offer and the test for stream copying. The preset is the state held here;
 * setPreset changes it and the next encoderArguments call writes it out.
 */
#pragma once

#include "TalvoKit/Formats/VariableBitrateVideoFormat.h"

// AV1 through SVT-AV1; never given a ceiling bitrate.
class AV1Format : public VariableBitrateVideoFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.av1"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("AV1"); }

    // The encoder's speed preset; a plain setting that notifies nobody.
    int preset() const { return m_preset; }
    void setPreset(int preset) { m_preset = preset; }

    QString codec(const VideoArgumentsContext&) const override { return QStringLiteral("libsvtav1"); }
    QStringList encoderArguments(const VideoArgumentsContext&) const override
    {
        // The context is not read: the preset number at the end is the one part that varies, so a
        // new format ends the list with -preset 6.
        return {QStringLiteral("-strict"), QStringLiteral("experimental"), QStringLiteral("-svtav1-params"),
                QStringLiteral("tune=0:enable-overlays=1:scd=1"), QStringLiteral("-preset"), QString::number(m_preset)};
    }
    int effectiveMaximumBitrate(const VideoArgumentsContext&) const override { return 0; }
    QList<CustomQualityType> supportedQualityTypes() const override
    {
        return {CustomQualityType::bitrate, CustomQualityType::constantRateFactor};
    }
    int requiredResolutionMultiple() const override { return 2; }
    bool canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const override
    {
        // The general video check runs first; the track's format must then equal av1 exactly, in
        // lower case and with nothing after it.
        return VideoFormat::canBeCopied(track, context) && track.format() == QLatin1String("av1");
    }
    QualityRanges bitrateRanges() const override { return {{200, 1700}, {450, 2500}, {600, 3000}, {800, 3800}}; }
    QualityRanges maximumBitrateRanges() const override { return {{340, 2100}, {600, 3000}, {700, 3500}, {900, 4100}}; }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    int m_preset = 6;
};
