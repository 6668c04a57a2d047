/*
 * Sets up the colour effects on two paths. The sepia, posterize, monochrome and vignette filters
 * hand the base class a table of numbers, which it stores, saves and hashes. The photo effect has
 * no numbers: it keeps one chosen look and overrides the building, the listing of parameters and
 * the restoring, and a single table of looks supplies its stored texts, labels and operation
 * names. Table order counts in both, since accessors reach numbers by index and the fallback look
 * is found by its row.
 */
#include "TalvoKit/Arguments/ImageFilters/ColorEffectImageFilters.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

namespace {

// The number parameters of each class in declaration order: key, default,
// operation input.
constexpr ImageFilter::NumberParameter sepiaToneParameters[] = {{"intensity", 1.0, ImageFilterInputKeys::intensity}};
constexpr ImageFilter::NumberParameter colorPosterizeParameters[] = {{"levels", 6.0, "inputLevels"}};
// The null input keys keep all four numbers out of the base createFilter(), which could pass red,
// green and blue only as separate inputs. The override below joins them into one colour.
constexpr ImageFilter::NumberParameter colorMonochromeParameters[]
    = {{"red", 0.6, nullptr}, {"green", 0.45, nullptr}, {"blue", 0.3, nullptr}, {"intensity", 1.0, nullptr}};
constexpr ImageFilter::NumberParameter vignetteParameters[]
    = {{"intensity", 1.0, ImageFilterInputKeys::intensity}, {"radius", 1.0, ImageFilterInputKeys::radius}};

} // namespace

SepiaToneImageFilter::SepiaToneImageFilter() : ImageFilter("CISepiaTone", sepiaToneParameters) {}

namespace {

// One look with all its texts, so that the enum value, the stored text, the label key and the
// operation cannot drift apart.
struct EffectCase final
{
    PhotoEffectImageFilter::Effect::Value value;
    const char* rawValue;
    const char* label;
    const char* operationName;
};

// The row order is the order of allCases(), and mono must stay at index 3, where effectCase()
// looks for its fallback. Changing a raw value would make dictionaries saved with the old text
// restore as mono.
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

// Searches by value rather than indexing with it, so the rows need not follow the enum's
// numbering. A value outside the enum, such as one made by a cast, gets the mono row.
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

// Setting the look already in use emits nothing; otherwise the new look is stored before
// changed(), so a receiver called directly reads the new one.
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

// The look goes out as text, which the base class puts into the dictionary and feeds to the hash
// as a string instead of a number.
QList<ImageFilter::Parameter> PhotoEffectImageFilter::parameters() const
{
    return {{QStringLiteral("effect"), m_effect.rawValue()}};
}

void PhotoEffectImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    const QVariant stored = dictionary.value(QStringLiteral("effect"));
    std::optional<Effect> effect;
    // Only a real string is looked up: a stored number is not converted to text first, but counts
    // as unknown like a missing entry.
    if (stored.typeId() == QMetaType::QString)
        effect = Effect::fromRawValue(stored.toString());
    if (!effect)
        HVLog([&] {
            return QStringLiteral("Unknown photo effect in ") + printed(dictionary)
                + QStringLiteral(", falling back to default.");
        });
    // Assigned directly, not through setEffect(), so restoring emits no changed().
    m_effect = effect.value_or(Effect::mono);
}

ColorInvertImageFilter::ColorInvertImageFilter() : ImageFilter("CIColorInvert", {}) {}

ColorPosterizeImageFilter::ColorPosterizeImageFilter() : ImageFilter("CIColorPosterize", colorPosterizeParameters) {}

ColorMonochromeImageFilter::ColorMonochromeImageFilter() : ImageFilter("CIColorMonochrome", colorMonochromeParameters)
{}

// With the defaults the operation gets the colour (0.6, 0.45, 0.3) and the intensity 1.0.
std::optional<PlatformImageFilter> ColorMonochromeImageFilter::createFilter() const
{
    return makeFilter(QStringLiteral("CIColorMonochrome"),
                      {{ImageFilterInputKeys::color, ImageFilterColor{red(), green(), blue()}},
                       {ImageFilterInputKeys::intensity, intensity()}});
}

VignetteImageFilter::VignetteImageFilter() : ImageFilter("CIVignette", vignetteParameters) {}
