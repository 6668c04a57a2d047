#pragma once

#include "TalvoKit/Formats/VideoFormat.h"

// DNxHD/DNxHR output: a profile, a bitrate, a frame size and a frame rate
// from fixed lists, handed to the "dnxhd" encoder unchanged.
class DNXHDFormat final : public VideoFormat
{
    Q_OBJECT

public:
    // Megabits per second.
    struct Bitrate final
    {
        int value = 180;

        QString label() const { return QString::number(value) + QStringLiteral("Mbps"); }
        int id() const { return value; }
        bool operator==(const Bitrate&) const = default;
        // The 26 bitrates offered, ascending.
        static const QList<Bitrate>& allowedBitrates();

        QVariantMap encoded() const { return {{QStringLiteral("value"), value}}; }
        // Throws CodingError when "value" is missing or no integer.
        static Bitrate decoded(const QVariantMap& fields);
    };

    struct Profile final
    {
        QString name;
        QString profileValue;
        QString colorSpace;

        QString label() const { return name; }
        QString id() const { return name; }
        bool operator==(const Profile&) const = default;
        static const QList<Profile>& availableProfiles();

        QVariantMap encoded() const;
        // Throws CodingError when a field is missing or no text.
        static Profile decoded(const QVariantMap& fields);
    };

    // The frame sizes offered, and their picker identity and label ("1280x720").
    static QList<Resolution> dnxhdResolutions();
    static QString resolutionLabel(const Resolution& resolution);

    DNXHDFormat();

    static QString identifier() { return QStringLiteral("com.halvard.dnxhd"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("DNxHD"); }

    Bitrate forcedBitrate() const { return m_forcedBitrate; }
    void setForcedBitrate(Bitrate bitrate) { assign(m_forcedBitrate, bitrate); }
    Profile profile() const { return m_profile; }
    void setProfile(Profile profile) { assign(m_profile, std::move(profile)); }
    Resolution resolution() const { return m_resolution; }
    void setResolution(Resolution resolution) { assign(m_resolution, resolution); }

    QString codec(const VideoArgumentsContext&) const override { return QStringLiteral("dnxhd"); }
    QStringList encoderArguments(const VideoArgumentsContext&) const override
    {
        return {QStringLiteral("-profile:v"), m_profile.profileValue};
    }
    std::optional<QString> pixelFormat(const VideoArgumentsContext&) const override { return m_profile.colorSpace; }
    int estimatedBitrate(const VideoArgumentsContext&, const QualityRanges&) const override
    {
        return m_forcedBitrate.value * 1000;
    }
    Resolution outputResolution(const VideoArgumentsContext&) const override { return m_resolution; }
    using VideoFormat::outputResolution;
    // A DNxHD source whose frame size is the chosen one, whose bitrate (when
    // the probe states one) is not above the output's, and whose DNxHR
    // profile (when the probe names one) is the chosen one.
    bool canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const override;
    std::optional<QString> framerateArguments() const override;

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    Bitrate m_forcedBitrate;
    Profile m_profile;
    Resolution m_resolution = Resolution(1280, 720);
};
