#pragma once

#include "TalvoKit/Presets/SelfBuildingVideoPreset.h"
#include "TalvoKit/Values/ImageColorReplacement.h"

// Replaces one colour of a video by another, as a colour key: pixels near
// the source colour turn transparent over a plane of the target colour. The
// output is a ProRes MOV that keeps every audio and subtitle stream. No
// group customization applies.
class ColorReplacementPreset final : public SelfBuildingVideoPreset<ColorReplacementPreset>
{
    Q_OBJECT
    TALVO_PRESET_CLASS("ColorReplacementPreset", "com.halvard.color.replacement")

public:
    ColorReplacementPreset(QString identifier, QString name)
        : SelfBuildingVideoPreset(std::move(identifier), std::move(name)), m_colorReplacement(ImageColorReplacement::standard())
    {
    }

    const ImageColorReplacement& colorReplacement() const { return m_colorReplacement; }
    void setColorReplacement(const ImageColorReplacement& replacement);

    QList<Format::Container> supportedContainers() const override { return {Format::Container::mov}; }
    std::optional<QString> pathExtension() override { return QStringLiteral("mov"); }
    FeatureSet customizableFeatureSet() override { return {}; }
    PersistedDictionary dictionaryRepresentation() override;
    void reset() override;

Q_SIGNALS:
    void colorReplacementChanged();

protected:
    bool restore(const PersistedDictionary& dictionary) override;
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;

private:
    ImageColorReplacement m_colorReplacement;
};
