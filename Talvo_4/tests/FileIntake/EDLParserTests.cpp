/*
 * Checks how the lines of an edit decision list become named chapters and which lines are skipped
 * with a message in the log. The table cases go through a file in a temporary folder and parse(),
 * and described() turns the resulting chapters into short texts to compare. Another test gives the
 * parser its text and URL directly, to pin how the titles are formed.
 */
#include "ChapterTestSupport.h"

#include "Talvo_4/FileIntake/EDLParser.h"

#include "HVCore/tests/LogCapture.h"

using namespace ChapterTesting;

namespace {

// "title start-end" or "title start-" for a chapter without end.
QStringList described(const QList<Chapter>& chapters)
{
    // The title must also be the chapter's single metadata tag; a mismatch is reported here, while
    // the texts are built.
    QStringList result;
    for (const Chapter& chapter : chapters) {
        result.append(chapter.title + u' ' + QString::number(chapter.start) + u'-'
                      + (chapter.end ? QString::number(*chapter.end) : QString()));
        EXPECT_EQ(chapter.metadata.size(), 1);
        EXPECT_EQ(tag(chapter, MetadataTagKey::title()), chapter.title);
    }
    return result;
}

} // namespace

// Lists against their chapters, and the lines that are logged and skipped.
TEST(EDLParser, ListsAndTheirChapters)
{
    struct Case
    {
        const char* name;
        QByteArray list;
        QStringList chapters;
        QStringList logs;
    };
    // Actions 0 and 3 give cuts and action 1 an ordinary part, each kind with its own numbering.
    // Gaps are filled with parts: cuts at 0-30 and 600-660 leave 30-600 and an open end from 660.
    // A time is refused only when it holds no digit, so "abc12" counts as 0. Nothing is sorted, so
    // 120-130 followed by 100-110 yields a gap running from 130 back to 100.
    const QList<Case> cases = {
        {"two cuts", "0\t30\t3\n600\t660\t3\n",
         {"show - Cut 1 0-30", "show - 1 30-600", "show - Cut 2 600-660", "show - 2 660-"},
         {}},
        {"a part then a cut", "120.5\t180\t1\n180\t200\t3\n",
         {"show - 1 0-120.5", "show - 2 120.5-180", "show - Cut 1 180-200", "show - 3 200-"},
         {}},
        {"empty", "", {"show - 1 0-"}, {}},
        {"comments and blank lines", "* a comment\n\n*0\t30\t3\r\n\r\n", {"show - 1 0-"}, {}},
        {"columns separated by spaces", "0 30 3\n", {"show - 1 0-"}, {"Cannot parse 0 30 3 as there are 1 columns."}},
        {"four columns", "0\t30\t3\tx\n", {"show - 1 0-"}, {"Cannot parse 0\t30\t3\tx as there are 4 columns."}},
        {"an unknown action moves no boundary", "60\t90\t2\n",
         {"show - 1 0-"},
         {"Unknown action: 2 - 60\t90\t2"}},
        {"action 0 is a cut", "10\t20\t0\n", {"show - 1 0-10", "show - Cut 1 10-20", "show - 2 20-"}, {}},
        {"leading digits count; no digit is no time", "abc12\t30\t3\nx\t40\t3\n5\tend\t3\n",
         {"show - Cut 1 0-30", "show - 1 30-"},
         {"Cannot parse x\t40\t3 as one of the times is in invalid format.",
          "Cannot parse 5\tend\t3 as one of the times is in invalid format."}},
        {"120px reads as 120; ranges are taken in file order", "120px\t130\t1\n100\t110\t3\n",
         {"show - 1 0-120", "show - 2 120-130", "show - 3 130-100", "show - Cut 1 100-110", "show - 4 110-"},
         {}},
        {"CR LF", "0\t30\t3\r\n", {"show - Cut 1 0-30", "show - 1 30-"}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir folder;
        // Capturing has to begin before the parsing whose messages are checked.
        LogCapture log;
        const Parsed parsed = parse(write(folder, QStringLiteral("show.edl"), test.list));
        ASSERT_FALSE(parsed.error);
        ASSERT_EQ(parsed.files.size(), 1);
        // The list itself names no media file; finding one is left to whoever uses the chapters.
        EXPECT_FALSE(parsed.files[0].fileURL().has_value());
        EXPECT_EQ(described(parsed.files[0].chapters), test.chapters);
        const QString text = log.text();
        // Expected messages are searched for in the whole log, so additional ones do not fail a
        // case.
        for (const QString& line : test.logs)
            EXPECT_TRUE(text.contains(line)) << line.toStdString();
    }
}

// Only ".EDL" is dropped, so the dot inside "my.show" stays. The cut starts at 0, which leaves no
// part before it, and the open rest after 5 becomes part 1.
TEST(EDLParser, TheNameIsTheListsFileNameWithoutItsLastExtension)
{
    const EDLParser parser(QStringLiteral("0\t5\t3\n"), QUrl::fromLocalFile(QStringLiteral("/media/my.show.EDL")));
    EXPECT_EQ(titles(parser.parseChapters()), (QStringList{"my.show - Cut 1", "my.show - 1"}));
}
