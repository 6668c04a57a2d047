/*
 * Checks in-process how recognised runs of text become subtitle cues, SRT times, wrapped cue lines
 * and plain text. Tests build segments from timed and untimed runs, hand them to a
 * SpeechToTextResult and compare the whole text it gives, so blank lines, numbering and the final
 * newline count as well. The cases sit on both sides of each limit: a gap of 0.75 s, a span of 6
 * s, 84 characters in a cue and 42 in a line.
 */
#include "TalvoTools/TextAndSpeech/SpeechToTextResult.h"

#include "Talvo_4/tests/TalvoTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Result = SpeechToTextResult;
using Run = Result::Run;

Run timed(const QString& text, double start, double end)
{
    // The range holds a start and a length, not an end: timed(" two", 1.5, 2) stores 1.5 and 0.5.
    // A start that is not a number makes the length one too, and an infinite end makes it
    // infinite.
    return {text, Result::TimeRange{start, end - start}};
}

Run untimed(const QString& text)
{
    return {text, std::nullopt};
}

// In the initialisers the outer braces list segments and the inner ones the runs of a segment, so
// a pause inside a segment and one between segments can both be written.
struct CueCase final
{
    const char* name;
    QList<Result::Segment> segments;
    QString srt;
};

} // namespace

TEST(SpeechToTextResult, CuesSplitAtGapsSpansAndLength)
{
    // Without a space, so line wrapping cannot change it and only the split into cues is tested:
    // 80 + 4 = 84 characters stay together, 80 + 5 = 85 do not.
    const QString eighty(80, QLatin1Char('a'));
    // The gap runs from the end of one run to the start of the next (1 to 1.76), the span from the
    // start of the cue to the end of the new run (0 to 6.1). A run that starts a cue loses its
    // leading space, while one that joins keeps it as the word break.
    const CueCase cases[] = {
        {"a gap of 0.5 s keeps one cue", {{timed("One", 0, 1), timed(" two", 1.5, 2)}},
         "1\n00:00:00,000 --> 00:00:02,000\nOne two\n"},
        {"a gap of exactly 0.75 s keeps one cue", {{timed("One", 0, 1), timed(" two", 1.75, 2)}},
         "1\n00:00:00,000 --> 00:00:02,000\nOne two\n"},
        {"a gap of 0.76 s starts a cue", {{timed("One", 0, 1), timed(" two", 1.76, 2)}},
         "1\n00:00:00,000 --> 00:00:01,000\nOne\n\n2\n00:00:01,760 --> 00:00:02,000\ntwo\n"},
        {"a span of exactly 6.0 s keeps one cue", {{timed("One", 0, 3), timed(" two", 3.2, 6.0)}},
         "1\n00:00:00,000 --> 00:00:06,000\nOne two\n"},
        {"a span of 6.1 s starts a cue", {{timed("One", 0, 3), timed(" two", 3.2, 6.1)}},
         "1\n00:00:00,000 --> 00:00:03,000\nOne\n\n2\n00:00:03,200 --> 00:00:06,100\ntwo\n"},
        {"84 characters keep one cue", {{timed(eighty, 0, 1), timed("bbbb", 1, 2)}},
         "1\n00:00:00,000 --> 00:00:02,000\n" + eighty + "bbbb\n"},
        {"85 characters start a cue", {{timed(eighty, 0, 1), timed("bbbbb", 1, 2)}},
         "1\n00:00:00,000 --> 00:00:01,000\n" + eighty + "\n\n2\n00:00:01,000 --> 00:00:02,000\nbbbbb\n"},
        // Five grapheme clusters, ten code units: counted as five.
        {"characters are grapheme clusters", {{timed(eighty, 0, 1), timed(QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301"), 1, 2)}},
         "1\n00:00:00,000 --> 00:00:02,000\n" + eighty + QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301") + "\n"},
        {"untimed text before the first timed run joins the first cue",
         {{untimed("Well,"), timed(" yes", 0.5, 0.9)}}, "1\n00:00:00,500 --> 00:00:00,900\nWell, yes\n"},
        {"a cue spans segments", {{timed("One", 0, 1)}, {timed(" two", 1.2, 2)}},
         "1\n00:00:00,000 --> 00:00:02,000\nOne two\n"},
        {"the exact two-cue document", {{timed("First", 0, 1)}, {timed("Second", 2, 3)}},
         "1\n00:00:00,000 --> 00:00:01,000\nFirst\n\n2\n00:00:02,000 --> 00:00:03,000\nSecond\n"},
        {"runs without time give no cues", {{untimed("Hello"), untimed(" there")}}, ""},
        {"a run whose time is not finite is left out",
         {{timed("One", 0, 1), timed(" lost", std::numeric_limits<double>::quiet_NaN(), 2), timed(" two", 1.2, 2),
           timed(" far", 1.5, std::numeric_limits<double>::infinity())}},
         "1\n00:00:00,000 --> 00:00:02,000\nOne two\n"},
        {"no segments", {}, ""},
    };
    for (const CueCase& entry : cases) {
        Result result;
        result.segments = entry.segments;
        EXPECT_EQ(result.srtText(), entry.srt) << entry.name;
    }
}

TEST(SpeechToTextResult, SrtTimesRoundToTheMillisecond)
{
    // 3661.5 is 1 h, 1 min and 1.5 s. Times below zero become zero, half a millisecond rounds up
    // (0.0005 to 001), and hours grow past two digits at 360000 s, which is 100 h.
    const std::pair<double, const char*> cases[] = {
        {3661.5, "01:01:01,500"}, {-0.2, "00:00:00,000"}, {2.0006, "00:00:02,001"}, {0.0005, "00:00:00,001"},
        {0, "00:00:00,000"},      {360000, "100:00:00,000"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Result::srtTime(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(SpeechToTextResult, LongCueTextsBreakOnceNearTheMiddle)
{
    // 43 characters with spaces at 20 and 22: both are 1 from the middle
    // (21), the earlier wins.
    const QString tie = QString(20, QLatin1Char('a')) + " b " + QString(20, QLatin1Char('c'));
    ASSERT_EQ(tie.size(), 43);
    // 20 + 1 + 21 = 42 characters, the longest text that stays on one line even though it has a
    // space to break at.
    const QString fortyTwo = QString(20, QLatin1Char('a')) + " " + QString(21, QLatin1Char('c'));
    // Longer than a line but without a space: a word is never cut, so it comes back unchanged.
    const QString fifty(50, QLatin1Char('x'));
    // 10 + 1 + 10 + 1 + 21 = 43 characters. The newline already there counts towards the length
    // and stays, and the space at 21 becomes a second one, so the result has three lines.
    const QString withBreak = QString(10, QLatin1Char('a')) + "\n" + QString(10, QLatin1Char('b')) + " "
                              + QString(21, QLatin1Char('c'));
    const std::pair<QString, QString> cases[] = {
        {tie, QString(20, QLatin1Char('a')) + "\nb " + QString(20, QLatin1Char('c'))},
        {fortyTwo, fortyTwo},
        {fifty, fifty},
        {withBreak, QString(10, QLatin1Char('a')) + "\n" + QString(10, QLatin1Char('b')) + "\n" + QString(21, QLatin1Char('c'))},
    };
    for (const auto& [text, wrapped] : cases)
        EXPECT_EQ(Result::wrappedCueText(text), wrapped) << text.toStdString();

    // In a document, the cue's text is wrapped.
    Result result;
    result.segments = {{timed(tie, 0, 1)}};
    EXPECT_EQ(result.srtText(), "1\n00:00:00,000 --> 00:00:01,000\n" + Result::wrappedCueText(tie) + "\n");
}

TEST(SpeechToTextResult, PlainTextTrimsAndJoinsSegments)
{
    Result result;
    // Runs of a segment are joined before trimming: " world" and the newline become "world". The
    // blank segment is dropped and leaves no empty line, and times play no part.
    result.segments = {{untimed(" hello ")}, {untimed("   ")}, {timed(" world", 1, 2), untimed("\n")}};
    EXPECT_EQ(result.plainText(), "hello\nworld");
    // A result without segments must give empty output from each of its forms, with no lone
    // newline.
    EXPECT_EQ(Result().plainText(), "");
    EXPECT_TRUE(Result().subtitleCues().isEmpty());
    EXPECT_EQ(Result().srtText(), "");
}
