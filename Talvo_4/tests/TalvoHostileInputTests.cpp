// `talvo convert` under input and surroundings that real use brings: questions
// nobody can answer, signals while a file is still being read, folders and
// names that cannot be written, names that are not UTF-8, runs in which some
// files fail. Nothing may hang, crash, leave a file behind or keep a child
// running, and every failure names its file.

#include "TalvoTestSupport.h"

#include "TalvoKit/Formats/VideoFormat.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Presets/VideoPreset.h"
#include "TalvoKit/tests/MediaFixtures.h"

#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/tests/SignalProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace TalvoTestSupport;

namespace {

class TalvoHostileInput : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    static RunResult convert(const QString& preset, const QStringList& arguments)
    {
        return runTalvo(QStringList{QStringLiteral("convert"), QStringLiteral("--preset"), preset} + arguments);
    }

    // Waits until no process mentions the folder (or the text) any longer.
    bool noChildLeft(const QString& text = QString(), int milliseconds = 10000) const
    {
        QElapsedTimer timer;
        timer.start();
        while (!processesMentioning(text.isEmpty() ? m_folder.path() : text).isEmpty()) {
            if (timer.elapsed() > milliseconds)
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    QTemporaryDir m_folder;
};

// A bitmap subtitle track that MP4 and HEVC outputs cannot hold, and side-car
// subtitles in encodings that are not the default: each question gets the
// command line's answer, said on standard error, and the run ends.
TEST_F(TalvoHostileInput, QuestionsNobodyCanAnswerGetTheCommandLinesAnswer)
{
    const QString dvd = path(QStringLiteral("dvd.mkv"));
    ASSERT_TRUE(QFile::copy(MediaFixtures::path(QStringLiteral("dvdsub.mkv")), dvd));
    for (const QString& preset : {QStringLiteral("MP4"), QStringLiteral("HEVC (H.265)")}) {
        const RunResult result = convert(preset, {dvd});
        EXPECT_EQ(result.exitCode, 0) << preset.toStdString() << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(QStringLiteral("will be skipped")) &&
                    result.standardError.contains(QStringLiteral("Answered: continue.")))
            << result.standardError.toStdString();
        const QString output = result.outputLines().value(0);
        EXPECT_TRUE(probe(output).firstStream(QStringLiteral("video"))) << preset.toStdString();
        QFile::remove(output);
    }

    struct Case
    {
        const char* name;
        QByteArray text;
        const char* encoding;
    };
    const Case cases[] = {
        {"latin1", QByteArray("1\n00:00:00,000 --> 00:00:01,000\nCaf\xe9 cr\xe8me br\xfbl\xe9\x65\n\n"), "Latin"},
        {"windows", QByteArray("1\n00:00:00,000 --> 00:00:01,000\n\x93Quoted\x94 \x80 5 \x85\n\n"), "Windows"},
    };
    for (const Case& testCase : cases) {
        const QString name = QString::fromLatin1(testCase.name);
        const QString video = makeVideo(path(name + QStringLiteral(".mp4")), 1);
        QFile subtitles(path(name + QStringLiteral(".srt")));
        ASSERT_TRUE(subtitles.open(QIODevice::WriteOnly));
        subtitles.write(testCase.text);
        subtitles.close();
        const RunResult result = convert(QStringLiteral("MP4"), {video});
        EXPECT_EQ(result.exitCode, 0) << name.toStdString() << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(QRegularExpression(
            name + QStringLiteral("\\.srt: read as [^\n]*") + QString::fromLatin1(testCase.encoding))))
            << result.standardError.toStdString();
        EXPECT_TRUE(probe(result.outputLines().value(0)).firstStream(QStringLiteral("subtitle"))) << name.toStdString();
    }

