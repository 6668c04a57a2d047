/*
 * Forwards a picture and its filter chain to an entry point looked up by name in a library, and
 * hands the input back when no rendered picture comes out.
 */
#include "TalvoKit/Arguments/ImageFilters/PictureFiltering.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/DeferredLibrary.h"

namespace PictureFiltering {

namespace {

DeferredLibrary& filtersLibrary()
{
    static DeferredLibrary library(QStringLiteral(TALVOKIT_IMAGE_FILTERS_LIBRARY),
                                   reinterpret_cast<const void*>(&applyingFilters));
    return library;
}

} // namespace

QImage applyingFilters(const QImage& picture, const ImageFilter::Filters& filters)
{
    // Tested before the entry is looked up, so an empty chain or a null picture needs no library.
    if (filters.isEmpty() || picture.isNull())
        return picture;
    const auto apply = deferredFunction<Entries::ApplyFilters>(filtersLibrary(), Entries::applyFilters);
    if (apply == nullptr) {
        HVLog([] { return QStringLiteral("The image filters' library is not available."); });
        return picture;
    }
    QImage result;
    // A null result counts as failure even when the entry returned true.
    if (!apply(picture, filters, &result) || result.isNull())
        return picture;
    return result;
}

} // namespace PictureFiltering
