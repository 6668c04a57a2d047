#pragma once

class ImageFilterCustomizationsView;

// The parameter rows of the sharpening and noise reduction of the image-filter family.
namespace SharpenImageFilters {

// Adds the rows of the view's filter when its class is of this family and
// says whether it was.
bool addRows(ImageFilterCustomizationsView& view);

} // namespace SharpenImageFilters