    // A file named like the video's subtitles that no subtitle reader takes
    // (bytes of no text, or plain prose): the kit's question whether to
    // leave it out is answered yes, said with the file's name, and the video
    // converts without it. (No NUL byte among the bytes: with NUL bytes the
    // file is no text and no subtitle.)
    QByteArray noiseBytes;
    for (int index = 0; index < 3000; ++index)
        noiseBytes.append(char((index * 7919 + 13) % 251 + 1));
    const struct
    {
        const char* name;
        QByteArray text;
    } unreadable[] = {
        {"noisy", noiseBytes},
        {"prose", QByteArray("This is a letter, not subtitles.\nIt has words and no timings at all.\n")},
    };
    for (const auto& testCase : unreadable) {
        const QString name = QString::fromLatin1(testCase.name);
        const QString video = makeVideo(path(name + QStringLiteral(".mp4")), 1);
        writeFile(path(name + QStringLiteral(".srt")), testCase.text);
        QDir(m_folder.path()).mkdir(name + QStringLiteral("-out"));
        const RunResult result =
            convert(QStringLiteral("MP4"), {QStringLiteral("--destination"), path(name + QStringLiteral("-out")), video});
        EXPECT_EQ(result.exitCode, 0) << name.toStdString() << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(QStringLiteral("talvo: '") + name + QStringLiteral(".srt' is left out of ")
                                                  + name + QStringLiteral(".mp4: it holds no subtitles that can be read")))
            << result.standardError.toStdString();
        ASSERT_EQ(result.outputLines().size(), 1) << name.toStdString() << result.standardError.toStdString();
        const Probe output = probe(result.outputLines().constFirst());
        EXPECT_TRUE(output.firstStream(QStringLiteral("video"))) << name.toStdString();
        EXPECT_FALSE(output.firstStream(QStringLiteral("subtitle"))) << name.toStdString();
    }
}

// A crop with a copied video stream cannot be honoured, and no answer is
// safe: the file fails with the question's text and no empty reservation
// is left behind.
TEST_F(TalvoHostileInput, AQuestionWithoutASafeAnswerFailsTheFile)
{
    // The preset goes into the kit's store as the program reads it now:
    // through a store and a registry of their own, not this process's.
    const std::unique_ptr<SettingsManager> store = SettingsManager::withGroupIdentifier(QStringLiteral("group.halvard.TalvoKit"));
    PresetRegistry registry(*store, PresetRegistry::Configuration::standard());
    Preset* copying = registry.duplicatePreset(*registry.presetNamed(QStringLiteral("MP4")), QStringLiteral("MP4 Copy"));
    auto* video = qobject_cast<VideoPreset*>(copying);
    ASSERT_NE(video, nullptr);
    video->videoFormat().setQuality(Format::Quality::copy);
    registry.savePreset(*copying);
    const QString input = makeVideo(path(QStringLiteral("clip.mov")), 1);
    const QStringList before = folderEntries(m_folder.path());
    const RunResult result =
        convert(QStringLiteral("MP4 Copy"), {QStringLiteral("--crop"), QStringLiteral("0,0,160,120"), input});
    registry.removePreset(*copying);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardOutput.isEmpty());
    EXPECT_TRUE(result.standardError.contains(QStringLiteral(
        "talvo: clip.mov: The selected preset has video quality set to copy while you've also applied a crop on the "
        "file 'clip.mov'.")))
        << result.standardError.toStdString();
    EXPECT_EQ(folderEntries(m_folder.path()), before);
}

