/*
 * Produces two text files for joining several inputs into one output: a concat list with a line
 * per input, and an FFmpeg metadata file whose chapters follow one another without gaps. The text
 * functions build the content, and the write functions store it as UTF-8 at a temporary path and
 * return its URL. Building the list can also create links on disk.
 */
#include "TalvoKit/Arguments/StitchingFiles.h"

#include "TalvoKit/Arguments/FFmpegText.h"
#include "TalvoKit/Values/FileOperationError.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace StitchingFiles {

namespace {

bool writeText(const QString& path, const QString& text, QString* reason)
{
    // QSaveFile writes beside the target and renames in commit(), so a failure leaves no partial
    // file at the path. It remembers an error from write() and then fails the commit, so one check
    // covers both.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.errorString();
        return false;
    }
    file.write(text.toUtf8());
    if (!file.commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

// A path the concat list can hold: the path itself, or a link to it.
QString listablePath(const QString& path)
{
    // An entry of the list is one line, so a line break in a path would split it; a link under a
    // temporary name then stands in.
    if (!path.contains(u'\n') && !path.contains(u'\r'))
        return path;
    const QString suffix = QFileInfo(path).suffix();
    const QString link =
        TemporaryDirectoryManager::temporaryFileURL(suffix.contains(u'\n') || suffix.contains(u'\r') ? QString() : suffix)
            .toLocalFile();
    if (!QFile::link(path, link)) {
        HVLog([&] { return QStringLiteral("Could not link a stitched file for the concat list: ") + path; });
        return path;
    }
    return link;
}

} // namespace

QString concatListText(const QStringList& paths)
{
    QStringList lines;
    for (const QString& path : paths)
        lines.append(FFmpegText::concatListLine(listablePath(path)));
    return lines.join(u'\n');
}

QUrl writeConcatList(const QStringList& paths)
{
    const QUrl url = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("txt"));
    QString reason;
    writeText(url.toLocalFile(), concatListText(paths), &reason);
    return url;
}

QString chapterFileText(const QString& outputName, const QList<ChapterInput>& inputs)
{
    const QString title = FFmpegText::escapedMetadataValue(outputName);
    QStringList lines{QStringLiteral(";FFMETADATA1"), QStringLiteral("title=") + title, QString()};
    qint64 start = 0;
    for (const ChapterInput& input : inputs) {
        const double milliseconds = input.duration * 1000;
        // Durations in seconds are cut to whole milliseconds: 1.5 and 2.0004 give chapters 0 to
        // 1500 and 1500 to 3500. An infinite or NaN duration gets length 0, as converting it to an
        // integer is undefined.
        const qint64 length = std::isfinite(milliseconds) ? qint64(std::trunc(milliseconds)) : 0;
        const qint64 end = start + length;
        lines << QStringLiteral("[CHAPTER]") << QStringLiteral("TIMEBASE=1/1000")
              << QStringLiteral("START=") + QString::number(start) << QStringLiteral("END=") + QString::number(end)
              << QStringLiteral("title=") + FFmpegText::escapedMetadataValue(input.title) << QString();
        start = end;
    }
    lines << QStringLiteral("[STREAM]") << QStringLiteral("title=") + title;
    return lines.join(u'\n');
}

QUrl writeChapterFile(const QString& outputName, const QList<ChapterInput>& inputs)
{
    const QUrl url = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("txt"));
    QString reason;
    if (!writeText(url.toLocalFile(), chapterFileText(outputName, inputs), &reason))
        throw FileOperationError(QStringLiteral("The chapter file could not be written."), url.toLocalFile(), reason);
    return url;
}

QString nameWithoutExtension(const QUrl& url)
{
    // Only the last extension is dropped: "part.one.mov" gives "part.one".
    return QFileInfo(url.toLocalFile()).completeBaseName();
}

} // namespace StitchingFiles
