#pragma once

#include <QString>

#include <optional>

// The frame rates the MPEG-1 and MPEG-2 formats hand to FFmpeg: the region's
// television standard unless the chosen rate is one they write themselves.
namespace MPEGFramerates {

// The region's standard: "ntsc" or "pal".
inline QString regionDefault(bool isNTSC)
{
    return isNTSC ? QStringLiteral("ntsc") : QStringLiteral("pal");
}

// Whether the user's region uses NTSC: "en_US", or a region code of the
// NTSC countries. Computed once.
bool usesNTSC();

} // namespace MPEGFramerates
