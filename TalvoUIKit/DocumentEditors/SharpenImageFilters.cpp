/*
 * Gives the customizations view its sliders for three filter classes, each tied to a getter and
 * setter of the filter that the view holds. addRows() finds the class by a chain of casts and adds
 * nothing for other classes, so its result tells the caller whether the filter was dealt with
 * here.
 */
#include "TalvoUIKit/DocumentEditors/SharpenImageFilters.h"

#include "TalvoUIKit/DocumentEditors/ImageFilterCustomizationsView.h"

#include "TalvoKit/Arguments/ImageFilters/SharpenImageFilters.h"

namespace SharpenImageFilters {

bool addRows(ImageFilterCustomizationsView& view)
{
    using Range = DecimalSlider::Range;
    ImageFilter* filter = view.filter();
    // dynamic_cast of a null filter gives null, so a view without a filter falls through to false.
    if (auto* sharpen = dynamic_cast<SharpenLuminanceImageFilter*>(filter)) {
        using F = SharpenLuminanceImageFilter;
        view.addSlider("Sharpness", sharpen, &F::sharpness, &F::setSharpness, Range(0, 2));
        view.addSlider("Radius", sharpen, &F::radius, &F::setRadius, Range(0, 20));
    } else if (auto* unsharp = dynamic_cast<UnsharpMaskImageFilter*>(filter)) {
        using F = UnsharpMaskImageFilter;
        view.addSlider("Radius", unsharp, &F::radius, &F::setRadius, Range(0, 100));
        view.addSlider("Intensity", unsharp, &F::intensity, &F::setIntensity, Range(0, 1));
    } else if (auto* noise = dynamic_cast<NoiseReductionImageFilter*>(filter)) {
        using F = NoiseReductionImageFilter;
        view.addSlider("Noise Level", noise, &F::noiseLevel, &F::setNoiseLevel, Range(0, 0.1));
        view.addSlider("Sharpness", noise, &F::sharpness, &F::setSharpness, Range(0, 2));
    } else {
        return false;
    }
    return true;
}

} // namespace SharpenImageFilters
