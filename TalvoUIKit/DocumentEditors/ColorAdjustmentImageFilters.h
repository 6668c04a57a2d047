#pragma once

class ImageFilterCustomizationsView;

// The parameter rows of the colour and tone adjustments of the image-filter family.
namespace ColorAdjustmentImageFilters {

// Adds the rows of the view's filter when its class is of this family and
// says whether it was.
bool addRows(ImageFilterCustomizationsView& view);

} // namespace ColorAdjustmentImageFilters
