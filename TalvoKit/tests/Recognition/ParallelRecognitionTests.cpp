/*
 * Runs real FFmpeg probes and checks how many overlap, which queue they use and how a stop reaches
 * them. Two of the tests swap the factory's probe queue for one with two slots and put a logging
 * shell script in FFmpeg's place. The script appends to a log in the fixture's folder, and the
 * tests work out their counts from it. Queue and script have to be in place before recognition
 * starts.
 */
#include "TalvoKit/Queue/Batch.h"
#include "TalvoKit/Queue/BatchProcessor.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include "Spawnery/FFmpegTask.h"
#include "Spawnery/Spawnery+Queue.h"

#include "HVCore/tests/ScopedHook.h"

#include "RecognitionTestSupport.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <stop_token>
#include <vector>

using namespace RecognitionTesting;

namespace {

class ParallelRecognitionTest : public ::testing::Test
{
protected:
    // The custom path is static and outlives the fixture, while the script it names goes with the
    // temporary folder, so a later test would otherwise be sent to a deleted file.
    void TearDown() override { FFmpegTask::setCachedCustomFFmpegPath(std::nullopt); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // An FFmpeg stand-in that notes when each probe ("-i <path>") starts
    // ("+ name") and ends ("- name"), waits the given shell code, and probes
    // with the real FFmpeg; other runs (thumbnails) go straight to FFmpeg.
    void useCountingFFmpeg(const QByteArray& wait)
    {
        const QByteArray log = path(QStringLiteral("probes.log")).toUtf8();
        const QByteArray ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).toUtf8();
        const QString script = path(QStringLiteral("counting-ffmpeg"));
        // Exactly two arguments mark a probe; other runs are handed over by exec and leave no log
        // line. The exit status is saved before the last echo, which would overwrite $?, so the
        // caller still sees FFmpeg's own result. The wait code may use $name, as it is set by
        // then.
        ASSERT_TRUE(writeFile(script, "#!/bin/sh\n[ $# -eq 2 ] || exec '" + ffmpeg + "' \"$@\"\nname=$(basename \"$2\")\n"
                                      "echo \"+ $name\" >> '" + log + "'\n" + wait + "\n'" + ffmpeg
                                          + "' \"$@\"; status=$?\necho \"- $name\" >> '" + log + "'\nexit $status\n"));
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
        FFmpegTask::setCachedCustomFFmpegPath(script);
    }

    // How many probes ran at most at once, and how many started.
    std::pair<int, int> probeCounts() const
    {
        // No log yet means that no probe has started, a normal answer while a test is polling.
        QFile file(path(QStringLiteral("probes.log")));
        if (!file.open(QIODevice::ReadOnly))
            return {0, 0};
        int running = 0;
        int most = 0;
        int started = 0;
        // The lines "+ a", "+ b", "- a", "+ c" give a peak of 2 and 3 starts. A script killed
        // before its last echo leaves no "-" line, so after a cancellation only the number of
        // starts is meaningful.
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith('+')) {
                ++started;
                most = std::max(most, ++running);
            } else if (line.startsWith('-')) {
                --running;
            }
        }
        return {most, started};
    }

    bool makeAudio(const QString& name)
    {
        return makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("sine=duration=0.5"), QStringLiteral("-c:a"), QStringLiteral("aac")},
                         path(name));
    }

    QTemporaryDir m_folder;
};

} // namespace

// A folder is recognised side by side, never more probes at once than the
// probe queue's limit, and its files and errors come in name order although
// the first files take longest.
TEST_F(ParallelRecognitionTest, AFolderIsProbedSideBySideAndKeepsItsOrder)
{
    // Checked before the hook below replaces the queue, as this is about the default limit.
    EXPECT_EQ(MediaFileFactory::probeQueue()->maximumNumberOfConcurrentTasks(), QThread::idealThreadCount());
    const ScopedHook<std::shared_ptr<Spawnery::Queue>> probes(&MediaFileFactory::setProbeQueue,
                                                             std::make_shared<Spawnery::Queue>(2));
    QDir().mkpath(path(QStringLiteral("clips")));
    for (const QString name : {"a.m4a", "b.m4a", "d.m4a", "f.m4a"})
        ASSERT_TRUE(makeAudio(QStringLiteral("clips/") + name));
    for (const QString name : {"c-junk.m4a", "e-junk.m4a"})
        ASSERT_TRUE(writeFile(path(QStringLiteral("clips/") + name), "no sound in here"));
    // With a and b in the two slots, b ends after about 0.5 s and the next probe after 0.7 s, both
    // ahead of a at 0.8 s, so results listed in the order they finish would fail the name check.
    useCountingFFmpeg("case \"$name\" in a.*) sleep 0.8;; b.*) sleep 0.5;; *) sleep 0.2;; esac");

    BatchProcessor processor;
    const BatchProcessor::MediaFiles files =
        QCoro::waitFor(processor.process(Batch({QUrl::fromLocalFile(path(QStringLiteral("clips")))})));
    QStringList names;
    for (const auto& file : files)
        names.append(file->url().fileName());
    EXPECT_EQ(names, QStringList({"a.m4a", "b.m4a", "d.m4a", "f.m4a"}));
    ASSERT_EQ(processor.errors().size(), 2);
    EXPECT_EQ(processor.errors()[0].url().fileName(), QStringLiteral("c-junk.m4a"));
    EXPECT_EQ(processor.errors()[1].url().fileName(), QStringLiteral("e-junk.m4a"));
    const auto [most, started] = probeCounts();
    // Exactly 2 shows both that the limit held and that probes overlapped; the 6 starts are four
    // good files and two junk ones.
    EXPECT_EQ(most, 2);
    EXPECT_EQ(started, 6);
}

