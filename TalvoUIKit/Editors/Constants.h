#pragma once

#include "HVCore/Foundation/NumberExtensions.h"

#include <QtGlobal>

// The fixed values the editors' owners pass to the controls.
namespace Constants {

// File-size limits, in kilobytes: the range and default of still images and
// everything else that is not video, and those of video.
struct FileSizeRestriction final
{
    static constexpr HV::ClosedRange<qint64> allowedRange{50, 50000};
    static constexpr qint64 defaultFileSize = 2000;
    static constexpr HV::ClosedRange<qint64> allowedVideoRange{1000, 10000000};
    static constexpr qint64 defaultVideoFileSize = 700000;
};

} // namespace Constants