// The first signal ends a run whose file is still being read: the probe is
// stopped, no child stays, and the status tells the signal. A pipe is never
// probed at all: nobody would ever write into it.
TEST_F(TalvoHostileInput, TheFirstSignalEndsARunThatIsStillReadingItsFiles)
{
    // An FFmpeg that never ends its probe of "slow" files. Its sleep is told
    // apart from those of the tests that run beside this one by its length.
    const QString hanging = QStringLiteral("sleep 600.%1").arg(QRandomGenerator::global()->bounded(100000, 1000000));
    const QString fakes = path(QStringLiteral("bin"));
    QDir().mkpath(fakes);
    QFile fake(fakes + QStringLiteral("/ffmpeg"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\ncase \"$*\" in *slow*) " + hanging.toLatin1()
               + " & wait ;; *) exec /usr/bin/ffmpeg \"$@\" ;; esac\n");
    fake.close();
    fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString input = makeVideo(path(QStringLiteral("slow.mov")), 1);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HV_FFMPEG_PATH"), fake.fileName());

    for (const auto& [signalNumber, status] : {std::pair{SIGTERM, 143}, std::pair{SIGINT, 130}}) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(talvoPath(), {QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"), input});
        ASSERT_TRUE(process.waitForStarted(10000));
        QElapsedTimer timer;
        timer.start();
        while (processesMentioning(hanging).isEmpty() && timer.elapsed() < 30000)
            QThread::msleep(50);
        ASSERT_FALSE(processesMentioning(input).isEmpty());
        signalProcess(process, signalNumber);
        ASSERT_TRUE(process.waitForFinished(15000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), status);
        EXPECT_TRUE(noChildLeft());
        EXPECT_TRUE(noChildLeft(hanging));
    }

    const QString pipe = path(QStringLiteral("clip.mp4"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const RunResult refused = convert(QStringLiteral("MP4"), {pipe});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.standardError.contains(QStringLiteral("'clip.mp4' is not a regular file")))
        << refused.standardError.toStdString();
}

// Killed outright, talvo can stop nothing itself: its encoder still ends
// with it.
TEST_F(TalvoHostileInput, AKilledRunLeavesNoEncoderRunning)
{
    const QString input =
        makeVideo(path(QStringLiteral("long.avi")), 90, QStringLiteral("1280x720"), QStringLiteral("mpeg4"));
    QProcess process;
    const std::optional<QString> notRunning = startConvertingUntilItRuns(process, input);
    ASSERT_FALSE(notRunning) << notRunning->toStdString();
    ASSERT_FALSE(processesMentioning(input).isEmpty());
    signalProcess(process, SIGKILL);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_TRUE(noChildLeft());
}

// Each failure is said in its own words and names its file; nothing is
// written and no original is touched.
TEST_F(TalvoHostileInput, EachFailureNamesItsFileAndItsCause)
{
    const QString clip = makeVideo(path(QStringLiteral("clip.mov")), 1);
    QString errors;
    ASSERT_EQ(MediaFixtures::runFFmpeg({"-y", "-f", "lavfi", "-i", "color=c=red:size=16x16:rate=25:duration=1", "-vf",
                                        "scale=1:1", "-c:v", "ffv1", path(QStringLiteral("dot.mkv"))},
                                       &errors),
              0)
        << errors.toStdString();
    ASSERT_TRUE(QFile::link(path(QStringLiteral("gone.mov")), path(QStringLiteral("dangling.mov"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("zero.mp4"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.mp4"))).constData(), 0600), 0);
    const QStringList before = folderEntries(m_folder.path());
    const QByteArray original = digest(clip);

    struct Case
    {
        QStringList arguments;
        QString message;
    };
    const Case cases[] = {
        {{QStringLiteral("--destination"), QStringLiteral("/proc"), clip},
         QStringLiteral("talvo: clip.mov: The output file “clip.mp4” cannot be created in /proc:")},
        {{QStringLiteral("--destination"), path(QStringLiteral("nowhere")), clip},
         QStringLiteral("talvo: The destination folder does not exist: ") + path(QStringLiteral("nowhere"))},
        {{QStringLiteral("--crop"), QStringLiteral("0,0,1000,1000"), clip},
         QStringLiteral("talvo: clip.mov: The crop area reaches outside the picture.")},
        {{QStringLiteral("--crop"), QStringLiteral("-8,0,100,100"), clip},
         QStringLiteral("talvo: clip.mov: The crop area reaches outside the picture.")},
        {{path(QStringLiteral("dot.mkv"))},
         QStringLiteral("talvo: dot.mkv: The picture of 'dot.mkv' is 1×1 pixels: too small for this preset's video "
                        "encoder")},
        {{path(QStringLiteral("missing.mov"))}, QStringLiteral("talvo: 'missing.mov' does not exist.")},
        {{path(QStringLiteral("dangling.mov"))},
         QStringLiteral("talvo: 'dangling.mov' is a link to a file that does not exist.")},
        // A device behind a link and a FIFO are refused by their type, never read.
        {{path(QStringLiteral("zero.mp4"))},
         QStringLiteral("talvo: 'zero.mp4' is not a regular file (a pipe, socket or device) and cannot be converted.")},
        {{path(QStringLiteral("pipe.mp4"))},
         QStringLiteral("talvo: 'pipe.mp4' is not a regular file (a pipe, socket or device) and cannot be converted.")},
    };
    for (const Case& testCase : cases) {
        const RunResult result = convert(QStringLiteral("MP4"), testCase.arguments);
        const std::string label = testCase.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(result.exitCode, 1) << label;
        EXPECT_TRUE(result.standardOutput.isEmpty()) << label;
        EXPECT_TRUE(result.standardError.contains(testCase.message)) << label << "\n" << result.standardError.toStdString();
        EXPECT_FALSE(result.standardError.contains(QStringLiteral("unknown reason"))) << label;
        EXPECT_EQ(folderEntries(m_folder.path()), before) << label;
    }
    EXPECT_EQ(digest(clip), original);
}

// What the conversion helper cannot read is said in words that name the file,
// and what the libraries on the way print of their own (Qt's readers,
// libtiff, ImageMagick behind libvips) stays off the terminal: no code
// identifier, no library line, on standard error.
TEST_F(TalvoHostileInput, HelperFailuresAreSaidInWordsAndLibrariesStayQuiet)
{
    QString errors;
    // A clip under a picture's name, a camera negative Qt's TIFF reader
    // cannot handle, drawings no reader takes, a drawing whose picture is
    // missing, and UTF-16 text of an odd number of bytes.
    ASSERT_TRUE(QFile::rename(makeVideo(path(QStringLiteral("clip.mp4")), 1), path(QStringLiteral("clip.jpg"))));
    ASSERT_EQ(MediaFixtures::runFFmpeg({"-y", "-f", "lavfi", "-i", "color=c=red:size=16x16", "-frames:v", "1", "-pix_fmt",
                                        "rgb48le", "-f", "image2", "-c:v", "tiff", path(QStringLiteral("negative.dng"))},
                                       &errors),
              0)
        << errors.toStdString();
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"), {"-q", "-overwrite_original", "-n", "-IFD0:PhotometricInterpretation=34892",
                                                "-DNGVersion=1 4 0 0", path(QStringLiteral("negative.dng"))});
    ASSERT_TRUE(exiftool.waitForFinished(60000) && exiftool.exitCode() == 0);
    QByteArray entities = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a0 \"lol\">\n";
    for (int level = 1; level < 10; ++level)
        entities += "<!ENTITY a" + QByteArray::number(level) + " \"" + QByteArray("&a" + QByteArray::number(level - 1) + ";").repeated(10) + "\">\n";
    entities += "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><text y=\"20\">&a9;</text></svg>\n";
    writeFile(path(QStringLiteral("entities.svg")), entities);
    writeFile(path(QStringLiteral("groups.svg")), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                                                      + QByteArray("<g>").repeated(100000) + "<rect width=\"10\" height=\"10\"/>"
                                                      + QByteArray("</g>").repeated(100000) + "</svg>\n");
    writeFile(path(QStringLiteral("picture.svg")),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"50\" "
              "height=\"50\"><image width=\"50\" height=\"50\" xlink:href=\"missing.png\"/></svg>\n");
    writeFile(path(QStringLiteral("odd.txt")), QByteArray("\xff\xfeH\0i\0!", 7));
    const QString output = path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(output));

    const struct {
        QString preset;
        QString file;
        QString message; // none: the file converts
    } cases[] = {
        {QStringLiteral("PNG"), QStringLiteral("clip.jpg"),
         QStringLiteral("talvo: clip.jpg: The file “clip.jpg” is damaged or of no known kind.")},
        {QStringLiteral("PNG"), QStringLiteral("entities.svg"),
         QStringLiteral("talvo: entities.svg: The file “entities.svg” is damaged or of no known kind.")},
        {QStringLiteral("PNG"), QStringLiteral("groups.svg"),
         QStringLiteral("talvo: groups.svg: The file “groups.svg” is damaged or of no known kind.")},
        {QStringLiteral("Text Encoding"), QStringLiteral("odd.txt"),
         QStringLiteral("talvo: odd.txt: The file “") + path(QStringLiteral("odd.txt"))
             + QStringLiteral("” couldn’t be opened using text encoding Unicode (UTF-16LE).")},
        {QStringLiteral("PNG"), QStringLiteral("negative.dng"), QString()},
        {QStringLiteral("PNG"), QStringLiteral("picture.svg"), QString()},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.file.toStdString());
        const RunResult result =
            convert(entry.preset, {QStringLiteral("--destination"), output, path(entry.file)});
        EXPECT_EQ(result.exitCode, entry.message.isEmpty() ? 0 : 1) << result.standardError.toStdString();
        if (!entry.message.isEmpty()) {
            EXPECT_TRUE(result.standardError.contains(entry.message)) << result.standardError.toStdString();
        }
        static const QRegularExpression noise(QStringLiteral("Failed to run|failedTo|@ error/|^qt\\.|^foo:|magick|VIPS-"),
                                              QRegularExpression::MultilineOption);
        EXPECT_FALSE(result.standardError.contains(noise)) << result.standardError.toStdString();
    }
}

// A name that leaves no room for its number is shortened, never refused: the
// output still takes the number and its extension.
TEST_F(TalvoHostileInput, ANameTooLongForItsNumberIsShortened)
{
    const QString stem = QString(124, QChar(u'é')); // 248 bytes: " - 01.mp4" would make 257
    const QString input = makeVideo(path(stem + QStringLiteral(".mov")), 1);
    // Taken by a file with contents (an empty one that no process holds
    // would be taken over).
    QFile taken(path(stem + QStringLiteral(".mp4")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("x");
    taken.close();
    const RunResult result = convert(QStringLiteral("MP4"), {input});
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QString output = QFileInfo(result.outputLines().value(0)).fileName();
    EXPECT_LE(output.toUtf8().size(), 255);
    EXPECT_TRUE(output.endsWith(QStringLiteral(" - 01.mp4"))) << output.toStdString();
    EXPECT_TRUE(output.startsWith(QString(100, QChar(u'é'))));
    EXPECT_TRUE(probe(result.outputLines().value(0)).firstStream(QStringLiteral("video")));
}

// A name whose bytes are not UTF-8 cannot reach the programs as it is: the
// file fails with a text that says so, and nothing else in its folder fails.
TEST_F(TalvoHostileInput, ANameThatIsNotUTF8IsSaidToBeOne)
{
    const QString folder = path(QStringLiteral("names"));
    QDir().mkpath(folder);
    const QString clip = makeVideo(folder + QStringLiteral("/plain.mov"), 1);
    const QByteArray rawName = QFile::encodeName(folder) + "/caf\xe9.mov";
    const int descriptor = ::open(rawName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(descriptor, 0);
    QFile source(clip);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    ASSERT_EQ(::write(descriptor, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(descriptor);

    // The raw name as one word of talvo's command line (xargs hands words on
    // byte for byte).
    const RunResult single = runProgram(QStringLiteral("xargs"),
                                        {QStringLiteral("-0"), talvoPath(), QStringLiteral("convert"),
                                         QStringLiteral("--preset"), QStringLiteral("MP4")},
                                        rawName);
    EXPECT_EQ(single.exitCode, 123) << single.standardError.toStdString(); // xargs: the command failed
    EXPECT_TRUE(single.standardError.contains(QStringLiteral("is not valid UTF-8"))) << single.standardError.toStdString();
    EXPECT_FALSE(single.standardError.contains(QStringLiteral("Unrecognized file format")));

    const RunResult walked = convert(QStringLiteral("MP4"), {folder});
    EXPECT_EQ(walked.exitCode, 1);
    EXPECT_TRUE(walked.standardError.contains(QStringLiteral("is not valid UTF-8"))) << walked.standardError.toStdString();
    ASSERT_EQ(walked.outputLines().size(), 1) << walked.standardOutput.toStdString();
    EXPECT_TRUE(walked.outputLines().first().endsWith(QStringLiteral("/plain.mp4")));
}

// One failing file among three hides nothing: the two outputs are printed
// in input order, the failed file is named, and the status is 1.
TEST_F(TalvoHostileInput, APartialFailurePrintsWhatSucceededAndNamesWhatFailed)
{
    const QString first = makeVideo(path(QStringLiteral("a.mov")), 1);
    const QString third = makeVideo(path(QStringLiteral("c.mov")), 1);
    QString errors;
    ASSERT_EQ(MediaFixtures::runFFmpeg({"-y", "-f", "lavfi", "-i", "color=c=red:size=16x16:rate=25:duration=1", "-vf",
                                        "scale=1:1", "-c:v", "ffv1", path(QStringLiteral("b.mkv"))},
                                       &errors),
              0);
    const RunResult result = convert(QStringLiteral("MP4"), {first, path(QStringLiteral("b.mkv")), third});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.outputLines(), (QStringList{path(QStringLiteral("a.mp4")), path(QStringLiteral("c.mp4"))}));
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("talvo: b.mkv: "))) << result.standardError.toStdString();
    EXPECT_FALSE(result.standardError.contains(QStringLiteral("unknown reason")));
}

// "--preset" takes the identifier "talvo presets" prints as well as the name.
TEST_F(TalvoHostileInput, APresetIsNamedByItsIdentifierToo)
{
    const QString identifier = PresetRegistry::shared().presetNamed(QStringLiteral("MP3"))->id();
    const QString input = makeAudio(path(QStringLiteral("tone.wav")), 1);
    const RunResult result = convert(identifier, {input});
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(probe(result.outputLines().value(0)).firstStream(QStringLiteral("audio")).value_or(QJsonObject())
                  .value(QStringLiteral("codec_name")),
              QStringLiteral("mp3"));
}

} // namespace

// Two audio tracks for a preset that takes one: the kit switches the second
// off and tells so; the command line says it and the run goes on.
TEST_F(TalvoHostileInput, AudioTracksSwitchedOffAreSaidAndTheRunGoesOn)
{
    const QString twoTracks = path(QStringLiteral("two tracks.mka"));
    ASSERT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:duration=1"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                           QStringLiteral("-i"), QStringLiteral("sine=frequency=880:duration=1"), QStringLiteral("-map"),
                           QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-c:a"),
                           QStringLiteral("flac"), twoTracks}));
    const RunResult result = convert(QStringLiteral("MP3"), {twoTracks});
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("disabled some audio tracks for two tracks.mka")))
        << result.standardError.toStdString();
    ASSERT_EQ(result.outputLines().size(), 1) << result.standardOutput.toStdString();
    EXPECT_EQ(probe(result.outputLines().constFirst()).streams.size(), 1);
}

