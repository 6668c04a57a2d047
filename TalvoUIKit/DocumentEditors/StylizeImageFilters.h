#pragma once

class ImageFilterCustomizationsView;

// The parameter rows of the stylizations of the image-filter family.
namespace StylizeImageFilters {

// Adds the rows of the view's filter when its class is of this family and
// says whether it was.
bool addRows(ImageFilterCustomizationsView& view);

} // namespace StylizeImageFilters
