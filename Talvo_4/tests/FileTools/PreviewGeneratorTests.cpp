/*
 * Runs PreviewGenerator against real media and checks the files it leaves behind. The argument
 * tests start no process; the fixture tests make their inputs in a temporary folder, await
 * loadImage() or generateImages() and read the resulting PNG back. A preview's name is built from
 * its time alone, so the folder doubles as the cache: a finished file is served again, and
 * overlapping requests for one name join one run. A failed render still gives a URL, which is why
 * the tests look for the file itself.
 */
#include "TalvoTestSupport.h"

#include "Talvo_4/FileTools/PreviewGenerator.h"

#include "HVCore/Foundation/FileManagerAdditions.h"
#include "HVCore/tests/AwaitTask.h"
#include "HVCore/tests/LogCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Type = PreviewGenerator::GeneratorType;

const QString failureLine = QStringLiteral("Failed to generate preview image: ");

QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// The seek and the size limit reach FFmpeg for video alone: the waveform has a fixed 1920x1080 and
// a picture keeps its own size, though both rows pass a time and a largest size. 3723 seconds are
// 1 h, 2 min and 3 s, so an hour field appears, while 75 seconds stay at 01:15.
TEST(PreviewGeneratorArguments, AreBuiltPerKind)
{
    struct Case
    {
        Type type;
        int seconds;
        int hundredths;
        std::optional<Resolution> largest;
        QStringList expected;
    };
    // The order of the expected arguments matters: FFmpeg applies an option to the next file
    // named, so -ss before -i seeks in the input, and -frames:v and -s before the last path apply
    // to the output.
    const QList<Case> cases{
        {Type::video, 75, 50, std::nullopt,
         strings({"-y", "-ss", "01:15.50", "-i", "/in/clip.mp4", "-frames:v", "1", "/out/p.png"})},
        {Type::video, 3723, 4, std::nullopt,
         strings({"-y", "-ss", "01:02:03.04", "-i", "/in/clip.mp4", "-frames:v", "1", "/out/p.png"})},
        {Type::video, 0, 0, Resolution(1280, 720),
         strings({"-y", "-ss", "00:00.00", "-i", "/in/clip.mp4", "-frames:v", "1", "-s", "1280x720", "/out/p.png"})},
        {Type::audio, 10, 0, Resolution(1280, 720),
         strings({"-y", "-i", "/in/clip.mp4", "-filter_complex", "showwavespic=s=1920x1080", "-frames:v", "1",
                  "/out/p.png"})},
        {Type::image, 12, 5, Resolution(1280, 720),
         strings({"-y", "-i", "/in/clip.mp4", "-frames:v", "1", "/out/p.png"})},
    };
    for (const Case& row : cases)
        EXPECT_EQ(PreviewGenerator::arguments(row.type, QStringLiteral("/in/clip.mp4"), row.seconds, row.hundredths,
                                              row.largest, QStringLiteral("/out/p.png")),
                  row.expected)
            << row.seconds << "." << row.hundredths;
}

// The seek and the name agree to the hundredth, also where truncating a
// floating-point time would lose one (3723.04).
TEST(PreviewGeneratorArguments, NameAndSeekShowTheSameTime)
{
    struct Case
    {
        int seconds;
        int hundredths;
        const char* name;
        const char* seek;
    };
    // 59.99 must not round up to a full minute, and 3600 must already show its hour. The name
    // keeps plain seconds, padded to five digits.
    const QList<Case> cases{{0, 0, "preview_00000.00.png", "00:00.00"},
                            {75, 50, "preview_00075.50.png", "01:15.50"},
                            {3723, 4, "preview_03723.04.png", "01:02:03.04"},
                            {59, 99, "preview_00059.99.png", "00:59.99"},
                            {3600, 0, "preview_03600.00.png", "01:00:00.00"}};
    for (const Case& row : cases) {
        EXPECT_EQ(PreviewGenerator::fileName(row.seconds, row.hundredths), QString::fromLatin1(row.name));
        EXPECT_EQ(PreviewGenerator::timeText(row.seconds, row.hundredths), QString::fromLatin1(row.seek));
    }
}

