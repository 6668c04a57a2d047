/*
 * Checks how a chapter file finds its parser, how read errors surface, how chapters compare, and
 * how a media file is cut into parts. The parser tests write small files to a temporary folder and
 * wait for the parser, or for the error thrown instead. The splitting tests build chapters in
 * memory, run them through split, and flatten the resulting parts with described into strings that
 * a table can list. No real audio is needed, since durations and embedded chapters are handed to
 * the media file directly.
 */
#include "ChapterTestSupport.h"

#include "Talvo_4/FileIntake/CueParser.h"
#include "Talvo_4/FileIntake/EDLParser.h"
#include "Talvo_4/FileIntake/GullwingMetadataJSONParser.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Metadata/Metadata.h"
#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/FileOperationError.h"

#include "HVCore/tests/LogCapture.h"

using namespace ChapterTesting;

namespace {

// Also used as the contents of the refused names, so that a refusal can only come from the name
// and not from bad text.
const QByteArray validCue = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
// An empty chapter list is enough here, because the test stops at the parser and doesn't ask it
// for chapters.
const QByteArray validJSON = "{\"__type\": \"com.halvard.Gullwing.4.metadata\", \"chapters\": []}";

// An audio file of that length that nobody can read metadata from.
std::shared_ptr<AudioFile> audioFile(double duration, QList<AudioFile::Chapter> chapters = {})
{
    // With no file behind the URL, the tags of a part can only come from setMetadata, the chapters
    // or the splitting itself, which is what the tag test relies on.
    return std::make_shared<AudioFile>(QUrl::fromLocalFile(QStringLiteral("/nonexistent/talvo/song.m4a")),
                                       QList<AudioTrack>{}, QList<VideoTrack>{}, duration, std::move(chapters));
}

QList<std::shared_ptr<AudioFile>> split(const ChapterFile& file, std::shared_ptr<AudioFile> media)
{
    auto outcome = awaitTask(file.createChapterFiles(std::move(media)), 60000);
    // A failed or unfinished task is reported here but doesn't end the test; the caller then gets
    // an empty list, so callers that index into the result assert its size first.
    EXPECT_TRUE(outcome.finished && !outcome.error);
    return outcome.value.value_or(QList<std::shared_ptr<AudioFile>>{});
}

MetadataValue value(const MetadataTagKey& key, const QVariant& content)
{
    // The result is dereferenced unchecked, so the content must be of a kind that the key accepts.
    return *MetadataValue::make(key, content);
}

// "start+duration name track/total" for each part.
QStringList described(const QList<std::shared_ptr<AudioFile>>& parts)
{
    QStringList result;
    for (const auto& part : parts) {
        const std::shared_ptr<Metadata> metadata = part->metadata();
        // The expectation reports a part without tags or range, and the check after it skips that
        // part so that nothing null is dereferenced. The shorter list then differs from the
        // expected one as well.
        EXPECT_TRUE(metadata && part->timeRange());
        if (!metadata || !part->timeRange())
            continue;
        // A part that starts at 60, lasts 90, is named B and is the second of three reads "60+90 B
        // 2/3". The title-keyed fallbacks merely give the calls an object to work on when a track
        // tag is absent.
        result.append(QString::number(part->timeRange()->start()) + u'+' + QString::number(part->timeRange()->duration())
                      + u' ' + part->customName().value_or(QString()) + u' '
                      + metadata->value(MetadataTagKey::trackNumber()).value_or(MetadataValue(MetadataTagKey::title())).stringValue()
                      + u'/'
                      + QString::number(metadata->value(MetadataTagKey::trackTotal())
                                            .value_or(MetadataValue(MetadataTagKey::title()))
                                            .integerValue()));
    }
    return result;
}

} // namespace

