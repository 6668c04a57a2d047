/*
 * Builds the ready-made filter chains from a fixed recipe table and renders a thumbnail of the
 * sample picture through each. Small helper functions create one filter apiece and set just the
 * parameters they are given, and the recipes string these together into chains. The first call of
 * all() loads the sample picture, runs every recipe's maker once for its thumbnail and stores the
 * maker beside it for later use. Table, picture and list are function-local statics, so later
 * calls return the same objects without rendering again.
 */
#include "TalvoUIKit/DocumentEditors/ImageFilterSuggestion.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "TalvoKit/Arguments/ImageFilters/ColorAdjustmentImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/ColorEffectImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/PictureFiltering.h"
#include "TalvoKit/Arguments/ImageFilters/SharpenImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/StylizeImageFilters.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVFatalError.h"

#include <memory>

namespace {

using Effect = PhotoEffectImageFilter::Effect;

// A parameter that `set` does not touch keeps the value F's constructor gave it. The default `set`
// is empty and has to be skipped, because calling an empty std::function throws.
template<typename F>
std::shared_ptr<ImageFilter> made(const std::function<void(F&)>& set = {})
{
    auto filter = std::make_shared<F>();
    if (set)
        set(*filter);
    return filter;
}

std::shared_ptr<ImageFilter> vibrance(double amount)
{
    return made<VibranceImageFilter>([=](VibranceImageFilter& f) { f.setAmount(amount); });
}

// An absent value leaves that parameter at the filter's own default instead of writing a neutral
// number. For example, controls(nullopt, 1.08, 1.1) sets contrast and saturation and never calls
// setBrightness().
std::shared_ptr<ImageFilter> controls(std::optional<double> brightness, std::optional<double> contrast,
                                      std::optional<double> saturation)
{
    return made<ColorControlsImageFilter>([=](ColorControlsImageFilter& f) {
        if (brightness)
            f.setBrightness(*brightness);
        if (contrast)
            f.setContrast(*contrast);
        if (saturation)
            f.setSaturation(*saturation);
    });
}

// light(5600) sets the temperature alone, while light(7000, 10) sets the tint to 10 as well.
std::shared_ptr<ImageFilter> light(double temperature, std::optional<double> tint = std::nullopt)
{
    return made<TemperatureAndTintImageFilter>([=](TemperatureAndTintImageFilter& f) {
        f.setTemperature(temperature);
        if (tint)
            f.setTint(*tint);
    });
}

std::shared_ptr<ImageFilter> vignette(double intensity, double radius)
{
    return made<VignetteImageFilter>([=](VignetteImageFilter& f) {
        f.setIntensity(intensity);
        f.setRadius(radius);
    });
}

std::shared_ptr<ImageFilter> effect(Effect::Value value)
{
    return made<PhotoEffectImageFilter>([=](PhotoEffectImageFilter& f) { f.setEffect(Effect(value)); });
}

std::shared_ptr<ImageFilter> sharpen(double sharpness)
{
    return made<SharpenLuminanceImageFilter>([=](SharpenLuminanceImageFilter& f) { f.setSharpness(sharpness); });
}

struct Recipe final
{
    const char* name;
    // A function rather than a finished chain: filters are mutable objects held by shared
    // pointers, so each use needs its own set, or an edit in one chain would show up in another.
    ImageFilterSuggestion::Maker make;
};

const QList<Recipe>& recipes()
{
    using std::nullopt;
    // The order here becomes the order of all(). The name doubles as the key passed to
    // Localized(), so changing it also changes which translation is found.
    static const QList<Recipe> list{
        {"Vivid", [] { return ImageFilter::Filters{vibrance(0.5), controls(nullopt, 1.08, 1.1), sharpen(0.3)}; }},
        {"Warm", [] { return ImageFilter::Filters{light(5600), vibrance(0.25)}; }},
        {"Cool", [] { return ImageFilter::Filters{light(7800), vibrance(0.25)}; }},
        {"Dramatic", [] { return ImageFilter::Filters{controls(nullopt, 1.25, 0.9), vignette(1.0, 1.5)}; }},
        {"Vintage",
         [] {
             return ImageFilter::Filters{
                 made<SepiaToneImageFilter>([](SepiaToneImageFilter& f) { f.setIntensity(0.4); }),
                 controls(0.03, 0.95, 0.85), vignette(0.8, 1.2)};
         }},
        {"Noir", [] { return ImageFilter::Filters{effect(Effect::noir), controls(nullopt, 1.1, nullopt), vignette(1.0, 1.4)}; }},
        {"Soft Glow",
         [] {
             return ImageFilter::Filters{made<BloomImageFilter>([](BloomImageFilter& f) {
                                             f.setIntensity(0.5);
                                             f.setRadius(10);
                                         }),
                                         vibrance(0.2)};
         }},
        {"Golden Hour",
         [] {
             return ImageFilter::Filters{light(5000),
                                         made<ExposureAdjustImageFilter>([](ExposureAdjustImageFilter& f) { f.setEv(0.15); }),
                                         vibrance(0.3)};
         }},
        {"Cinematic", [] { return ImageFilter::Filters{light(7000, 10), controls(nullopt, 1.15, 0.95), vignette(0.6, 1.5)}; }},
        {"Crisp",
         [] { return ImageFilter::Filters{made<NoiseReductionImageFilter>(), sharpen(0.5), controls(nullopt, 1.05, nullopt)}; }},
        {"Mono", [] { return ImageFilter::Filters{effect(Effect::mono), controls(nullopt, 1.05, nullopt)}; }},
        {"Chrome", [] { return ImageFilter::Filters{effect(Effect::chrome), vibrance(0.2)}; }},
        {"Faded", [] { return ImageFilter::Filters{effect(Effect::fade), vignette(0.4, 1.0)}; }},
        {"Instant", [] { return ImageFilter::Filters{effect(Effect::instant), vignette(0.5, 1.2)}; }},
        {"Pop Art",
         [] {
             return ImageFilter::Filters{
                 made<ColorPosterizeImageFilter>([](ColorPosterizeImageFilter& f) { f.setLevels(5); }),
                 controls(nullopt, 1.1, 1.5)};
         }},
    };
    return list;
}

} // namespace

