#pragma once

#include "Talvo_4/FileIntake/Chapter.h"
#include "Talvo_4/FileIntake/ChapterFile.h"

#include "TalvoKit/Recognition/StringEncoding.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// A reader of one kind of chapter file. A parser is made for one file by
// ChapterFile::parser(), which reads the file's text into it; parsing then
// works on that text alone and never suspends. Content a parser cannot use
// throws InvalidChapterFormatError; the particular reason goes to the log.
class ChapterParser
{
public:
    virtual ~ChapterParser() = default;

    // The text read from the chapter file.
    virtual const QString& source() const = 0;
    // Where the chapter file lies.
    virtual const QUrl& url() const = 0;

    // The chapters of a format that describes one media file.
    virtual QList<Chapter> parseChapters() const = 0;
    // What callers use: here exactly one chapter file without a media file
    // holding parseChapters(), whose errors pass through unchanged. A format
    // that names its media files gives one chapter file per media file.
    virtual QList<ChapterFile> parseFiles() const;

protected:
    // The file's whole content. Throws FileOperationError with the path and
    // the system's reason when it cannot be read.
    static QByteArray readContents(const QUrl& url);
    // The content as text in the encoding, strictly (a byte-order mark is
    // not part of the text). Throws CodingError when a byte sequence is not
    // valid in it.
    static QString decodedText(const QByteArray& contents, StringEncoding encoding, const QUrl& url);
    // The file's content as strict UTF-8 text.
    static QString readUTF8Text(const QUrl& url);
};
