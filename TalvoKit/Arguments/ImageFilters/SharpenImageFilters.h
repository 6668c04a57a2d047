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
    SharpenLuminanceImageFilter();
    double sharpness() const { return number(0); }
    void setSharpness(double sharpness) { setNumber(0, sharpness); }
    double radius() const { return number(1); }
    void setRadius(double radius) { setNumber(1, radius); }
};

// Detail finer than the radius in pixels strengthened by the intensity.
class UnsharpMaskImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(UnsharpMaskImageFilter, "Unsharp Mask", "com.halvard.filter.unsharp.mask")

public:
    UnsharpMaskImageFilter();
    double radius() const { return number(0); }
    void setRadius(double radius) { setNumber(0, radius); }
    double intensity() const { return number(1); }
    void setIntensity(double intensity) { setNumber(1, intensity); }
};

// Differences below the noise level smoothed away, then sharpened by the
// sharpness.
class NoiseReductionImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(NoiseReductionImageFilter, "Noise Reduction", "com.halvard.filter.noise.reduction")

public:
    NoiseReductionImageFilter();
    double noiseLevel() const { return number(0); }
    void setNoiseLevel(double noiseLevel) { setNumber(0, noiseLevel); }
    double sharpness() const { return number(1); }
    void setSharpness(double sharpness) { setNumber(1, sharpness); }
};
