/*
 * Runs FFmpegTask against small shell scripts that stand in for ffmpeg and against the real
 * program, and checks which executable is chosen, how standard-error text becomes progress and
 * error sentences, and how pausing acts on the child. The choice of executable rests on state
 * shared by the whole process: the cached custom path, HV_FFMPEG_PATH and the store given to
 * Spawnery::initialize. Tests that change it reset it at their end. The real runs need an ffmpeg
 * with libx264 and aac, and first make their own short clip in a temporary folder.
 */
#include "Spawnery/FFmpegTask.h"
#include "Spawnery/SettingsManager+Spawnery.h"
#include "Spawnery/tests/SpawneryTestSupport.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

using namespace SpawneryTesting;

namespace {

using FFmpegTaskTests = SpawneryTest;

// Points HV_FFMPEG_PATH at a file while it lives.
class EnvironmentPath final
{
public:
    explicit EnvironmentPath(const QString& path) { qputenv("HV_FFMPEG_PATH", path.toUtf8()); }
    // Unsets the variable instead of restoring an earlier value, so these objects do not nest:
    // once an inner one ends, the outer one's path is gone too.
    ~EnvironmentPath() { qunsetenv("HV_FFMPEG_PATH"); }
};

// Writes a shell script that its owner may execute and returns its path, or an empty string when
// the file cannot be opened. The interpreter line is added here, so a body holds only commands.
QString writeScript(const QTemporaryDir& folder, const QString& name, const QByteArray& body)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body);
    // Closed before anything runs it: this flushes the buffered text, and Linux can refuse to
    // execute a file that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A ten-second clip with picture and sound, made by the real ffmpeg.
QString makeFixture(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("fixture.mp4"));
    // Both inputs are generated by lavfi, so the tests need no media file of their own. Ten
    // seconds at 25 frames a second make 250 frames.
    FFmpegTask task({QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("testsrc=duration=10:size=320x240:rate=25"), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=10"),
                     QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                     QStringLiteral("ultrafast"), QStringLiteral("-c:a"), QStringLiteral("aac"), path});
    // Without a queue the run starts without waiting for a slot.
    task.setQueue(nullptr);
    task.setSuppressLogging(true);
    const Outcome outcome = runToEnd(task);
    // An empty path tells the caller that there is no clip; the tests assert on it before they go
    // on.
    if (!outcome.result || outcome.result->terminationStatus != 0)
        return {};
    return path;
}

// The read rate limits how fast FFmpeg takes in the input, as a multiple of its own pace: at "5" a
// ten-second clip needs about two seconds. Without it this small clip could be done before a
// status line shows any progress between 0 and 1.
QStringList conversionArguments(const QString& input, const QString& output, const QString& readRate)
{
    return {QStringLiteral("-y"), QStringLiteral("-readrate"), readRate, QStringLiteral("-i"), input,
            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
            QStringLiteral("-c:a"), QStringLiteral("aac"), output};
}

} // namespace

TEST_F(FFmpegTaskTests, TheExecutableIsTheCustomPathThenTheVariableThenTheSystemsFFmpeg)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString custom = writeScript(folder, QStringLiteral("custom-ffmpeg"), "exit 0\n");
    const QString variable = writeScript(folder, QStringLiteral("variable-ffmpeg"), "exit 0\n");
    const QString system = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // The last place in the order has to exist, or the comparisons with it would say nothing.
    ASSERT_FALSE(system.isEmpty());

    // The cached path belongs to the class, not to a task, so it is cleared before the first
    // comparison and again at the end. The next check also needs HV_FFMPEG_PATH to name no usable
    // file.
    FFmpegTask::setCachedCustomFFmpegPath(std::nullopt);
    EXPECT_EQ(FFmpegTask::ffmpegBinaryURL()->toLocalFile(), system);
    {
        EnvironmentPath environment(variable);
        EXPECT_EQ(FFmpegTask::ffmpegBinaryURL()->toLocalFile(), variable);
        FFmpegTask::setCachedCustomFFmpegPath(custom);
        EXPECT_EQ(FFmpegTask::ffmpegBinaryURL()->toLocalFile(), custom);
        // A task built now takes the same choice as the static function.
        EXPECT_EQ(FFmpegTask({}).executableURL().toLocalFile(), custom);
        // The cache still holds a path, but no file is there: it is passed over and the variable
        // decides.
        FFmpegTask::setCachedCustomFFmpegPath(folder.filePath(QStringLiteral("missing")));
        EXPECT_EQ(FFmpegTask::ffmpegBinaryURL()->toLocalFile(), variable);
    }
    {
        EnvironmentPath environment(folder.filePath(QStringLiteral("also missing")));
        EXPECT_EQ(FFmpegTask::ffmpegBinaryURL()->toLocalFile(), system);
    }
    FFmpegTask::setCachedCustomFFmpegPath(std::nullopt);
}

