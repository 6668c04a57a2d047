/*
 * Builds small animated WebPs with img2webp, has WebPFileProcessor dump them into PNG frames, and
 * checks the frame names, the ffconcat timing list and the lifetime of the folder that holds them.
 * The tests wait for the extraction coroutine through await or awaitTask. The frames and their
 * list then go to ImageSequenceVideoFile, and ffmpeg and ffprobe measure the length that results.
 * The failure and cancellation tests list the shared temporary directory before and after, so a
 * folder left behind shows as an extra name.
 */
#include "TalvoKit/Recognition/WebPFileProcessor.h"

#include "TalvoKit/Media/ImageSequenceVideoFile.h"

#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/tests/AwaitTask.h"

#include "Spawnery/Spawnery.h"

#include "RecognitionTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace RecognitionTesting;

namespace {

// An animated WebP of `frames` frames of 32x24 pixels made with img2webp,
// each shown for 100 ms unless the durations say otherwise.
QString animatedWebP(const QTemporaryDir& folder, int frames, const QList<int>& durations = {})
{
    QStringList arguments{QStringLiteral("-loop"), QStringLiteral("0")};
    for (int index = 0; index < frames; ++index) {
        QImage image(32, 24, QImage::Format_RGB32);
        // Neighbouring frames lie 30 degrees of hue apart, so no two in a row are alike. The WebP
        // animation encoder may fold a repeated picture into the frame before it, and the frame
        // count would then fall short.
        image.fill(QColor::fromHsv(index * 30 % 360, 255, 255));
        const QString path = folder.filePath(QStringLiteral("frame%1.png").arg(index));
        image.save(path);
        // Frames past the end of the list get 100 ms, so 12 frames with an empty list last 1.2 s.
        const int duration = index < durations.size() ? durations.at(index) : 100;
        // img2webp applies a frame option to the images after it, so -d has to stand before the
        // path it times.
        arguments << QStringLiteral("-d") << QString::number(duration) << QStringLiteral("-lossless") << path;
    }
    const QString output = folder.filePath(QStringLiteral("animated.webp"));
    arguments << QStringLiteral("-o") << output;
    // run() has already recorded a failure by then; the empty path only tells the caller to stop.
    return run(QStringLiteral("img2webp"), arguments) ? output : QString();
}

// The duration ffprobe reads in the file's container; 0 when none.
double probedDuration(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                              QStringLiteral("format=duration"), QStringLiteral("-of"),
                                              QStringLiteral("csv=p=0"), path});
    if (!process.waitForFinished(60000))
        return 0;
    // csv=p=0 leaves the bare number and a line break. Text that is no number, such as N/A,
    // becomes 0.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble();
}

} // namespace

TEST(WebPFileProcessor, CommandLineAndNamePattern)
{
    EXPECT_EQ(WebPFileProcessor::demuxerArguments(QStringLiteral("/tmp/F"), QStringLiteral("/tmp/a.webp")),
              (QStringList{QStringLiteral("-folder"), QStringLiteral("/tmp/F"), QStringLiteral("-timing"),
                           QStringLiteral("/tmp/F/frames.ffconcat"), QStringLiteral("/tmp/a.webp")}));
    // 9999 is the last value that fits four digits, and 10000 the first that needs five.
    EXPECT_EQ(WebPFileProcessor::nameFormat(0), QStringLiteral("dump_%04d.png"));
    EXPECT_EQ(WebPFileProcessor::nameFormat(9999), QStringLiteral("dump_%04d.png"));
    EXPECT_EQ(WebPFileProcessor::nameFormat(10000), QStringLiteral("dump_%05d.png"));
}

