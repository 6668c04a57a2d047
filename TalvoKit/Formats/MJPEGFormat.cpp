/*
 * Converts the quality index to FFmpeg's inverted scale and persists the index, not the converted
 * value.
 */
#include "TalvoKit/Formats/MJPEGFormat.h"

namespace {

const PersistenceKey<int> qualityIndexKey(QStringLiteral("qualityIndex"));

} // namespace

int MJPEGFormat::qualityScale() const
{
    // The cast drops the fraction: index 90 gives 26.1, so 26, and a scale of 29 - 26 + 2 = 5.
    // Index 100 gives 2 and index 0 gives 31.
    const int scaled = int(double(m_qualityIndex) / 100.0 * 29.0);
    return 29 - scaled + 2;
}

PersistedDictionary MJPEGFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = VideoFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, qualityIndexKey, m_qualityIndex);
    return dictionary;
}

void MJPEGFormat::load(const PersistedDictionary& dictionary)
{
    VideoFormat::load(dictionary);
    setQualityIndex(PersistedValue::read(dictionary, qualityIndexKey).value_or(90));
}
