/*
 * Builds small JSON documents in memory, writes each to a temporary folder and sends it through
 * the shared parse helpers. One test pins how time strings become seconds and which entries
 * survive; the other pins the two stages at which a document can be refused. A wrong overall shape
 * already fails when the parser is made, while an unusable chapter list gets a parser and fails
 * only when the chapters are read. Both stages report the same error type.
 */
#include "ChapterTestSupport.h"

#include "Talvo_4/FileIntake/GullwingMetadataJSONParser.h"

#include "TalvoKit/Values/CodingError.h"

#include "HVCore/tests/LogCapture.h"

using namespace ChapterTesting;

namespace {

// Both arguments are pasted in as they are: chapters must be complete JSON, and may be of a wrong
// kind on purpose, while type is wrapped in quotes here without escaping.
QByteArray metadata(const QByteArray& chapters, const QByteArray& type = "com.halvard.Gullwing.4.metadata")
{
    return "{\"__type\": \"" + type + "\", \"title\": \"A video\", \"chapters\": " + chapters + "}";
}

} // namespace

TEST(GullwingMetadataJSONParser, ChaptersWithTheirStartsAndTitles)
{
    QTemporaryDir folder;
    const Parsed parsed = parse(write(folder, QStringLiteral("video.json"),
                                      metadata("[{\"time\": \"00:00:00\", \"title\": \"Opening\"},"
                                               " {\"time\": \"00:04:10\", \"title\": \"Middle\", \"url\": \"x\"},"
                                               " {\"time\": \"00:09:30.250\", \"title\": \"End\"},"
                                               " {\"time\": \"12.5\", \"title\": \"Fraction\"},"
                                               " {\"time\": \"1:2:3\", \"title\": \"Short\"},"
                                               " {\"time\": \"1h20m\", \"title\": \"Not a time\"},"
                                               " {\"time\": \"00:10:00\"},"
                                               " {\"title\": \"No time\"}]")));
    ASSERT_FALSE(parsed.error);
    ASSERT_EQ(parsed.files.size(), 1);
    const QList<Chapter>& chapters = parsed.files[0].chapters;
    EXPECT_FALSE(parsed.files[0].fileURL().has_value());
    // The last two entries of the input are missing here: one has no title, the other no time. An
    // unreadable time is no reason to drop an entry, so "1h20m" stays and starts at 0.
    EXPECT_EQ(titles(chapters), (QStringList{"Opening", "Middle", "End", "Fraction", "Short", "Not a time"}));
    // The digits after the point are a fraction of a second.
    EXPECT_EQ(starts(chapters), (QList<double>{0, 250, 570.25, 12.5, 3723, 0}));
    // Only starts are given in the input, so no end may be made up. The title has to arrive both
    // in the chapter itself and as its title tag.
    for (const Chapter& chapter : chapters) {
        EXPECT_FALSE(chapter.end.has_value());
        EXPECT_EQ(tag(chapter, MetadataTagKey::title()), chapter.title);
    }
}

TEST(GullwingMetadataJSONParser, OtherJSONIsRefused)
{
    struct Case
    {
        const char* name;
        QByteArray json;
        bool refusedOnReading; // else only when the chapters are read
    };
    const QList<Case> cases = {
        {"another type", metadata("[]", "com.other.metadata"), true},
        {"no type", "{\"chapters\": []}", true},
        {"a type that is no text", "{\"__type\": 4, \"chapters\": []}", true},
        {"no chapters", "{\"__type\": \"com.halvard.Gullwing.4.metadata\"}", true},
        {"an array at the top", "[" + metadata("[]") + "]", true},
        {"no chapter left", metadata("[]"), false},
        {"only chapters without title", metadata("[{\"time\": \"0:10\"}]"), false},
        {"a numeric time spoils the list", metadata("[{\"time\": \"0:10\", \"title\": \"A\"}, {\"time\": 12, \"title\": \"B\"}]"),
         false},
        {"chapters of another kind", metadata("{\"time\": \"0:10\", \"title\": \"A\"}"), false},
        {"a chapter that is no object", metadata("[\"0:10 A\"]"), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir folder;
        const QUrl url = write(folder, QStringLiteral("other.json"), test.json);
        auto outcome = parserFor(url);
        if (test.refusedOnReading) {
            ASSERT_TRUE(outcome.errorAs<InvalidChapterFormatError>().has_value());
            continue;
        }
        // These cases pass the first stage, so a parser must exist before the reading below can be
        // what fails.
        ASSERT_TRUE(outcome.value && *outcome.value);
        LogCapture log;
        const Parsed parsed = parse(url);
        const auto error = parsed.errorAs<InvalidChapterFormatError>();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->failureReason(), formatReason);
        // The input has a space after the colon and the expected text has none, so the log holds
        // the document written out again in compact form.
        EXPECT_TRUE(log.text().contains("Found no chapters in {\"__type\":\"com.halvard.Gullwing.4.metadata\""));
    }
}
