/*
 * Checks the textToSpeech action from its rate table to the audio file it leaves. Apart from the
 * direct check of the rate, the tests start the helper with a voice, a rate, a destination and
 * pairs of a text file and its encoding code. They compare its printed lines and list the folder
 * afterwards, which shows partial or stray files. Refused words, an empty text, a write cut short
 * and a SIGTERM must each fail with their own error and leave only the input files. An English
 * espeak-ng voice is needed.
 */
#include "TalvoTools/Platform/SpeechSynthesizer.h"
#include "TalvoTools/tests/HelperTestSupport.h"

#include "HVCore/tests/ScopedFileSizeLimit.h"

#include "TalvoKit/Platform/SpeechVoice.h"
#include "HVCore/tests/SignalProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {


// Gives an empty string when there is no such voice. The tests assert that it is not empty, as an
// empty voice word would otherwise make the helper fail for a reason they do not mean to test.
QString englishVoice()
{
    const std::optional<SpeechVoice> voice = SpeechVoice::voiceForLanguage(QStringLiteral("en-us"));
    return voice ? voice->identifier() : QString();
}

TalvoTestSupport::RunResult speak(const QStringList& words)
{
    return runHelper(QStringList{QStringLiteral("textToSpeech")} + words);
}

} // namespace

TEST(TextToSpeech, TheRateBecomesWordsPerMinuteThroughOneTable)
{
    // Rates outside 0 to 1 are held at the ends, 80 and 450. The values fit two straight lines
    // that meet at 175: 0.25 lies halfway from 80 to 175, 127.5, rounded to 128, and 0.75 halfway
    // from 175 to 450, 312.5, rounded to 313.
    const std::pair<double, int> cases[] = {{-1, 80}, {0, 80}, {0.25, 128}, {0.5, 175}, {0.75, 313}, {1, 450}, {3, 450}};
    for (const auto& [rate, words] : cases)
        EXPECT_EQ(SpeechSynthesizer::wordsPerMinute(rate), words) << rate;
}

TEST(TextToSpeech, SpeaksTextFilesIntoAnAIFFOrWAVFile)
{
    const QString voice = englishVoice();
    ASSERT_FALSE(voice.isEmpty()) << "espeak-ng has no English voice";
    QTemporaryDir folder;
    const QString first = folder.filePath("first.txt");
    const QString second = folder.filePath("second.txt");
    TalvoTestSupport::writeFile(first, "Hello there.");
    // Written in Latin-1 and read with code 5. Joined, the texts have 12 + 2 + 42 = 56 characters,
    // the count expected in the log; the accented letter counts as one.
    TalvoTestSupport::writeFile(second, "This is the second file, in Latin 1: caf\xe9.");

    // The extension of the destination decides the container: AIFF holds big-endian samples, WAV
    // little-endian ones. "+50" shows that a rate may carry a plus sign.
    const struct {
        QString destination;
        QString rate;
        QString formatName;
        QString codec;
    } cases[] = {
        {folder.filePath("out.aiff"), "50", "aiff", "pcm_s16be"},
        {folder.filePath("out.wav"), "+50", "wav", "pcm_s16le"},
    };
    // The loop must take a reference: the file count at its end gets the index of the case from
    // the address of the entry. It expects 2 + 0 + 1 = 3 files after the first case and 4 after
    // the second, since the first output stays.
    for (const auto& entry : cases) {
        const TalvoTestSupport::RunResult result =
            speak({voice, entry.rate, entry.destination, first, "4", second, "5"});
        ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
        // One text, the two joined by an empty line; the log shows its start only.
        EXPECT_TRUE(result.standardOutput.contains(
            QString::fromUtf8("inputString: \"Hello there.\\n\\nThis is the second file, i…\" (56 characters)")))
            << result.standardOutput.toStdString();
        const TalvoTestSupport::Probe probe = TalvoTestSupport::probe(entry.destination);
        // Stops here when the file cannot be read, as the checks below look into the probe's
        // result.
        ASSERT_TRUE(probe.readable) << entry.destination.toStdString();
        EXPECT_EQ(probe.formatName, entry.formatName);
        // The stream must exist before the next line dereferences it.
        ASSERT_TRUE(probe.firstStream("audio"));
        EXPECT_EQ(probe.firstStream("audio")->value("codec_name").toString(), entry.codec);
        EXPECT_GT(probe.duration, 0.5);
        // Nothing but the output is left beside it.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2 + (&entry - cases) + 1);
    }
}

