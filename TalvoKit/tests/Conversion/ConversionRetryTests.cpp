/*
 * Runs conversions against shell scripts that fail in a chosen way, then checks which remedy the
 * job applies and what it reports when none helps. Most tests make a clip, point HV_FFMPEG_PATH at
 * a script, build a job from a TestPreset, start it and wait for its end. A retry shows as a
 * second entry in the preset's builtWith, as changed customizations and as new task arguments.
 * Where a remedy drops a track or a subtitle file, an Answerer gives the user's reply and records
 * the payload. The last two tests start no conversion.
 */
#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Conversion/CorruptedTrackWarningProcessor.h"
#include "TalvoKit/Conversion/IncompatibleSetupConfirmationResponseProcessor.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/tests/ConversionTestSupport.h"

#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/tests/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ConversionTestSupport;

namespace {

// Members are destroyed in reverse order, so the references in m_files are dropped before m_folder
// deletes the temporary folder and the clips in it.
class ConversionRetryTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_savedPath = qgetenv("HV_FFMPEG_PATH");
        // qgetenv returns an empty array both for an unset variable and for one set to nothing.
        // This flag tells the two apart, so that TearDown can restore the exact former state.
        m_hadPath = qEnvironmentVariableIsSet("HV_FFMPEG_PATH");
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT has ended the test body early, so a script's path does
        // not stay in the environment for the next test in the process.
        if (m_hadPath)
            qputenv("HV_FFMPEG_PATH", m_savedPath);
        else
            qunsetenv("HV_FFMPEG_PATH");
        for (const auto& file : m_files)
            file->setConversion(nullptr);
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Returns null when the made clip is not recognised, so callers assert on the result before
    // they use it. Only recognised files enter m_files, which lets TearDown call each entry
    // without a null check.
    std::shared_ptr<MediaFile> clip(const QString& name, int seconds = 1)
    {
        makeClip(path(name), seconds);
        auto file = recognise(path(name));
        if (file)
            m_files.append(file);
        return file;
    }

    // An FFmpeg stand-in that prints the failure and exits 1 on its first
    // run, and runs the real FFmpeg from then on.
    void failFirstRunWith(const QString& failure)
    {
        // The tests call this before they build the job. An ASSERT that fails in here ends only
        // this helper, not the test that called it, though the test is still marked as failed.
        const QString script = path("scripted-ffmpeg");
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each run is a new shell process, so a file on disk has to remember that the first run
        // took place. A test that wants another failure from the same folder must delete this
        // marker first.
        const QString marker = path("first-run-done");
        // The marker is created before the failure is printed, so the second run finds it and
        // execs the real program with its arguments intact. Both values land inside single quotes
        // in the shell, so neither may contain a single quote. Passing them in one arg call keeps
        // a percent sign in the first value from being taken for a placeholder.
        file.write(QStringLiteral("#!/bin/sh\nif [ ! -e '%1' ]; then\n  : > '%1'\n  echo '%2' >&2\n  exit 1\nfi\n"
                                  "exec /usr/bin/ffmpeg \"$@\"\n")
                       .arg(marker, failure)
                       .toUtf8());
        // Closing writes out the buffered text and ends the write access. Linux refuses to execute
        // a file that is still open for writing.
        file.close();
        // A file newly created by QFile has no execute bit, and without one the script could not
        // be started as a program.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HV_FFMPEG_PATH", script.toLocal8Bit());
    }

    // Builds the job with default customizations and attaches it to its file. A test that needs
    // its own customizations calls makeConversion directly and has to attach the job itself. The
    // result is null when the build fails.
    std::shared_ptr<Conversion> conversion(std::shared_ptr<TestPreset> preset, std::shared_ptr<MediaFile> file,
                                           const QString& destination)
    {
        auto made = makeConversion(preset, {file}, path(destination), {}, true);
        if (made)
            file->setConversion(made);
        return made;
    }

    // Finds the first occurrence of the option and returns the argument behind it: for "-threads",
    // "1" that is "1". An option that is absent or stands last gives an empty string, which cannot
    // equal the values expected in these tests.
    static QString valueAfter(const QStringList& arguments, const QString& option)
    {
        const qsizetype index = arguments.indexOf(option);
        return index >= 0 && index + 1 < arguments.size() ? arguments.at(index + 1) : QString();
    }

    QTemporaryDir m_folder;
    QByteArray m_savedPath;
    bool m_hadPath = false;
    QList<std::shared_ptr<MediaFile>> m_files;
    StateNotices m_notices;
};

