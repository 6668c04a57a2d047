/*
 * Saves and restores the settings shared by the bitmap image formats: sample depth, scaling and
 * the file-size limit with its margin and method. It also converts a compression percentage into
 * the property AppKit's image writer takes.
 */
#include "TalvoKit/Formats/Image/BitmapImageFormat.h"

namespace {

const PersistenceKey<int> bitsPerSampleKey(QStringLiteral("ZQBitsPerSample"));
const PersistenceKey<int> fileSizeRestrictionKey(QStringLiteral("ZQFileSizeRestriction"));
const PersistenceKey<int> marginKey(QStringLiteral("ZQFileSizeRestrictionMargin"));
const PersistenceKey<bool> usesCompressionKey(QStringLiteral("ZQFileSizeRestrictionUsesCompression"));
const PersistenceKey<QVariantMap> scalingKey(QStringLiteral("ZQCustomSizeRestriction"));
const PersistenceKey<int> percentageScaleKey(QStringLiteral("ZQPercentageScale"));

} // namespace

BitmapImageFormat::BitmapImageFormat() = default;

QVariantMap BitmapImageFormat::compressionFactor(int compression)
{
    // The cast comes before the division to keep the fraction: 85 becomes 0.85, where integer
    // division would give 0.
    return {{QStringLiteral("NSImageCompressionFactor"), double(compression) / 100.0}};
}

PersistedDictionary BitmapImageFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary;
    PersistedValue::write(dictionary, bitsPerSampleKey, m_bitsPerSample);
    PersistedValue::write(dictionary, fileSizeRestrictionKey, m_fileSizeRestriction);
    PersistedValue::write(dictionary, marginKey, m_fileSizeRestrictionMargin);
    PersistedValue::write(dictionary, usesCompressionKey, m_fileSizeRestrictionUsesCompression);
    // Written only when set, so a missing key stands for no scaling.
    if (m_scaling)
        PersistedValue::write(dictionary, scalingKey, m_scaling->dictionaryRepresentation());
    return dictionary;
}

void BitmapImageFormat::load(const PersistedDictionary& dictionary)
{
    Format::load(dictionary);
    setBitsPerSample(PersistedValue::read(dictionary, bitsPerSampleKey));
    // A percentage wins over a scaling dictionary when both are present. With neither, scaling is
    // cleared explicitly, so a reused object does not keep its earlier value.
    if (const std::optional<int> percentage = PersistedValue::read(dictionary, percentageScaleKey))
        setScaling(Scaling::percentual(*percentage));
    else if (const std::optional<QVariantMap> scaling = PersistedValue::read(dictionary, scalingKey))
        setScaling(Scaling::fromDictionary(*scaling));
    else
        setScaling(std::nullopt);
    setFileSizeRestriction(PersistedValue::read(dictionary, fileSizeRestrictionKey));
    setFileSizeRestrictionMargin(PersistedValue::read(dictionary, marginKey).value_or(0));
    setFileSizeRestrictionUsesCompression(PersistedValue::read(dictionary, usesCompressionKey).value_or(false));
}