TEST(TextToSpeech, BadWordsFailBeforeAnyFileIsRead)
{
    const QString voice = englishVoice();
    ASSERT_FALSE(voice.isEmpty());
    QTemporaryDir folder;
    const QString text = folder.filePath("text.txt");
    TalvoTestSupport::writeFile(text, "Words.");
    const QString out = folder.filePath("out.aiff");
    const QString missing = folder.filePath("missing.txt");
    const QString prefix = QStringLiteral("Failed to run textToSpeech: ");

    // Writes words the way the helper prints them: a and b become ["a", "b"]. Quotes inside a word
    // are not escaped, so it suits only words without them.
    const auto listed = [](const QStringList& words) {
        QStringList quoted;
        for (const QString& word : words)
            quoted.append('"' + word + '"');
        return '[' + quoted.join(", ") + ']';
    };
    // One path without its encoding code: the smallest way to get the count wrong.
    const QStringList four{voice, "50", out, text};
    // The first pair is complete and the second lacks its code.
    const QStringList six{voice, "50", out, text, "4", missing};
    const struct {
        QStringList words;
        QString printed;
        // Only the start of the error is compared. "invalidArguments" for a bad rate would also
        // match the longer form that lists the words, so the printed line is what tells the two
        // apart.
        QString failure;
    } cases[] = {
        {four, "Invalid argument count " + listed(four), "invalidArguments(" + listed(four) + ")"},
        // The path without its encoding is never opened: the missing file is
        // not what fails.
        {six, "Invalid argument count " + listed(six), "invalidArguments(" + listed(six) + ")"},
        {{voice, "5.0", out, text, "4"}, "Invalid rate value.", "invalidArguments"},
        {{voice, "", out, text, "4"}, "Invalid rate value.", "invalidArguments"},
        {{voice, "-", out, text, "4"}, "Invalid rate value.", "invalidArguments"},
        {{voice, "5a", out, text, "4"}, "Invalid rate value.", "invalidArguments"},
        {{"no/such-voice", "50", out, text, "4"}, "Voice initializer failed.", "invalidVoiceIdentifier(\"no/such-voice\")"},
        {{voice, "50", out, text, "utf8"}, {}, "invalidEncoding(\"utf8\")"},
        {{voice, "50", out, missing, "4"}, {}, QString::fromUtf8("The file “") + missing + QString::fromUtf8("” doesn’t exist.")},
        {{voice, "50", out, text, "1", folder.filePath("none.txt"), "4"}, {},
         QString::fromUtf8("The file “") + folder.filePath("none.txt") + QString::fromUtf8("” doesn’t exist.")},
    };
    for (const auto& entry : cases) {
        const TalvoTestSupport::RunResult result = speak(entry.words);
        const std::string name = entry.words.join(' ').toStdString();
        EXPECT_EQ(result.exitCode, 1) << name;
        if (!entry.printed.isEmpty()) {
            EXPECT_TRUE(result.outputLines().contains(entry.printed)) << name << ": " << result.standardOutput.toStdString();
        }
        // The failure has to be the last line the helper prints, after any line about the cause.
        EXPECT_TRUE(result.outputLines().constLast().startsWith(prefix + entry.failure))
            << name << ": " << result.standardOutput.toStdString();
        // No case may reach the point where speaking is announced, not even the one whose first
        // text file can be read and only the second is missing.
        EXPECT_FALSE(result.standardOutput.contains("Starting conversion")) << name;
        EXPECT_FALSE(QFile::exists(out)) << name;
    }
}

