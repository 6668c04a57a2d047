#pragma once

#include <string>

// The two work files that the split of a recording wrote: the raw H.264
// stream (named ".mp4") and the A-law WAV file.
struct ZQOutputFiles final
{
    std::string audioFilePath;
    std::string videoFilePath;
};