TEST(WebPFileProcessor, ExtractsEveryFrameUnderTheDumperNames)
{
    QTemporaryDir folder;
    const QString webp = animatedWebP(folder, 12);
    ASSERT_FALSE(webp.isEmpty());
    // The processor is a temporary that lives until the end of this full expression. await returns
    // only once the task has ended, so the coroutine can use the processor throughout.
    auto frames = await(WebPFileProcessor(QUrl::fromLocalFile(webp)).extractFrames());
    ASSERT_TRUE(frames.has_value());
    // The size is asserted because the calls of first() and last() below need a list that is not
    // empty.
    ASSERT_EQ(frames->imageURLs.size(), 12);
    EXPECT_EQ(frames->nameFormat, QStringLiteral("dump_%04d.png"));
    QStringList names;
    for (const auto& url : frames->imageURLs)
        names.append(QFileInfo(url.toLocalFile()).fileName());
    // With zero-padded numbers, text order is number order, so the first and last names do not
    // depend on the order of imageURLs.
    names.sort();
    EXPECT_EQ(names.first(), QStringLiteral("dump_0000.png"));
    EXPECT_EQ(names.last(), QStringLiteral("dump_0011.png"));
    const QImage first(frames->imageURLs.first().toLocalFile());
    EXPECT_EQ(first.size(), QSize(32, 24));

    // The path is copied out first, since frames is empty after the reset below.
    const QString path = frames->folder->path();
    EXPECT_TRUE(QFileInfo(path).isDir());
    auto copy = frames->folder;
    // This drops the share of the folder held by the Frames value, and leaves copy as the
    // remaining owner.
    frames.reset();
    EXPECT_TRUE(QFileInfo(path).isDir()) << "a remaining owner keeps the frames";
    copy.reset();
    EXPECT_FALSE(QFileInfo(path).exists()) << "the last owner removes the frames";
}

TEST(WebPFileProcessor, FailedExtractionRemovesItsFolder)
{
    QTemporaryDir folder;
    const QString junk = folder.filePath(QStringLiteral("junk.webp"));
    // QByteArrayLiteral takes the length of the whole literal, so the zero bytes after RIFF are
    // written too instead of ending the text.
    ASSERT_TRUE(writeFile(junk, QByteArrayLiteral("RIFF\x10\x00\x00\x00WEBPANIM junk")));
    const QDir temporary(TemporaryDirectoryManager::temporaryDirectoryPath());
    const auto before = temporary.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // A file that cannot be dumped gives an empty optional, not an exception, which await would
    // rethrow here.
    EXPECT_FALSE(await(WebPFileProcessor(QUrl::fromLocalFile(junk)).extractFrames()).has_value());
    EXPECT_EQ(temporary.entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
}

// A stop of the recognition stops the dumper: the extraction ends cancelled
// and leaves no folder, whether the stop came before it or while it ran.
TEST(WebPFileProcessor, AStoppedExtractionEndsCancelledAndRemovesItsFolder)
{
    QTemporaryDir folder;
    const QString webp = animatedWebP(folder, 12);
    ASSERT_FALSE(webp.isEmpty());
    const QDir temporary(TemporaryDirectoryManager::temporaryDirectoryPath());
    const auto before = temporary.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const bool beforeStart : {true, false}) {
        SCOPED_TRACE(beforeStart);
        std::stop_source stopping;
        // A zero timer fires only when events are processed, so in the second round the token is
        // not yet stopped when extractFrames is called.
        if (beforeStart)
            stopping.request_stop();
        else
            QTimer::singleShot(0, [&stopping] { stopping.request_stop(); });
        // await would rethrow the cancellation and leave the test; the outcome keeps the error so
        // that its type can be checked.
        const TaskOutcome<std::optional<WebPFileProcessor::Frames>> outcome =
            awaitTask(WebPFileProcessor(QUrl::fromLocalFile(webp), stopping.get_token()).extractFrames(), 60000);
        ASSERT_TRUE(outcome.finished);
        // Cancellation is an error of its own, distinct from the empty optional that an unreadable
        // file gives.
        EXPECT_TRUE(outcome.errorAs<Spawnery::CancellationError>());
        EXPECT_EQ(temporary.entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
    }
}

// Each frame keeps its own duration: the concat list names the frames in
// their order with the times the animation shows them, and FFmpeg reading
// it shows them as long as the animation does.
TEST(WebPFileProcessor, TheFramesKeepTheirDurations)
{
    // The seconds are the sums of the frame durations: 4 × 400 ms is 1.6 s, 100 + 300 + 600 ms is
    // 1.0 s, and 12 frames at the default 100 ms give 1.2 s.
    const struct {
        int frames;
        QList<int> durations;
        double seconds;
    } cases[] = {
        {4, {400, 400, 400, 400}, 1.6},
        {3, {100, 300, 600}, 1.0},
        {12, {}, 1.2},
    };
    for (const auto& entry : cases) {
        QTemporaryDir folder;
        const QString webp = animatedWebP(folder, entry.frames, entry.durations);
        ASSERT_FALSE(webp.isEmpty());
        auto frames = await(WebPFileProcessor(QUrl::fromLocalFile(webp)).extractFrames());
        ASSERT_TRUE(frames.has_value());
        EXPECT_EQ(frames->imageURLs.size(), entry.frames) << "the list is no frame";
        const QString list = frames->timingListURL.toLocalFile();
        ASSERT_TRUE(QFileInfo(list).isFile());
        // The list names its images without a folder, and FFmpeg looks them up beside the list, so
        // both must share one directory.
        EXPECT_EQ(QFileInfo(list).dir(), QDir(frames->folder->path()));
        const auto listed = ImageSequenceVideoFile::listedDuration(list);
        ASSERT_TRUE(listed.has_value());
        EXPECT_NEAR(*listed, entry.seconds, 1e-6) << entry.frames;
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // This header must be the very first line: the ffmpeg call below passes no input format
        // and recognises the list by it.
        EXPECT_EQ(lines.first(), QByteArray("ffconcat version 1.0"));
        EXPECT_EQ(lines.at(1), QByteArray("file 'dump_0000.png'"));

        ImageSequenceVideoFile sequence(QUrl::fromLocalFile(webp), frames->folder, frames->imageURLs,
                                        frames->nameFormat, frames->timingListURL);
        EXPECT_NEAR(sequence.duration(), entry.seconds, 1e-6);
        EXPECT_EQ(sequence.ffmpegInputPath(), list);
        // The last frame is held for its own duration, which FFmpeg
        // cannot know.
        const std::optional<QString> hold = ImageSequenceVideoFile::lastFrameHoldFilter(list);
        ASSERT_TRUE(hold.has_value());
        const QString probed = folder.filePath(QStringLiteral("probed.mp4"));
        ASSERT_TRUE(run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                                   list, QStringLiteral("-vf"), *hold, QStringLiteral("-pix_fmt"),
                                                   QStringLiteral("yuv420p"), probed}));
        // The encoded file's length depends on its frame timing and rounded timestamps, hence a
        // wider tolerance than the 1e-6 allowed for the sums above.
        EXPECT_NEAR(probedDuration(probed), entry.seconds, 0.05) << entry.frames;
    }
}