// The first run fails with the muxing message, the job rebuilds its task with a larger queue, and
// the second run reaches the real FFmpeg.
TEST_F(ConversionRetryTests, AnOverflowingMuxingQueueIsRebuiltWithTheInputSizeAndSucceeds)
{
    // A large input gives its byte count; a tiny one never less than the
    // builder's own default.
    const struct
    {
        int seconds;
        bool clamped;
    } cases[] = {{6, false}, {1, true}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.seconds);
        // At this point the variable still names the script of the previous case, and the marker
        // still says that its first run is over. With the marker left in place the next job would
        // succeed at once and no rebuild would be seen.
        qunsetenv("HV_FFMPEG_PATH");
        QFile::remove(path("first-run-done"));
        auto source = clip(QStringLiteral("muxing-%1.mp4").arg(entry.seconds), entry.seconds);
        ASSERT_TRUE(source);
        const qint64 size = HV::URL::fileSize(source->url());
        // Guards the premise of each case: the 6 second clip must be larger than the default and
        // the 1 second clip must not be. If the encoder's output sizes ever shift, this stops the
        // test before the wrong branch gets checked.
        ASSERT_EQ(size > Conversion::builderDefaultMaximumMuxingQueueSize, !entry.clamped) << size;
        failFirstRunWith(QStringLiteral("[mp4 @ 0x1] Too many packets buffered for output stream 0:1."));
        auto preset = std::make_shared<TestPreset>();
        auto job = conversion(preset, source, QStringLiteral("muxing-out-%1.mp4").arg(entry.seconds));
        ASSERT_TRUE(job);
        // The value before the start is the one from the first build. The same lookup after the
        // run reads the rebuilt task, because job->task() then returns the replacement.
        EXPECT_EQ(valueAfter(job->task().arguments(), QStringLiteral("-max_muxing_queue_size")), QStringLiteral("40000"));
        ASSERT_TRUE(start(*job));
        ASSERT_TRUE(waitUntilFinished(*job));
        EXPECT_FALSE(job->error()) << job->error()->description().toStdString();
        EXPECT_EQ(job->progress().status, QStringLiteral("Completed."));
        // A source no larger than the default gives the default plus one, so that the rebuilt
        // queue is still larger than the default. Otherwise the byte count of the source is used
        // as it is.
        const qint64 expected = entry.clamped ? Conversion::builderDefaultMaximumMuxingQueueSize + 1 : size;
        EXPECT_EQ(job->customizations().maximumMuxingQueueSize, expected);
        EXPECT_EQ(valueAfter(job->task().arguments(), QStringLiteral("-max_muxing_queue_size")),
                  QString::number(expected));
        EXPECT_EQ(preset->builtWith.size(), 2);
        EXPECT_GT(QFileInfo(path(QStringLiteral("muxing-out-%1.mp4").arg(entry.seconds))).size(), 0);
    }
}

TEST_F(ConversionRetryTests, AFailingHardwareEncoderIsTurnedOffOnceAndOnlyWhenUsedAndUnset)
{
    struct Case
    {
        bool hardware;
        // Three states matter here: unset leaves the choice to the job, while a set value is the
        // user's own decision and is not overridden.
        std::optional<bool> groupChoice;
        bool retried;
    };
    // Hardware in use with no choice made is retried. Without hardware there is nothing to turn
    // off, and with an explicit true the failure stands, although the printed error is the same in
    // all three cases.
    const Case cases[] = {{true, std::nullopt, true}, {false, std::nullopt, false}, {true, true, false}};
    int index = 0;
    for (const Case& entry : cases) {
        SCOPED_TRACE(index);
        QFile::remove(path("first-run-done"));
        qunsetenv("HV_FFMPEG_PATH");
        auto source = clip(QStringLiteral("hw-%1.mp4").arg(index));
        ASSERT_TRUE(source);
        failFirstRunWith(QStringLiteral("[h264_videotoolbox @ 0x2] ERROR ENCODING FRAME: -12902"));
        auto preset = std::make_shared<TestPreset>();
        preset->hardware = entry.hardware;
        GroupCustomizations customizations;
        customizations.hardwareAccelerationEnabled = entry.groupChoice;
        auto job = makeConversion(preset, {source}, path(QStringLiteral("hw-out-%1.mp4").arg(index)), customizations, true);
        ASSERT_TRUE(job);
        source->setConversion(job);
        ASSERT_TRUE(start(*job));
        ASSERT_TRUE(waitUntilFinished(*job));
        EXPECT_EQ(!job->error().has_value(), entry.retried);
        EXPECT_EQ(preset->builtWith.size(), entry.retried ? 2 : 1);
        if (entry.retried) {
            // The member is optional, and an unset optional does not equal false. The check
            // therefore proves that the retry wrote the value rather than left it open.
            EXPECT_EQ(job->customizations().hardwareAccelerationEnabled, false);
            EXPECT_EQ(valueAfter(job->task().arguments(), QStringLiteral("-threads")), QStringLiteral("1"));
        } else {
            // Without a retry the script has run once and never reached the real FFmpeg, so the
            // first failure is final, its output is kept in the error and no output file exists.
            EXPECT_EQ(job->progress().status, QStringLiteral("Failed."));
            EXPECT_EQ(job->error()->error(), Spawnery::ExecutionError::generic);
            EXPECT_TRUE(job->error()->taskOutput().contains(QStringLiteral("ERROR ENCODING FRAME")));
            EXPECT_FALSE(QFile::exists(path(QStringLiteral("hw-out-%1.mp4").arg(index))));
        }
        ++index;
    }
}

