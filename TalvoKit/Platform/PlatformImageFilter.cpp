/*
 * Holds the name of an image operation together with the inputs set for it; nothing here runs the
 * operation. A filter starts in named(), which admits only names from a fixed list. Its inputs
 * then live in a small list that value() and setValue() search by key, and a key is not checked
 * against the operation.
 */
#include "TalvoKit/Platform/PlatformImageFilter.h"

std::optional<PlatformImageFilter> PlatformImageFilter::named(const QString& name)
{
    if (!availableNames().contains(name))
        return std::nullopt;
    return PlatformImageFilter(name);
}

QStringList PlatformImageFilter::availableNames()
{
    // The operations of the filter library (Imaging/Filters), family by
    // family (its tests hold the two lists equal).
    static const QStringList names = {
        // Colour adjustments.
        QStringLiteral("CIColorControls"), QStringLiteral("CIExposureAdjust"), QStringLiteral("CIGammaAdjust"),
        QStringLiteral("CIHighlightShadowAdjust"), QStringLiteral("CIHueAdjust"),
        QStringLiteral("CITemperatureAndTint"), QStringLiteral("CIVibrance"),
        // Colour effects.
        QStringLiteral("CIColorInvert"), QStringLiteral("CIColorMonochrome"), QStringLiteral("CIColorPosterize"),
        QStringLiteral("CIPhotoEffectChrome"), QStringLiteral("CIPhotoEffectFade"),
        QStringLiteral("CIPhotoEffectInstant"), QStringLiteral("CIPhotoEffectMono"),
        QStringLiteral("CIPhotoEffectNoir"), QStringLiteral("CIPhotoEffectProcess"),
        QStringLiteral("CIPhotoEffectTonal"), QStringLiteral("CIPhotoEffectTransfer"), QStringLiteral("CISepiaTone"),
        // Blurs, sharpening and the vignette.
        QStringLiteral("CIGaussianBlur"), QStringLiteral("CIMotionBlur"), QStringLiteral("CISharpenLuminance"),
        QStringLiteral("CIUnsharpMask"), QStringLiteral("CINoiseReduction"), QStringLiteral("CIBloom"),
        QStringLiteral("CIGloom"), QStringLiteral("CIVignette"),
        // Patterns.
        QStringLiteral("CIPixellate"), QStringLiteral("CICrystallize"), QStringLiteral("CIPointillize"),
        QStringLiteral("CIComicEffect")};
    return names;
}

std::optional<PlatformImageFilter::Value> PlatformImageFilter::value(const QString& key) const
{
    for (const Input& input : m_inputs)
        if (input.key == key)
            return input.value;
    // None means that the input was never set, which differs from an input set to 0.0.
    return std::nullopt;
}

void PlatformImageFilter::setValue(const QString& key, Value value)
{
    // This search keeps each key unique, which lets value() stop at its first match. Setting
    // "inputRadius" to 5.0 and later to 8.0 leaves one entry, 8.0, at its first position.
    for (Input& input : m_inputs) {
        if (input.key == key) {
            input.value = std::move(value);
            return;
        }
    }
    m_inputs.append({key, std::move(value)});
}
