/*
 * Gives the customizations view the sliders of the stylizing filters, each bound to a getter and
 * setter of the filter that the view holds. The chain of casts in addRows() picks the class; the
 * result says whether the filter belongs here, which is not the same as whether rows were added.
 */
#include "TalvoUIKit/DocumentEditors/StylizeImageFilters.h"

#include "TalvoUIKit/DocumentEditors/ImageFilterCustomizationsView.h"

#include "TalvoKit/Arguments/ImageFilters/StylizeImageFilters.h"

namespace StylizeImageFilters {

bool addRows(ImageFilterCustomizationsView& view)
{
    using Range = DecimalSlider::Range;
    ImageFilter* filter = view.filter();
    if (auto* bloom = dynamic_cast<BloomImageFilter*>(filter)) {
        view.addSlider("Intensity", bloom, &BloomImageFilter::intensity, &BloomImageFilter::setIntensity, Range(0, 1));
        view.addSlider("Radius", bloom, &BloomImageFilter::radius, &BloomImageFilter::setRadius, Range(0, 100));
    } else if (auto* gloom = dynamic_cast<GloomImageFilter*>(filter)) {
        view.addSlider("Intensity", gloom, &GloomImageFilter::intensity, &GloomImageFilter::setIntensity, Range(0, 1));
        view.addSlider("Radius", gloom, &GloomImageFilter::radius, &GloomImageFilter::setRadius, Range(0, 100));
    } else if (auto* pixellate = dynamic_cast<PixellateImageFilter*>(filter)) {
        // Scale starts at 1, as do the radii below, while those of bloom and gloom go down to 0.
        view.addSlider("Scale", pixellate, &PixellateImageFilter::scale, &PixellateImageFilter::setScale, Range(1, 100));
    } else if (auto* crystallize = dynamic_cast<CrystallizeImageFilter*>(filter)) {
        view.addSlider("Radius", crystallize, &CrystallizeImageFilter::radius, &CrystallizeImageFilter::setRadius, Range(1, 100));
    } else if (auto* pointillize = dynamic_cast<PointillizeImageFilter*>(filter)) {
        view.addSlider("Radius", pointillize, &PointillizeImageFilter::radius, &PointillizeImageFilter::setRadius, Range(1, 100));
    } else {
        // The comic effect belongs to the family but gets no sliders, so it answers true with no
        // row added. Any other class, or a null filter, answers false.
        return dynamic_cast<ComicEffectImageFilter*>(filter) != nullptr;
    }
    return true;
}

} // namespace StylizeImageFilters
