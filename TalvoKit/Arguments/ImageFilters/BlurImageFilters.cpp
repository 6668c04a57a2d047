#include "TalvoKit/Arguments/ImageFilters/BlurImageFilters.h"

std::optional<PlatformImageFilter> GaussianBlurImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIGaussianBlur"), {{ImageFilterInputKeys::radius, m_radius}});
}

QList<ImageFilter::Parameter> GaussianBlurImageFilter::parameters() const
{
    return {{QStringLiteral("radius"), m_radius}};
}

void GaussianBlurImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_radius = number(dictionary, QStringLiteral("radius"));
}

std::optional<PlatformImageFilter> MotionBlurImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIMotionBlur"),
                      {{ImageFilterInputKeys::radius, m_radius}, {ImageFilterInputKeys::angle, m_angle}});
}

QList<ImageFilter::Parameter> MotionBlurImageFilter::parameters() const
{
    return {{QStringLiteral("radius"), m_radius}, {QStringLiteral("angle"), m_angle}};
}

void MotionBlurImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_radius = number(dictionary, QStringLiteral("radius"));
    m_angle = number(dictionary, QStringLiteral("angle"));
}
