/*
 * Builds the sliders for the colour and tone filters by trying one class after another on the
 * view's filter. The first cast that succeeds decides the rows, and their order on screen is the
 * order of the calls. The answer tells customizationView() whether to stop here or to ask the next
 * family.
 */
#include "TalvoUIKit/DocumentEditors/ColorAdjustmentImageFilters.h"

#include "TalvoUIKit/DocumentEditors/ImageFilterCustomizationsView.h"

#include "TalvoKit/Arguments/ImageFilters/ColorAdjustmentImageFilters.h"

namespace ColorAdjustmentImageFilters {

bool addRows(ImageFilterCustomizationsView& view)
{
    using Range = DecimalSlider::Range;
    // Null once the filter is destroyed; a null pointer fails each cast below and so ends in the
    // last branch, with no row added.
    ImageFilter* filter = view.filter();
    if (auto* controls = dynamic_cast<ColorControlsImageFilter*>(filter)) {
        using F = ColorControlsImageFilter;
        // The title is both the key for the translated label and the slider's object name, so
        // rewording it changes both.
        view.addSlider("Brightness", controls, &F::brightness, &F::setBrightness, Range(-1, 1));
        view.addSlider("Contrast", controls, &F::contrast, &F::setContrast, Range(0.25, 4));
        view.addSlider("Saturation", controls, &F::saturation, &F::setSaturation, Range(0, 2));
    } else if (auto* exposure = dynamic_cast<ExposureAdjustImageFilter*>(filter)) {
        view.addSlider("Exposure (EV)", exposure, &ExposureAdjustImageFilter::ev, &ExposureAdjustImageFilter::setEv, Range(-3, 3));
    } else if (auto* gamma = dynamic_cast<GammaAdjustImageFilter*>(filter)) {
        view.addSlider("Gamma", gamma, &GammaAdjustImageFilter::power, &GammaAdjustImageFilter::setPower, Range(0.1, 3));
    } else if (auto* hue = dynamic_cast<HueAdjustImageFilter*>(filter)) {
        // The filter keeps radians and the slider shows degrees: a stored π/2 appears as 90.
        view.addAngleSlider("Angle (°)", hue, &HueAdjustImageFilter::angle, &HueAdjustImageFilter::setAngle);
    } else if (auto* vibrance = dynamic_cast<VibranceImageFilter*>(filter)) {
        view.addSlider("Amount", vibrance, &VibranceImageFilter::amount, &VibranceImageFilter::setAmount, Range(-1, 1));
    } else if (auto* light = dynamic_cast<TemperatureAndTintImageFilter*>(filter)) {
        using F = TemperatureAndTintImageFilter;
        view.addSlider("Temperature (K)", light, &F::temperature, &F::setTemperature, Range(2000, 10000));
        view.addSlider("Tint", light, &F::tint, &F::setTint, Range(-150, 150));
    } else if (auto* tones = dynamic_cast<HighlightShadowAdjustImageFilter*>(filter)) {
        using F = HighlightShadowAdjustImageFilter;
        view.addSlider("Highlights", tones, &F::highlightAmount, &F::setHighlightAmount, Range(0, 1));
        view.addSlider("Shadows", tones, &F::shadowAmount, &F::setShadowAmount, Range(-1, 1));
        view.addSlider("Radius", tones, &F::radius, &F::setRadius, Range(0, 10));
    } else {
        // Reached before a row was added, so the next family starts with an empty form.
        return false;
    }
    return true;
}

} // namespace ColorAdjustmentImageFilters
