/*
 * Runs the talvo program as a separate process and judges it from outside: by its exit status, the
 * paths it prints on standard output, its messages on standard error and the files it leaves. A
 * test first makes its inputs in a temporary folder of its own, then starts the program and probes
 * what came out. Presets, custom groups and settings are changed through the kit's shared objects
 * in the test process and must be in place before the program starts, because the child process is
 * expected to pick them up. They outlive a single test, so what one test changes there can reach
 * the runs of later ones. The statuses checked are 0 for success, 1 for a failed conversion, 2 for
 * wrong usage and 128 plus the signal's number for a cancelled run.
 */
#include "TalvoTestSupport.h"

#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Presets/TextPresets.h"
#include "TalvoKit/Queue/CustomGroup.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Logging/HVDebugLog.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/tests/SignalProcess.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>

using namespace TalvoTestSupport;

namespace {

// Compared as part of the whole of standard error, so a change of a single character in the
// program's wording fails the test.
const QString heterogeneousText = QStringLiteral(
    "The input files contain different file types. Please ensure all files have the same file type before trying "
    "again.");

// GoogleTest builds a new fixture for each test, so each starts with an empty folder, and the
// folder with its contents goes when the fixture is destroyed.
class TalvoEndToEnd : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works with paths of a
    // folder that was not made.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Checks a successful run: one output line per converted input, each an
    // existing file.
    static void expectOutputs(const RunResult& result, qsizetype count)
    {
        // The status is only expected, not asserted, so after a failed run the count and the
        // output text are still reported.
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        // An assertion leaves this helper only, not the test that called it. Callers therefore go
        // on after a wrong count and read the first line with value(0), which gives an empty
        // string for an empty list where first() would not be allowed.
        ASSERT_EQ(result.outputLines().size(), count) << result.standardOutput.toStdString();
        for (const QString& line : result.outputLines())
            EXPECT_TRUE(QFileInfo(line).isFile()) << line.toStdString();
    }

    QTemporaryDir m_folder;
};

TEST_F(TalvoEndToEnd, PresetsAreListedWithIdentifierAndName)
{
    const RunResult result = runTalvo({QStringLiteral("presets")});
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QStringList lines = result.outputLines();
    ASSERT_FALSE(lines.isEmpty());
    QStringList names;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Exactly one tab per line: a name with a tab in it would give three fields and fail here,
        // before fields[1] is read.
        ASSERT_EQ(fields.size(), 2) << line.toStdString();
        EXPECT_TRUE(fields[0].startsWith(QStringLiteral("com.halvard."))) << line.toStdString();
        names.append(fields[1]);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("MP4")));
    EXPECT_TRUE(names.contains(QStringLiteral("MP3")));
    // In the registry's sorted order.
    QStringList sorted = names;
    // Stable, so names that differ only in case keep the order in which they were listed; the
    // comparison then does not depend on how such a tie is broken.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(names, sorted);
}

TEST_F(TalvoEndToEnd, CustomGroupsAreListedWithIdentifierAndName)
{
    // Needs a store without custom groups: a group left by an earlier test would be printed here.
    const RunResult empty = runTalvo({QStringLiteral("custom-groups")});
    EXPECT_EQ(empty.exitCode, 0) << empty.standardError.toStdString();
    EXPECT_TRUE(empty.standardOutput.isEmpty());

    Preset* preset = PresetRegistry::shared().presetNamed(QStringLiteral("MP4"));
    ASSERT_NE(preset, nullptr);
    // Added as Web, then Archive, and expected back as Archive, then Web, so a listing in order of
    // creation fails. The registry takes over each group; the returned pointer serves to read the
    // identifier.
    CustomGroup* second = CustomGroupRegistry::shared().addGroup(std::make_unique<CustomGroup>(QStringLiteral("Web"), *preset));
    CustomGroup* first = CustomGroupRegistry::shared().addGroup(std::make_unique<CustomGroup>(QStringLiteral("Archive"), *preset));
    const RunResult listed = runTalvo({QStringLiteral("custom-groups")});
    EXPECT_EQ(listed.exitCode, 0) << listed.standardError.toStdString();
    EXPECT_EQ(listed.outputLines(), (QStringList{first->id() + QStringLiteral("\tArchive"),
                                                 second->id() + QStringLiteral("\tWeb")}));
}

