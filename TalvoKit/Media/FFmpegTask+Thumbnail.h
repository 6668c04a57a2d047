#pragma once

#include <QUrl>

#include <QCoroTask>

#include <optional>

class MediaFile;

// One picture of an audio or video file written by FFmpeg into a new JPEG
// file in the temporary folder.
namespace FFmpegThumbnail {

// Where the picture is taken, in whole seconds: 0 for audio; for a video
// half its whole-second duration, or 90 once it is longer than 89 seconds.
int framePosition(const MediaFile& file);
// The same rule for a length in seconds (0 for none or a negative one).
int framePosition(double seconds);

// Runs "-ss <position> -i <path> -frames:v 1 <output.jpg>" and gives the
// output's URL; the caller owns the file. A video track may end before the
// file does (its audio, subtitles, chapters or data running on): when FFmpeg
// finds no frame at the position, the track's own length is read and the
// picture is taken at the position the same rule gives for it. Throws
// MediaFile::GenericImageGenerationError when FFmpeg fails or no frame comes
// out, and passes on the runner's errors.
QCoro::Task<QUrl> extractThumbnailFrame(QUrl fileURL, int position);

// The length in seconds of the video track FFmpeg picks for a picture, read
// from its packets (copied, not decoded); none when FFmpeg fails or the file
// has no video.
QCoro::Task<std::optional<double>> videoTrackSeconds(QUrl fileURL);

} // namespace FFmpegThumbnail
