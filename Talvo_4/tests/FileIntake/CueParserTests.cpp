/*
 * Runs cue sheets through the parser and checks the chapter files, log lines and errors that come
 * out. Most tests write a sheet to a temporary folder, parse it in one call and compare flattened
 * results with a table. Sheets that are not UTF-8 raise a question through a shared response
 * processor, and a small helper answers it in place of a user. That processor is shared by the
 * whole process, so just one such helper may be alive at a time.
 */
#include "ChapterTestSupport.h"

#include "Talvo_4/FileIntake/CueParser.h"

#include "TalvoKit/Recognition/SubtitlesEncodingResponseProcessor.h"
#include "TalvoKit/Values/CodingError.h"

#include "HVCore/tests/LogCapture.h"

#include <QMetaObject>

using namespace ChapterTesting;

namespace {

// The performer stands only in the header, so both tracks have to inherit it. The second INDEX has
// 40 frames, which shows whether fractions of a second are kept.
const QByteArray albumSheet = "REM GENRE Rock\n"
                              "PERFORMER \"Band\"\n"
                              "TITLE \"Album\"\n"
                              "FILE \"album.flac\" WAVE\n"
                              "  TRACK 01 AUDIO\n"
                              "    TITLE \"Intro\"\n"
                              "    INDEX 01 00:00:00\n"
                              "  TRACK 02 AUDIO\n"
                              "    TITLE \"Song\"\n"
                              "    INDEX 01 03:25:40\n";

// Answers the encoding question with a fixed choice while it lives.
class EncodingAnswerer final
{
public:
    explicit EncodingAnswerer(std::optional<StringEncoding> answer)
    {
        auto& processor = SubtitlesEncodingResponseProcessor::shared();
        // The processor outlives this object and the handler uses this, so the connection has to
        // be cut in the destructor; a later question would otherwise write to a destroyed object.
        m_connection = QObject::connect(&processor, &UIResponseProcessor::requestsChanged, &processor, [this, answer] {
            auto& processor = SubtitlesEncodingResponseProcessor::shared();
            // Skips signals that come without a current request or for the one already answered,
            // so each question is counted and answered once.
            if (!processor.currentRequest() || processor.currentRequest()->id() == m_answered)
                return;
            m_answered = processor.currentRequest()->id();
            ++questions;
            // Queued, so that the answer is given from the event loop and not in the midst of the
            // signal that announces the question. The id and the answer are captured by value, so
            // the call doesn't depend on this object.
            QMetaObject::invokeMethod(
                &processor,
                [id = m_answered, answer] { SubtitlesEncodingResponseProcessor::shared().continueWith(id, answer); },
                Qt::QueuedConnection);
        });
    }
    ~EncodingAnswerer() { QObject::disconnect(m_connection); }

    // Counted when a question appears, before its answer is delivered.
    int questions = 0;

private:
    QMetaObject::Connection m_connection;
    // Null until the first question, so that one is not mistaken for a repeat.
    QUuid m_answered;
};

} // namespace

TEST(CueParser, ASheetGivesOneChapterFileBesideItWithPerformerAndTitle)
{
    QTemporaryDir folder;
    const Parsed parsed = parse(write(folder, QStringLiteral("album.cue"), albumSheet));
    ASSERT_FALSE(parsed.error);
    ASSERT_EQ(parsed.files.size(), 1);
    const ChapterFile& file = parsed.files.first();
    // The name on the FILE line is resolved against the sheet's folder. No album.flac is ever
    // written there, so the parser must not need the audio to exist.
    EXPECT_EQ(file.fileURL(), QUrl::fromLocalFile(folder.filePath(QStringLiteral("album.flac"))));
    EXPECT_EQ(titles(file.chapters), (QStringList{"01 - Band - Intro", "02 - Band - Song"}));
    // 03:25:40 is 3 * 60 + 25 = 205 seconds; the 40 frames are dropped.
    EXPECT_EQ(starts(file.chapters), (QList<double>{0, 205}));
    // A sheet gives only starts. The ends stay open until the media file is split, when the next
    // chapter or the file's end supplies them.
    EXPECT_EQ(ends(file.chapters), (QList<std::optional<double>>{std::nullopt, std::nullopt}));
    // The tag holds the bare title, whereas the chapter's own title also has the number and the
    // performer in front.
    EXPECT_EQ(tag(file.chapters[1], MetadataTagKey::title()), "Song");
    EXPECT_EQ(tag(file.chapters[1], MetadataTagKey::artist()), "Band");
    // Title and artist only: track number and total are added when the media file is split, not by
    // the parser.
    EXPECT_EQ(file.chapters[0].metadata.size(), 2);
}

