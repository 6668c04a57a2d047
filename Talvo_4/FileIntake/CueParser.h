#pragma once

#include "Talvo_4/FileIntake/ChapterParser.h"

#include <QCoroTask>

// A cue sheet: the list of tracks that accompanies an audio file (FILE,
// TRACK, TITLE, PERFORMER and INDEX commands, one a line). Gives one chapter
// file per media file the sheet names, beside the sheet, with one chapter
// per track titled "<nn> - <performer> - <title>" (the performer only when
// there is one, the sheet's name when the track has no title) and tagged
// with that title and performer. Times are read at whole seconds; disc
// titles, remarks, flags and gaps are ignored. In the body of the sheet
// lines are trimmed, in its header (before the first FILE line) they are
// not.
class CueParser final : public ChapterParser
{
public:
    CueParser(QString source, QUrl url);
    // Reads the sheet in the encoding the encoding manager settles on (its
    // byte-order mark, the default, or what the user chooses when asked),
    // UTF-8 when it settles on none. Throws FileOperationError or
    // CodingError. Main thread.
    static QCoro::Task<CueParser> fromURL(QUrl url);

    const QString& source() const override { return m_source; }
    const QUrl& url() const override { return m_url; }
    // The chapters of the first chapter file.
    QList<Chapter> parseChapters() const override;
    // The chapter files in the order of the FILE lines that have tracks.
    // Throws InvalidChapterFormatError for a sheet without a FILE line, with
    // an unquoted first file name or without any track that has a start.
    QList<ChapterFile> parseFiles() const override;

private:
    QString m_source;
    QUrl m_url;
};
