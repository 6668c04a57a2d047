#pragma once

#include "TalvoKit/Presets/ConversionPreset.h"
#include "TalvoKit/Presets/Preset.h"

#include <QPointer>

#include <functional>
#include <memory>

// What a conversion asks of its preset, answered by a preset of the
// registry: its name, class and dictionary, whether it handles a file, its
// argument builder (which names its own task type), what the metadata copy
// reads (the copy and cover flags, the kinds of output, whether the video
// format copied the file's video stream), the video facts of the pre-flight
// check and whether hardware encoding is in use.
//
// The conversion holds the adapter; the registry keeps owning the preset.
// Every answer reads the preset afresh, so changes made to it in the preset
// window reach a waiting conversion. A preset that is gone answers with empty
// values, refuses every file and makes no builder.
class PresetConversionAdapter final : public ConversionPreset
{
public:
    using Factory = std::function<std::shared_ptr<ConversionPreset>(Preset& preset)>;

    explicit PresetConversionAdapter(Preset& preset);

    // The conversion preset of a registry preset: through the installed
    // factory (tests), else this adapter.
    static std::shared_ptr<ConversionPreset> make(Preset& preset);
    // Replaces the factory (none restores the adapter).
    static Factory setFactory(Factory factory);

    // The preset behind the adapter; null once it is gone.
    Preset* preset() const { return m_preset.data(); }

    QString name() const override;
    QString presetTypeIdentifier() const override;
    // "TalvoKit." and the class name ("TalvoKit.MP4Preset").
    QString typeName() const override;
    // The dictionary as compact JSON, keys in order.
    QString dictionaryDescription() const override;
    bool canHandleFile(const MediaFile& file) override;
    // The preset's own builder; throws ArgumentBuilderError when the preset
    // is gone or makes none.
    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override;
    MetadataCopyPreset metadataCopyPreset() const override;
    OutputFolder::OwnEntry outputFolderEntries() const override;
    std::optional<VideoSetup> videoSetup() override;
    bool usesHardwareEncoding() const override;

private:
    QPointer<Preset> m_preset;
};