// The whole choice as a program makes it: the custom path in the store the
// runner was started with, then HV_FFMPEG_PATH, then the ffmpeg on the PATH.
TEST_F(FFmpegTaskTests, StartingTheRunnerWithASettingsStoreChoosesItsCustomPathFirst)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString custom = writeScript(folder, QStringLiteral("custom-ffmpeg"), "exit 0\n");
    const QString variable = writeScript(folder, QStringLiteral("variable-ffmpeg"), "exit 0\n");
    const QString system = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    ASSERT_FALSE(system.isEmpty());
    // A store under a random name starts out empty and shares nothing with the application's
    // settings or with another run of the tests. Its file is removed at the end.
    SettingsManager kit(QStringLiteral("com.halvard.SpawneryTests-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    kit.setValue(HV::SettingsManager::customFFmpegPathKey(), std::optional<QString>(custom));
    // A custom path in the application's own store would be cached right after initialize, and the
    // expectation of none below could not hold.
    ASSERT_FALSE(HV::SettingsManager::customFFmpegPath(SettingsManager::shared()).has_value());

    EnvironmentPath environment(variable);
    Spawnery::initialize(kit);
    // At once the application's store decides, which names no program ...
    EXPECT_EQ(FFmpegTask::cachedCustomFFmpegPath(), std::nullopt);
    EXPECT_EQ(FFmpegTask::ffmpegBinaryURL()->toLocalFile(), variable);
    // ... and once the main thread has read the store passed in, its path.
    QCoreApplication::processEvents();
    // Compared by address: the runner refers to the very store passed in, not to a copy, so that
    // store must stay alive until another takes its place.
    EXPECT_EQ(&HV::SettingsManager::spawneryPreferences(), &kit);
    EXPECT_EQ(FFmpegTask::cachedCustomFFmpegPath(), custom);
    EXPECT_EQ(FFmpegTask::ffmpegBinaryURL()->toLocalFile(), custom);
    EXPECT_EQ(FFmpegTask({}).executableURL().toLocalFile(), custom);

    // A custom path that is gone is passed over, then a variable that is.
    HV::SettingsManager::setCustomFFmpegPath(kit, folder.filePath(QStringLiteral("missing")));
    // The setter keeps the path as given although no file is there; whether it can be used is
    // decided when the executable is chosen.
    EXPECT_EQ(kit.value(HV::SettingsManager::customFFmpegPathKey()), folder.filePath(QStringLiteral("missing")));
    // No turn of the event loop is needed here: the setter changes the cached path at once.
    EXPECT_EQ(FFmpegTask::ffmpegBinaryURL()->toLocalFile(), variable);
    {
        EnvironmentPath gone(folder.filePath(QStringLiteral("also missing")));
        EXPECT_EQ(FFmpegTask::ffmpegBinaryURL()->toLocalFile(), system);
    }

    QFile::remove(kit.filePath());
    // The runner still refers to the local store, so the shared one replaces it, and the event
    // loop turns to complete the switch, before the local one is destroyed.
    Spawnery::initialize(SettingsManager::shared());
    QCoreApplication::processEvents();
    // Cleared last, because the read that happens while the event loop turns fills the cache.
    FFmpegTask::setCachedCustomFFmpegPath(std::nullopt);
}

TEST_F(FFmpegTaskTests, TheOlderCustomPathKeyIsReadWhenThePrimaryOneHoldsNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString older = writeScript(folder, QStringLiteral("older-ffmpeg"), "exit 0\n");
    const QString newer = writeScript(folder, QStringLiteral("newer-ffmpeg"), "exit 0\n");
    SettingsManager kit(QStringLiteral("com.halvard.SpawneryTests-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Stored directly under the older key, since the setter would use the primary one.
    kit.storeObject(older, QStringLiteral("YRCustomFFmpegPath"));
    EXPECT_EQ(HV::SettingsManager::customFFmpegPath(kit), older);

    Spawnery::initialize(kit);
    QCoreApplication::processEvents();
    EXPECT_EQ(FFmpegTask::cachedCustomFFmpegPath(), older);
    EXPECT_EQ(FFmpegTask::ffmpegBinaryURL()->toLocalFile(), older);

    // Only the primary key is written, and it wins while it holds a path.
    HV::SettingsManager::setCustomFFmpegPath(kit, newer);
    EXPECT_EQ(kit.storedObject(QStringLiteral("HVCustomFFmpegPath")), QVariant(newer));
    EXPECT_EQ(kit.storedObject(QStringLiteral("YRCustomFFmpegPath")), QVariant(older));
    EXPECT_EQ(HV::SettingsManager::customFFmpegPath(kit), newer);
    // The new path counts without another initialize, because the setter updates the cache along
    // with the store.
    EXPECT_EQ(FFmpegTask::ffmpegBinaryURL()->toLocalFile(), newer);

    // Clearing it removes the primary key and empties the cache; the older
    // path reads again and comes back at the next start.
    HV::SettingsManager::setCustomFFmpegPath(kit, std::nullopt);
    EXPECT_FALSE(kit.storedObject(QStringLiteral("HVCustomFFmpegPath")).isValid());
    EXPECT_EQ(FFmpegTask::cachedCustomFFmpegPath(), std::nullopt);
    EXPECT_EQ(HV::SettingsManager::customFFmpegPath(kit), older);
    Spawnery::initialize(kit);
    QCoreApplication::processEvents();
    EXPECT_EQ(FFmpegTask::cachedCustomFFmpegPath(), older);

    QFile::remove(kit.filePath());
    Spawnery::initialize(SettingsManager::shared());
    QCoreApplication::processEvents();
    FFmpegTask::setCachedCustomFFmpegPath(std::nullopt);
}

// The name is the file part of the argument after the first "-i": "/a/b/Movie.mov" gives
// "Movie.mov", and a second input changes nothing. A trailing "-i" or an empty list gives no name,
// and the one set by hand stays.
TEST_F(FFmpegTaskTests, TheTaskIsNamedAfterItsFirstInputAndCollectsStandardErrorByDefault)
{
    struct Case
    {
        QStringList arguments;
        std::optional<QString> name;
    };
    const Case cases[] = {
        {{QStringLiteral("-y"), QStringLiteral("-i"), QStringLiteral("/a/b/Movie.mov"), QStringLiteral("out.mp4")},
         QStringLiteral("Movie.mov")},
        {{QStringLiteral("-i"), QStringLiteral("/a/first.mov"), QStringLiteral("-i"), QStringLiteral("/a/second.wav")},
         QStringLiteral("first.mov")},
        {{QStringLiteral("-i")}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& entry : cases) {
        FFmpegTask task(entry.arguments);
        // Set before the event loop turns; the check after it shows that a name taken from the
        // input still wins.
        task.setName(QStringLiteral("given at once"));
        QCoreApplication::processEvents();
        EXPECT_EQ(task.name(), entry.name.value_or(QStringLiteral("given at once")));
        EXPECT_EQ(task.collectedOutputs(), Spawnery::OutputSet::error);
        EXPECT_EQ(task.preferredBufferSize(), 128);
        EXPECT_EQ(task.arguments(), entry.arguments);
        EXPECT_EQ(task.description(), QStringLiteral("Spawnery.FFmpegTask"));
        EXPECT_TRUE(task.identification().startsWith(QStringLiteral("FFmpegTask_")));
    }
    EXPECT_EQ(FFmpegTask({}, Spawnery::OutputSet::all).collectedOutputs(), Spawnery::OutputSet::all);
}

// The script's status lines end in a carriage return instead of a newline, as FFmpeg's own do, so
// the splitting of the text into lines is tried here as well.
TEST_F(FFmpegTaskTests, ProgressOnlyMovesForwardAndErrorsBecomeSentences)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Canned FFmpeg text: an out-of-order status line, then a failure.
    const QString fake = writeScript(folder, QStringLiteral("ffmpeg"),
                                     "printf 'Input #0, mov, from in.mov:\\n  Duration: 00:01:40.00, start: 0\\n' >&2\n"
                                     "printf 'size=1kB time=00:00:50.00 bitrate=1\\r' >&2\n"
                                     "printf 'size=1kB time=00:00:20.00 bitrate=1\\r' >&2\n"
                                     "printf 'out.mp4: No space left on device\\n' >&2\n"
                                     "exit 1\n");
    // The variable decides only while no usable custom path is cached, which would come before it.
    EnvironmentPath environment(fake);
    FFmpegTask task({QStringLiteral("-i"), QStringLiteral("in.mov"), QStringLiteral("out.mp4")});
    task.setQueue(nullptr);
    std::vector<double> seen;
    QObject::connect(&task, &Spawnery::progressChanged, [&](double progress) { seen.push_back(progress); });
    const Outcome outcome = runToEnd(task);
    ASSERT_TRUE(outcome.result.has_value());
    EXPECT_EQ(outcome.result->terminationStatus, 1);
    EXPECT_EQ(task.error(), Spawnery::ExecutionError::generic);
    ASSERT_TRUE(task.customError().has_value());
    // The exit status alone gives just the generic error; this sentence comes from the "No space
    // left on device" line.
    EXPECT_EQ(task.customError()->message, QStringLiteral("No free disk space."));
    // The duration of 1:40 is 100 seconds, so a time of 50 gives 0.5. The time of 20 would give
    // 0.2, which lies below that and is not reported. The end of the run brings 1.0, although the
    // run failed.
    EXPECT_EQ(seen, (std::vector<double>{0.5, 1.0}));
}

TEST_F(FFmpegTaskTests, ARealConversionReportsRisingProgressAndAnEstimate)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fixture = makeFixture(folder);
    ASSERT_FALSE(fixture.isEmpty());

    FFmpegTask task(conversionArguments(fixture, folder.filePath(QStringLiteral("out.mp4")), QStringLiteral("5")));
    task.setQueue(nullptr);
    std::vector<double> seen;
    std::optional<double> estimate;
    QString estimateText;
    QObject::connect(&task, &Spawnery::progressChanged, [&](double progress) {
        seen.push_back(progress);
        // Taken once, at the first value strictly between the ends: at 0 there is nothing to
        // extrapolate from, and at 1 nothing remains.
        if (progress > 0 && progress < 1 && !estimate) {
            estimate = task.estimatedTimeRemaining();
            estimateText = task.estimatedTimeRemainingString();
        }
    });
    const Outcome outcome = runToEnd(task, Spawnery::OutputFormattingOptions::all);
    ASSERT_TRUE(outcome.result.has_value());
    EXPECT_EQ(outcome.result->terminationStatus, 0);
    EXPECT_EQ(task.state(), Spawnery::State::finished);
    EXPECT_EQ(task.name(), QStringLiteral("fixture.mp4"));
    // At least one value has to come before the closing 1.0, or the check of the order would
    // compare nothing.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 1.0);
    ASSERT_TRUE(estimate.has_value());
    EXPECT_GT(*estimate, 0);
    // A wide bound: the paced run needs about two seconds, but a loaded machine can stretch it.
    EXPECT_LT(*estimate, 60);
    EXPECT_TRUE(estimateText.startsWith(QStringLiteral("00:"))) << estimateText.toStdString();
    EXPECT_TRUE(outcome.result->output.startsWith(QLatin1Char('[') + task.identification() + QStringLiteral(" 1@")));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("out.mp4"))));
}

