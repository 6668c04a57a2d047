#pragma once

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Values/TimeRange.h"

#include <QList>
#include <QString>
#include <QStringList>

// The chapters a trimmed part of a file keeps: those that overlap its range,
// cut to it. FFmpeg, left to itself, copies every chapter of the source into
// the part (shifted by the start, never cut at the end when the range is an
// input option, or cut to empty slivers at the edges when it is an output
// option), and the longest chapter then sets the length of the whole file.
namespace TrimmedChapters {

// One kept chapter, in whole milliseconds.
struct Chapter final
{
    qint64 start = 0;
    qint64 end = 0;
    QString title;

    bool operator==(const Chapter&) const = default;
};

// Where the kept chapters are counted from.
enum class Clock {
    // From the part's own start: the range is an input option of the
    // source, so nothing shifts the chapter input.
    part,
    // From the source's start: the range is an output option, which shifts
    // every input's chapters by its start itself.
    source,
};

// The chapters that overlap the range as FFmpeg gets it (its formatted
// texts, tenths of a second) by more than nothing, cut to it, in order.
QList<Chapter> inRange(const QList<AudioFile::Chapter>& chapters, const TimeRange& range, Clock clock);

// The metadata file of the chapters: ";FFMETADATA1", then one [CHAPTER]
// block each (time base 1/1000, the title escaped).
QString fileText(const QList<Chapter>& chapters);

// The chapter input of a trimmed file: "-i" and a new temporary metadata
// file of the kept chapters; empty when no chapter is kept or the file
// cannot be written (then the part gets none).
QStringList inputArguments(const QList<AudioFile::Chapter>& chapters, const TimeRange& range, Clock clock);

// The chapter map of a trimmed file: "-map_chapters" and the index of its
// chapter input when it has one, else "-1" (no chapters at all).
QStringList mapArguments(bool hasChapterInput, int inputIndex);

} // namespace TrimmedChapters
