#pragma once

#include "Talvo_4/FileIntake/ChapterParser.h"

#include <QJsonObject>

// The metadata file in JSON that the Gullwing downloader writes beside a
// download: an object with "__type" "com.halvard.Gullwing.4.metadata" and
// a "chapters" list of objects whose "time" and "title" texts give each
// chapter's start and title. The file names no media file; each chapter
// runs to the start of the next.
class GullwingMetadataJSONParser final : public ChapterParser
{
public:
    static QString typeTag() { return QStringLiteral("com.halvard.Gullwing.4.metadata"); }

    // Reads the file as strict UTF-8 and checks that it is the downloader's
    // metadata. Throws FileOperationError, CodingError (not UTF-8, not JSON)
    // and InvalidChapterFormatError (JSON of anything else).
    static GullwingMetadataJSONParser fromURL(const QUrl& url);

    const QJsonObject& parsedJSONDictionary() const { return m_parsedJSONDictionary; }
    const QString& source() const override { return m_source; }
    const QUrl& url() const override { return m_url; }
    // The chapters in file order; objects without "time" or "title" are
    // passed over. Throws InvalidChapterFormatError when the list is not one
    // of objects of texts (a single number in it spoils all) or none is left.
    QList<Chapter> parseChapters() const override;

private:
    GullwingMetadataJSONParser(QJsonObject parsedJSONDictionary, QString source, QUrl url);

    QJsonObject m_parsedJSONDictionary;
    QString m_source;
    QUrl m_url;
};
