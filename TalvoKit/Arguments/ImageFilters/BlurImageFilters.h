#pragma once

#include "TalvoKit/Arguments/ImageFilters/ImageFilter.h"

// The blurs of the image-filter family. Parameters read back from a dictionary
// form as 0.0 when they are missing or unreadable, not as their defaults; no
// value is clamped.

// A Gaussian blur; the radius is the spread in pixels.
class GaussianBlurImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(GaussianBlurImageFilter, "Gaussian Blur", "com.halvard.filter.gaussian.blur")

public:
    double radius() const { return m_radius; }
    void setRadius(double radius) { assign(m_radius, radius); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_radius = 10.0;
};

// A blur along a line: radius in pixels, angle in radians.
class MotionBlurImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(MotionBlurImageFilter, "Motion Blur", "com.halvard.filter.motion.blur")

public:
    double radius() const { return m_radius; }
    void setRadius(double radius) { assign(m_radius, radius); }
    double angle() const { return m_angle; }
    void setAngle(double angle) { assign(m_angle, angle); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_radius = 20.0;
    double m_angle = 0.0;
};
