/*
 * Cuts a source's chapters to a trimmed range and hands them to FFmpeg as an extra metadata input.
 * inputArguments runs the whole path: inRange selects and shifts, fileText formats, and a
 * QSaveFile writes the result. mapArguments then has to be told whether that input exists and at
 * which index it stands among all inputs.
 */
#include "TalvoKit/Arguments/TrimmedChapters.h"

#include "TalvoKit/Arguments/FFmpegText.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace TrimmedChapters {

namespace {

// Seconds as whole milliseconds; 0 for what is not finite.
qint64 milliseconds(double seconds)
{
    return std::isfinite(seconds) ? qint64(std::llround(seconds * 1000)) : 0;
}

} // namespace

QList<Chapter> inRange(const QList<AudioFile::Chapter>& chapters, const TimeRange& range, Clock clock)
{
    // Working from the formatted texts keeps the cut points equal to the rounded times FFmpeg
    // receives.
    const TimeRange::Formatted texts = range.formatted();
    const qint64 start = milliseconds(texts.start.toDouble());
    const qint64 end = start + milliseconds(texts.duration.toDouble());
    // For a range from 10 s lasting 20 s, a chapter from 5 to 15 s is kept as 0 to 5000 on the
    // part's clock and as 10000 to 15000 on the source's.
    const qint64 origin = clock == Clock::part ? start : 0;
    QList<Chapter> kept;
    for (const AudioFile::Chapter& chapter : chapters) {
        const qint64 from = std::max(start, milliseconds(chapter.timeRange.start()));
        const qint64 to = std::min(end, milliseconds(chapter.timeRange.end()));
        // Also drops chapters that merely touch an edge: one ending at 10 s gives 10000 for both
        // values when the range starts there.
        if (to <= from)
            continue;
        kept.append({from - origin, to - origin, chapter.title.value_or(QString())});
    }
    return kept;
}

QString fileText(const QList<Chapter>& chapters)
{
    QStringList lines{QStringLiteral(";FFMETADATA1"), QString()};
    for (const Chapter& chapter : chapters) {
        lines << QStringLiteral("[CHAPTER]") << QStringLiteral("TIMEBASE=1/1000")
              << QStringLiteral("START=") + QString::number(chapter.start)
              << QStringLiteral("END=") + QString::number(chapter.end);
        if (!chapter.title.isEmpty())
            lines << QStringLiteral("title=") + FFmpegText::escapedMetadataValue(chapter.title);
        // The empty entry separates the blocks and makes the last line end with a line break.
        lines << QString();
    }
    return lines.join(u'\n');
}

QStringList inputArguments(const QList<AudioFile::Chapter>& chapters, const TimeRange& range, Clock clock)
{
    const QList<Chapter> kept = inRange(chapters, range, clock);
    if (kept.isEmpty())
        return {};
    const QString path = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("txt")).toLocalFile();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(fileText(kept).toUtf8()) < 0 || !file.commit()) {
        HVLog([&] { return QStringLiteral("The chapters of the part could not be written: ") + file.errorString(); });
        // Losing the chapters is only logged, so the conversion itself can go on.
        return {};
    }
    return {QStringLiteral("-i"), path};
}

QStringList mapArguments(bool hasChapterInput, int inputIndex)
{
    return {QStringLiteral("-map_chapters"), hasChapterInput ? QString::number(inputIndex) : QStringLiteral("-1")};
}

} // namespace TrimmedChapters