// A missing input and a destination folder that went away are said as
// moved, with the cause in words.
TEST_F(FFmpegTaskTests, ARealRunOnAMissingInputSaysTheFileMovedOrWasDenied)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fixture = makeFixture(folder);
    ASSERT_FALSE(fixture.isEmpty());
    // The first run fails on its input. The second has a good input, and only the folder "gone",
    // which was never made, stands in its way.
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{QStringLiteral("-y"), QStringLiteral("-i"), folder.filePath(QStringLiteral("missing.mov")),
          folder.filePath(QStringLiteral("out.mp4"))},
         QStringLiteral("File moved or denied access: the file “missing.mov” no longer exists.")},
        {{QStringLiteral("-y"), QStringLiteral("-i"), fixture, folder.filePath(QStringLiteral("gone/out.mp4"))},
         QStringLiteral("File moved or denied access: the destination folder no longer exists.")},
    };
    for (const auto& entry : cases) {
        FFmpegTask task(entry.arguments);
        task.setQueue(nullptr);
        const Outcome outcome = runToEnd(task);
        ASSERT_TRUE(outcome.result.has_value());
        // The exact status is left open; it only has to be a failure.
        EXPECT_NE(outcome.result->terminationStatus, 0);
        ASSERT_TRUE(task.customError().has_value()) << entry.message.toStdString();
        EXPECT_EQ(task.customError()->message, entry.message);
    }
}

