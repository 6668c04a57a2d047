#pragma once

#include "Talvo_4/Shared/ContentType.h"

#include <QList>
#include <QString>

// The one place that names the kinds of files the application takes in,
// imports, writes and drags. The lists are made anew on every call; the
// application's own types are fixed. Main thread.
namespace ContentTypes {

// Chapter files: edit decision lists, cue sheets and the downloader's JSON,
// in this order ("edl", "cue", "json").
QList<ContentType> chapters();
// One type for each of the kit's audio, image and subtitle extensions, in
// the order of their extensions.
QList<ContentType> audioTypes();
QList<ContentType> imageTypes();
QList<ContentType> subtitles();
// The four movie types (MPEG, MPEG-2 video, MPEG-4 and QuickTime movies,
// those of "mpg", "m2v", "mp4" and "mov"), then "mkv", "wmv" and "avi".
QList<ContentType> videoTypes();

// A preset file of the presets pane's import ("*.talvoPresets").
const ContentType& talvo3Presets();
// The backup of presets, custom groups, drop zones and settings
// ("*.talvo4backup").
const ContentType& talvo4Backup();
// The data of a media file dragged from one place of the application to
// another; never written to a file.
const ContentType& internalFileDragType();

// The MIME names of the application's own types. The first two are declared
// in the application's shared-mime-info package.
inline constexpr char talvo3PresetsMimeName[] = "application/x-com.halvard.talvo.presets";
inline constexpr char talvo4BackupMimeName[] = "application/x-com.halvard.talvo4.backup";
inline constexpr char internalFileDragMimeName[] = "application/x-com.halvard.talvo.internal.file";

} // namespace ContentTypes
