#include "TalvoKit/Arguments/ImageFilters/ColorAdjustmentImageFilters.h"

std::optional<PlatformImageFilter> ColorControlsImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIColorControls"),
                      {{ImageFilterInputKeys::brightness, m_brightness},
                       {ImageFilterInputKeys::contrast, m_contrast},
                       {ImageFilterInputKeys::saturation, m_saturation}});
}

QList<ImageFilter::Parameter> ColorControlsImageFilter::parameters() const
{
    return {{QStringLiteral("brightness"), m_brightness},
            {QStringLiteral("contrast"), m_contrast},
            {QStringLiteral("saturation"), m_saturation}};
}

void ColorControlsImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_brightness = number(dictionary, QStringLiteral("brightness"));
    m_contrast = number(dictionary, QStringLiteral("contrast"));
    m_saturation = number(dictionary, QStringLiteral("saturation"));
}

std::optional<PlatformImageFilter> ExposureAdjustImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIExposureAdjust"), {{ImageFilterInputKeys::ev, m_ev}});
}

QList<ImageFilter::Parameter> ExposureAdjustImageFilter::parameters() const
{
    return {{QStringLiteral("ev"), m_ev}};
}

void ExposureAdjustImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_ev = number(dictionary, QStringLiteral("ev"));
}

std::optional<PlatformImageFilter> GammaAdjustImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIGammaAdjust"), {{QStringLiteral("inputPower"), m_power}});
}

QList<ImageFilter::Parameter> GammaAdjustImageFilter::parameters() const
{
    return {{QStringLiteral("power"), m_power}};
}

void GammaAdjustImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_power = number(dictionary, QStringLiteral("power"));
}

std::optional<PlatformImageFilter> HighlightShadowAdjustImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIHighlightShadowAdjust"),
                      {{QStringLiteral("inputHighlightAmount"), m_highlightAmount},
                       {QStringLiteral("inputShadowAmount"), m_shadowAmount},
                       {ImageFilterInputKeys::radius, m_radius}});
}

QList<ImageFilter::Parameter> HighlightShadowAdjustImageFilter::parameters() const
{
    return {{QStringLiteral("highlightAmount"), m_highlightAmount},
            {QStringLiteral("shadowAmount"), m_shadowAmount},
            {QStringLiteral("radius"), m_radius}};
}

void HighlightShadowAdjustImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_highlightAmount = number(dictionary, QStringLiteral("highlightAmount"));
    m_shadowAmount = number(dictionary, QStringLiteral("shadowAmount"));
    m_radius = number(dictionary, QStringLiteral("radius"));
}

std::optional<PlatformImageFilter> HueAdjustImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIHueAdjust"), {{ImageFilterInputKeys::angle, m_angle}});
}

QList<ImageFilter::Parameter> HueAdjustImageFilter::parameters() const
{
    return {{QStringLiteral("angle"), m_angle}};
}

void HueAdjustImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_angle = number(dictionary, QStringLiteral("angle"));
}

std::optional<PlatformImageFilter> TemperatureAndTintImageFilter::createFilter() const
{
    // The neutral light is fixed; the parameters name the target light.
    return makeFilter(QStringLiteral("CITemperatureAndTint"),
                      {{QStringLiteral("inputNeutral"), ImageFilterVector{6500.0, 0.0}},
                       {QStringLiteral("inputTargetNeutral"), ImageFilterVector{m_temperature, m_tint}}});
}

QList<ImageFilter::Parameter> TemperatureAndTintImageFilter::parameters() const
{
    return {{QStringLiteral("temperature"), m_temperature}, {QStringLiteral("tint"), m_tint}};
}

void TemperatureAndTintImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_temperature = number(dictionary, QStringLiteral("temperature"));
    m_tint = number(dictionary, QStringLiteral("tint"));
}

std::optional<PlatformImageFilter> VibranceImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIVibrance"), {{QStringLiteral("inputAmount"), m_amount}});
}

QList<ImageFilter::Parameter> VibranceImageFilter::parameters() const
{
    return {{QStringLiteral("amount"), m_amount}};
}

void VibranceImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_amount = number(dictionary, QStringLiteral("amount"));
}
