#pragma once

#include "TalvoKit/FormatInputsStandIn.h"

#include <QList>
#include <QUrl>

// What the video formats are told about one conversion. (The argument
// builders that fill it come later; this is the part the formats read.)
struct VideoArgumentsContext final
{
    GroupCustomizations customizations;
    QList<VideoFile> inputFiles;
    QUrl outputURL;
    int trackNumber = 0;
    // The source video tracks; the first one is the main track. May be empty.
    QList<VideoTrack> videoTracks;

    const VideoTrack* mainVideoTrack() const { return videoTracks.isEmpty() ? nullptr : &videoTracks.first(); }
};
