#pragma once

#include "Talvo_4/FileIntake/Chapter.h"

#include <QHashFunctions>
#include <QList>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <memory>
#include <optional>

class AudioFile;
class ChapterParser;

// The chapters of one media file: what a chapter file (a cue sheet, an edit
// decision list, the downloader's metadata JSON) or the media file's own
// chapters say, and the split of the media file into one part per chapter.
// A plain value; each value made gets a new identity.
class ChapterFile final
{
public:
    ChapterFile(std::optional<QUrl> fileURL, QList<Chapter> chapters);

    // The chapters embedded in the media file, numbered from 1; an untitled
    // chapter is titled with its number, zero-padded to the width the count
    // needs ("01" to "12" for twelve).
    static ChapterFile fromFile(const AudioFile& file);

    // The parser for the chapter file, chosen by its extension whatever its
    // case: "json" the downloader's metadata, "edl" an edit decision list,
    // "cue" a cue sheet (which may ask the user for the text encoding).
    // Throws InvalidChapterFormatError for any other extension, and passes
    // on what the parser throws while reading the file. Main thread.
    static QCoro::Task<std::unique_ptr<ChapterParser>> parser(QUrl url);

    // One new part of the media file per chapter, in chapter order: a copy of
    // the file limited to the chapter's time range, named after the chapter
    // and tagged with the file's metadata (its edited metadata, else what
    // ExifTool reads, else none), the chapter's own values and its track
    // number and total. A part that would last no time, or would start at or
    // after the end of the file, is left out with a log line; the others are
    // numbered in order. Never throws and never changes the media file.
    // Main thread.
    QCoro::Task<QList<std::shared_ptr<AudioFile>>> createChapterFiles(std::shared_ptr<AudioFile> file) const;

    // The media file the chapters belong to when the chapter file names it;
    // otherwise the caller looks beside the chapter file.
    const std::optional<QUrl>& fileURL() const { return m_fileURL; }
    QList<Chapter> chapters;
    const QUuid& id() const { return m_id; }

    bool operator==(const ChapterFile& other) const = default;

private:
    std::optional<QUrl> m_fileURL;
    QUuid m_id;
};

size_t qHash(const ChapterFile& file, size_t seed = 0);
