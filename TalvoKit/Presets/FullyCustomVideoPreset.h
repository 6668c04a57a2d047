#pragma once

#include "TalvoKit/Presets/VideoPreset.h"

// The preset that hands the FFmpeg command line to the user: a video encoder,
// an audio encoder, extra arguments for each and for the whole command, each
// typed as text and split by a small shell-like rule. No group customization
// applies.
//
// A preset that arrives from an imported file or a backup (or the previous
// version's settings) needs the user's confirmation of its typed command line
// before its first run: until then its builder refuses to build. The mark is
// persisted under "HVArgumentsNeedConfirmation" (written only while set).
class FullyCustomVideoPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("FullyCustomVideoPreset", "com.halvard.fully.custom")

public:
    class FullyCustomVideoFormat final : public VideoFormat
    {
    public:
        static QString identifier() { return QStringLiteral("com.halvard.fully.custom.video"); }
        static QString initialEncoder() { return QStringLiteral("libx264"); }
        QString formatIdentifier() const override { return identifier(); }
        QString name() const override { return QStringLiteral("Custom"); }
        QString codec(const VideoArgumentsContext&) const override { return encoder; }
        PersistedDictionary dictionaryRepresentation() const override;
        void load(const PersistedDictionary& dictionary) override;

        QString encoder = initialEncoder();
        QString arguments;
    };

    class FullyCustomAudioFormat final : public AudioFormat
    {
    public:
        static QString identifier() { return QStringLiteral("com.halvard.fully.custom.audio"); }
        static QString initialEncoder() { return QStringLiteral("aac"); }
        QString formatIdentifier() const override { return identifier(); }
        QString name() const override { return QStringLiteral("Custom"); }
        QString codec(const AudioArgumentsContext&) const override { return encoder; }
        PersistedDictionary dictionaryRepresentation() const override;
        void load(const PersistedDictionary& dictionary) override;

        QString encoder = initialEncoder();
        QString arguments;
    };

    class FullyCustomPresetArgumentBuilder final : public ArgumentBuilder
    {
    public:
        FullyCustomPresetArgumentBuilder(FullyCustomVideoPreset& preset, MediaFiles files,
                                         GroupCustomizations customizations, QUrl destination);
        // Throws ArgumentBuilderError without a file, or while the preset
        // waits for the user's confirmation.
        QCoro::Task<QStringList> buildArguments() override;
        ArgumentsInitiable conversionType() const override { return ArgumentsInitiable::ffmpegTask(); }
        // The list for the first file, without reading settings.
        static QStringList arguments(FullyCustomVideoPreset& preset, const MediaFile& input, const QUrl& destination,
                                     bool lowPowerMode);

    private:
        QPointer<FullyCustomVideoPreset> m_preset;
        MediaFiles m_files;
        GroupCustomizations m_customizations;
        QUrl m_destination;
    };

    // Splits typed text into arguments: whitespace separates, single and
    // double quotes group (and are dropped), a backslash takes the next
    // character as it is.
    static QStringList splitArguments(const QString& text);

    FullyCustomVideoPreset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}

    const QString& additionalArguments() const { return m_additionalArguments; }
    void setAdditionalArguments(QString arguments) { m_additionalArguments = std::move(arguments); }
    // The two nested formats; a format of another class put in their place
    // is replaced by a new nested one.
    FullyCustomVideoFormat& fullyCustomVideoFormat();
    FullyCustomAudioFormat& fullyCustomAudioFormat();

    bool needsArgumentConfirmation() const { return m_needsArgumentConfirmation; }
    void setNeedsArgumentConfirmation(bool needed);
    // The user looked at the typed command line and accepts it.
    void confirmArguments() { setNeedsArgumentConfirmation(false); }

    FeatureSet customizableFeatureSet() override { return {}; }
    QList<Format::Container> supportedContainers() const override;
    bool supportsSubtitleMuxing() override;
    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override;
    PersistedDictionary dictionaryRepresentation() override;
    void reset() override;

Q_SIGNALS:
    void needsArgumentConfirmationChanged();

protected:
    bool restore(const PersistedDictionary& dictionary) override;
    std::unique_ptr<AudioFormat> createAudioFormat() override { return std::make_unique<FullyCustomAudioFormat>(); }
    std::unique_ptr<VideoFormat> createVideoFormat() override { return std::make_unique<FullyCustomVideoFormat>(); }

private:
    QString m_additionalArguments;
    bool m_needsArgumentConfirmation = false;
};
