/*
 * Stores a colour replacement under three keys and reads it back all or nothing. Colours travel as
 * hexadecimal text, so a round trip keeps only what hexValue writes. Reading stops at the first
 * unusable entry and does not fall back to standard().
 */
#include "TalvoKit/Values/ImageColorReplacement.h"

#include "TalvoKit/Values/ImagePayloadKeys.h"

#include "TalvoKit/Values/Color+Hex.h"

namespace {

// The spec is hashed beside the RGBA value because QColor treats the same shade in another spec as
// a different colour.
size_t colorHash(const QColor& color, size_t seed)
{
    return qHashMulti(seed, int(color.spec()), quint64(color.rgba64()));
}

} // namespace

ImageColorReplacement ImageColorReplacement::standard()
{
    return {QColor(Qt::green), QColor(Qt::black), 20};
}

QVariantMap ImageColorReplacement::dictionaryRepresentation() const
{
    QVariantMap dictionary;
    PersistedValue::write(dictionary, ImagePayloadKeys::colorReplacementSource, hexValue(sourceColor));
    PersistedValue::write(dictionary, ImagePayloadKeys::colorReplacementTarget, hexValue(targetColor));
    PersistedValue::write(dictionary, ImagePayloadKeys::colorReplacementTolerance, tolerance);
    return dictionary;
}

std::optional<ImageColorReplacement> ImageColorReplacement::fromDictionary(const QVariantMap& dictionary)
{
    const std::optional<QString> sourceText
        = PersistedValue::read(dictionary, ImagePayloadKeys::colorReplacementSource);
    // A missing text and one that is no colour both end as nullopt, so the single check below
    // covers both.
    const std::optional<QColor> source = sourceText ? HV::Color::fromHexString(*sourceText) : std::nullopt;
    if (!source)
        return std::nullopt;
    const std::optional<QString> targetText
        = PersistedValue::read(dictionary, ImagePayloadKeys::colorReplacementTarget);
    const std::optional<QColor> target = targetText ? HV::Color::fromHexString(*targetText) : std::nullopt;
    if (!target)
        return std::nullopt;
    const std::optional<int> tolerance = PersistedValue::read(dictionary, ImagePayloadKeys::colorReplacementTolerance);
    if (!tolerance)
        return std::nullopt;
    return ImageColorReplacement{*source, *target, *tolerance};
}

size_t qHash(const ImageColorReplacement& replacement, size_t seed)
{
    // Source and target enter in a fixed order, so swapping them changes what is hashed.
    return qHashMulti(seed, colorHash(replacement.sourceColor, seed), colorHash(replacement.targetColor, seed),
                      replacement.tolerance);
}