// Tells whether a path still leads to the same file: a new file moved over the old one has another
// inode, even with equal contents. Gives 0 if stat fails.
ino_t inode(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// The permission bits without the file type, which the mask 07777 cuts off. A failed stat gives 0,
// which cannot pass for 0700.
unsigned mode(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? unsigned(status.st_mode & 07777) : 0u;
}

// Finds leftovers of a render by the ".rendering" in their names. QDir leaves dot files out of a
// listing unless QDir::Hidden is given.
QStringList hiddenEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot).filter(QStringLiteral(".rendering"));
}

class PreviewGeneratorTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Awaits one preview and gives its URL, or an empty one if the task did not finish. EXPECT is
    // used because ASSERT needs a function that returns void; the callers' checks on the file then
    // fail as well.
    QUrl load(PreviewGenerator& generator, int seconds, int hundredths)
    {
        auto outcome = awaitTask(generator.loadImage(seconds, hundredths), 120000);
        EXPECT_TRUE(outcome.finished && !outcome.error);
        return outcome.value.value_or(QUrl());
    }

    // 90 seconds of the test pattern, 640 × 360, two frames a second.
    QString longClip()
    {
        // At two frames a second the clip has 180 frames, and 75.50 s falls exactly on frame 151,
        // counted from 0.
        const QString made = path(QStringLiteral("long.mp4"));
        EXPECT_TRUE(TalvoTestSupport::runFFmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=d=90:s=640x360:r=2"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
             QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
             QStringLiteral("yuv420p"), made}));
        return made;
    }

    QTemporaryDir m_folder;
};

