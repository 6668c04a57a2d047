#pragma once

#include "TalvoKit/Arguments/ImageFilters/ImageFilter.h"

#include <QList>

// The filter classes that stored chains and the filter editor know, in a
// fixed order (the editor sorts its menu itself). Made once, on first use,
// from any thread; never changed afterwards.
struct ImageFilterRegistry final
{
    QList<const ImageFilterClass*> availableFilters;

    static const ImageFilterRegistry& shared();
};
