#include "TalvoKit/Arguments/ImageFilters/ColorEffectImageFilters.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

std::optional<PlatformImageFilter> SepiaToneImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CISepiaTone"), {{ImageFilterInputKeys::intensity, m_intensity}});
}

QList<ImageFilter::Parameter> SepiaToneImageFilter::parameters() const
{
    return {{QStringLiteral("intensity"), m_intensity}};
}

void SepiaToneImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_intensity = number(dictionary, QStringLiteral("intensity"));
}

namespace {

struct EffectCase final
{
    PhotoEffectImageFilter::Effect::Value value;
    const char* rawValue;
    const char* label;
    const char* operationName;
};

constexpr EffectCase effectCases[] = {
    {PhotoEffectImageFilter::Effect::chrome, "chrome", "Chrome", "CIPhotoEffectChrome"},
    {PhotoEffectImageFilter::Effect::fade, "fade", "Fade", "CIPhotoEffectFade"},
    {PhotoEffectImageFilter::Effect::instant, "instant", "Instant", "CIPhotoEffectInstant"},
    {PhotoEffectImageFilter::Effect::mono, "mono", "Mono", "CIPhotoEffectMono"},
    {PhotoEffectImageFilter::Effect::noir, "noir", "Noir", "CIPhotoEffectNoir"},
    {PhotoEffectImageFilter::Effect::process, "process", "Process", "CIPhotoEffectProcess"},
    {PhotoEffectImageFilter::Effect::tonal, "tonal", "Tonal", "CIPhotoEffectTonal"},
    {PhotoEffectImageFilter::Effect::transfer, "transfer", "Transfer", "CIPhotoEffectTransfer"},
};

const EffectCase& effectCase(PhotoEffectImageFilter::Effect effect)
{
    for (const EffectCase& entry : effectCases)
        if (entry.value == effect.value())
            return entry;
    return effectCases[3];
}

} // namespace

QList<PhotoEffectImageFilter::Effect> PhotoEffectImageFilter::Effect::allCases()
{
    QList<Effect> cases;
    for (const EffectCase& entry : effectCases)
        cases.append(entry.value);
    return cases;
}

std::optional<PhotoEffectImageFilter::Effect> PhotoEffectImageFilter::Effect::fromRawValue(const QString& rawValue)
{
    for (const EffectCase& entry : effectCases)
        if (rawValue == QLatin1String(entry.rawValue))
            return Effect(entry.value);
    return std::nullopt;
}

QString PhotoEffectImageFilter::Effect::rawValue() const
{
    return QString::fromLatin1(effectCase(*this).rawValue);
}

QString PhotoEffectImageFilter::Effect::label() const
{
    return Localized(QString::fromLatin1(effectCase(*this).label), HV::Bundle::talvoKit());
}

QString PhotoEffectImageFilter::Effect::operationName() const
{
    return QString::fromLatin1(effectCase(*this).operationName);
}

void PhotoEffectImageFilter::setEffect(Effect effect)
{
    if (effect == m_effect)
        return;
    m_effect = effect;
    Q_EMIT changed();
}

std::optional<PlatformImageFilter> PhotoEffectImageFilter::createFilter() const
{
    return makeFilter(m_effect.operationName(), {});
}

QList<ImageFilter::Parameter> PhotoEffectImageFilter::parameters() const
{
    return {{QStringLiteral("effect"), m_effect.rawValue()}};
}

void PhotoEffectImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    const QVariant stored = dictionary.value(QStringLiteral("effect"));
    std::optional<Effect> effect;
    if (stored.typeId() == QMetaType::QString)
        effect = Effect::fromRawValue(stored.toString());
    if (!effect)
        HVLog([&] {
            return QStringLiteral("Unknown photo effect in ") + printed(dictionary)
                + QStringLiteral(", falling back to default.");
        });
    m_effect = effect.value_or(Effect::mono);
}

std::optional<PlatformImageFilter> ColorInvertImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIColorInvert"), {});
}

std::optional<PlatformImageFilter> ColorPosterizeImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIColorPosterize"), {{QStringLiteral("inputLevels"), m_levels}});
}

QList<ImageFilter::Parameter> ColorPosterizeImageFilter::parameters() const
{
    return {{QStringLiteral("levels"), m_levels}};
}

void ColorPosterizeImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_levels = number(dictionary, QStringLiteral("levels"));
}

std::optional<PlatformImageFilter> ColorMonochromeImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIColorMonochrome"),
                      {{ImageFilterInputKeys::color, ImageFilterColor{m_red, m_green, m_blue}},
                       {ImageFilterInputKeys::intensity, m_intensity}});
}

QList<ImageFilter::Parameter> ColorMonochromeImageFilter::parameters() const
{
    return {{QStringLiteral("red"), m_red},
            {QStringLiteral("green"), m_green},
            {QStringLiteral("blue"), m_blue},
            {QStringLiteral("intensity"), m_intensity}};
}

void ColorMonochromeImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_red = number(dictionary, QStringLiteral("red"));
    m_green = number(dictionary, QStringLiteral("green"));
    m_blue = number(dictionary, QStringLiteral("blue"));
    m_intensity = number(dictionary, QStringLiteral("intensity"));
}

std::optional<PlatformImageFilter> VignetteImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIVignette"),
                      {{ImageFilterInputKeys::intensity, m_intensity}, {ImageFilterInputKeys::radius, m_radius}});
}

QList<ImageFilter::Parameter> VignetteImageFilter::parameters() const
{
    return {{QStringLiteral("intensity"), m_intensity}, {QStringLiteral("radius"), m_radius}};
}

void VignetteImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    m_intensity = number(dictionary, QStringLiteral("intensity"));
    m_radius = number(dictionary, QStringLiteral("radius"));
}