// FFmpeg reports a track with an invalid duration (a stand-in FFmpeg says so
// for the output): the kit asks whether to drop the track, which would lose
// it, so the command line declines and the file fails with the question.
TEST_F(TalvoHostileInput, ACorruptedTrackFailsTheFileWithTheQuestion)
{
    const QString input = makeVideo(path(QStringLiteral("clip.mov")), 1);
    QDir(m_folder.path()).mkdir(QStringLiteral("out"));
    const QString standIn = path(QStringLiteral("ffmpeg"));
    QFile script(standIn);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "for argument in \"$@\"; do\n"
                 "  case \"$argument\" in\n"
                 // The output, by its name: it is written in a work folder first.
                 "    */clip.mp4)\n"
                 "      echo 'Application provided duration: 7 in stream 1 is invalid' >&2; exit 1;;\n"
                 "  esac\n"
                 "done\n"
                 "exec ffmpeg \"$@\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HV_FFMPEG_PATH"), standIn);
    const RunResult result = runProgram(talvoPath(),
                                        {QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"),
                                         QStringLiteral("--destination"), path(QStringLiteral("out")), input},
                                        {}, environment);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardOutput.isEmpty());
    EXPECT_TRUE(result.standardError.contains(
        QStringLiteral("talvo: clip.mov: Talvo has detected corrupted track while converting clip.mov. Do you want to "
                       "disable the track and retry? The corrupted track: Audio")))
        << result.standardError.toStdString();
    EXPECT_TRUE(folderEntries(path(QStringLiteral("out"))).isEmpty());
}