// Titles, performers, times and sections, each sheet against the chapter
// files it gives: file name, then "start title" per chapter.
TEST(CueParser, SheetsAndTheirChapters)
{
    struct Case
    {
        const char* name;
        QString sheetName;
        QByteArray sheet;
        QList<QStringList> files;
    };
    // Numbers follow the tracks kept within a FILE section, so "Good" on TRACK 05 becomes 01.
    // Untitled tracks are named after the sheet, not the audio: skip.cue with full.wav gives
    // "skip". 01:02:03:04 is 3600 + 120 + 3 = 3723 seconds, and 00:03:74 is 3. The "Huge" minutes
    // don't fit in 64 bits; the "Overflow" minutes do, but times 60 they make 9223372036854775860,
    // just past the signed limit of 9223372036854775807.
    const QList<Case> cases = {
        {"no performer", "plain.cue",
         "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"Intro\"\nINDEX 01 00:01:00\n",
         {{"a.wav", "1 01 - Intro"}}},
        {"untitled third track takes the sheet's name", "live.cue",
         "FILE \"live.wav\" WAVE\n"
         "TRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
         "TRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 01 01:00:00\n"
         "TRACK 03 AUDIO\nINDEX 01 02:00:00\n",
         {{"live.wav", "0 01 - One", "60 02 - Two", "120 03 - live"}}},
        {"a track's own performer replaces the sheet's", "live.cue",
         "PERFORMER \"Band\"\nFILE \"live.wav\" WAVE\n"
         "TRACK 01 AUDIO\nPERFORMER \"Guest\"\nTITLE \"One\"\nINDEX 01 00:00:00\n"
         "TRACK 02 AUDIO\nINDEX 01 01:00:00\n",
         {{"live.wav", "0 01 - Guest - One", "60 02 - Band - live"}}},
        {"the last INDEX counts; four fields are hours", "t.cue",
         "FILE \"t.wav\" WAVE\n"
         "TRACK 01 AUDIO\nINDEX 00 00:10:00\nINDEX 01 00:12:00\n"
         "TRACK 02 AUDIO\nINDEX 01 01:02:03:04\n",
         {{"t.wav", "12 01 - t", "3723 02 - t"}}},
        {"two FILE sections number from 01 again", "two.cue",
         "FILE \"one.wav\" WAVE\n"
         "TRACK 01 AUDIO\nTITLE \"A\"\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nTITLE \"B\"\nINDEX 01 00:30:00\n"
         "FILE \"two.wav\" WAVE\n"
         "TRACK 03 AUDIO\nTITLE \"C\"\nINDEX 01 00:00:00\nTRACK 04 AUDIO\nTITLE \"D\"\nINDEX 01 00:40:00\n",
         {{"one.wav", "0 01 - A", "30 02 - B"}, {"two.wav", "0 01 - C", "40 02 - D"}}},
        {"a FILE section without tracks makes no chapter file", "skip.cue",
         "FILE \"empty.wav\" WAVE\nFILE \"full.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:05:00\n",
         {{"full.wav", "5 01 - skip"}}},
        {"a later FILE line without quotes is ignored", "q.cue",
         "FILE \"q.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE other.wav WAVE\nTRACK 02 AUDIO\nINDEX 01 00:09:00\n",
         {{"q.wav", "0 01 - q", "9 02 - q"}}},
        {"tracks without a usable INDEX are left out", "gaps.cue",
         "FILE \"g.wav\" WAVE\n"
         "TRACK 01 AUDIO\nTITLE \"None\"\n"
         "TRACK 02 AUDIO\nTITLE \"Bad\"\nINDEX 01 0:1\n"
         "TRACK 03 AUDIO\nTITLE \"Huge\"\nINDEX 01 99999999999999999999:00:00\n"
         "TRACK 04 AUDIO\nTITLE \"Overflow\"\nINDEX 01 153722867280912931:00:00\n"
         "TRACK 05 AUDIO\nTITLE \"Good\"\nINDEX 01 00:07:00\n",
         {{"g.wav", "7 01 - Good"}}},
        {"a file name in a subfolder; body lines indented with tabs", "sub.cue",
         "FILE \"disc 1/a \"b\".wav\" WAVE\n\tTRACK 01 AUDIO\n\t\tTITLE \"Tabbed\"\n\t\tINDEX 01 00:03:74\n",
         {{"disc 1/a \"b\".wav", "3 01 - Tabbed"}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A folder for each row, since several rows use the same sheet name.
        QTemporaryDir folder;
        const Parsed parsed = parse(write(folder, test.sheetName, test.sheet));
        ASSERT_FALSE(parsed.error);
        QList<QStringList> files;
        for (const ChapterFile& file : parsed.files) {
            // Described relative to the temporary folder, whose name differs on each run; that
            // also lets the table show that "disc 1/" is kept as a subfolder.
            QStringList description{QDir(folder.path()).relativeFilePath(file.fileURL().value_or(QUrl()).toLocalFile())};
            for (const Chapter& chapter : file.chapters) {
                EXPECT_FALSE(chapter.end.has_value());
                description.append(QString::number(chapter.start) + u' ' + chapter.title);
            }
            files.append(description);
        }
        EXPECT_EQ(files, test.files);
    }
}

TEST(CueParser, LineEndsAndLogs)
{
    QTemporaryDir folder;
    QByteArray crlf = albumSheet;
    // Works on a copy, so both sheets have the same text apart from their line ends.
    crlf.replace("\n", "\r\n");
    const Parsed lf = parse(write(folder, QStringLiteral("lf.cue"), albumSheet));
    const Parsed windows = parse(write(folder, QStringLiteral("crlf.cue"), crlf));
    ASSERT_EQ(lf.files.size(), 1);
    ASSERT_EQ(windows.files.size(), 1);
    // Comparable although the sheets are named differently, because both tracks have titles and
    // neither falls back on the sheet's name.
    EXPECT_EQ(titles(windows.files[0].chapters), titles(lf.files[0].chapters));
    EXPECT_EQ(starts(windows.files[0].chapters), starts(lf.files[0].chapters));
    EXPECT_EQ(windows.files[0].chapters[1].metadata, lf.files[0].chapters[1].metadata);

    // Created after the two sheets above have been parsed, so that the text examined below belongs
    // to this sheet.
    LogCapture log;
    const Parsed parsed = parse(write(folder, QStringLiteral("log.cue"),
                                      "FILE \"l.wav\" WAVE\nREM outside\nTRACK 01 AUDIO\nINDEX 01 1:2\n"
                                      "TRACK 02 AUDIO\nINDEX 01 99999999999999999999:00:00\nTRACK 03 AUDIO\nINDEX 01 00:01:00\n"));
    ASSERT_EQ(parsed.files.size(), 1);
    // The first two tracks have no usable start, so the third becomes 01 and, having no title,
    // takes the name of log.cue.
    EXPECT_EQ(titles(parsed.files[0].chapters), QStringList{"01 - log"});
    const QString text = log.text();
    EXPECT_TRUE(text.contains("Ignoring line: REM outside"));
    EXPECT_TRUE(text.contains("Starting a track segment with line: TRACK 01 AUDIO"));
    EXPECT_TRUE(text.contains("Failed to extract time from an INDEX line: INDEX 01 1:2"));
    EXPECT_TRUE(text.contains("No start within segment starting on line: 2 - "));
    EXPECT_TRUE(text.contains("Invalid time stamp on an INDEX line: INDEX 01 99999999999999999999:00:00"));
}

TEST(CueParser, SheetsWithoutUsableFilesOrTracksAreRefused)
{
    struct Case
    {
        const char* name;
        QByteArray sheet;
        const char* log;
    };
    // All rows end in the same error, so the log line is what tells the causes apart. The first
    // three have no FILE line that counts, the fourth has one without a quoted name, and the last
    // two name a file but yield no track with a start.
    const QList<Case> cases = {
        {"empty", "", "No FILE in "},
        {"no FILE", "PERFORMER \"Band\"\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "No FILE in "},
        {"an indented FILE in the header", "  FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "No FILE in "},
        {"a FILE line without quotes", "FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
         "No file name on FILE line: FILE a.wav WAVE"},
        {"a lone TRACK line", "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO", "There are no files or segments in "},
        {"garbage", "FILE \"\x01\x02\"\n\x7f\x7f TRACK\nINDEX x:y:z\n", "There are no files or segments in "},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir folder;
        LogCapture log;
        const Parsed parsed = parse(write(folder, QStringLiteral("bad.cue"), test.sheet));
        const auto error = parsed.errorAs<InvalidChapterFormatError>();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->failureReason(), formatReason);
        EXPECT_TRUE(log.text().contains(QString::fromUtf8(test.log)));
    }
}

TEST(CueParser, ParseChaptersGivesTheFirstFilesChapters)
{
    QTemporaryDir folder;
    const QUrl url = write(folder, QStringLiteral("two.cue"),
                           "FILE \"one.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"A\"\nINDEX 01 00:00:00\n"
                           "FILE \"two.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"B\"\nINDEX 01 00:00:00\n");
    auto outcome = parserFor(url);
    ASSERT_TRUE(outcome.value && *outcome.value);
    // Of the two sections only the first is returned, so B is absent; callers that need both have
    // to use parseFiles.
    EXPECT_EQ(titles((*outcome.value)->parseChapters()), QStringList{"01 - A"});
    EXPECT_TRUE((*outcome.value)->source().startsWith("FILE \"one.wav\""));
    EXPECT_EQ((*outcome.value)->url(), url);
}

// A sheet that is not UTF-8 asks for its encoding; the answer decides how it
// reads, and declining leaves text that cannot be read.
TEST(CueParser, TheEncodingQuestionDecidesHowASheetReads)
{
    QTemporaryDir folder;
    // The byte E9 is é in Windows-1252. In UTF-8 it would need two continuation bytes, but here a
    // full stop and a quote follow it, so the sheet can't be read without an answer.
    const QUrl url = write(folder, QStringLiteral("latin.cue"),
                           "FILE \"caf\xe9.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"Caf\xe9\"\nINDEX 01 00:00:00\n");
    {
        // The braces end this answerer before the next one is made; two alive together would both
        // reply to the same question.
        EncodingAnswerer answerer(StringEncoding::windowsCP1252());
        const Parsed parsed = parse(url);
        EXPECT_EQ(answerer.questions, 1);
        ASSERT_EQ(parsed.files.size(), 1);
        EXPECT_EQ(parsed.files[0].fileURL(), QUrl::fromLocalFile(folder.filePath(QString::fromUtf8("café.wav"))));
        EXPECT_EQ(titles(parsed.files[0].chapters), QStringList{QString::fromUtf8("01 - Café")});
    }
    {
        EncodingAnswerer answerer(std::nullopt);
        const Parsed parsed = parse(url);
        // The same sheet asks again, so the answer given in the first block is not remembered for
        // the URL.
        EXPECT_EQ(answerer.questions, 1);
        EXPECT_TRUE(parsed.errorAs<CodingError>().has_value());
    }
    // A byte-order mark decides without a question.
    EncodingAnswerer answerer(std::nullopt);
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the F of FILE is one.
    const Parsed marked = parse(write(folder, QStringLiteral("marked.cue"),
                                      "\xEF\xBB\xBF" "FILE \"x.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"));
    EXPECT_EQ(answerer.questions, 0);
    ASSERT_EQ(marked.files.size(), 1);
    // The name comes out as x.wav beside the sheet, so the mark is not taken for part of the FILE
    // line.
    EXPECT_EQ(marked.files[0].fileURL(), QUrl::fromLocalFile(folder.filePath(QStringLiteral("x.wav"))));
}
