/*
 * Adds a stored color replacement to a video preset that produces ProRes video with PCM audio. The
 * replacement is saved, restored and reset together with the base state.
 */
#include "TalvoKit/Presets/ColorReplacementPreset.h"

#include "TalvoKit/Formats/Audio/PCMFormat.h"
#include "TalvoKit/Formats/ProResFormat.h"

namespace {

const PersistenceKey<QVariantMap> colorReplacementKey{QStringLiteral("ColorReplacement")};

} // namespace

QString ColorReplacementPreset::staticDefaultName()
{
    return QStringLiteral("Color Replacement");
}

TALVO_PRESET_CLASS_DEFINITION(ColorReplacementPreset)

void ColorReplacementPreset::setColorReplacement(const ImageColorReplacement& replacement)
{
    // Setting an equal value emits nothing.
    if (m_colorReplacement == replacement)
        return;
    m_colorReplacement = replacement;
    Q_EMIT colorReplacementChanged();
}

std::unique_ptr<AudioFormat> ColorReplacementPreset::createAudioFormat()
{
    return std::make_unique<PCMFormat>();
}

std::unique_ptr<VideoFormat> ColorReplacementPreset::createVideoFormat()
{
    return std::make_unique<ProResFormat>();
}

PersistedDictionary ColorReplacementPreset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = VideoPreset::dictionaryRepresentation();
    PersistedValue::write(dictionary, colorReplacementKey, m_colorReplacement.dictionaryRepresentation());
    return dictionary;
}

bool ColorReplacementPreset::restore(const PersistedDictionary& dictionary)
{
    std::optional<ImageColorReplacement> stored;
    if (const std::optional<QVariantMap> fields = PersistedValue::read(dictionary, colorReplacementKey))
        stored = ImageColorReplacement::fromDictionary(*fields);
    // A missing entry falls back to standard(). The member is assigned directly, without
    // colorReplacementChanged, and before the base restore, so it changes even when that returns
    // false.
    m_colorReplacement = stored.value_or(ImageColorReplacement::standard());
    return VideoPreset::restore(dictionary);
}

void ColorReplacementPreset::reset()
{
    VideoPreset::reset();
    // Goes through the setter, so listeners hear of the reset only if the replacement was not
    // already the standard one.
    setColorReplacement(ImageColorReplacement::standard());
}
