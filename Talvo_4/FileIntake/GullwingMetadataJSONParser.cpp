/*
 * Reads chapters from a JSON object that carries the expected type tag, in two steps. fromURL()
 * decodes the text and checks the tag and that a chapter list is present; parseChapters() then
 * checks the list's shape and builds the chapters. Text that is not JSON throws CodingError, while
 * JSON of another shape throws InvalidChapterFormatError. A malformed list therefore comes to
 * light only in the second step.
 */
#include "Talvo_4/FileIntake/GullwingMetadataJSONParser.h"

#include "Talvo_4/FileIntake/InvalidChapterFormatError.h"

#include "TalvoKit/Metadata/MetadataTagKey.h"
#include "TalvoKit/Metadata/MetadataValue.h"
#include "TalvoKit/Values/CodingError.h"

#include "HVCore/Foundation/TimeUtilities.h"
#include "HVCore/Logging/HVLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

const QString chaptersKey = QStringLiteral("chapters");
const QString timeKey = QStringLiteral("time");
const QString titleKey = QStringLiteral("title");

// The chapter list as objects of texts only; none when anything else is in it.
std::optional<QList<QHash<QString, QString>>> chapterObjects(const QJsonValue& value)
{
    // All or nothing: one value that is no text, such as a time written as 12 and not "12", turns
    // down the whole list, even under a key that is not used later. An empty array passes and
    // gives an empty list.
    if (!value.isArray())
        return std::nullopt;
    QList<QHash<QString, QString>> objects;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        QHash<QString, QString> texts;
        for (auto entry = object.begin(); entry != object.end(); ++entry) {
            if (!entry.value().isString())
                return std::nullopt;
            texts.insert(entry.key(), entry.value().toString());
        }
        objects.append(std::move(texts));
    }
    return objects;
}

} // namespace

GullwingMetadataJSONParser::GullwingMetadataJSONParser(QJsonObject parsedJSONDictionary, QString source, QUrl url)
    : m_parsedJSONDictionary(std::move(parsedJSONDictionary)), m_source(std::move(source)), m_url(std::move(url))
{
}

GullwingMetadataJSONParser GullwingMetadataJSONParser::fromURL(const QUrl& url)
{
    QString source = readUTF8Text(url);
    // Parsed from the text already read, so source() and the object come from the same reading.
    // The offset in the message below counts bytes of this UTF-8 form, not characters.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(source.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw CodingError(CodingError::Kind::dataCorrupted, {},
                          QStringLiteral("The file ") + url.toLocalFile() + QStringLiteral(" is not valid JSON: ")
                              + error.errorString() + QStringLiteral(" at offset ") + QString::number(error.offset)
                              + QLatin1Char('.'));
    if (!document.isObject())
        throw InvalidChapterFormatError();
    QJsonObject object = document.object();
    // A missing key gives an undefined value, which is no string, so the check below covers an
    // absent tag too.
    const QJsonValue type = object.value(QStringLiteral("__type"));
    if (!type.isString() || type.toString() != typeTag() || !object.contains(chaptersKey))
        throw InvalidChapterFormatError();
    return GullwingMetadataJSONParser(std::move(object), std::move(source), url);
}

QList<Chapter> GullwingMetadataJSONParser::parseChapters() const
{
    const auto logNoChapters = [this] {
        HVLog([&] {
            return QStringLiteral("Found no chapters in ")
                   + QString::fromUtf8(QJsonDocument(m_parsedJSONDictionary).toJson(QJsonDocument::Compact));
        });
    };
    const auto objects = chapterObjects(m_parsedJSONDictionary.value(chaptersKey));
    if (!objects) {
        logNoChapters();
        throw InvalidChapterFormatError();
    }
    QList<Chapter> chapters;
    for (const QHash<QString, QString>& object : *objects) {
        // Milder than the check of the types: an entry without a time or a title is left out and
        // the others are kept.
        if (!object.contains(timeKey) || !object.contains(titleKey))
            continue;
        const QString title = object.value(titleKey);
        QList<MetadataValue> metadata;
        if (auto value = MetadataValue::make(MetadataTagKey::title(), title))
            metadata.append(*value);
        // Each entry gives a start alone, so the end stays open.
        chapters.append(Chapter(std::nullopt, TimeUtilities::time(object.value(timeKey)), title, std::move(metadata)));
    }
    // Reached with an empty array or when each entry was left out, so a list that is returned
    // holds at least one chapter.
    if (chapters.isEmpty()) {
        logNoChapters();
        throw InvalidChapterFormatError();
    }
    return chapters;
}