const QImage& ImageFilterSuggestion::filterPreviewImage()
{
    // The lambda runs once, on the first call; C++ makes concurrent first callers wait for it.
    static const QImage picture = [] {
        const QString path = HV::Bundle::talvoUIKit().resourcePath(QStringLiteral("Images/filter_preview.png"));
        QImage loaded(path);
        // QImage reports a failed load just by being null, so the check is made here, where the
        // path is known, before the picture reaches the thumbnails.
        if (loaded.isNull())
            HVFatalError(QStringLiteral("The sample picture filter_preview is missing at ") + path);
        // Fixes one pixel layout, 8 bits per channel with separate alpha, whatever layout the
        // picture was loaded in.
        return loaded.convertToFormat(QImage::Format_RGBA8888);
    }();
    return picture;
}

const QList<ImageFilterSuggestion>& ImageFilterSuggestion::all()
{
    // The thumbnails are rendered inside this first call, which therefore takes far longer than
    // later ones. The localized names are fixed at that moment too.
    static const QList<ImageFilterSuggestion> suggestions = [] {
        QList<ImageFilterSuggestion> list;
        for (const Recipe& recipe : recipes()) {
            // The filters made here serve the thumbnail only; the suggestion receives the maker,
            // not this chain.
            const QImage thumbnail = PictureFiltering::applyingFilters(filterPreviewImage(), recipe.make());
            list.append(ImageFilterSuggestion(Localized(QString::fromUtf8(recipe.name), HV::Bundle::talvoUIKit()),
                                              recipe.make, thumbnail));
        }
        return list;
    }();
    return suggestions;
}
