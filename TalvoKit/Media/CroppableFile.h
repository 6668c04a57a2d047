#pragma once

#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/Resolution.h"

#include <optional>

// What the crop tools need of a media file with a picture: the size the
// crop is made in, the crop itself and whether the file has a time axis.
// Video and picture files carry it; a tool finds it on a MediaFile with
// dynamic_cast. The files signal crop changes themselves (cropChanged).
class CroppableFile
{
public:
    virtual ~CroppableFile() = default;

    // The size of the pictures the crop is drawn on, in pixels: a video's
    // selected track, a picture as recognition measured it.
    virtual Resolution effectiveResolution() const = 0;
    virtual const std::optional<Crop>& crop() const = 0;
    // Stored on the file; none converts it uncropped.
    virtual void setCrop(std::optional<Crop> crop) = 0;
    // Seconds; 0 for a still picture.
    virtual double duration() const = 0;

protected:
    CroppableFile() = default;
    CroppableFile(const CroppableFile&) = default;
    CroppableFile& operator=(const CroppableFile&) = default;
};
