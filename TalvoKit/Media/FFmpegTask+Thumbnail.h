#pragma once

#include <QUrl>

#include <QCoroTask>

class MediaFile;

// One picture of an audio or video file written by FFmpeg into a new JPEG
// file in the temporary folder.
namespace FFmpegThumbnail {

// Where the picture is taken, in whole seconds: 0 for audio; for a video
// half its whole-second duration, or 90 once it is longer than 89 seconds.
int framePosition(const MediaFile& file);

// Runs "-ss <position> -i <path> -frames:v 1 <output.jpg>" and gives the
// output's URL; the caller owns the file. Throws
// MediaFile::GenericImageGenerationError when FFmpeg fails, and passes on the
// runner's errors.
QCoro::Task<QUrl> extractThumbnailFrame(QUrl fileURL, int position);

} // namespace FFmpegThumbnail