TEST_F(TalvoEndToEnd, AVideoWithTheMP4Preset)
{
    const QString input = makeVideo(path(QStringLiteral("clip.mov")));
    // Taken before the run, so that the comparison at the end shows that the original's bytes did
    // not change.
    const QByteArray original = digest(input);
    const RunResult result = runTalvo({QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"), input});
    expectOutputs(result, 1);
    const Probe output = probe(result.outputLines().value(0));
    ASSERT_TRUE(output.readable);
    EXPECT_TRUE(output.formatName.contains(QStringLiteral("mp4")));
    // A missing video stream becomes an empty object, whose codec name equals no string: the check
    // fails with a message and no empty optional is dereferenced.
    EXPECT_EQ(output.firstStream(QStringLiteral("video")).value_or(QJsonObject()).value(QStringLiteral("codec_name")),
              QStringLiteral("h264"));
    EXPECT_TRUE(output.firstStream(QStringLiteral("audio")));
    // The tolerance lets 1.7 to 2.3 seconds pass, as containers and encoders may round or pad the
    // length a little.
    EXPECT_NEAR(output.duration, 2.0, 0.3);
    EXPECT_EQ(digest(input), original);
    // Progress went to standard error as plain lines.
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("clip.mov: Done\n"))) << result.standardError.toStdString();
}

TEST_F(TalvoEndToEnd, AnAudioFileWithTheMP3PresetIntoADestination)
{
    const QString input = makeAudio(path(QStringLiteral("tone.wav")));
    QDir(m_folder.path()).mkdir(QStringLiteral("out"));
    const RunResult result = runTalvo({QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP3"),
                                       QStringLiteral("--destination"), path(QStringLiteral("out")), input});
    expectOutputs(result, 1);
    const QString output = result.outputLines().value(0);
    // The input lies one level higher, so an output written beside it would be caught here.
    EXPECT_EQ(QFileInfo(output).absolutePath(), path(QStringLiteral("out")));
    const Probe probed = probe(output);
    EXPECT_EQ(probed.firstStream(QStringLiteral("audio")).value_or(QJsonObject()).value(QStringLiteral("codec_name")),
              QStringLiteral("mp3"));
    // The preset yields sound alone: a video stream in the result would be an error.
    EXPECT_FALSE(probed.firstStream(QStringLiteral("video")));
    EXPECT_NEAR(probed.duration, 2.0, 0.3);
}

