#include "TalvoKit/Arguments/ImageFilters/StylizeImageFilters.h"

std::optional<PlatformImageFilter> BloomImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIBloom"),
                      {{ImageFilterInputKeys::intensity, m_intensity}, {ImageFilterInputKeys::radius, m_radius}});
}

QList<ImageFilter::Parameter> BloomImageFilter::parameters() const
{
    return {{QStringLiteral("intensity"), m_intensity}, {QStringLiteral("radius"), m_radius}};
}

void BloomImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_intensity = number(dictionary, QStringLiteral("intensity"));
    m_radius = number(dictionary, QStringLiteral("radius"));
}

std::optional<PlatformImageFilter> GloomImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIGloom"),
                      {{ImageFilterInputKeys::intensity, m_intensity}, {ImageFilterInputKeys::radius, m_radius}});
}

QList<ImageFilter::Parameter> GloomImageFilter::parameters() const
{
    return {{QStringLiteral("intensity"), m_intensity}, {QStringLiteral("radius"), m_radius}};
}

void GloomImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_intensity = number(dictionary, QStringLiteral("intensity"));
    m_radius = number(dictionary, QStringLiteral("radius"));
}

std::optional<PlatformImageFilter> PixellateImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIPixellate"), {{ImageFilterInputKeys::scale, m_scale}});
}

QList<ImageFilter::Parameter> PixellateImageFilter::parameters() const
{
    return {{QStringLiteral("scale"), m_scale}};
}

void PixellateImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_scale = number(dictionary, QStringLiteral("scale"));
}

std::optional<PlatformImageFilter> CrystallizeImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CICrystallize"), {{ImageFilterInputKeys::radius, m_radius}});
}

QList<ImageFilter::Parameter> CrystallizeImageFilter::parameters() const
{
    return {{QStringLiteral("radius"), m_radius}};
}

void CrystallizeImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_radius = number(dictionary, QStringLiteral("radius"));
}

std::optional<PlatformImageFilter> PointillizeImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIPointillize"), {{ImageFilterInputKeys::radius, m_radius}});
}

QList<ImageFilter::Parameter> PointillizeImageFilter::parameters() const
{
    return {{QStringLiteral("radius"), m_radius}};
}

void PointillizeImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_radius = number(dictionary, QStringLiteral("radius"));
}

std::optional<PlatformImageFilter> ComicEffectImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIComicEffect"), {});
}
