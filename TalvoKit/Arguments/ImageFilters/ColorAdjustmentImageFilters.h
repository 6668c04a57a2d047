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
    double brightness() const { return m_brightness; }
    void setBrightness(double brightness) { assign(m_brightness, brightness); }
    double contrast() const { return m_contrast; }
    void setContrast(double contrast) { assign(m_contrast, contrast); }
    double saturation() const { return m_saturation; }
    void setSaturation(double saturation) { assign(m_saturation, saturation); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_brightness = 0.0;
    double m_contrast = 1.0;
    double m_saturation = 1.0;
};

// Exposure in stops; a new filter already brightens by half a stop.
class ExposureAdjustImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(ExposureAdjustImageFilter, "Exposure", "com.halvard.filter.exposure.adjust")

public:
    double ev() const { return m_ev; }
    void setEv(double ev) { assign(m_ev, ev); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_ev = 0.5;
};

// Each colour raised to the power; 1 leaves the picture as it is.
class GammaAdjustImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(GammaAdjustImageFilter, "Gamma", "com.halvard.filter.gamma.adjust")

public:
    double power() const { return m_power; }
    void setPower(double power) { assign(m_power, power); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_power = 1.0;
};

// Highlights kept by the highlight amount (1 keeps them), shadows lifted by
// the shadow amount, over the surroundings of the radius in pixels.
class HighlightShadowAdjustImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(HighlightShadowAdjustImageFilter, "Highlights & Shadows",
                             "com.halvard.filter.highlight.shadow.adjust")

public:
    double highlightAmount() const { return m_highlightAmount; }
    void setHighlightAmount(double highlightAmount) { assign(m_highlightAmount, highlightAmount); }
    double shadowAmount() const { return m_shadowAmount; }
    void setShadowAmount(double shadowAmount) { assign(m_shadowAmount, shadowAmount); }
    double radius() const { return m_radius; }
    void setRadius(double radius) { assign(m_radius, radius); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_highlightAmount = 1.0;
    double m_shadowAmount = 0.0;
    double m_radius = 0.0;
};

// A turn of every hue by the angle in radians.
class HueAdjustImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(HueAdjustImageFilter, "Hue", "com.halvard.filter.hue.adjust")

public:
    double angle() const { return m_angle; }
    void setAngle(double angle) { assign(m_angle, angle); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_angle = 0.0;
};

// The light the picture is shown under: a colour temperature in kelvin and a
// tint, against the neutral 6500 K without tint.
class TemperatureAndTintImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(TemperatureAndTintImageFilter, "Temperature & Tint",
                             "com.halvard.filter.temperature.and.tint")

public:
    double temperature() const { return m_temperature; }
    void setTemperature(double temperature) { assign(m_temperature, temperature); }
    double tint() const { return m_tint; }
    void setTint(double tint) { assign(m_tint, tint); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_temperature = 6500.0;
    double m_tint = 0.0;
};

// Saturation raised most where colours are dull; a new filter already raises
// it.
class VibranceImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(VibranceImageFilter, "Vibrance", "com.halvard.filter.vibrance")

public:
    double amount() const { return m_amount; }
    void setAmount(double amount) { assign(m_amount, amount); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_amount = 0.5;
};