// Probes do not wait behind the runner's shared queue, where the encoder
// listing and other one-at-a-time work run.
TEST_F(ParallelRecognitionTest, ProbesDoNotWaitForTheSharedQueue)
{
    ASSERT_TRUE(makeAudio(QStringLiteral("tone.m4a")));
    Spawnery blocker(QUrl::fromLocalFile(QStringLiteral("/bin/sleep")), {QStringLiteral("60")}, Spawnery::OutputSet::all,
                     std::nullopt);
    ASSERT_EQ(blocker.queue(), Spawnery::Queue::shared());
    blocker.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocker.state() == Spawnery::State::running; }, 10000));
    const std::unique_ptr<MediaFile> file =
        await(MediaFileFactory::mediaFile(QUrl::fromLocalFile(path(QStringLiteral("tone.m4a")))));
    EXPECT_EQ(file->mediaFileType(), MediaFile::FileType::audio);
    // Still running means that the probe finished without the sleep giving up its place in the
    // shared queue.
    EXPECT_EQ(blocker.state(), Spawnery::State::running);
    blocker.cancel();
    // Waits for the process itself to go, so that blocker is not destroyed while its child lives.
    EXPECT_TRUE(QTest::qWaitFor([&] { return blocker.state() == Spawnery::State::cancelled && !blocker.processIdentifier(); },
                                10000));
}

// A stop ends the running probes of the recognitions that share its token,
// and those still waiting never launch.
TEST_F(ParallelRecognitionTest, ACancellationStopsRunningAndWaitingProbes)
{
    const ScopedHook<std::shared_ptr<Spawnery::Queue>> probes(&MediaFileFactory::setProbeQueue,
                                                             std::make_shared<Spawnery::Queue>(2));
    for (int index = 0; index < 6; ++index)
        ASSERT_TRUE(makeAudio(QStringLiteral("tone%1.m4a").arg(index)));
    // Longer than both waits below, 10 s and 20 s, so no probe can end on its own and pass for a
    // stopped one.
    useCountingFFmpeg("sleep 30");

    MediaFileFactory::Options options;
    std::stop_source stop;
    options.stopToken = stop.get_token();
    int failed = 0;
    int ended = 0;
    std::vector<QCoro::Task<>> recognitions;
    for (int index = 0; index < 6; ++index) {
        // The coroutine takes its data as parameters, which are kept in its frame; captures would
        // live in the lambda, a temporary that is gone after this statement. The counters behind
        // the pointers must outlive the tasks.
        recognitions.push_back([](QUrl url, MediaFileFactory::Options options, int* failed, int* ended) -> QCoro::Task<> {
            try {
                auto recognising = MediaFileFactory::mediaFile(url, options);
                co_await recognising;
            } catch (const MediaFile::ProcessingError&) {
                ++*failed;
            }
            ++*ended;
        }(QUrl::fromLocalFile(path(QStringLiteral("tone%1.m4a").arg(index))), options, &failed, &ended));
    }
    // Two starts fill the queue and leave four recognitions waiting, so the stop meets both kinds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return probeCounts().second == 2; }, 10000));
    stop.request_stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 6; }, 20000));
    EXPECT_EQ(failed, 6);
    EXPECT_EQ(probeCounts().second, 2);
    // A recognition that starts afterwards fails at once.
    EXPECT_THROW(await(MediaFileFactory::mediaFile(QUrl::fromLocalFile(path(QStringLiteral("tone0.m4a"))), options)),
                 MediaFile::ProcessingError);
    EXPECT_EQ(probeCounts().second, 2);
}
