/*
 * Runs SubtitleCues::inTime() over a table of small subtitle texts and compares the three fields
 * of its result: the text, the changed flag and the timings left out. The texts are SRT, WebVTT
 * and ASS, plus one of another kind that must pass through untouched even though it contains a
 * reversed timing.
 */
#include "TalvoKit/Arguments/SubtitleCues.h"

#include <gtest/gtest.h>

// Cues keep their own numbers when they move: 1, 2, 4, 3 comes out as 1, 3, 4, with no renumbering
// after cue 2 is dropped. A cue that ends exactly when it starts stays in.
TEST(SubtitleCues, CuesThatEndBeforeTheyStartAreLeftOutAndTheRestSorted)
{
    const struct
    {
        const char* name;
        const char* extension;
        QString text;
        QString expected; // empty: the text comes back as it is
        // Just the two times with an arrow between them, in the notation of the format: the WebVTT
        // setting align:start is not part of it, and the separate Start and End fields of ASS are
        // joined the same way.
        QStringList leftOut;
    } cases[] = {
        {"a reversed cue among cues out of order", "srt",
         "1\n00:00:00,500 --> 00:00:01,000\nHello\n\n2\n00:00:02,000 --> 00:00:01,500\nBackwards\n\n"
         "4\n00:00:03,000 --> 00:00:03,500\nLast\n\n3\n00:00:01,200 --> 00:00:01,800\nTwo\nlines\n",
         "1\n00:00:00,500 --> 00:00:01,000\nHello\n\n3\n00:00:01,200 --> 00:00:01,800\nTwo\nlines\n\n"
         "4\n00:00:03,000 --> 00:00:03,500\nLast\n",
         {"00:00:02,000 --> 00:00:01,500"}},
        {"cues in time", "SRT", "1\n00:00:00,500 --> 00:00:01,000\nHello\n\n2\n00:00:01,000 --> 00:00:01,000\nNo time\n", {},
         {}},
        {"Windows line ends", "srt",
         "1\r\n00:00:02,000 --> 00:00:01,000\r\nA\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nB\r\n\r\n"
         "3\r\n00:00:01,000 --> 00:00:02,000\r\nC",
         "3\r\n00:00:01,000 --> 00:00:02,000\r\nC\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nB\r\n",
         {"00:00:02,000 --> 00:00:01,000"}},
        {"WebVTT with its header and a cue's identifier", "vtt",
         "WEBVTT\n\nintro\n00:02.000 --> 00:01.000 align:start\nBack\n\n00:00.500 --> 00:01.000\nHi\n",
         "WEBVTT\n\n00:00.500 --> 00:01.000\nHi\n", {"00:02.000 --> 00:01.000"}},
        {"ASS events in the order of their Format line", "ass",
         "[Script Info]\nScriptType: v4.00+\n\n[Events]\nFormat: Layer, Start, End, Style, Text\n"
         "Dialogue: 0,0:00:02.00,0:00:01.50,Default,Back, and forth\nDialogue: 0,0:00:00.50,0:00:01.00,Default,Hi\n",
         "[Script Info]\nScriptType: v4.00+\n\n[Events]\nFormat: Layer, Start, End, Style, Text\n"
         "Dialogue: 0,0:00:00.50,0:00:01.00,Default,Hi\n",
         {"0:00:02.00 --> 0:00:01.50"}},
        {"another kind of text", "smi", "<SAMI><SYNC Start=2000>00:00:02,000 --> 00:00:01,000</SAMI>", {}, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const SubtitleCues::InTime timed = SubtitleCues::inTime(testCase.text, QString::fromLatin1(testCase.extension));
        // An empty expected text stands for two things at once: no change is reported, and the
        // input comes back as it was.
        EXPECT_EQ(timed.changed, !testCase.expected.isEmpty());
        EXPECT_EQ(timed.text.toStdString(),
                  (testCase.expected.isEmpty() ? testCase.text : testCase.expected).toStdString());
        EXPECT_EQ(timed.leftOut, testCase.leftOut);
    }
}
