#pragma once

#include "TalvoKit/ConversionPresetStandIn.h"

#include <QPointer>

#include <functional>
#include <memory>

#include "TalvoKit/Preset.h"

// What a conversion asks of its preset, answered by a preset of the
// registry: its name and class, whether it handles a file, its argument
// builder (whose arguments run as an FFmpegTask) and its metadata flags.
// The conversion holds the adapter; the registry keeps owning the preset. A
// preset that is gone answers with empty values and refuses every file.
class PresetConversionAdapter final : public ConversionPreset
{
public:
    using Factory = std::function<std::shared_ptr<ConversionPreset>(Preset& preset)>;

    explicit PresetConversionAdapter(Preset& preset);

    // The conversion preset of a registry preset: through the installed
    // factory, else this adapter.
    static std::shared_ptr<ConversionPreset> make(Preset& preset);
    static void setFactory(Factory factory);

    QString name() const override;
    QString presetTypeIdentifier() const override;
    QString typeName() const override;
    QString dictionaryDescription() const override;
    bool canHandleFile(const MediaFile& file) override;
    std::unique_ptr<ConversionArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                                     const GroupCustomizations& customizations,
                                                                     const QUrl& destination) override;
    MetadataCopyPreset metadataCopyPreset() const override;
    std::optional<VideoSetup> videoSetup() override;
    bool usesHardwareEncoding() const override;

private:
    QPointer<Preset> m_preset;
};
