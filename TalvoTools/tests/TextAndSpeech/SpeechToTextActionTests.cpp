/*
 * Runs the helper's speechToText action as a separate process on media made on the spot, and
 * checks its exit code, printed lines and output files. A spoken video goes through the action
 * twice, once for SRT and once for plain text; silence, a video without sound, a locale without a
 * model and wrong words must each end in their own error. Runs on media go through transcribe,
 * which gives the helper a fresh runtime folder and lists the WAV files left there. Failures that
 * get as far as working on the media are also checked for the diagnostic block before the last
 * line.
 */
#include "TalvoTools/tests/HelperTestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A spoken sentence (espeak-ng) muxed with the test pattern into an MP4.
QString makeSpokenVideo(const QString& folder)
{
    const QString speech = folder + "/speech.wav";
    QProcess espeak;
    espeak.start("espeak-ng", {"-v", "en-us", "-w", speech, "Hello world. This is a test of the recognition system."});
    // The exit code means something only once the process has finished, so the wait comes first.
    // EXPECT is used because ASSERT cannot return from a function with a result; after a failure
    // the path is still returned, and the caller's check of the duration stops the test.
    EXPECT_TRUE(espeak.waitForFinished(60000) && espeak.exitCode() == 0) << "espeak-ng did not speak";
    const QString video = folder + "/in.mp4";
    // The test pattern has no end of its own, so -shortest is what ends the video with the speech.
    // Without it FFmpeg would go on encoding.
    EXPECT_TRUE(TalvoTestSupport::runFFmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-i", speech,
                                             "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                                             "aac", "-shortest", video}));
    return video;
}

// The helper with its temporary folder in a folder of the test's own.
struct SpeechRun final
{
    TalvoTestSupport::RunResult result;
    // Paths only for the failure message: the files are gone with their folder by the time the
    // caller sees them.
    QStringList leftWAVFiles;
};

SpeechRun transcribe(const QStringList& words)
{
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    SpeechRun run{runHelper(QStringList{"speechToText"} + words, environment), {}};
    // The search has to run after the helper has exited and before runtime goes out of scope,
    // because its destructor deletes the folder with anything left in it.
    QDirIterator files(runtime.path(), {"*.wav"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        run.leftWAVFiles.append(files.next());
    return run;
}

QList<int> progressValues(const QStringList& lines)
{
    // Anchored at both ends, so only a line that is wholly a whole-number percentage counts:
    // "Progress: 25%" gives 25, a longer line that contains it gives nothing.
    static const QRegularExpression progress("^Progress: (\\d+)%$");
    QList<int> values;
    for (const QString& line : lines) {
        if (const QRegularExpressionMatch match = progress.match(line); match.hasMatch())
            values.append(match.captured(1).toInt());
    }
    return values;
}


// The order is part of the check: entry i is compared with the i-th diagnostic line.
const QStringList diagnosticPrefixes{"Failed to run Speech to Text: ", "Analytics:", "- is available: true",
                                     "- supported locales: ", "- installed locales: "};

// The five diagnostic lines, in order, right before the failure line.
void expectDiagnostics(const QStringList& lines, const QString& error)
{
    // ASSERT leaves only this function, not the test that called it. It keeps the indexes below in
    // range when the helper printed too little.
    ASSERT_GE(lines.size(), 6);
    // With 8 lines this takes indexes 2 to 6 and leaves index 7, the failure line, for the last
    // check.
    const QStringList tail = lines.mid(lines.size() - 6, 5);
    for (qsizetype index = 0; index < 5; ++index)
        EXPECT_TRUE(tail[index].startsWith(diagnosticPrefixes[index])) << tail[index].toStdString();
    EXPECT_EQ(tail[0], "Failed to run Speech to Text: " + error);
    EXPECT_EQ(tail[4], "- installed locales: [\"en_US\"]");
    EXPECT_EQ(lines.constLast(), "Failed to run speechToText: " + error);
}

} // namespace

TEST(SpeechToTextAction, TranscribesSpeechIntoSRTAndText)
{
    QTemporaryDir folder;
    const QString video = makeSpokenVideo(folder.path());
    const double duration = TalvoTestSupport::probe(video).duration;
    ASSERT_GT(duration, 1);

    const QString srt = folder.filePath("out.srt");
    const SpeechRun run = transcribe({video, srt, "srt", "en_US"});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.standardOutput.toStdString();
    EXPECT_TRUE(run.leftWAVFiles.isEmpty()) << run.leftWAVFiles.join(' ').toStdString();

    // 5, 25, then only rising values up to 95 at most; the dispatch's 0 last.
    QList<int> values = progressValues(run.result.outputLines());
    // Three values at least, so that two remain after takeLast and the checks for 5 and 25 read
    // real entries.
    ASSERT_GE(values.size(), 3) << run.result.standardOutput.toStdString();
    EXPECT_EQ(values.takeLast(), 0);
    EXPECT_EQ(values.value(0), 5);
    EXPECT_EQ(values.value(1), 25);
    // Starts at 2, so the first value after the fixed pair must already be above 25; equal
    // neighbours fail too.
    for (qsizetype index = 2; index < values.size(); ++index) {
        EXPECT_GT(values[index], values[index - 1]);
        EXPECT_LE(values[index], 95);
    }

    const QString document = QString::fromUtf8(TalvoTestSupport::fileContents(srt));
    // Group 1 is the cue number, groups 2 to 5 the start and 6 to 9 the end, each as hours,
    // minutes, seconds and milliseconds. Only the first line of the cue's text is matched.
    static const QRegularExpression cue("(\\d+)\\n(\\d\\d):(\\d\\d):(\\d\\d),(\\d\\d\\d) --> (\\d\\d):(\\d\\d):(\\d\\d),(\\d\\d\\d)\\n[^\\n]+");
    QRegularExpressionMatchIterator cues = cue.globalMatch(document);
    int count = 0;
    while (cues.hasNext()) {
        const QRegularExpressionMatch match = cues.next();
        // Takes the group where a time begins: for "00:01:02,500" it adds 0, 60, 2 and 0.5 to
        // 62.5. Dividing by 1000.0 keeps the fraction.
        const auto seconds = [&](int first) {
            return match.captured(first).toInt() * 3600 + match.captured(first + 1).toInt() * 60
                   + match.captured(first + 2).toInt() + match.captured(first + 3).toInt() / 1000.0;
        };
        ++count;
        EXPECT_EQ(match.captured(1).toInt(), count);
        EXPECT_LE(seconds(2), seconds(6));
        // A cue may end up to 50 ms after the probed duration.
        EXPECT_LE(seconds(6), duration + 0.05);
    }
    EXPECT_GE(count, 1) << document.toStdString();
    EXPECT_TRUE(document.endsWith('\n'));

    const QString text = folder.filePath("out.txt");
    const SpeechRun plain = transcribe({video, text, "text", "en_US"});
    ASSERT_EQ(plain.result.exitCode, 0) << plain.result.standardOutput.toStdString();
    const QString transcript = QString::fromUtf8(TalvoTestSupport::fileContents(text));
    EXPECT_FALSE(transcript.trimmed().isEmpty());
    EXPECT_FALSE(transcript.contains("-->"));
    // Plain text has no newline at its end, while the SRT document above must have one.
    EXPECT_FALSE(transcript.endsWith('\n'));
    EXPECT_TRUE(plain.leftWAVFiles.isEmpty());
}

TEST(SpeechToTextAction, FailuresSayWhyAndWriteNothing)
{
    QTemporaryDir folder;
    const QString silence = folder.filePath("silence.m4a");
    ASSERT_TRUE(TalvoTestSupport::runFFmpeg({"-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t", "3", silence}));
    const QString mute = folder.filePath("mute.mp4");
    ASSERT_TRUE(TalvoTestSupport::runFFmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=1", "-c:v",
                                             "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", mute}));
    // One destination for all the runs below. No run may create it, so a check for its absence
    // covers every run before it.
    const QString out = folder.filePath("out.srt");

    // Silence: nothing recognised.
    SpeechRun run = transcribe({silence, out, "srt", "en_US"});
    EXPECT_EQ(run.result.exitCode, 1);
    EXPECT_TRUE(run.result.outputLines().contains("CE: No speech detected.")) << run.result.standardOutput.toStdString();
    expectDiagnostics(run.result.outputLines(), "noSpeechDetected");
    EXPECT_TRUE(run.leftWAVFiles.isEmpty());

    // No audio: FFmpeg fails; its result, then the case.
    run = transcribe({mute, out, "text", "en_US"});
    EXPECT_EQ(run.result.exitCode, 1);
    // Two lines share this prefix, one with FFmpeg's result and one with the name of the error.
    EXPECT_EQ(run.result.outputLines().filter(QRegularExpression("^Failed to prepare audio: ")).size(), 2)
        << run.result.standardOutput.toStdString();
    EXPECT_TRUE(run.result.outputLines().contains("Failed to prepare audio: audioPreparationFailed"));
    // 25% must not be reported when the audio could not be prepared.
    EXPECT_FALSE(run.result.outputLines().contains("Progress: 25%"));
    expectDiagnostics(run.result.outputLines(), "audioPreparationFailed");
    EXPECT_TRUE(run.leftWAVFiles.isEmpty());

    // A locale without a model fails in transcription.
    run = transcribe({silence, out, "text", "de_DE"});
    EXPECT_EQ(run.result.exitCode, 1);
    EXPECT_EQ(run.result.outputLines().filter(QRegularExpression("^Failed to transcribe: ")).size(), 1)
        << run.result.standardOutput.toStdString();
    expectDiagnostics(run.result.outputLines(), "transcriptionFailed");
    EXPECT_TRUE(run.leftWAVFiles.isEmpty());
    EXPECT_FALSE(QFile::exists(out));

    // Words: the output type exactly, four words exactly; nothing printed.
    const struct {
        QStringList words;
        QString error;
    } cases[] = {
        {{silence, out, "SRT", "en_US"}, "unknownFormat"},
        {{silence, out, "subtitles", "en_US"}, "unknownFormat"},
        {{silence, out, "srt"}, "invalidArguments"},
        {{silence, out, "srt", "en_US", "x"}, "invalidArguments"},
    };
    for (const auto& entry : cases) {
        const TalvoTestSupport::RunResult result = runHelper(QStringList{"speechToText"} + entry.words);
        EXPECT_EQ(result.exitCode, 1);
        // Two lines in all leave no room for the five diagnostic lines: a refusal of the words
        // comes without them.
        EXPECT_EQ(result.outputLines().size(), 2) << result.standardOutput.toStdString();
        EXPECT_EQ(result.outputLines().constLast(), "Failed to run speechToText: " + entry.error);
    }
    EXPECT_FALSE(QFile::exists(out));
}
