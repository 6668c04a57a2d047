#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Reads the text that FFmpeg writes to standard error when it opens a file
// ("ffmpeg -i <path>"): the duration and start offset of the first
// "Duration: " line, the chapters with their titles, whether some line
// announces a quarter-turn rotation, and the audio, video and subtitle
// stream lines, with the name that an audio or subtitle stream's metadata
// block gives it. Stream lines count only after the first "Duration: "
// line. Which media file the result becomes is the factory's decision.
namespace ProbeOutputParser {

enum class StreamKind { audio, video, subtitle };

struct Stream final
{
    StreamKind kind;
    QString line;                // trimmed
    std::optional<QString> name; // audio and subtitle streams only
};

struct Chapter final
{
    double start = 0;
    double duration = 0;
    std::optional<QString> title;
};

struct Result final
{
    double seconds = 0;
    std::optional<double> start;
    bool rotated = false;
    QList<Chapter> chapters;
    QList<Stream> streams; // the kept streams, in the order of their lines
    bool hasQuickTimeMetadata = false;
    // The names of the demuxer that opened the file, from the first
    // "Input #0, <names>, from '" line ("mov", "mp4", ... for "mov,mp4,...").
    QStringList formatNames;
};

// Decides whether a stream line is kept: called once for every audio, video
// and subtitle stream line, in order. Only a kept audio or subtitle stream
// takes the lines of its metadata block for its name; the block of a stream
// that is not kept is read as ordinary lines.
using StreamFilter = std::function<bool(StreamKind kind, const QString& line, double seconds)>;

// Parses the probe text of a file of `fileSize` bytes (the size stands in
// for a duration of "N/A"). Writes the log lines of the duration and of
// stream lines without enough parts. Never fails.
Result parse(const QString& text, qint64 fileSize, const StreamFilter& keep = {});

// Whether one of the demuxer names belongs to a format that reads other
// files or addresses than the one opened: playlists (HLS, DASH), lists of
// files (concat), compositions (IMF), session descriptions and scripts.
bool opensOtherFiles(const QStringList& formatNames);

// A number as the log lines write it: the shortest decimal form that reads
// back as the same value, whole numbers with ".0".
QString logNumber(double value);

} // namespace ProbeOutputParser
