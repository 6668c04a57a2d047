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
    double intensity() const { return m_intensity; }
    void setIntensity(double intensity) { assign(m_intensity, intensity); }
    double radius() const { return m_radius; }
    void setRadius(double radius) { assign(m_radius, radius); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_intensity = 0.5;
    double m_radius = 10.0;
};

// Highlights dulled by the intensity over the radius in pixels.
class GloomImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(GloomImageFilter, "Gloom", "com.halvard.filter.gloom")

public:
    double intensity() const { return m_intensity; }
    void setIntensity(double intensity) { assign(m_intensity, intensity); }
    double radius() const { return m_radius; }
    void setRadius(double radius) { assign(m_radius, radius); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_intensity = 0.5;
    double m_radius = 10.0;
};

// Blocks of the scale in pixels.
class PixellateImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(PixellateImageFilter, "Pixellate", "com.halvard.filter.pixellate")

public:
    double scale() const { return m_scale; }
    void setScale(double scale) { assign(m_scale, scale); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_scale = 8.0;
};

// Crystal cells of about the radius in pixels.
class CrystallizeImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(CrystallizeImageFilter, "Crystallize", "com.halvard.filter.crystallize")

public:
    double radius() const { return m_radius; }
    void setRadius(double radius) { assign(m_radius, radius); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_radius = 20.0;
};

// Dots of the radius in pixels.
class PointillizeImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(PointillizeImageFilter, "Pointillize", "com.halvard.filter.pointillize")

public:
    double radius() const { return m_radius; }
    void setRadius(double radius) { assign(m_radius, radius); }
    std::optional<PlatformImageFilter> createFilter() const override;

protected:
    QList<Parameter> parameters() const override;
    void restoreParameters(const PersistedDictionary& dictionary) override;

private:
    double m_radius = 20.0;
};

// Flat colours with inked edges; no parameters.
class ComicEffectImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(ComicEffectImageFilter, "Comic Effect", "com.halvard.filter.comic.effect")

public:
    std::optional<PlatformImageFilter> createFilter() const override;
};
