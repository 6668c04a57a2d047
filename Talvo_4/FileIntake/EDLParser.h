#pragma once

#include "Talvo_4/FileIntake/ChapterParser.h"

// An edit decision list: one time range of a media file a line, three
// TAB-separated columns (start and end in seconds, an action code), "*"
// starting a comment. The ranges and the stretches before, between and
// after them become chapters that cover the whole file: cuts (codes "3"
// and "0") are titled "<name> - Cut <n>", everything else "<name> - <n>",
// where name is the list's file name without its extension. The list names
// no media file. Bad lines are logged and skipped, never failing the list.
class EDLParser final : public ChapterParser
{
public:
    EDLParser(QString source, QUrl url);
    // Reads the list as strict UTF-8; throws FileOperationError or
    // CodingError.
    static EDLParser fromURL(const QUrl& url);

    const QString& source() const override { return m_source; }
    const QUrl& url() const override { return m_url; }
    // Never empty: at least the final part from the last range to the end.
    QList<Chapter> parseChapters() const override;

private:
    QString m_source;
    QUrl m_url;
};
