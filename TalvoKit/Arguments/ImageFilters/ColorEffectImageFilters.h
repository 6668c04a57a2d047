#pragma once

#include "TalvoKit/Arguments/ImageFilters/ImageFilter.h"

#include "HVCore/Localization/LabeledValue.h"

#include <QList>
#include <QString>

#include <optional>

// The colour effects of the image-filter family. Parameters read back from a
// dictionary form as 0.0 when they are missing or unreadable, not as their
// defaults; no value is clamped.

// Sepia toning mixed in by the intensity.
class SepiaToneImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(SepiaToneImageFilter, "Sepia", "com.halvard.filter.sepia.tone")

public:
    SepiaToneImageFilter();
    double intensity() const { return number(0); }
    void setIntensity(double intensity) { setNumber(0, intensity); }
};

// One of eight fixed photographic looks; the effect only chooses the
// operation. Its dictionary form stores the effect's raw text under
// "effect"; an unknown or missing one restores as mono (logged).
class PhotoEffectImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(PhotoEffectImageFilter, "Photo Effect", "com.halvard.filter.photo.effect")

public:
    // The looks, in alphabetical order, with their stored raw texts
    // ("chrome", ... "transfer") and labels from the kit's string tables.
    class Effect final
    {
    public:
        enum Value { chrome, fade, instant, mono, noir, process, tonal, transfer };

        constexpr Effect(Value value = mono) : m_value(value) {}

        static QList<Effect> allCases();
        // The case of exactly that raw text (letter case included), else none.
        static std::optional<Effect> fromRawValue(const QString& rawValue);
        constexpr Value value() const { return m_value; }
        QString rawValue() const;
        QString id() const { return rawValue(); }
        QString label() const;
        constexpr bool isPrivate() const { return false; }
        // The name of the operation of the look ("CIPhotoEffectMono").
        QString operationName() const;

        constexpr bool operator==(const Effect&) const = default;

    private:
        Value m_value;
    };

    PhotoEffectImageFilter() : ImageFilter(nullptr, {}) {}
    Effect effect() const { return m_effect; }
    void setEffect(Effect effect);
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    Effect m_effect = Effect::mono;
};

static_assert(LabeledEnum<PhotoEffectImageFilter::Effect>);

inline size_t qHash(PhotoEffectImageFilter::Effect effect, size_t seed = 0)
{
    return qHash(effect.rawValue(), seed);
}

// Every colour inverted; no parameters.
class ColorInvertImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(ColorInvertImageFilter, "Invert Colors", "com.halvard.filter.color.invert")

public:
    ColorInvertImageFilter();
};

// Colours reduced to steps of one over the levels.
class ColorPosterizeImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(ColorPosterizeImageFilter, "Posterize", "com.halvard.filter.color.posterize")

public:
    ColorPosterizeImageFilter();
    double levels() const { return number(0); }
    void setLevels(double levels) { setNumber(0, levels); }
};

// Shades of one colour (red, green and blue, 0 to 1), mixed in by the
// intensity.
class ColorMonochromeImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(ColorMonochromeImageFilter, "Monochrome", "com.halvard.filter.color.monochrome")

public:
    ColorMonochromeImageFilter();
    double red() const { return number(0); }
    void setRed(double red) { setNumber(0, red); }
    double green() const { return number(1); }
    void setGreen(double green) { setNumber(1, green); }
    double blue() const { return number(2); }
    void setBlue(double blue) { setNumber(2, blue); }
    double intensity() const { return number(3); }
    void setIntensity(double intensity) { setNumber(3, intensity); }
    std::optional<PlatformImageFilter> createFilter() const override;
};

// Corners darkened by the intensity over the radius.
class VignetteImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(VignetteImageFilter, "Vignette", "com.halvard.filter.vignette")

public:
    VignetteImageFilter();
    double intensity() const { return number(0); }
    void setIntensity(double intensity) { setNumber(0, intensity); }
    double radius() const { return number(1); }
    void setRadius(double radius) { setNumber(1, radius); }
};