// FFmpeg that cannot write its output may still exit with 0 (an MP3 whose
// trailer finds the device full): the run fails all the same, with the
// cause in words, and says how much it wrote.
TEST_F(FFmpegTaskTests, ARealRunThatCannotWriteItsOutputFails)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fixture = makeFixture(folder);
    ASSERT_FALSE(fixture.isEmpty());
    // On Linux /dev/full can be opened, but every write to it fails for lack of space, so the
    // failure comes while output is written and not at the start.
    FFmpegTask task({QStringLiteral("-y"), QStringLiteral("-i"), fixture, QStringLiteral("-f"), QStringLiteral("mp3"),
                     QStringLiteral("/dev/full")});
    task.setQueue(nullptr);
    const Outcome outcome = runToEnd(task);
    ASSERT_TRUE(outcome.result.has_value());
    // The 0 is part of the case: with another status the test would not show that the error is
    // drawn from the text FFmpeg printed.
    EXPECT_EQ(outcome.result->terminationStatus, 0) << outcome.result->output.toStdString();
    EXPECT_EQ(task.error(), Spawnery::ExecutionError::generic);
    ASSERT_TRUE(task.customError().has_value());
    EXPECT_EQ(task.customError()->message, QStringLiteral("No free disk space."));
    // The progress could not tell this, since it ends at 1 after a failed run too; the time comes
    // from the status lines.
    EXPECT_GT(task.reachedSeconds().value_or(0), 0.0);
}

