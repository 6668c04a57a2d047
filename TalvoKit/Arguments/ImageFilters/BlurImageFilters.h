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
    GaussianBlurImageFilter();
    double radius() const { return number(0); }
    void setRadius(double radius) { setNumber(0, radius); }
};

// A blur along a line: radius in pixels, angle in radians.
class MotionBlurImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(MotionBlurImageFilter, "Motion Blur", "com.halvard.filter.motion.blur")

public:
    MotionBlurImageFilter();
    double radius() const { return number(0); }
    void setRadius(double radius) { setNumber(0, radius); }
    double angle() const { return number(1); }
    void setAngle(double angle) { setNumber(1, angle); }
};
