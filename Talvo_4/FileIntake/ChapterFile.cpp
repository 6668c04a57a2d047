/*
 * Turns a media file's own chapters into a chapter file, and picks the reader for a separate
 * chapter file by its extension. The readers are handed out through their common base class with
 * their text already loaded, so the caller only has to parse. Only the cue sheet branch suspends.
 */
#include "Talvo_4/FileIntake/ChapterFile.h"

#include "Talvo_4/FileIntake/ChapterParser.h"
#include "Talvo_4/FileIntake/CueParser.h"
#include "Talvo_4/FileIntake/EDLParser.h"
#include "Talvo_4/FileIntake/GullwingMetadataJSONParser.h"
#include "Talvo_4/FileIntake/InvalidChapterFormatError.h"

#include "TalvoKit/Media/AudioFile.h"

#include <QFileInfo>

ChapterFile::ChapterFile(std::optional<QUrl> fileURL, QList<Chapter> chapters)
    : chapters(std::move(chapters)), m_fileURL(std::move(fileURL)), m_id(QUuid::createUuid())
{
}

ChapterFile ChapterFile::fromFile(const AudioFile& file)
{
    const QList<AudioFile::Chapter>& embedded = file.chapters();
    const qsizetype count = embedded.size();
    // A minimum width, not a limit: from 1000 chapters on, the number prints with all its digits.
    const int width = count < 10 ? 1 : count < 100 ? 2 : 3;
    QList<Chapter> chapters;
    chapters.reserve(count);
    for (qsizetype index = 0; index < count; ++index) {
        const AudioFile::Chapter& chapter = embedded[index];
        const double start = chapter.timeRange.start();
        const QString title =
            chapter.title.value_or(QStringLiteral("%1").arg(index + 1, width, 10, QLatin1Char('0')));
        // The end is always set here, so gaps between chapters stay out of the parts: a chapter at
        // 60 lasting 25 ends at 85 even when the next one starts at 90.
        chapters.append(Chapter(start + chapter.timeRange.duration(), start, title, {}));
    }
    return ChapterFile(file.url(), std::move(chapters));
}

QCoro::Task<std::unique_ptr<ChapterParser>> ChapterFile::parser(QUrl url)
{
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    if (extension == QLatin1String("json"))
        co_return std::make_unique<GullwingMetadataJSONParser>(GullwingMetadataJSONParser::fromURL(url));
    if (extension == QLatin1String("edl"))
        co_return std::make_unique<EDLParser>(EDLParser::fromURL(url));
    if (extension == QLatin1String("cue")) {
        auto reading = CueParser::fromURL(url);
        CueParser parser = co_await reading;
        co_return std::make_unique<CueParser>(std::move(parser));
    }
    throw InvalidChapterFormatError();
}

size_t qHash(const ChapterFile& file, size_t seed)
{
    // The flag keeps an absent URL apart from an empty one, which value_or() alone would make
    // alike.
    size_t hash = qHashMulti(seed, file.fileURL().has_value(), file.fileURL().value_or(QUrl()), file.id());
    for (const Chapter& chapter : file.chapters)
        hash = qHash(chapter, hash);
    return hash;
}
