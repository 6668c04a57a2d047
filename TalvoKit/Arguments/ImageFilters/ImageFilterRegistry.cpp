/*
 * Builds the one list of filter class descriptors against which a stored type identifier is
 * matched. An entry is the address of the function-local static that ImageFilterClass::of() makes
 * for its class, so a listed pointer and the filterClass() of an object of that class name the
 * same descriptor and compare equal.
 */
#include "TalvoKit/Arguments/ImageFilters/ImageFilterRegistry.h"

#include "TalvoKit/Arguments/ImageFilters/BlurImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/ColorAdjustmentImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/ColorEffectImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/SharpenImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/StylizeImageFilters.h"

const ImageFilterRegistry& ImageFilterRegistry::shared()
{
    // A function-local static is initialized once even when threads arrive together, and the
    // descriptors are statics too, so the raw pointers need no owner. A new concrete class has to
    // be added here, or ImageFilter::filter() does not restore it from a dictionary.
    static const ImageFilterRegistry registry{{
        &ImageFilterClass::of<GaussianBlurImageFilter>(),
        &ImageFilterClass::of<MotionBlurImageFilter>(),
        &ImageFilterClass::of<ColorControlsImageFilter>(),
        &ImageFilterClass::of<ExposureAdjustImageFilter>(),
        &ImageFilterClass::of<GammaAdjustImageFilter>(),
        &ImageFilterClass::of<HighlightShadowAdjustImageFilter>(),
        &ImageFilterClass::of<HueAdjustImageFilter>(),
        &ImageFilterClass::of<TemperatureAndTintImageFilter>(),
        &ImageFilterClass::of<VibranceImageFilter>(),
        &ImageFilterClass::of<ColorInvertImageFilter>(),
        &ImageFilterClass::of<ColorMonochromeImageFilter>(),
        &ImageFilterClass::of<ColorPosterizeImageFilter>(),
        &ImageFilterClass::of<PhotoEffectImageFilter>(),
        &ImageFilterClass::of<SepiaToneImageFilter>(),
        &ImageFilterClass::of<VignetteImageFilter>(),
        &ImageFilterClass::of<NoiseReductionImageFilter>(),
        &ImageFilterClass::of<SharpenLuminanceImageFilter>(),
        &ImageFilterClass::of<UnsharpMaskImageFilter>(),
        &ImageFilterClass::of<BloomImageFilter>(),
        &ImageFilterClass::of<ComicEffectImageFilter>(),
        &ImageFilterClass::of<CrystallizeImageFilter>(),
        &ImageFilterClass::of<GloomImageFilter>(),
        &ImageFilterClass::of<PixellateImageFilter>(),
        &ImageFilterClass::of<PointillizeImageFilter>(),
    }};
    return registry;
}
