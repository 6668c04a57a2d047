#pragma once

#include "TalvoKit/Presets/Preset.h"

#include <QList>

// The base of the preset kinds whose own settings and builders are not part
// of this library yet (animations, video to images, HLS, colour replacement,
// HAP, uncompressed AVI). Such a preset knows its kind, accepts its media and
// keeps every entry of its stored dictionary, writing them back unchanged
// beside the base keys, so that loading and saving lose none of the settings
// its full class will read.
class RetainedSettingsPreset : public Preset
{
    Q_OBJECT

public:
    struct Traits final
    {
        MediaFile::FileType outputFileType = MediaFile::FileType::none;
        QList<MediaFile::FileType> handledKinds;
        std::optional<QString> pathExtension;
        bool supportsStitching = false;
        FeatureSet customizableFeatures;
    };

    MediaFile::FileType outputFileType() const override { return m_traits.outputFileType; }
    bool canHandleMedia(MediaFile::FileType type) const override { return m_traits.handledKinds.contains(type); }
    std::optional<QString> pathExtension() override { return m_traits.pathExtension; }
    bool supportsStitching() const override { return m_traits.supportsStitching; }
    FeatureSet customizableFeatureSet() override { return m_traits.customizableFeatures; }
    // No builder exists for the kind yet: throws ArgumentBuilderError.
    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override;
    PersistedDictionary dictionaryRepresentation() override;

    // The stored entries beyond the base keys, as loaded.
    const PersistedDictionary& retainedEntries() const { return m_retainedEntries; }

protected:
    RetainedSettingsPreset(QString identifier, QString name, Traits traits);
    bool restore(const PersistedDictionary& dictionary) override;

private:
    Traits m_traits;
    PersistedDictionary m_retainedEntries;
};