TEST(ChapterFile, TheParserIsChosenByTheExtensionInAnyCase)
{
    struct Case
    {
        QString name;
        QByteArray contents;
        int kind; // 0 cue, 1 edit decision list, 2 downloader metadata, -1 refused
    };
    // Only the last extension counts, so "archive.cue.txt" is refused although it contains ".cue"
    // and holds a valid sheet. The empty "show.EdL" is accepted, which shows that choosing the
    // edit list parser doesn't require any entries.
    const QList<Case> cases = {
        {"Chapters.CUE", validCue, 0}, {"talk.Cue", validCue, 0},   {"talk.cue", validCue, 0},
        {"list.JSON", validJSON, 2},   {"show.EdL", "", 1},          {"notes.txt", validCue, -1},
        {"notes", validCue, -1},       {"archive.cue.txt", validCue, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name.toStdString());
        QTemporaryDir folder;
        auto outcome = parserFor(write(folder, test.name, test.contents));
        if (test.kind < 0) {
            const auto error = outcome.errorAs<InvalidChapterFormatError>();
            // An ASSERT leaves the whole test function, so the rows after a failing one are not
            // run; the trace above names the row it stopped at.
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->failureReason(), formatReason);
            EXPECT_FALSE(error->errorDescription().isEmpty());
            continue;
        }
        // Two layers are checked: the optional that holds the task's value, and the unique_ptr
        // inside it.
        ASSERT_TRUE(outcome.value && *outcome.value);
        const ChapterParser* parser = outcome.value->get();
        // Each cast is compared with the kind, not just the matching one, so a parser must be of
        // its own class and of neither other. For kind 2 the first two casts must give null and
        // the third must not.
        EXPECT_EQ(dynamic_cast<const CueParser*>(parser) != nullptr, test.kind == 0);
        EXPECT_EQ(dynamic_cast<const EDLParser*>(parser) != nullptr, test.kind == 1);
        EXPECT_EQ(dynamic_cast<const GullwingMetadataJSONParser*>(parser) != nullptr, test.kind == 2);
    }
}

// A file that cannot be read, or whose text is not valid, passes its error
// on unchanged, whatever the parser.
TEST(ChapterFile, ReadErrorsPassThrough)
{
    QTemporaryDir folder;
    // These names are never written to the folder, so reading them has to fail. All three
    // extensions are known, which keeps the format refusal out of play.
    for (const QString& name : {QStringLiteral("gone.cue"), QStringLiteral("gone.edl"), QStringLiteral("gone.json")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder.filePath(name);
        const auto error = parserFor(QUrl::fromLocalFile(path)).errorAs<FileOperationError>();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->path(), path);
        EXPECT_TRUE(error->failureReason().has_value());
        EXPECT_TRUE(error->errorDescription().contains(name));
    }
    // A name that is nothing but the extension still counts as a cue sheet: the error is about
    // reading the absent file, not about an unknown format.
    EXPECT_TRUE(parserFor(QUrl::fromLocalFile(folder.path() + QStringLiteral("/.cue")))
                    .errorAs<FileOperationError>()
                    .has_value());
    // The byte E9 opens a three-byte sequence in UTF-8, so a line feed right after it makes the
    // text invalid. Cue sheets are left out of this loop because they ask for an encoding instead
    // of failing at once.
    for (const QString& name : {QStringLiteral("latin.edl"), QStringLiteral("latin.json")}) {
        SCOPED_TRACE(name.toStdString());
        const auto error = parserFor(write(folder, name, "0\t30\t3 caf\xe9\n")).errorAs<CodingError>();
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->debugDescription().contains(name));
    }
    // The text breaks off after the colon but is valid UTF-8, so this reaches the JSON syntax
    // error rather than the decoding error above.
    const auto syntax = parserFor(write(folder, QStringLiteral("broken.json"), "{\"__type\": ")).errorAs<CodingError>();
    ASSERT_TRUE(syntax.has_value());
    EXPECT_TRUE(syntax->debugDescription().contains(QStringLiteral("not valid JSON")));
    // A folder with a chapter file's name is no chapter file.
    QDir(folder.path()).mkdir(QStringLiteral("folder.edl"));
    // The extension matches and the path exists, yet the result is the same error type as for a
    // missing file.
    EXPECT_TRUE(parserFor(QUrl::fromLocalFile(folder.filePath(QStringLiteral("folder.edl"))))
                    .errorAs<FileOperationError>()
                    .has_value());
}

