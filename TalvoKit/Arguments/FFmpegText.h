#pragma once

#include <QString>
#include <QStringList>

// Texts that go into FFmpeg arguments and side files. Numbers are always
// written in the "C" locale.
namespace FFmpegText {

// printf-style formatting of one number ("%0.2f", "%0.1f").
QString number(double value, const char* format);
// The shortest decimal text that reads back as the same number, with at
// least one digit after the point ("25.0", "29.97").
QString shortestNumber(double value);

// A filter option value escaped for FFmpeg's option parser: "\", "'" and
// ":" get a backslash.
QString escapedOptionValue(const QString& value);
// An (already option-escaped) text quoted for the filter-graph parser:
// inside single quotes, with each "'" written as '\'' so that no character
// can end the value or start another filter.
QString quotedForFilterGraph(const QString& text);
// The subtitles filter drawing the file, with the libass style entries
// ("Fontsize=24") in force_style when there are any:
// subtitles='<path>'[:force_style='<entries>'].
QString subtitlesFilter(const QString& path, const QStringList& styleEntries);

// One line of a concat list: file '<path>' with each "'" as '\''. The path
// must not hold a line break (see StitchingFiles).
QString concatListLine(const QString& path);
// A value of an FFmpeg metadata file: "=", ";", "#", "\" and line breaks
// get a backslash.
QString escapedMetadataValue(const QString& value);

// A literal path inside a numbered-file pattern (the image-sequence output,
// HLS segment names): each "%" doubled, so that only the pattern's own
// "%05d" or "%03d" is read as a number.
QString escapedPatternPath(const QString& path);

// The "-metadata" options that keep a demuxer's technical container fields
// ("major_brand", "minor_version", "compatible_brands" of MP4 and QuickTime
// inputs) from becoming tags of the output (ID3 frames, Matroska tags,
// QuickTime keys): they describe the input's container, not the media.
QStringList technicalFieldsClearing();

// The title of an output stream, after its metadata option
// ("-metadata:s:a:0"): "title=…", and for the QuickTime family (.mp4, .m4a,
// .m4b, .m4v, .mov, .3gp), whose muxer keeps a track's title only as its
// handler's name, "handler_name=…" as well.
QStringList streamTitleArguments(const QString& option, const QString& title, const QString& outputPath);

} // namespace FFmpegText
