#pragma once

#include "TalvoKit/Arguments/ImageFilters/ImageFilter.h"

// Sharpening and noise reduction of the image-filter family. Parameters read
// back from a dictionary form as 0.0 when they are missing or unreadable, not
// as their defaults; no value is clamped.

// The luminance sharpened by the sharpness over the radius in pixels.
class SharpenLuminanceImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(SharpenLuminanceImageFilter, "Sharpen", "com.halvard.filter.sharpen.luminance")

public:
    double sharpness() const { return m_sharpness; }
    void setSharpness(double sharpness) { assign(m_sharpness, sharpness); }
    double radius() const { return m_radius; }
    void setRadius(double radius) { assign(m_radius, radius); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_sharpness = 0.4;
    double m_radius = 1.69;
};

// Detail finer than the radius in pixels strengthened by the intensity.
class UnsharpMaskImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(UnsharpMaskImageFilter, "Unsharp Mask", "com.halvard.filter.unsharp.mask")

public:
    double radius() const { return m_radius; }
    void setRadius(double radius) { assign(m_radius, radius); }
    double intensity() const { return m_intensity; }
    void setIntensity(double intensity) { assign(m_intensity, intensity); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_radius = 2.5;
    double m_intensity = 0.5;
};

// Differences below the noise level smoothed away, then sharpened by the
// sharpness.
class NoiseReductionImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(NoiseReductionImageFilter, "Noise Reduction", "com.halvard.filter.noise.reduction")

public:
    double noiseLevel() const { return m_noiseLevel; }
    void setNoiseLevel(double noiseLevel) { assign(m_noiseLevel, noiseLevel); }
    double sharpness() const { return m_sharpness; }
    void setSharpness(double sharpness) { assign(m_sharpness, sharpness); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_noiseLevel = 0.02;
    double m_sharpness = 0.4;
};
