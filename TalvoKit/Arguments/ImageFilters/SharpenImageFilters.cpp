#include "TalvoKit/Arguments/ImageFilters/SharpenImageFilters.h"

std::optional<PlatformImageFilter> SharpenLuminanceImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CISharpenLuminance"),
                      {{ImageFilterInputKeys::sharpness, m_sharpness}, {ImageFilterInputKeys::radius, m_radius}});
}

QList<ImageFilter::Parameter> SharpenLuminanceImageFilter::parameters() const
{
    return {{QStringLiteral("sharpness"), m_sharpness}, {QStringLiteral("radius"), m_radius}};
}

void SharpenLuminanceImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_sharpness = number(dictionary, QStringLiteral("sharpness"));
    m_radius = number(dictionary, QStringLiteral("radius"));
}

std::optional<PlatformImageFilter> UnsharpMaskImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIUnsharpMask"),
                      {{ImageFilterInputKeys::radius, m_radius}, {ImageFilterInputKeys::intensity, m_intensity}});
}

QList<ImageFilter::Parameter> UnsharpMaskImageFilter::parameters() const
{
    return {{QStringLiteral("radius"), m_radius}, {QStringLiteral("intensity"), m_intensity}};
}

void UnsharpMaskImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_radius = number(dictionary, QStringLiteral("radius"));
    m_intensity = number(dictionary, QStringLiteral("intensity"));
}

std::optional<PlatformImageFilter> NoiseReductionImageFilter::createFilter() const
{
    return makeFilter(
        QStringLiteral("CINoiseReduction"),
        {{QStringLiteral("inputNoiseLevel"), m_noiseLevel}, {ImageFilterInputKeys::sharpness, m_sharpness}});
}

QList<ImageFilter::Parameter> NoiseReductionImageFilter::parameters() const
{
    return {{QStringLiteral("noiseLevel"), m_noiseLevel}, {QStringLiteral("sharpness"), m_sharpness}};
}

void NoiseReductionImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_noiseLevel = number(dictionary, QStringLiteral("noiseLevel"));
    m_sharpness = number(dictionary, QStringLiteral("sharpness"));
}