TEST_F(PreviewGeneratorTest, RendersAVideoFrameOnceAndServesItAgain)
{
    // Without a folder argument the generator picks one of its own inside the temporary directory,
    // here checked to be open to its owner alone.
    PreviewGenerator generator(QUrl::fromLocalFile(longClip()), Type::video);
    const QString folder = generator.folderURL().toLocalFile();
    EXPECT_EQ(QFileInfo(folder).absolutePath(),
              QFileInfo(HV::FileManager::Directories::temporaryDirectory().toLocalFile()).absoluteFilePath());
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_FALSE(generator.isGeneratingImage());

    // The spy must exist before the load, or the change to true would be missed. One render gives
    // two signals: true, then false.
    QSignalSpy generating(&generator, &PreviewGenerator::isGeneratingImageChanged);
    const QUrl url = load(generator, 75, 50);
    EXPECT_EQ(url.fileName(), QStringLiteral("preview_00075.50.png"));
    EXPECT_EQ(QFileInfo(url.toLocalFile()).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_EQ(QImage(url.toLocalFile()).size(), QSize(640, 360));
    ASSERT_EQ(generating.size(), 2);
    EXPECT_TRUE(generating.at(0).at(0).toBool());
    EXPECT_FALSE(generating.at(1).at(0).toBool());
    EXPECT_TRUE(hiddenEntries(folder).isEmpty());

    // Served from the folder at once: the task is done before any event
    // runs, and the file is the one written before.
    const ino_t written = inode(url.toLocalFile());
    // A QCoro task runs as soon as it is called, up to its first suspension, so a cached preview
    // can be ready on return.
    QCoro::Task<QUrl> again = generator.loadImage(75, 50);
    EXPECT_TRUE(again.isReady());
    EXPECT_EQ(load(generator, 75, 50), url);
    EXPECT_EQ(inode(url.toLocalFile()), written);
    EXPECT_FALSE(generator.isGeneratingImage());
    // This folder lies outside m_folder, whose destructor would not remove it.
    QDir(folder).removeRecursively();
}

TEST_F(PreviewGeneratorTest, GeneratesASeriesInOneAwait)
{
    const QString clip = longClip();
    PreviewGenerator generator(QUrl::fromLocalFile(clip), Type::video, QUrl::fromLocalFile(m_folder.path()),
                               Resolution(320, 180));
    // Every 10 seconds up to 30 gives 0, 10 and 20: the upper bound itself is left out.
    auto series = awaitTask(generator.generateImages(10, 30), 120000);
    ASSERT_TRUE(series.finished && series.value);
    QStringList names;
    for (const QUrl& url : *series.value) {
        names.append(url.fileName());
        EXPECT_EQ(QImage(url.toLocalFile()).size(), QSize(320, 180)) << url.fileName().toStdString();
    }
    // Sorted because the test does not depend on the order of the series; the zero-padded names
    // sort by time.
    names.sort();
    EXPECT_EQ(names, strings({"preview_00000.00.png", "preview_00010.00.png", "preview_00020.00.png"}));

    // An upper bound of 0 leaves no time to render, and a step of 0 would never advance. Both must
    // end with an empty list.
    for (const auto& [every, upTo] : QList<std::pair<int, int>>{{10, 0}, {0, 30}}) {
        auto none = awaitTask(generator.generateImages(every, upTo), 5000);
        ASSERT_TRUE(none.finished && none.value);
        EXPECT_TRUE(none.value->isEmpty()) << every << " " << upTo;
    }
}

TEST_F(PreviewGeneratorTest, DrawsTheWaveformOfAnAudioFile)
{
    const QString audio = TalvoTestSupport::makeAudio(path(QStringLiteral("tone.wav")), 3);
    PreviewGenerator generator(QUrl::fromLocalFile(audio), Type::audio, QUrl::fromLocalFile(m_folder.path()));
    // The audio arguments carry no seek, so the time 10 shows in the file name and nowhere else.
    const QUrl url = load(generator, 10, 0);
    EXPECT_EQ(url.fileName(), QStringLiteral("preview_00010.00.png"));
    EXPECT_EQ(QImage(url.toLocalFile()).size(), QSize(1920, 1080));
}

// A render that fails leaves no file and one log line; so does a time past
// the end, where FFmpeg ends well without writing.
TEST_F(PreviewGeneratorTest, AFailedRenderLeavesNoFileAndLogsOnce)
{
    const QString clip = TalvoTestSupport::makeVideo(path(QStringLiteral("short.mp4")), 2);
    struct Case
    {
        QString input;
        int seconds;
    };
    const QList<Case> cases{{path(QStringLiteral("missing.mp4")), 1}, {clip, 200}};
    for (const Case& row : cases) {
        // Generator and log capture are made anew for each row, so the count of 1 belongs to that
        // row's render.
        PreviewGenerator generator(QUrl::fromLocalFile(row.input), Type::video, QUrl::fromLocalFile(m_folder.path()));
        LogCapture log;
        // load() expects a task without an error here too: a failed render reports itself through
        // the log and the absent file, not through an exception.
        const QUrl url = load(generator, row.seconds, 0);
        EXPECT_EQ(url.fileName(), PreviewGenerator::fileName(row.seconds, 0));
        EXPECT_FALSE(QFileInfo::exists(url.toLocalFile())) << row.seconds;
        EXPECT_EQ(log.count(failureLine), 1) << row.seconds;
        EXPECT_FALSE(generator.isGeneratingImage());
    }
    EXPECT_TRUE(hiddenEntries(m_folder.path()).isEmpty());

    // The next call renders anew rather than serving the failure.
    PreviewGenerator retry(QUrl::fromLocalFile(clip), Type::video, QUrl::fromLocalFile(m_folder.path()));
    // Time 1 gives preview_00001.00.png, the same name the missing.mp4 row failed to fill, so a
    // remembered failure would show here.
    EXPECT_TRUE(QFileInfo::exists(load(retry, 1, 0).toLocalFile()));
}

// Two calls for one time, also of two generators on one folder, make one
// run; both get the finished file.
TEST_F(PreviewGeneratorTest, OverlappingCallsShareOneRender)
{
    const QString clip = TalvoTestSupport::makeVideo(path(QStringLiteral("short.mp4")), 2);
    // A subfolder keeps short.mp4 out of the listing that is compared below.
    const QUrl folder = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("shared")));
    ASSERT_TRUE(QDir().mkpath(folder.toLocalFile()));
    PreviewGenerator first(QUrl::fromLocalFile(clip), Type::video, folder);
    PreviewGenerator second(QUrl::fromLocalFile(clip), Type::video, folder);
    QCoro::Task<QUrl> one = first.loadImage(1, 25);
    QCoro::Task<QUrl> other = second.loadImage(1, 25);
    // Both calls are made before the event loop runs again, so the second finds no finished file
    // and has to wait for the first one's run.
    EXPECT_FALSE(other.isReady());
    auto firstOutcome = awaitTask(std::move(one), 120000);
    auto secondOutcome = awaitTask(std::move(other), 120000);
    ASSERT_TRUE(firstOutcome.value && secondOutcome.value);
    EXPECT_EQ(*firstOutcome.value, *secondOutcome.value);
    EXPECT_FALSE(QImage(firstOutcome.value->toLocalFile()).isNull());
    // Hidden files are listed too, so this also rules out a leftover of the render.
    EXPECT_EQ(QDir(folder.toLocalFile()).entryList(QDir::Files | QDir::Hidden), strings({"preview_00001.25.png"}));
    EXPECT_FALSE(first.isGeneratingImage());
    EXPECT_FALSE(second.isGeneratingImage());
}

