#pragma once

#include "TalvoKit/Presets/VideoPreset.h"

// A video preset over any audio codec and any video codec: it remembers the
// two format classes (by their format identifiers) and persists them under
// "AudioFormatTypeIdentifier" and "VideoFormatTypeIdentifier". Changing a
// class replaces the format by one of the new class that takes over the
// settings it understands.
class CustomVideoPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("CustomVideoPreset", "com.halvard.custom")

public:
    enum class Family { audio, video };

    // A format class offered in the codec pickers.
    struct AvailableFormat final
    {
        QString label;
        QString formatIdentifier;
        // The class name without module ("AACFormat").
        QString className;
        bool operator==(const AvailableFormat&) const = default;
    };
    // Sorted by label, case-insensitively; built once.
    static const QList<AvailableFormat>& availableAudioFormats();
    static const QList<AvailableFormat>& availableVideoFormats();

    // init(): a bare UUID as identifier and an empty name.
    static std::unique_ptr<Preset> makeNew();
    CustomVideoPreset(QString identifier, QString name);

    const QString& audioFormatClass() const { return m_audioFormatClass; }
    const QString& videoFormatClass() const { return m_videoFormatClass; }
    // Every assignment, also of the class held, replaces the format by a new
    // one of the class loaded from the current format's dictionary.
    void setAudioFormatClass(const QString& formatIdentifier);
    void setVideoFormatClass(const QString& formatIdentifier);

    QList<Format::Container> supportedContainers() const override;
    bool supportsSubtitleMuxing() override;
    PersistedDictionary dictionaryRepresentation() override;
    void reset() override;

Q_SIGNALS:
    void audioFormatClassChanged();
    void videoFormatClassChanged();

protected:
    bool restore(const PersistedDictionary& dictionary) override;
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;

private:
    static std::optional<QString> formatClass(const PersistedDictionary& dictionary, const QString& identifierKey,
                                              const QString& classNameKey, Family family);

    QString m_audioFormatClass;
    QString m_videoFormatClass;
};

// Whether a container takes subtitle tracks as they are.
bool containerSupportsSubtitleMuxing(Format::Container container);
