#pragma once

#include "TalvoKit/Arguments/ImageFilters/ImageFilter.h"

// The colour and tone adjustments of the image-filter family. Parameters read
// back from a dictionary form as 0.0 when they are missing or unreadable, not
// as their defaults; no value is clamped.

// Brightness (added), contrast and saturation (factors); 0, 1 and 1 leave the
// picture as it is.
class ColorControlsImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(ColorControlsImageFilter, "Color Controls", "com.halvard.filter.color.controls")

public:
    ColorControlsImageFilter();
    double brightness() const { return number(0); }
    void setBrightness(double brightness) { setNumber(0, brightness); }
    double contrast() const { return number(1); }
    void setContrast(double contrast) { setNumber(1, contrast); }
    double saturation() const { return number(2); }
    void setSaturation(double saturation) { setNumber(2, saturation); }
};

// Exposure in stops; a new filter already brightens by half a stop.
class ExposureAdjustImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(ExposureAdjustImageFilter, "Exposure", "com.halvard.filter.exposure.adjust")

public:
    ExposureAdjustImageFilter();
    double ev() const { return number(0); }
    void setEv(double ev) { setNumber(0, ev); }
};

// Each colour raised to the power; 1 leaves the picture as it is.
class GammaAdjustImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(GammaAdjustImageFilter, "Gamma", "com.halvard.filter.gamma.adjust")

public:
    GammaAdjustImageFilter();
    double power() const { return number(0); }
    void setPower(double power) { setNumber(0, power); }
};

// Highlights kept by the highlight amount (1 keeps them), shadows lifted by
// the shadow amount, over the surroundings of the radius in pixels.
class HighlightShadowAdjustImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(HighlightShadowAdjustImageFilter, "Highlights & Shadows",
                             "com.halvard.filter.highlight.shadow.adjust")

public:
    HighlightShadowAdjustImageFilter();
    double highlightAmount() const { return number(0); }
    void setHighlightAmount(double highlightAmount) { setNumber(0, highlightAmount); }
    double shadowAmount() const { return number(1); }
    void setShadowAmount(double shadowAmount) { setNumber(1, shadowAmount); }
    double radius() const { return number(2); }
    void setRadius(double radius) { setNumber(2, radius); }
};

// A turn of every hue by the angle in radians.
class HueAdjustImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(HueAdjustImageFilter, "Hue", "com.halvard.filter.hue.adjust")

public:
    HueAdjustImageFilter();
    double angle() const { return number(0); }
    void setAngle(double angle) { setNumber(0, angle); }
};

// The light the picture is shown under: a colour temperature in kelvin and a
// tint, against the neutral 6500 K without tint.
class TemperatureAndTintImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(TemperatureAndTintImageFilter, "Temperature & Tint",
                             "com.halvard.filter.temperature.and.tint")

public:
    TemperatureAndTintImageFilter();
    double temperature() const { return number(0); }
    void setTemperature(double temperature) { setNumber(0, temperature); }
    double tint() const { return number(1); }
    void setTint(double tint) { setNumber(1, tint); }
    std::optional<PlatformImageFilter> createFilter() const override;
};

// Saturation raised most where colours are dull; a new filter already raises
// it.
class VibranceImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(VibranceImageFilter, "Vibrance", "com.halvard.filter.vibrance")

public:
    VibranceImageFilter();
    double amount() const { return number(0); }
    void setAmount(double amount) { setNumber(0, amount); }
};
