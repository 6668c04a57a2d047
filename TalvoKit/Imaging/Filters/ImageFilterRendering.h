#pragma once

#include "TalvoKit/Arguments/ImageFilters/ImageFilter.h"

#include <vips/vips8>

// The picture run through the filters in order, each step cropped to the
// picture's frame (filters that would grow it, such as blurs, keep the
// starting frame), rendered once into memory in the picture's sample format
// and resolution (VipsImaging::rendered).
//
// Returns the picture itself, the same image, for an empty list and on each
// failure, with its log line: a picture whose pixels cannot be decoded or
// whose colours cannot be read ("Cannot get CGImage from …"), a filter whose operation fails (it is left out:
// "Filter <type ID> did not produce an output image."), a render that fails
// ("Failed to render image with filters applied."). A filter whose operation
// the layer lacks is left out with the line of its createFilter(). Nothing is
// thrown. Any thread.
vips::VImage applyingFilters(const vips::VImage& picture, const ImageFilter::Filters& filters);
