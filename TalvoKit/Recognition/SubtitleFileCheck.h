#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// Why a subtitle file beside a video is left out of its conversion, though
// it stays the video's subtitles until the user agrees.
enum class SubtitleFileProblem {
    unreadable,  // this user may not read it, or it is no regular file
    tooLarge,    // larger than SubtitleFileBounds::maximumSize
    lineTooLong, // a line longer than SubtitleFileBounds::maximumLineLength
    notText,     // it holds NUL bytes in no text encoding's pattern
    notWritten,  // its copy for FFmpeg could not be written
};

// The bounds of a subtitle file, in one place. No subtitle file that a
// person writes comes near them; FFmpeg reads the files within them in a
// time that grows with their size (a line of a megabyte takes it many
// seconds, ten of them hours), and MP4's text samples hold 64 KB at most.
namespace SubtitleFileBounds {

inline constexpr qint64 maximumSize = qint64(50) * 1024 * 1024;
inline constexpr qsizetype maximumLineLength = 32 * 1024; // bytes

} // namespace SubtitleFileBounds

// The tests of a subtitle file's bytes before FFmpeg reads it. Any thread.
namespace SubtitleFileCheck {

struct Content final
{
    QByteArray bytes;                           // the whole file, when it was read
    std::optional<SubtitleFileProblem> problem; // what keeps it out
};

// The file read whole within the size bound, and checked.
Content read(const QUrl& url);
// What keeps these bytes out: NUL bytes of no text, then a line past the
// bound; none when they may go to FFmpeg.
std::optional<SubtitleFileProblem> problem(const QByteArray& bytes);
// The reason in words, after "it" in the questions and notices: "is larger
// than 50 MB", "holds a line longer than 32 KB"; `detail` is the system's
// cause of a copy not written.
QString reason(SubtitleFileProblem problem, const QString& detail = {});

} // namespace SubtitleFileCheck