TEST(ChapterFile, ValuesDifferByIdentity)
{
    // The constructor takes the end before the start, so the empty optional comes first and 1 is
    // the start.
    const Chapter first(std::nullopt, 1, QStringLiteral("A"), {value(MetadataTagKey::title(), QStringLiteral("A"))});
    Chapter copy = first;
    const Chapter twin(std::nullopt, 1, QStringLiteral("A"), {value(MetadataTagKey::title(), QStringLiteral("A"))});
    EXPECT_EQ(copy, first);
    // Equal values must hash alike, or a copy could not be found again in a QSet or QHash.
    EXPECT_EQ(qHash(copy), qHash(first));
    // The twin has the same end, start, title and tags, so only identity can tell the two apart.
    EXPECT_NE(twin, first);
    copy.title = QStringLiteral("B");
    // Sharing an origin is not enough either: once its title is changed, the copy no longer equals
    // the chapter it came from.
    EXPECT_NE(copy, first);
    const ChapterFile file(std::nullopt, {first});
    EXPECT_EQ(ChapterFile(file), file);
    // Copying a chapter file keeps it equal, while building a second one from the very same
    // chapter gives a different value.
    EXPECT_NE(ChapterFile(std::nullopt, {first}), file);
}

TEST(ChapterFile, EmbeddedChaptersAreNumberedToTheWidthTheirCountNeeds)
{
    // Chapter number index covers ten seconds from index * 10, so index 149 runs from 1490 to
    // 1500. Only the second chapter takes the given title; the others stay untitled and have to be
    // numbered.
    const auto chapters = [](int count, std::optional<QString> title = std::nullopt) {
        QList<AudioFile::Chapter> list;
        for (int index = 0; index < count; ++index)
            list.append(AudioFile::Chapter{TimeRange(index * 10, 10), index == 1 ? title : std::nullopt});
        return list;
    };
    // The count of 150 has three digits, so the first number is padded to "001"; with three
    // chapters below, one digit is enough and it reads "1".
    const auto media = audioFile(2000, chapters(150));
    const ChapterFile file = ChapterFile::fromFile(*media);
    EXPECT_EQ(file.fileURL(), media->url());
    ASSERT_EQ(file.chapters.size(), 150);
    EXPECT_EQ(file.chapters[0].title, "001");
    EXPECT_EQ(file.chapters[149].title, "150");
    EXPECT_EQ(file.chapters[149].start, 1490);
    EXPECT_EQ(file.chapters[149].end, 1500);
    EXPECT_TRUE(file.chapters[0].metadata.isEmpty());
    // A number is the chapter's position, not a count of untitled chapters: the one after "Named"
    // is "3", not "2".
    EXPECT_EQ(titles(ChapterFile::fromFile(*audioFile(100, chapters(3, QStringLiteral("Named")))).chapters),
              (QStringList{"1", "Named", "3"}));
    EXPECT_TRUE(ChapterFile::fromFile(*audioFile(100)).chapters.isEmpty());
}