TEST(WebPFileProcessor, ListedDurationsOfFramesWithAndWithoutOne)
{
    QTemporaryDir folder;
    // 0.250 + 1.5 gives 1.75. In the second list, a.png counts 1/25 = 0.04 s, which with 0.5 makes
    // 0.54.
    const struct {
        QByteArray list;
        std::optional<double> seconds;
    } cases[] = {
        {"ffconcat version 1.0\nfile 'a.png'\nduration 0.250\nfile 'b.png'\nduration 1.5\n", 1.75},
        // A frame without a duration shows for one frame at 25 per second.
        {"ffconcat version 1.0\nfile 'a.png'\nfile 'b.png'\nduration 0.5\n", 0.54},
        {"ffconcat version 1.0\n", 0.0},
    };
    for (const auto& entry : cases) {
        const QString path = folder.filePath(QStringLiteral("frames.ffconcat"));
        ASSERT_TRUE(writeFile(path, entry.list));
        const auto seconds = ImageSequenceVideoFile::listedDuration(path);
        ASSERT_TRUE(seconds.has_value());
        EXPECT_NEAR(*seconds, *entry.seconds, 1e-9) << entry.list.toStdString();
    }
    // A missing file gives no value, whereas a list with only its header gives 0.0.
    EXPECT_FALSE(ImageSequenceVideoFile::listedDuration(folder.filePath(QStringLiteral("missing.ffconcat"))));
}
