/*
 * Describes ProRes output, where a profile takes the place of the usual quality settings. The
 * encoder is looked up whenever codec() is called, and the arguments and alpha layout follow from
 * it. Supported quality types and quality arguments are both empty, which keeps rate control out
 * of the command.
 */
#pragma once

#include "TalvoKit/Formats/VariableBitrateVideoFormat.h"

// ProRes output: the platform encoder where it exists, else "prores_ks".
// The quality is the profile; no rate-control arguments are written.
class ProResFormat : public VariableBitrateVideoFormat
{
    Q_OBJECT

public:
    // The numbers are passed to FFmpeg as they are, for both encoders, so they cannot be
    // renumbered freely; none is never passed.
    enum class Profile { none = -1, proxy = 0, lt = 1, standard = 2, hq = 3, _4444 = 4, _4444XQ = 5 };

    static QString identifier() { return QStringLiteral("com.halvard.prores"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("ProRes"); }

    Profile profile() const { return m_profile; }
    void setProfile(Profile profile) { assign(m_profile, profile); }

    QString codec(const VideoArgumentsContext& context) const override;
    QStringList encoderArguments(const VideoArgumentsContext& context) const override;
    // The deepest alpha layout the encoder in use takes.
    QString alphaPixelFormat(const VideoArgumentsContext& context) const override;
    bool supportsAlpha(const VideoArgumentsContext&) const override { return true; }
    int requiredResolutionMultiple() const override { return 2; }
    QList<CustomQualityType> supportedQualityTypes() const override { return {}; }
    QStringList qualityArguments(const VideoArgumentsContext&) const override { return {}; }
    bool canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const override
    {
        // Accepts a ProRes source of any profile: the chosen profile is not compared here.
        return VideoFormat::canBeCopied(track, context) && track.format() == QLatin1String("prores");
    }
    QualityRanges bitrateRanges() const override
    {
        return {{10000, 150000}, {20000, 200000}, {40000, 290000}, {60000, 460000}};
    }
    QualityRanges maximumBitrateRanges() const override
    {
        // Each bound lies above its counterpart in bitrateRanges(): the first entry is 15000 to
        // 160000 against 10000 to 150000.
        return {{15000, 160000}, {25000, 275000}, {50000, 350000}, {80000, 580000}};
    }

    // Both the name handed to FFmpeg and the value that codec() is compared with to detect the
    // platform encoder.
    static QString hardwareEncoder() { return QStringLiteral("prores_videotoolbox"); }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    Profile m_profile = Profile::none;
};

// The raw numbers repeat the enumerators' values and need to stay equal to them.
TALVO_KIT_ENUM(ProResFormat::Profile, int, {none, -1, "Default"}, {proxy, 0, "Proxy"}, {lt, 1, "LT"},
               {standard, 2, "Standard"}, {hq, 3, "HQ"}, {_4444, 4, "4444"}, {_4444XQ, 5, "4444 XQ"});