// What is not a media file of its own is said with why it is not converted:
// a playlist named as a video (which would pull another file into the
// output), a playlist given or found in a folder, a DVD's video folder given
// or found in one. Nothing is written and the other video stays out.
TEST_F(TalvoHostileInput, PlaylistsAndDVDFoldersAreSaidAndNothingIsPulledIn)
{
    const QString other = makeVideo(path(QStringLiteral("other.ts")), 1);
    auto write = [this](const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("holiday.mp4"), "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nother.ts\n#EXT-X-ENDLIST\n");
    write(QStringLiteral("list.m3u"), QFile::encodeName(other) + "\n");
    write(QStringLiteral("Trip/list.m3u"), QFile::encodeName(other) + "\n");
    write(QStringLiteral("VIDEO_TS/VTS_01_1.VOB"), "not a video");
    write(QStringLiteral("Disc/VIDEO_TS/VTS_01_1.VOB"), "not a video");
    const QStringList before = folderEntries(m_folder.path());

    const struct
    {
        QString input;
        QString message;
    } cases[] = {
        {path(QStringLiteral("holiday.mp4")),
         QStringLiteral("talvo: 'holiday.mp4' is not a media file but a playlist or list that refers to other files, "
                        "so it is not converted.")},
        {path(QStringLiteral("list.m3u")),
         QStringLiteral("talvo: 'list.m3u' is a playlist: talvo convert converts media files, not the lists that name "
                        "them, so it is not converted. Give the files it lists instead.")},
        {path(QStringLiteral("Trip")),
         QStringLiteral("talvo: 'list.m3u' in 'Trip' is a playlist: talvo convert converts media files, not the lists "
                        "that name them, so it is not converted. Give the files it lists instead.")},
        {path(QStringLiteral("VIDEO_TS")),
         QStringLiteral("talvo: 'VIDEO_TS' is a DVD's video folder: talvo convert does not convert DVDs, so it is not "
                        "converted. Give its VOB files instead.")},
        {path(QStringLiteral("Disc")),
         // Folders are walked into by default: the run does not start.
         QStringLiteral("talvo: 'VIDEO_TS' in 'Disc' is a DVD's video folder: talvo convert does not convert DVDs, so "
                        "nothing is converted. Give its VOB files instead.")},
    };
    for (const auto& testCase : cases) {
        const RunResult result = convert(QStringLiteral("MP4"), {testCase.input});
        const std::string label = testCase.input.toStdString();
        EXPECT_EQ(result.exitCode, 1) << label;
        EXPECT_TRUE(result.standardOutput.isEmpty()) << label << result.standardOutput.toStdString();
        EXPECT_TRUE(result.standardError.contains(testCase.message)) << label << "\n" << result.standardError.toStdString();
        EXPECT_EQ(folderEntries(m_folder.path()), before) << label;
    }
}

// A settings file given for the run that cannot be used ends the command at
// once with its cause.
TEST_F(TalvoHostileInput, ASettingsFileThatCannotBeUsedIsSaid)
{
    const QString missing = path(QStringLiteral("missing.plist"));
    const RunResult result =
        runTalvo({QStringLiteral("--debug-settings-plist=") + missing, QStringLiteral("presets")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_FALSE(result.crashed);
    EXPECT_EQ(result.standardError, QStringLiteral("talvo: “") + missing + QStringLiteral("” doesn’t exist.\n"));
}