TEST_F(ConversionRetryTests, AFailedRebuildKeepsTheFailedTaskAndTriesTheNextRemedy)
{
    auto source = clip(QStringLiteral("both.mp4"));
    ASSERT_TRUE(source);
    // Both markers, on every run: the hardware rebuild fails, the muxing
    // rebuild then runs and fails again.
    const QString script = path("always-failing-ffmpeg");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho 'Error encoding frame: -12348' >&2\n"
               "echo 'Too many packets buffered for output stream 0:0.' >&2\nexit 1\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HV_FFMPEG_PATH", script.toLocal8Bit());

    auto preset = std::make_shared<TestPreset>();
    preset->hardware = true;
    // The first build, made in conversion(), succeeds, and the builds after it fail. Both remedies
    // are thus tried, yet neither yields a task that could replace the failed one.
    preset->failingFromBuild = 1;
    auto job = conversion(preset, source, QStringLiteral("both-out.mp4"));
    ASSERT_TRUE(job);
    // Capturing begins before the start, because the messages about the failed rebuilds are logged
    // while the job runs.
    LogCapture log;
    ASSERT_TRUE(start(*job));
    ASSERT_TRUE(waitUntilFinished(*job));
    const QString text = log.text();
    EXPECT_TRUE(text.contains("Failed to recreate task with HW acceleration disabled.")) << text.toStdString();
    EXPECT_TRUE(text.contains("Failed to recreate task with larger maximum muxing queue size."));
    ASSERT_TRUE(job->error());
    EXPECT_EQ(job->progress(), (Conversion::Progress{QStringLiteral("Failed."), 1.0}));
    // The report carries the task that failed, not a rebuild.
    EXPECT_EQ(valueAfter(job->error()->taskArguments(), QStringLiteral("-max_muxing_queue_size")), QStringLiteral("40000"));
    EXPECT_TRUE(job->error()->description().contains(QStringLiteral("Target preset: Test MP4 (TalvoKitTests.TestPreset)")));
    // The changes made before the failed rebuilds stay.
    EXPECT_EQ(job->customizations().hardwareAccelerationEnabled, false);
    EXPECT_TRUE(job->customizations().maximumMuxingQueueSize.has_value());
}

// A program ended by a signal it was not sent, with no failure line of its
// own, is said in words: which program and which signal.
TEST_F(ConversionRetryTests, AProgramEndedByASignalIsSaidInWords)
{
    auto source = clip(QStringLiteral("killed.mp4"));
    ASSERT_TRUE(source);
    const QString script = path("killed-ffmpeg");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // In the shell $$ is its own process id, so the script kills itself with signal 9 and prints
    // nothing. The file name of the script matters as well, since the summary names the program by
    // it.
    file.write("#!/bin/sh\nkill -9 $$\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HV_FFMPEG_PATH", script.toLocal8Bit());
    auto job = conversion(std::make_shared<TestPreset>(), source, QStringLiteral("killed-out.mp4"));
    ASSERT_TRUE(job);
    ASSERT_TRUE(start(*job));
    ASSERT_TRUE(waitUntilFinished(*job));
    ASSERT_TRUE(job->error());
    // Death by a signal is reported as crashed, whereas a script that exits with status 1 gives
    // the generic error in the hardware test.
    EXPECT_EQ(job->error()->error(), Spawnery::ExecutionError::crashed);
    EXPECT_EQ(job->error()->summary(), QStringLiteral("killed-ffmpeg was ended by a signal (9)."));
}

