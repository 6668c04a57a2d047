/*
 * Matches the view's filter against the two blur classes by its run-time type and adds that
 * class's sliders, which write straight to the filter.
 */
#include "TalvoUIKit/DocumentEditors/BlurImageFilters.h"

#include "TalvoUIKit/DocumentEditors/ImageFilterCustomizationsView.h"

#include "TalvoKit/Arguments/ImageFilters/BlurImageFilters.h"

namespace BlurImageFilters {

bool addRows(ImageFilterCustomizationsView& view)
{
    using Range = DecimalSlider::Range;
    if (auto* gaussian = dynamic_cast<GaussianBlurImageFilter*>(view.filter())) {
        view.addSlider("Radius", gaussian, &GaussianBlurImageFilter::radius, &GaussianBlurImageFilter::setRadius, Range(0, 100));
        return true;
    }
    if (auto* motion = dynamic_cast<MotionBlurImageFilter*>(view.filter())) {
        view.addSlider("Radius", motion, &MotionBlurImageFilter::radius, &MotionBlurImageFilter::setRadius, Range(0, 100));
        view.addAngleSlider("Angle (°)", motion, &MotionBlurImageFilter::angle, &MotionBlurImageFilter::setAngle);
        return true;
    }
    // False sends customizationView() on to the next family; a filter already destroyed ends here
    // too, since a null pointer fails both casts.
    return false;
}

} // namespace BlurImageFilters
