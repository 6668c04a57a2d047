#pragma once

class ImageFilter;
class QWidget;

// The parameter view of any image filter, chosen by its run-time class at
// each call: an ImageFilterCustomizationsView with the rows of its family
// (BlurImageFilters, ColorAdjustmentImageFilters, ColorEffectImageFilters,
// SharpenImageFilters, StylizeImageFilters); null for the classes without
// parameters (colour inversion, comic effect), for which the host draws
// nothing. Main thread.
namespace ImageFilterCustomization {

QWidget* customizationView(ImageFilter& filter, QWidget* parent = nullptr);

} // namespace ImageFilterCustomization
