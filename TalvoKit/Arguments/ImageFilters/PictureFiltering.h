#pragma once

#include "TalvoKit/Arguments/ImageFilters/ImageFilter.h"

#include <QImage>

// A picture of the interface (the filter editor's preview and its recipes'
// thumbnails) run through a chain of filters by the renderer of the image
// filters' library (Imaging/Filters/, applyingFilters), which is loaded on
// the first call, so that a program that renders nothing starts without
// libvips.
namespace PictureFiltering {

// The picture rendered through the filters in order, as 8-bit RGBA of the
// picture's size; the picture itself for an empty chain, when the library
// cannot be loaded (logged) and when the renderer fails (logged by it).
// Main thread.
QImage applyingFilters(const QImage& picture, const ImageFilter::Filters& filters);

// The library's entry behind it, exported with C linkage: true with the
// rendered picture in `result`, false when nothing was rendered.
namespace Entries {
using ApplyFilters = bool (*)(const QImage& picture, const ImageFilter::Filters& filters, QImage* result);
inline constexpr const char* applyFilters = "talvokit_apply_filters_to_qimage";
} // namespace Entries

} // namespace PictureFiltering