// A generator that goes while FFmpeg runs leaves the render to finish.
TEST_F(PreviewGeneratorTest, ARenderOutlivesItsGenerator)
{
    const QString clip = TalvoTestSupport::makeVideo(path(QStringLiteral("short.mp4")), 2);
    auto generator = std::make_unique<PreviewGenerator>(QUrl::fromLocalFile(clip), Type::video,
                                                        QUrl::fromLocalFile(m_folder.path()));
    QCoro::Task<QUrl> loading = generator->loadImage(0, 50);
    // The task is still held by the test. What loadImage() does after its wait must therefore not
    // rely on the generator's members.
    generator.reset();
    auto outcome = awaitTask(std::move(loading), 120000);
    ASSERT_TRUE(outcome.value);
    EXPECT_FALSE(QImage(outcome.value->toLocalFile()).isNull());
}

// HEIC and HEIF pictures decode through the imaging library, whatever the
// generator's kind, fitted into the largest size; one that does not decode
// goes to FFmpeg.
TEST_F(PreviewGeneratorTest, DecodesHEICPicturesItself)
{
    const QString png = TalvoTestSupport::makePicture(path(QStringLiteral("pattern.png")));
    const QString heic = path(QStringLiteral("pattern.HEIC"));
    // Needs the vips command line tool with HEIF support. The upper-case extension checks that the
    // case of the name does not matter.
    ASSERT_EQ(QProcess::execute(QStringLiteral("vips"), {QStringLiteral("heifsave"), png, heic}), 0);
    PreviewGenerator fitted(QUrl::fromLocalFile(heic), Type::video, QUrl::fromLocalFile(m_folder.path()),
                            Resolution(160, 90));
    const QImage fittedImage(load(fitted, 3, 0).toLocalFile());
    EXPECT_EQ(fittedImage.size(), QSize(160, 90));
    // Letterboxed (a 4:3 picture in 16:9), not stretched.
    EXPECT_EQ(fittedImage.pixelColor(2, 45).alpha(), 0);

    // Each input gets a folder of its own: names hold just the time, so in a common folder one
    // input's preview could be served for another.
    QTemporaryDir own;
    PreviewGenerator whole(QUrl::fromLocalFile(heic), Type::image, QUrl::fromLocalFile(own.path()));
    EXPECT_EQ(QImage(load(whole, 0, 0).toLocalFile()).size(), QSize(320, 240));

    // A video with a picture's extension.
    const QString video = path(QStringLiteral("video.heif"));
    // The contents stay MP4, so the picture decoder has to give up on it and the frame must come
    // from FFmpeg.
    ASSERT_TRUE(QFile::copy(TalvoTestSupport::makeVideo(path(QStringLiteral("video.mp4")), 2), video));
    QTemporaryDir other;
    PreviewGenerator fallback(QUrl::fromLocalFile(video), Type::video, QUrl::fromLocalFile(other.path()));
    EXPECT_EQ(QImage(load(fallback, 1, 0).toLocalFile()).size(), QSize(320, 240));
}

} // namespace