// Ends come from the chapter itself, the next chapter or the file's end;
// parts that would hold no media are left out, the others numbered in order.
TEST(ChapterFile, PartsTakeTheirRangesNamesAndTrackNumbers)
{
    struct Case
    {
        const char* name;
        QList<Chapter> chapters;
        QStringList parts;
        // Fragments that must appear in the captured log; further log lines do not fail a row.
        QStringList logs;
    };
    // Puts start before end, the order the table reads in, and swaps them for the constructor.
    const auto chapter = [](double start, std::optional<double> end, const char* title) {
        return Chapter(end, start, QString::fromUtf8(title), {});
    };
    // With the file's 200 seconds, the open chapters at 0, 60 and 150 last 60, 90 and 50. A
    // chapter that is left out still ends the one before it: A stops at 30, where "Empty" starts.
    // Numbers and totals count only the parts that remain, so C is 2/2 once "Bad", which would run
    // from 100 back to 80, is gone.
    const QList<Case> cases = {
        {"open chapters", {chapter(0, {}, "A"), chapter(60, {}, "B"), chapter(150, {}, "C")},
         {"0+60 A 1/3", "60+90 B 2/3", "150+50 C 3/3"},
         {}},
        {"explicit ends keep gaps and overlaps",
         {chapter(0, 50, "A"), chapter(60, 170, "B"), chapter(150, {}, "C")},
         {"0+50 A 1/3", "60+110 B 2/3", "150+50 C 3/3"},
         {}},
        {"an end not after the start", {chapter(0, {}, "A"), chapter(30, 30, "Empty"), chapter(40, 20, "Back")},
         {"0+30 A 1/1"},
         {"Leaving out chapter 'Empty' as its part would last 0 seconds.",
          "Leaving out chapter 'Back' as its part would last -20 seconds."}},
        {"the final open part at the file's end", {chapter(0, 200, "A"), chapter(200, {}, "Rest")},
         {"0+200 A 1/1"},
         {"Leaving out chapter 'Rest' as its part would last 0 seconds."}},
        {"a chapter after the end of the file", {chapter(0, {}, "A"), chapter(250, 260, "Late")},
         {"0+250 A 1/1"},
         {"Leaving out chapter 'Late' as it starts at 250 seconds, after the end of the file at 200 seconds."}},
        {"overlapping list ranges", {chapter(0, 100, "A"), chapter(100, 80, "Bad"), chapter(80, 90, "C")},
         {"0+100 A 1/2", "80+10 C 2/2"},
         {"Leaving out chapter 'Bad'"}},
        {"no chapters", {}, {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Made anew for each row, so that a line logged by one row can't satisfy the next.
        LogCapture log;
        EXPECT_EQ(described(split(ChapterFile(std::nullopt, test.chapters), audioFile(200))), test.parts);
        const QString text = log.text();
        for (const QString& line : test.logs)
            EXPECT_TRUE(text.contains(line)) << line.toStdString();
    }
}

// The media file's edited tags are the base; a chapter's own values replace
// those of the same tag. The media file itself is left as it was.
TEST(ChapterFile, PartsCarryTheFilesAndTheChaptersTagsAndLeaveTheFileAlone)
{
    const auto media = audioFile(100);
    auto edited = std::make_shared<Metadata>(media->url(), QVariantMap{});
    edited->insert(value(MetadataTagKey::artist(), QStringLiteral("Edited Artist")));
    edited->insert(value(MetadataTagKey::title(), QStringLiteral("Whole Song")));
    edited->insert(value(MetadataTagKey::album(), QStringLiteral("Album")));
    media->setMetadata(edited);
    // A copy of the tags themselves, not of the pointer; through the pointer, a change made while
    // splitting would show on both sides of the later comparison.
    const Metadata before = *edited;

    // The first chapter replaces just the title and the second the artist too, while neither has
    // an album. The parts therefore show both cases: a tag replaced and a tag carried over.
    const ChapterFile file(std::nullopt,
                           {Chapter(std::nullopt, 0, QStringLiteral("One"), {value(MetadataTagKey::title(), QStringLiteral("One"))}),
                            Chapter(std::nullopt, 50, QStringLiteral("Two"),
                                    {value(MetadataTagKey::title(), QStringLiteral("Two")),
                                     value(MetadataTagKey::artist(), QStringLiteral("Guest"))})});
    const QList<std::shared_ptr<AudioFile>> parts = split(file, media);
    ASSERT_EQ(parts.size(), 2);
    const Metadata& second = *parts[1]->metadata();
    EXPECT_EQ(second.value(MetadataTagKey::title())->stringValue(), "Two");
    EXPECT_EQ(second.value(MetadataTagKey::artist())->stringValue(), "Guest");
    EXPECT_EQ(second.value(MetadataTagKey::album())->stringValue(), "Album");
    EXPECT_EQ(parts[0]->metadata()->value(MetadataTagKey::artist())->stringValue(), "Edited Artist");
    // Each part needs its own metadata object, or editing the tags of one would change the other.
    EXPECT_NE(parts[0]->metadata(), parts[1]->metadata());
    EXPECT_NE(parts[0].get(), media.get());
    EXPECT_EQ(parts[0]->url(), media->url());
    // A part keeps the URL and the full 100 seconds of its source; what makes it a part is its
    // time range.
    EXPECT_EQ(parts[0]->duration(), media->duration());

    EXPECT_EQ(*media->metadata(), before);
    EXPECT_FALSE(media->timeRange().has_value());
    EXPECT_FALSE(media->customName().has_value());

    // Without edited tags and with none to read, the parts have only their
    // chapter's values and their track number and total.
    const QList<std::shared_ptr<AudioFile>> plain = split(file, audioFile(100));
    ASSERT_EQ(plain.size(), 2);
    QStringList keys;
    // The values come in groups, hence the two loops, and the sort afterwards frees the check from
    // their order.
    for (const auto& values : plain[1]->metadata()->sortedValues())
        for (const MetadataValue& tagValue : values)
            keys.append(tagValue.key().key());
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"Artist", "Title", "TrackNumber", "Tracktotal"}));
}