TEST_F(FFmpegTaskTests, PausingARealConversionStopsItAndLeavesThePauseOutOfTheEstimate)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fixture = makeFixture(folder);
    ASSERT_FALSE(fixture.isEmpty());
    // At the input's own pace the conversion takes ten seconds.
    FFmpegTask task(conversionArguments(fixture, folder.filePath(QStringLiteral("out.mp4")), QStringLiteral("1")));
    task.setQueue(nullptr);
    PendingRun run;
    run.start(task);
    // Waits for progress above 0 so that the child is surely converting, and so that the estimate
    // below has a value to divide by.
    ASSERT_TRUE(QTest::qWaitFor([&] { return task.progress() > 0.05; }, 20000));
    // Kept now, because the task gives no identifier any more once the run has ended.
    const qint64 pid = *task.processIdentifier();

    ASSERT_TRUE(task.pause());
    // "T" is the state Linux shows for a stopped process. The signal may take a moment to act, so
    // the state is awaited.
    EXPECT_TRUE(QTest::qWaitFor([&] { return processState(pid) == 'T'; }, 5000));
    // Read only once the child has stopped; before that, another status line could still move it.
    const double progressWhenPaused = task.progress();
    QTest::qWait(1500);
    EXPECT_EQ(processState(pid), 'T');
    EXPECT_EQ(task.progress(), progressWhenPaused);
    ASSERT_TRUE(task.resume());
    // A little less than the 1.5 seconds waited, to leave room for timer inaccuracy.
    EXPECT_GE(task.pauseTime(), 1.4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return task.progress() > progressWhenPaused; }, 10000));

    // Remaining = t (1 - p) / p over the running time t without the pause.
    const double progress = task.progress();
    const double sinceLaunch = double(task.launchDate()->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
    const double pureRunningTime = sinceLaunch - task.pauseTime();
    // For example, 4.5 seconds after launch with 1.5 of them paused leave 3 of running; at
    // progress 0.25 the estimate is 3 * 0.75 / 0.25 = 9 seconds. With the pause counted it would
    // be 13.5, well outside the tolerance, which covers the moment between the two clock readings.
    EXPECT_NEAR(*task.estimatedTimeRemaining(), pureRunningTime * (1 - progress) / progress, 0.5);

    task.cancel();
    ASSERT_TRUE(run.wait());
    EXPECT_TRUE(run.outcome.error<Spawnery::CancellationError>().has_value());
    EXPECT_EQ(task.state(), Spawnery::State::cancelled);
    // A cancelled run ends at 1 as well, so a progress of 1 does not mean success; the state tells
    // that.
    EXPECT_EQ(task.progress(), 1);
    EXPECT_TRUE(processGone(pid));
}
