#pragma once

class ImageFilterCustomizationsView;

// The parameter rows of the blurs of the image-filter family.
namespace BlurImageFilters {

// Adds the rows of the view's filter when its class is of this family and
// says whether it was.
bool addRows(ImageFilterCustomizationsView& view);

} // namespace BlurImageFilters
