#pragma once

#include "TalvoKit/Arguments/ImageFilters/ImageFilter.h"

// The stylizations of the image-filter family. Parameters read back from a
// dictionary form as 0.0 when they are missing or unreadable, not as their
// defaults; no value is clamped.

// A glow of the intensity over the radius in pixels.
class BloomImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(BloomImageFilter, "Bloom", "com.halvard.filter.bloom")

public:
    BloomImageFilter();
    double intensity() const { return number(0); }
    void setIntensity(double intensity) { setNumber(0, intensity); }
    double radius() const { return number(1); }
    void setRadius(double radius) { setNumber(1, radius); }
};

// Highlights dulled by the intensity over the radius in pixels.
class GloomImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(GloomImageFilter, "Gloom", "com.halvard.filter.gloom")

public:
    GloomImageFilter();
    double intensity() const { return number(0); }
    void setIntensity(double intensity) { setNumber(0, intensity); }
    double radius() const { return number(1); }
    void setRadius(double radius) { setNumber(1, radius); }
};

// Blocks of the scale in pixels.
class PixellateImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(PixellateImageFilter, "Pixellate", "com.halvard.filter.pixellate")

public:
    PixellateImageFilter();
    double scale() const { return number(0); }
    void setScale(double scale) { setNumber(0, scale); }
};

// Crystal cells of about the radius in pixels.
class CrystallizeImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(CrystallizeImageFilter, "Crystallize", "com.halvard.filter.crystallize")

public:
    CrystallizeImageFilter();
    double radius() const { return number(0); }
    void setRadius(double radius) { setNumber(0, radius); }
};

// Dots of the radius in pixels.
class PointillizeImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(PointillizeImageFilter, "Pointillize", "com.halvard.filter.pointillize")

public:
    PointillizeImageFilter();
    double radius() const { return number(0); }
    void setRadius(double radius) { setNumber(0, radius); }
};

// Flat colours with inked edges; no parameters.
class ComicEffectImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(ComicEffectImageFilter, "Comic Effect", "com.halvard.filter.comic.effect")

public:
    ComicEffectImageFilter();
};
