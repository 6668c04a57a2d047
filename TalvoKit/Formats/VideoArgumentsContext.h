#pragma once

#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Media/VideoTrack.h"
#include "TalvoKit/Values/GroupCustomizations.h"

#include <QList>
#include <QUrl>

// What the video formats are told about one conversion. (The argument
// builders that fill it come later; this is the part the formats read.)
struct VideoArgumentsContext final
{
    GroupCustomizations customizations;
    // The conversion's inputs, in order. Not owned: the files belong to the
    // conversion's group and outlive every call that reads the context.
    QList<const VideoFile*> inputFiles;
    QUrl outputURL;
    int trackNumber = 0;
    // The source video tracks; the first one is the main track. May be empty.
    QList<VideoTrack> videoTracks;

    const VideoTrack* mainVideoTrack() const { return videoTracks.isEmpty() ? nullptr : &videoTracks.first(); }
};
