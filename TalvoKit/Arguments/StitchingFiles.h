#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The side files of a stitched conversion: the concat list that the concat
// demuxer reads and the FFmpeg metadata file that gives each stitched file
// its chapter. Both are written atomically in UTF-8 under new names in the
// application's temporary folder and left there (the folder is emptied at
// the next launch).
namespace StitchingFiles {

// One stitched input of a chapter file.
struct ChapterInput final
{
    QString title;   // the file's name without its extension
    double duration; // the trim length when trimmed, else the file's length
};

// The concat list of the paths, one "file '<path>'" line each, joined with
// "\n". A path that holds a line break, which no list line can carry, is
// listed through a link of a plain name in the temporary folder.
QString concatListText(const QStringList& paths);
// Writes concatListText(paths) to a new temporary ".txt" file; gives its
// URL whether or not the write succeeded (the caller does not check).
QUrl writeConcatList(const QStringList& paths);

// The chapter file's text: ";FFMETADATA1", the output title, one chapter a
// file in milliseconds (each length truncated), then the stream title.
// Titles are escaped for the metadata format.
QString chapterFileText(const QString& outputName, const QList<ChapterInput>& inputs);
// Writes chapterFileText to a new temporary ".txt" file; throws
// FileOperationError when it cannot be written.
QUrl writeChapterFile(const QString& outputName, const QList<ChapterInput>& inputs);

// The last path component without its extension.
QString nameWithoutExtension(const QUrl& url);

} // namespace StitchingFiles