// An empty text makes no audio: a failure, and no file.
TEST(TextToSpeech, SpeechWithoutAudioFailsAndWritesNothing)
{
    const QString voice = englishVoice();
    ASSERT_FALSE(voice.isEmpty());
    QTemporaryDir folder;
    const QString empty = folder.filePath("empty.txt");
    TalvoTestSupport::writeFile(empty, "");
    const QString out = folder.filePath("out.aiff");
    const TalvoTestSupport::RunResult result = speak({voice, "50", out, empty, "4"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.outputLines().constLast(), "Failed to run textToSpeech: noSpeechProduced");
    // The folder must hold the input and nothing else, which rules out an audio file of zero
    // length as well.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"empty.txt"});
}

// Audio the volume refuses to take whole (here a size limit; a full disk
// the same way) is said with its cause in words, not as an unknown error,
// and leaves no partial file.
TEST(TextToSpeech, AWriteTheVolumeRefusesIsSaidWithItsCause)
{
    const QString voice = englishVoice();
    ASSERT_FALSE(voice.isEmpty());
    QTemporaryDir folder;
    const QString text = folder.filePath("text.txt");
    TalvoTestSupport::writeFile(text, "A few words, spoken for longer than the volume takes.");
    const QString out = folder.filePath("out.wav");
    TalvoTestSupport::RunResult result;
    {
        // The limit must be in force when the helper starts and while it writes. The inner block
        // ends it before the checks, so it does not outlast the one run it is meant for.
        const ScopedFileSizeLimit limit(4096);
        result = speak({voice, "50", out, text, "4"});
    }
    EXPECT_EQ(result.exitCode, 1) << result.standardOutput.toStdString();
    EXPECT_TRUE(result.standardOutput.contains(QStringLiteral("couldn’t be written: File too large.")))
        << result.standardOutput.toStdString();
    // The cause must come through as text; a generic message beside it would fail here.
    EXPECT_FALSE(result.standardOutput.contains(QStringLiteral("Unknown error")));
    // Hidden files are listed too, so a temporary file whose name begins with a dot would be
    // found.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"text.txt"});
}

// A speech stopped by SIGTERM leaves no partial audio file: the audio goes
// into a temporary file that only a finished speech moves into place.
TEST(TextToSpeech, ACancelledSpeechLeavesNoFile)
{
    const QString voice = englishVoice();
    ASSERT_FALSE(voice.isEmpty());
    QTemporaryDir folder;
    const QString text = folder.filePath("long.txt");
    // The sentence with its final space has 69 characters, and 69 * 3000 = 207000, the count
    // expected in the start line. The length keeps the helper speaking long enough for the signal
    // to arrive in the middle.
    TalvoTestSupport::writeFile(text, QByteArray("This sentence is spoken again and again until the speech is stopped. ").repeated(3000));
    const QString out = folder.filePath("out.aiff");
    QProcess helper;
    // Started directly and not through speak, because the test needs the running process in order
    // to signal it.
    helper.start(helperPath(), {"textToSpeech", voice, "50", out, text, "4"});
    ASSERT_TRUE(helper.waitForStarted(10000));
    // Gathers the pieces, since one read may bring only part of the start line. The loop below
    // also ends when nothing arrives for 10 s or the helper exits, so the line is asserted again
    // after it.
    QByteArray output;
    // The whole start line (it holds the start of the text) is read: the
    // helper speaks once it is out.
    while (!output.contains(", rate: 50)\n") && helper.waitForReadyRead(10000))
        output += helper.readAllStandardOutput();
    ASSERT_TRUE(output.contains(", rate: 50)\n"));
    // Gives the speech time to get under way, so that the signal meets work in progress and not
    // only the start.
    QThread::msleep(300);
    signalProcess(helper, SIGTERM);
    ASSERT_TRUE(helper.waitForFinished(30000));
    // Fetches what was printed between the signal and the exit; the failure line is in this last
    // part.
    output += helper.readAllStandardOutput();
    // An exit code of 1 together with the failure line shows that the helper handled the signal
    // and ended by itself.
    EXPECT_EQ(helper.exitCode(), 1);
    EXPECT_TRUE(output.trimmed().endsWith("Failed to run textToSpeech: speechCancelled")) << output.right(200).toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"long.txt"});
    // The document never appears whole, not even in the start line.
    EXPECT_FALSE(output.contains("stopped. This sentence")) << output.left(400).toStdString();
    EXPECT_TRUE(output.contains("This sentence is spoken again and again \xE2\x80\xA6\" (207000 characters)"))
        << output.left(400).toStdString();
}