// A destination folder that goes away while the program writes is said as
// such, not as a file that moved or was denied.
TEST_F(ConversionRetryTests, AVanishedDestinationFolderIsSaid)
{
    auto source = clip(QStringLiteral("vanishing.mp4"));
    ASSERT_TRUE(source);
    ASSERT_TRUE(QDir().mkpath(path("Outputs")));
    const QString script = path("vanishing-ffmpeg");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script deletes the folder first and then prints an error that names only the file. The
    // text alone would suggest a missing file, so the job has to look at the folder to find the
    // real cause. encodeName gives the path in the bytes the file system uses.
    file.write("#!/bin/sh\nrm -rf '" + QFile::encodeName(path("Outputs"))
               + "'\necho 'out.mp4: No such file or directory' >&2\nexit 1\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HV_FFMPEG_PATH", script.toLocal8Bit());
    auto job = conversion(std::make_shared<TestPreset>(), source, QStringLiteral("Outputs/out.mp4"));
    ASSERT_TRUE(job);
    ASSERT_TRUE(start(*job));
    ASSERT_TRUE(waitUntilFinished(*job));
    ASSERT_TRUE(job->error());
    ASSERT_TRUE(job->userPresentableError());
    // The message names the folder with its full path and leaves out the file name that the
    // program printed.
    EXPECT_EQ(job->userPresentableError()->message,
              QStringLiteral("The destination folder ") + path("Outputs") + QStringLiteral(" no longer exists."));
}

TEST_F(ConversionRetryTests, AnUnreadableExternalSubtitleFileIsRemovedWhenTheUserAgrees)
{
    auto source = clip(QStringLiteral("subtitled.mp4"));
    ASSERT_TRUE(source);
    auto video = std::dynamic_pointer_cast<VideoFile>(source);
    ASSERT_TRUE(video);
    QList<VideoFile::SubtitleSource> subtitles = video->subtitles();
    const QString srt = path("subtitled.srt");
    QFile srtFile(srt);
    ASSERT_TRUE(srtFile.open(QIODevice::WriteOnly));
    srtFile.write("not subtitles");
    srtFile.close();
    subtitles.append(VideoFile::SubtitleSource::file(
        std::make_shared<SubtitleSideFile>(QUrl::fromLocalFile(srt), QStringLiteral("UTF-8"))));
    video->setSubtitles(subtitles);
    // The printed path is the same one the side file was created with, which lets the job match
    // the failure to that subtitle source.
    failFirstRunWith(QStringLiteral("Error opening input file ") + srt + QStringLiteral("."));

    // The order matters: agreeing removes the subtitle source from the video, and the refused
    // round needs it still attached. Both rounds share one video and one script, and only the
    // marker is reset between them.
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree);
        QFile::remove(path("first-run-done"));
        Answerer<IncompatibleSetupConfirmationResponseProcessor, IncompatibleSetupConfirmationRequest, bool> answerer(
            IncompatibleSetupConfirmationResponseProcessor::shared(),
            [agree](const IncompatibleSetupConfirmationRequest&) { return agree; });
        auto preset = std::make_shared<TestPreset>();
        auto job = conversion(preset, source, QStringLiteral("subtitled-out-%1.mp4").arg(agree));
        ASSERT_TRUE(job);
        ASSERT_TRUE(start(*job));
        ASSERT_TRUE(waitUntilFinished(*job));
        ASSERT_EQ(answerer.payloads.size(), 1);
        const IncompatibleSetupConfirmationRequest& request = answerer.payloads.constFirst();
        EXPECT_EQ(request.url, source->url());
        EXPECT_TRUE(request.message.startsWith(QStringLiteral("The external subtitle file added to subtitled.mp4 ")));
        EXPECT_EQ(request.additionalInformation, QStringLiteral("Default encoding can be set in Settings > Subtitles & Audio."));
        EXPECT_FALSE(request.suppressionIdentifier);
        EXPECT_EQ(request.sideFilesLeftOut, QList<QUrl>{QUrl::fromLocalFile(srt)});
        // After consent the job runs again without the file and reaches the real FFmpeg. After a
        // refusal there is no second run, and the first failure remains as the job's error.
        EXPECT_EQ(!job->error().has_value(), agree);
        const bool stillThere = std::any_of(video->subtitles().cbegin(), video->subtitles().cend(),
                                            [](const VideoFile::SubtitleSource& entry) { return entry.isFile(); });
        EXPECT_EQ(stillThere, !agree);
    }
}