TEST_F(TalvoEndToEnd, AFolderOfThreeClipsInNameOrder)
{
    QDir(m_folder.path()).mkdir(QStringLiteral("clips"));
    // Made in the order b, a, c, so that neither the order of creation nor its reverse can pass
    // for the order by name.
    for (const char* name : {"b.mov", "a.mov", "c.mov"})
        makeVideo(path(QStringLiteral("clips/") + QString::fromLatin1(name)), 1);
    const RunResult result =
        runTalvo({QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"), path(QStringLiteral("clips"))});
    expectOutputs(result, 3);
    QStringList bases;
    for (const QString& line : result.outputLines()) {
        // Only the first letter counts, which tells the three clips apart whatever else the
        // program puts into the output's name.
        bases.append(QFileInfo(line).completeBaseName().left(1));
        EXPECT_TRUE(probe(line).firstStream(QStringLiteral("video")));
    }
    EXPECT_EQ(bases, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST_F(TalvoEndToEnd, ACustomGroupTakesTheChosenPreset)
{
    // The custom group brings MP4; the command's preset replaces it.
    Preset* preset = PresetRegistry::shared().presetNamed(QStringLiteral("MP4"));
    ASSERT_NE(preset, nullptr);
    // The group is built on MP4 while the command names MP3. An mp3 stream without video in the
    // output shows that the command's choice won.
    CustomGroup* group = CustomGroupRegistry::shared().addGroup(std::make_unique<CustomGroup>(QStringLiteral("Sound"), *preset));
    const QString input = makeVideo(path(QStringLiteral("talk.mov")));
    const RunResult result = runTalvo({QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP3"),
                                       QStringLiteral("--custom-group"), group->id(), input});
    expectOutputs(result, 1);
    const Probe probed = probe(result.outputLines().value(0));
    EXPECT_EQ(probed.firstStream(QStringLiteral("audio")).value_or(QJsonObject()).value(QStringLiteral("codec_name")),
              QStringLiteral("mp3"));
    EXPECT_FALSE(probed.firstStream(QStringLiteral("video")));
    // An identifier that names no custom group is a usage error: nothing is
    // converted without the group the user named.
    const RunResult unknown = runTalvo({QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP3"),
                                        QStringLiteral("--custom-group"), QStringLiteral("no-such-group"), input});
    // Status 2 marks a wrong command line, unlike the 1 of a conversion that was refused or
    // failed.
    EXPECT_EQ(unknown.exitCode, 2) << unknown.standardError.toStdString();
    EXPECT_TRUE(unknown.standardOutput.isEmpty());
    EXPECT_TRUE(unknown.standardError.contains(QStringLiteral("'no-such-group'")));
}

TEST_F(TalvoEndToEnd, CropOnAVideo)
{
    const QString input = makeVideo(path(QStringLiteral("wide.mov")));
    const RunResult result = runTalvo({QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"),
                                       QStringLiteral("--crop"), QStringLiteral("16,8,160,120"), input});
    expectOutputs(result, 1);
    const QJsonObject video =
        probe(result.outputLines().value(0)).firstStream(QStringLiteral("video")).value_or(QJsonObject());
    // The last two numbers of the crop, 160 and 120, must come back as the size of the picture.
    // The first two, 16 and 8, are not checked by this test.
    EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 160);
    EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), 120);
}

// The action's errors: a message on standard error, a non-zero status,
// nothing written and no original touched.
TEST_F(TalvoEndToEnd, ErrorsOfTheActionAndOfTheKit)
{
    const QString video = makeVideo(path(QStringLiteral("clip.mov")));
    const QString audio = makeAudio(path(QStringLiteral("tone.wav")));
    const QString picture = makePicture(path(QStringLiteral("still.png")));
    QDir(m_folder.path()).mkdir(QStringLiteral("empty"));
    QFile unreadable(path(QStringLiteral("locked.wav")));
    ASSERT_TRUE(QFile::copy(audio, unreadable.fileName()));
    // Takes all rights from the copy, so that opening it for reading fails for an ordinary user.
    unreadable.setPermissions(QFileDevice::Permissions());
    // A user such as root can read the file in spite of its permissions. Then the case proves
    // nothing, and it is left out further down.
    const bool canRestrictReading = !QFile(unreadable.fileName()).open(QIODevice::ReadOnly);
    // Taken after all inputs exist, the locked file and the empty folder included. A file made
    // later would look like something the program left behind.
    const QStringList before = folderEntries(m_folder.path());
    const QByteArray videoDigest = digest(video);

    struct Case
    {
        QStringList arguments;
        // With a text, standard error must be exactly that text after "talvo: " and before one
        // line end; without one, only the prefix is checked.
        std::optional<QString> message;
    };
    // The inputs cover an empty argument, two kinds of file in one run, a folder without media, a
    // picture for a sound preset and a missing file. The last entry names an existing sound file
    // as the destination folder.
    QList<Case> cases = {
        {{QStringLiteral("--preset"), QStringLiteral("No Such Preset"), video},
         QStringLiteral("The selected preset could not be found.")},
        {{QStringLiteral("--preset"), QStringLiteral("MP4"), QString()},
         QStringLiteral("No valid input files were found.")},
        {{QStringLiteral("--preset"), QStringLiteral("MP3"), audio, picture}, heterogeneousText},
        {{QStringLiteral("--preset"), QStringLiteral("MP4"), path(QStringLiteral("empty"))},
         QStringLiteral("No media files were found in 'empty'.")},
        {{QStringLiteral("--preset"), QStringLiteral("MP3"), picture},
         QStringLiteral("The selected preset is not compatible with the input files.")},
        {{QStringLiteral("--preset"), QStringLiteral("MP4"), path(QStringLiteral("missing.mov"))}, std::nullopt},
        {{QStringLiteral("--preset"), QStringLiteral("MP4"), QStringLiteral("--destination"), audio, video},
         std::nullopt},
    };
    if (canRestrictReading)
        cases.append({{QStringLiteral("--preset"), QStringLiteral("MP3"), unreadable.fileName()}, std::nullopt});
    for (const Case& testCase : cases) {
        const RunResult result = runTalvo(QStringList{QStringLiteral("convert")} + testCase.arguments);
        const std::string label = testCase.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(result.exitCode, 1) << label << "\n" << result.standardError.toStdString();
        EXPECT_TRUE(result.standardOutput.isEmpty()) << label;
        EXPECT_TRUE(result.standardError.startsWith(QStringLiteral("talvo: "))) << label;
        if (testCase.message) {
            // Equality, not containment: a progress line before the error would fail, so these
            // errors must come before any conversion reports something.
            EXPECT_EQ(result.standardError, QStringLiteral("talvo: ") + *testCase.message + QLatin1Char('\n')) << label;
        }
        // Checked after each case, so the label names the command that left a file behind.
        EXPECT_EQ(folderEntries(m_folder.path()), before) << label;
    }
    EXPECT_EQ(digest(video), videoDigest);
}

// A preset whose builder refuses the files: the builder's own text on
// standard error, at once, and nothing written.
TEST_F(TalvoEndToEnd, ABuildersRefusalIsTheRunsError)
{
    // The registry hands back a general preset; the cast reaches the setters of the text preset
    // and gives null if the class is another, which the next check catches.
    auto* preset = dynamic_cast<TextEncodingPreset*>(
        PresetRegistry::shared().addPreset(PresetClass::of<TextEncodingPreset>(), QStringLiteral("Rewrite in Place")));
    ASSERT_NE(preset, nullptr);
    // Writing over the input and joining several files exclude each other. Either one alone would
    // not bring about the refusal this test is after.
    preset->setOverwriteInput(true);
    // Saved explicitly after the change, because the program runs in another process and cannot
    // see this object in memory.
    PresetRegistry::shared().savePreset(*preset);
    auto stitching = std::make_unique<CustomGroup>(QStringLiteral("Joined"), *preset);
    // The customizations are changed in a local variable and take effect only once they are set on
    // the group again.
    GroupCustomizations customizations = stitching->customizations();
    customizations.isStitching = true;
    stitching->setCustomizations(customizations);
    CustomGroup* joined = CustomGroupRegistry::shared().addGroup(std::move(stitching));
    for (const char* name : {"a.txt", "b.txt"}) {
        QFile file(path(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Some words.\n");
    }
    const QStringList before = folderEntries(m_folder.path());
    const RunResult result =
        runTalvo({QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("Rewrite in Place"),
                  QStringLiteral("--custom-group"), joined->id(), path(QStringLiteral("a.txt")), path(QStringLiteral("b.txt"))});
    // Removed before the checks, so the shared registries are tidy whatever the checks find. The
    // run has ended by then and the identifier is no longer needed.
    CustomGroupRegistry::shared().removeGroup(*joined);
    PresetRegistry::shared().removePreset(*preset);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardOutput.isEmpty());
    const QString refusal = QStringLiteral(
        "The preset “Rewrite in Place” writes over its input file and cannot join several files into one.");
    // The refusal is told once for each input under its own name, as in "talvo: a.txt: The preset
    // …", although both were to become one file.
    for (const char* name : {"a.txt", "b.txt"}) {
        EXPECT_TRUE(result.standardError.contains(QStringLiteral("talvo: ") + QString::fromLatin1(name)
                                                  + QStringLiteral(": ") + refusal + QLatin1Char('\n')))
            << result.standardError.toStdString();
    }
    EXPECT_EQ(folderEntries(m_folder.path()), before);
}

// The same with the log on and off: the messages reach the console and the
// process ends normally either way.
TEST_F(TalvoEndToEnd, UsageErrorsExitWithTwo)
{
    // Opens the program's own settings store by its name; the log switch written there is meant
    // for the child process.
    SettingsManager programStore(QStringLiteral("com.halvard.Talvo"));
    for (const bool logging : {false, true}) {
        programStore.setValue(HVDebugLog::loggingEnabledKey(), logging);
        const std::string mode = logging ? "log on: " : "log off: ";
        // Four ways to be wrong: an unknown command, no preset, a crop of two numbers where four
        // are needed, and no input. x.mov need not exist, since the command line is refused first.
        for (const QStringList& arguments : {QStringList{QStringLiteral("transcode")},
                                             QStringList{QStringLiteral("convert"), QStringLiteral("x.mov")},
                                             QStringList{QStringLiteral("convert"), QStringLiteral("--preset"),
                                                         QStringLiteral("MP4"), QStringLiteral("--crop"),
                                                         QStringLiteral("1,2"), QStringLiteral("x.mov")},
                                             QStringList{QStringLiteral("convert"), QStringLiteral("--preset"),
                                                         QStringLiteral("MP4")}}) {
            const RunResult result = runTalvo(arguments);
            EXPECT_FALSE(result.crashed) << mode << arguments.join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(result.exitCode, 2) << mode << arguments.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(result.standardError.contains(QStringLiteral("talvo help"))) << mode;
        }
        // No words open the window (offscreen here), which runs until it is
        // told to end.
        {
            QProcess window;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            window.setProcessEnvironment(environment);
            window.start(talvoPath(), {});
            ASSERT_TRUE(window.waitForStarted(10000)) << mode;
            // Here a timeout is the success: the window must still be up after three seconds. The
            // wait is spent in full on each of the two passes.
            EXPECT_FALSE(window.waitForFinished(3000)) << mode << window.readAllStandardError().toStdString();
            // Makes sure that the signal goes to a live process.
            ASSERT_EQ(window.state(), QProcess::Running) << mode;
            signalProcess(window, SIGTERM);
            ASSERT_TRUE(window.waitForFinished(60000)) << mode;
            // A process killed by an unhandled SIGTERM would count as crashed. The program must
            // catch the signal and end by itself, here with 0, whereas a conversion stopped by the
            // same signal ends with 143.
            EXPECT_EQ(window.exitStatus(), QProcess::NormalExit) << mode;
            EXPECT_EQ(window.exitCode(), 0) << mode;
        }
        const RunResult help = runTalvo({QStringLiteral("help")});
        EXPECT_EQ(help.exitCode, 0) << mode;
        EXPECT_TRUE(help.standardOutput.startsWith(QStringLiteral("Usage:"))) << mode << help.standardOutput.toStdString();
        EXPECT_TRUE(help.standardOutput.contains(QStringLiteral("talvo convert --preset NAME"))) << mode;
    }
    // Leaves the log off for the tests that follow.
    programStore.setValue(HVDebugLog::loggingEnabledKey(), false);
}

TEST_F(TalvoEndToEnd, TheKitSettingThatKeepsOutsideRequestsFromStartingIsHonoured)
{
    TalvoKitSettings::kit().setAutomaticallyStartConversionsFromExternalSources(false);
    const QString input = makeAudio(path(QStringLiteral("tone.wav")));
    const QStringList before = folderEntries(m_folder.path());
    const RunResult result = runTalvo({QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP3"), input});
    // Switched on again straight after the run and before the checks, because later conversions
    // would otherwise be refused as well.
    TalvoKitSettings::kit().setAutomaticallyStartConversionsFromExternalSources(true);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("do not start on their own"))) << result.standardError.toStdString();
    EXPECT_EQ(folderEntries(m_folder.path()), before);
}

// A cancelled run stops its conversions: no ffmpeg of the run survives, the
// partial output is gone, the original is untouched, and the status tells
// the signal.
TEST_F(TalvoEndToEnd, ATerminationSignalCancelsTheConversion)
{
    // MPEG-4 Part 2 video, which the MP4 preset re-encodes: long enough to be
    // caught while it runs.
    const QString input =
        makeVideo(path(QStringLiteral("long.avi")), 90, QStringLiteral("1280x720"), QStringLiteral("mpeg4"));
    const QByteArray original = digest(input);
    const QStringList before = folderEntries(m_folder.path());
    struct Case
    {
        int signalNumber;
        // By the shell's convention 128 plus the signal's number: 128 + 2 = 130 for SIGINT, 128 +
        // 15 = 143 for SIGTERM and 128 + 1 = 129 for SIGHUP.
        int exitCode;
    };
    // SIGHUP: the terminal was closed.
    for (const Case testCase : {Case{SIGINT, 130}, Case{SIGTERM, 143}, Case{SIGHUP, 129}}) {
        QProcess process;
        // Returns nothing once the conversion runs, otherwise the reason why it does not. A signal
        // sent too early would test the start of the program and not the cancelling.
        const std::optional<QString> notRunning = startConvertingUntilItRuns(process, input);
        ASSERT_FALSE(notRunning) << notRunning->toStdString();
        signalProcess(process, testCase.signalNumber);
        ASSERT_TRUE(process.waitForFinished(60000));
        // The program has to return the status itself; if the signal killed it directly, this
        // would be a crash exit.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), testCase.exitCode);
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(processesMentioning(m_folder.path()).isEmpty());
        // The same folder and input serve all three signals, so this also shows that the next pass
        // starts from the same state.
        EXPECT_EQ(folderEntries(m_folder.path()), before);
        EXPECT_EQ(digest(input), original);
    }
}

// No child of a run outlives talvo convert, and the ExifTool workers least
// of all: not after a run that ended, nor after one stopped by a signal
// while a worker waited for the next output.
TEST_F(TalvoEndToEnd, NoChildOfARunOutlivesIt)
{
    // Child processes inherit the environment, so a random value in it marks the whole run,
    // including helpers whose command line names no file of the test and those whose parent has
    // gone.
    const QByteArray mark = "TALVO_TEST_RUN=" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the part after the equals sign is the variable's value; the search further down uses
    // the whole "name=value" form. The variable is set for the children alone, so the test process
    // does not find itself.
    environment.insert(QStringLiteral("TALVO_TEST_RUN"), QString::fromUtf8(mark.mid(mark.indexOf('=') + 1)));

    const QString clip = makeVideo(path(QStringLiteral("clip.mov")), 1);
    {
        QCoreApplication::processEvents();
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(talvoPath(), {QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"), clip});
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        // The first half of the rule: after a run that ended normally, no process with the mark is
        // left.
        EXPECT_EQ(processesCarrying(mark), QStringList());
    }

    // One conversion at a time: the short clip's output gets its metadata
    // while the long one waits, then the long one runs.
    TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(1);
    // One second against ninety: the first conversion is over soon, and the second is still at
    // work when the signal comes.
    const QString first = makeVideo(path(QStringLiteral("a-short.avi")), 1, QStringLiteral("320x240"), QStringLiteral("mpeg4"));
    const QString second =
        makeVideo(path(QStringLiteral("b-long.avi")), 90, QStringLiteral("1280x720"), QStringLiteral("mpeg4"));
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        QCoreApplication::processEvents();
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(talvoPath(), {QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"), first, second});
        ASSERT_TRUE(process.waitForStarted(10000));
        QByteArray errors;
        QElapsedTimer timer;
        timer.start();
        // Matches "b-long.avi: 7%" and "b-long.avi: 42%", but neither 0% nor 100%: the long
        // conversion has truly begun and is not over.
        const QRegularExpression running(QStringLiteral("b-long\\.avi: [1-9][0-9]?%\n"));
        // Goes on until the short file is done and the long one shows progress, and gives up after
        // 90 seconds or when the process ends. The text is gathered in one buffer, since a line
        // may arrive in pieces.
        while (!(errors.contains("a-short.avi: Done") && QString::fromUtf8(errors).contains(running))
               && timer.elapsed() < 90000 && process.state() == QProcess::Running) {
            process.waitForReadyRead(200);
            errors += process.readAllStandardError();
        }
        // The loop can also end by time or by the end of the process, so its goal is checked again
        // before the signal is sent.
        ASSERT_TRUE(QString::fromUtf8(errors).contains(running)) << errors.toStdString();
        const QStringList during = processesCarrying(mark);
        // Proves that a worker was alive just before the signal. Without this, finding none
        // afterwards would say nothing.
        EXPECT_TRUE(std::any_of(during.cbegin(), during.cend(),
                                [](const QString& line) { return line.contains(QLatin1String("exiftool")); }))
            << during.join(u'\n').toStdString();
        signalProcess(process, signalNumber);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 128 + signalNumber);
        EXPECT_EQ(processesCarrying(mark), QStringList()) << signalNumber;
        // The short file's output was finished before the cancel: it stays
        // and is said as on success; the long one's is gone.
        const QStringList outputs =
            QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // Has to be fatal, because first() below must not be called on an empty list.
        ASSERT_EQ(outputs.size(), 1) << signalNumber << outputs.join(u'\n').toStdString();
        // Only the beginning of the name is compared: the output of an earlier pass stays in the
        // folder, so a later one may have to take another name.
        EXPECT_TRUE(QFileInfo(outputs.first()).fileName().startsWith(QStringLiteral("a-short"))) << signalNumber;
        EXPECT_TRUE(QFileInfo(outputs.first()).size() > 0) << signalNumber;
        // The names are joined into one string, so a leftover with something before or after
        // "b-long.mp4" in its name is found too.
        EXPECT_FALSE(folderEntries(m_folder.path()).join(u' ').contains(QStringLiteral("b-long.mp4"))) << signalNumber;
    }
    // Clears the limit of one conversion at a time, which would otherwise stay in the shared
    // settings.
    TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(std::nullopt);
    QCoreApplication::processEvents();
}

} // namespace