TEST_F(ConversionRetryTests, ACorruptedStreamIsDroppedWithConsentAndNamedByTitleLanguageOrIndex)
{
    auto source = clip(QStringLiteral("corrupted.mp4"));
    ASSERT_TRUE(source);
    auto video = std::dynamic_pointer_cast<VideoFile>(source);
    ASSERT_TRUE(video);
    ASSERT_FALSE(video->audioSources().isEmpty());
    // The track number goes into the printed message as the stream number, so the job should trace
    // the failure back to this first audio source. With number 1 the script prints "in stream 1 is
    // invalid".
    const int audioIndex = video->audioSources().constFirst().audioTrack().trackNumber();
    // Debian's FFmpeg 5.1 writes "Application provided duration: N is
    // invalid" without the stream; the stand-in prints the form with it.
    failFirstRunWith(QStringLiteral("Application provided duration: 7 in stream %1 is invalid").arg(audioIndex));
    Answerer<CorruptedTrackWarningProcessor, CorruptedTrackWarningPayload, bool> answerer(
        CorruptedTrackWarningProcessor::shared(), [](const CorruptedTrackWarningPayload&) { return true; });
    auto preset = std::make_shared<TestPreset>();
    auto job = conversion(preset, source, QStringLiteral("corrupted-out.mp4"));
    ASSERT_TRUE(job);
    ASSERT_TRUE(start(*job));
    ASSERT_TRUE(waitUntilFinished(*job));
    EXPECT_FALSE(job->error());
    ASSERT_EQ(answerer.payloads.size(), 1);
    const CorruptedTrackWarningPayload& payload = answerer.payloads.constFirst();
    EXPECT_EQ(payload.conversion.data(), job.get());
    EXPECT_EQ(payload.trackType, CorruptedTrackType::audio());
    const AudioTrack track = video->audioSources().constFirst().audioTrack();
    // The title comes first, then the name of the language, and the bare number is used only when
    // both are missing. The number is thus the one name that is always available.
    const QString expectedName = track.trackName() ? *track.trackName()
                                 : track.language() ? track.language()->name()
                                                    : QString::number(audioIndex);
    EXPECT_EQ(payload.trackName, expectedName);
    // The track is switched off but stays in the list, so the first entry is still the source that
    // was named in the question.
    EXPECT_FALSE(video->audioSources().constFirst().isEnabled());
}

TEST_F(ConversionRetryTests, DebiansFFmpegInvalidDurationMessageNamesNoStream)
{
    // The corrupted-stream step looks for "... in stream N is invalid"; the
    // FFmpeg of this system never writes the stream into that message.
    QFile library(QStringLiteral("/usr/lib/x86_64-linux-gnu/libavformat.so.59"));
    if (!library.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "libavformat 59 not found";
    // Format strings lie unexpanded in the library, so they can be found by a plain byte search.
    // The second expectation looks for the conversion specifier "%d", not for a printed number.
    const QByteArray bytes = library.readAll();
    EXPECT_TRUE(bytes.contains("Application provided duration: %ld is invalid")
                || bytes.contains("Application provided duration: %" ));
    EXPECT_FALSE(bytes.contains(" in stream %d is invalid"));
}

TEST(ConversionQuestionTests, PayloadsCompareByIdentityAndTheirOwnIds)
{
    // Each new notification has an identity of its own that a copy takes over, so two default-made
    // ones differ although they were built alike.
    const AllDoneNotification first;
    const AllDoneNotification copy = first;
    EXPECT_EQ(first, copy);
    EXPECT_NE(first, AllDoneNotification());

    EXPECT_FALSE(CorruptedTrackType::fromRawValue(2));
    EXPECT_EQ(CorruptedTrackType::fromRawValue(1), CorruptedTrackType::subtitle());
    EXPECT_EQ(CorruptedTrackType::allCases(), (QList<CorruptedTrackType>{CorruptedTrackType::audio(), CorruptedTrackType::subtitle()}));
    EXPECT_EQ(CorruptedTrackType::audio().label(), QStringLiteral("Audio"));
    EXPECT_EQ(CorruptedTrackType::subtitle().label(), QStringLiteral("Subtitles"));

    const CorruptedTrackWarningPayload named(nullptr, CorruptedTrackType::audio(), QStringLiteral("A"));
    // A copy equals its source until a field changes, so the comparison covers the track name and
    // not the identity alone.
    CorruptedTrackWarningPayload renamed = named;
    renamed.trackName = QStringLiteral("B");
    EXPECT_NE(named, renamed);
    EXPECT_EQ(named, CorruptedTrackWarningPayload(named));
    EXPECT_NE(ConversionStateNotice(nullptr, Conversion::State::running),
              ConversionStateNotice(nullptr, Conversion::State::running));
}

} // namespace
