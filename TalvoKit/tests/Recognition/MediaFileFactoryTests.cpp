/*
 * Runs the media file factory on real files in a temporary folder and checks which kind of file
 * comes back, or which error with which text. Most inputs are made on the spot with FFmpeg and
 * other command-line tools. Where the answer of the probe itself matters, a shell script takes
 * FFmpeg's place through a cached path shared by the whole process. The fixture clears that path
 * and the side file settings after each test. Results are awaited, so failures arrive as
 * exceptions, which failure() turns into values.
 */
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/ImageSequenceVideoFile.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Media/SubtitleSource.h"
#include "TalvoKit/Media/TextFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"
#include "TalvoKit/Recognition/SideFileSettings.h"
#include "TalvoKit/Recognition/SubtitlesEncodingResponseProcessor.h"

#include "TalvoKit/Values/ReadingTime.h"

#include "Spawnery/FFmpegTask.h"

#include "HVCore/tests/ScopedHook.h"

#include "RecognitionTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace RecognitionTesting;

namespace {

using ErrorType = MediaFile::ProcessingErrorType;

class MediaFileFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override { SideFileSettings::reset(); }
    void TearDown() override
    {
        // Runs after a failed ASSERT as well, so a fake FFmpeg set by one test cannot answer the
        // probes of the next, whose folder is a different one.
        SideFileSettings::reset();
        FFmpegTask::setCachedCustomFFmpegPath(std::nullopt);
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // The caller owns the result. Pointers got from it by qobject_cast are good only as long as
    // the unique_ptr is kept, so tests that go on using them store it first.
    std::unique_ptr<MediaFile> recognise(const QString& name, MediaFileFactory::Options options = {})
    {
        return await(MediaFileFactory::mediaFile(url(name), options));
    }

    // The error of a recognition that must fail.
    std::optional<MediaFile::ProcessingError> failure(const QUrl& fileURL)
    {
        // Returns nothing when recognition succeeds, which the tests catch with ASSERT_TRUE. An
        // exception of another type is reported as a failure of its own and also returns nothing.
        try {
            await(MediaFileFactory::mediaFile(fileURL));
        } catch (const MediaFile::ProcessingError& error) {
            return error;
        } catch (...) {
            ADD_FAILURE() << "an error that is no ProcessingError";
        }
        return std::nullopt;
    }

    // An FFmpeg stand-in that writes `text` to standard error and exits 1.
    void useFakeFFmpeg(const QString& text)
    {
        // Standard error and exit code 1 are also what FFmpeg itself gives when it is called with
        // an input and no output.
        const QString script = path(QStringLiteral("fake-ffmpeg"));
        ASSERT_TRUE(writeFile(script, ("#!/bin/sh\nprintf '%s\\n' '" + text + "' >&2\nexit 1\n").toUtf8()));
        // A newly written file is not executable, and the factory reports such a program as an
        // error of its own. The write permission stays so that a later call in the same test can
        // replace the script.
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
        FFmpegTask::setCachedCustomFFmpegPath(script);
    }

    // Makes a 64x48 test picture at 10 frames a second, with a sine tone of the same length unless
    // `withAudio` is false.
    bool makeVideo(const QString& name, bool withAudio = true, const QString& duration = QStringLiteral("2"))
    {
        QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=64x48:rate=10:duration=") + duration};
        if (withAudio) {
            arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                      << QStringLiteral("sine=duration=") + duration << QStringLiteral("-c:a")
                      << QStringLiteral("aac") << QStringLiteral("-shortest");
        }
        // FFmpeg applies options to the next file on the command line, so the codecs have to come
        // after the inputs and before the output.
        arguments << QStringLiteral("-c:v") << QStringLiteral("libx264");
        return makeMedia(arguments, path(name));
    }

    // One second of a sine tone; the suffix of `name` picks the container.
    bool makeAudio(const QString& name, const QString& codec = QStringLiteral("aac"))
    {
        return makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("sine=duration=1"), QStringLiteral("-c:a"), codec},
                         path(name));
    }

    // The content follows `format`, not the suffix of the name, so a picture can be saved under a
    // name without one. False when Qt has no writer for the format.
    bool makePicture(const QString& name, const char* format)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image.save(path(name), format);
    }

    // Deleted with its content when the fixture goes, so links, pipes and scripts made by the
    // tests need no cleanup of their own.
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(MediaFileFactoryTest, ProbedAudioAndVideoFiles)
{
    ASSERT_TRUE(makeVideo(QStringLiteral("clip.mp4")));
    auto file = recognise(QStringLiteral("clip.mp4"));
    auto* video = qobject_cast<VideoFile*>(file.get());
    ASSERT_NE(video, nullptr);
    // The container gives the length in whole frames, so it need not be exactly 2.
    EXPECT_NEAR(video->duration(), 2, 0.1);
    EXPECT_EQ(video->videoTracks().size(), 1);
    EXPECT_EQ(video->audioTracks().size(), 1);
    EXPECT_EQ(video->selectedVideoTrack().resolution(), (Resolution(64, 48)));

    // A cover picture is no track.
    ASSERT_TRUE(makePicture(QStringLiteral("cover.png"), "PNG"));
    // Both inputs are mapped, the tone and the picture. The attached_pic disposition marks the
    // picture as cover art; without it the file would simply have a video stream.
    ASSERT_TRUE(makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=duration=1"), QStringLiteral("-i"), path(QStringLiteral("cover.png")),
                           QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"),
                           QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-c:v"),
                           QStringLiteral("png"), QStringLiteral("-disposition:v"), QStringLiteral("attached_pic")},
                          path(QStringLiteral("song.m4a"))));
    file = recognise(QStringLiteral("song.m4a"));
    auto* audio = qobject_cast<AudioFile*>(file.get());
    ASSERT_NE(audio, nullptr);
    // The cover must not turn the song into a video.
    EXPECT_EQ(qobject_cast<VideoFile*>(file.get()), nullptr);
    EXPECT_EQ(audio->audioTracks().size(), 1);
    // Nor may the cover turn up among the removed tracks: it is left out altogether.
    EXPECT_TRUE(audio->deletedVideoTracks().isEmpty());
    EXPECT_NEAR(audio->duration(), 1, 0.1);

    // Chapters with their titles.
    ASSERT_TRUE(writeFile(path(QStringLiteral("chapters.txt")),
                          ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=First part\n"
                          "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Second part\n"));
    // -map_chapters 1 takes the chapters from the second input, the metadata file, which has no
    // streams of its own.
    ASSERT_TRUE(makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=64x48:rate=10:duration=2"), QStringLiteral("-i"),
                           path(QStringLiteral("chapters.txt")), QStringLiteral("-map_chapters"), QStringLiteral("1"),
                           QStringLiteral("-c:v"), QStringLiteral("libx264")},
                          path(QStringLiteral("chapters.mkv"))));
    file = recognise(QStringLiteral("chapters.mkv"));
    video = qobject_cast<VideoFile*>(file.get());
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(video->chapters().size(), 2);
    EXPECT_EQ(video->chapters().at(0).title, QStringLiteral("First part"));
    EXPECT_EQ(video->chapters().at(1).title, QStringLiteral("Second part"));
    // The second value is a length, not an end: in units of 1/1000 s, START=1000 and END=2000 give
    // a start of 1 s and a length of 1 s.
    EXPECT_EQ(video->chapters().at(1).timeRange, (TimeRange{1, 1}));
}

TEST_F(MediaFileFactoryTest, RotatedVideoSwapsWidthAndHeight)
{
    // Made upright, then turned by editing the file, so the stored frames remain 64x48 and only
    // the track header speaks of a rotation.
    ASSERT_TRUE(makeVideo(QStringLiteral("rotated.mp4")));
    QFile file(path(QStringLiteral("rotated.mp4")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Finds the first track header, which is the video's: FFmpeg puts video before audio when it
    // chooses the streams itself.
    const qsizetype header = bytes.indexOf("tkhd");
    // indexOf gives -1 when the box is missing; without this stop the replacement would hit some
    // other part of the file.
    ASSERT_GT(header, 0);
    // Overwrites the matrix in place with one of the same length, 36 bytes, so no box size or
    // offset elsewhere in the file has to change.
    bytes.replace(header + 44, 36,
                  QByteArray::fromHex("000000000001000000000000ffff00000000000000000000000000000000000040000000"));
    // readAll left the position at the end, where the write would append a second copy.
    file.seek(0);
    file.write(bytes);
    // Flushes the change to disk before the probe opens the file.
    file.close();
    auto recognised = recognise(QStringLiteral("rotated.mp4"));
    auto* video = qobject_cast<VideoFile*>(recognised.get());
    ASSERT_NE(video, nullptr);
    // The resolution is the one shown after the rotation: 64x48 becomes 48x64.
    EXPECT_EQ(video->videoTracks().first().resolution(), (Resolution(48, 64)));
}

TEST_F(MediaFileFactoryTest, PicturesBySuffixAndBySignature)
{
    // Any probe would now fail, so getting a PictureFile shows that the suffix or the first bytes
    // were enough.
    useFakeFFmpeg(QStringLiteral("probe must not run"));
    // In capitals, to show that the case of the suffix does not matter.
    ASSERT_TRUE(makePicture(QStringLiteral("PHOTO.JPG"), "JPEG"));
    EXPECT_NE(qobject_cast<PictureFile*>(recognise(QStringLiteral("PHOTO.JPG")).get()), nullptr);
    // Without a suffix only the PNG signature is left to go by.
    ASSERT_TRUE(makePicture(QStringLiteral("noextension"), "PNG"));
    EXPECT_NE(qobject_cast<PictureFile*>(recognise(QStringLiteral("noextension")).get()), nullptr);
    ASSERT_TRUE(makePicture(QStringLiteral("still.gif"), "GIF") || makePicture(QStringLiteral("still.gif"), "PNG"));
    ASSERT_TRUE(makePicture(QStringLiteral("still.png"), "PNG"));
    EXPECT_NE(qobject_cast<PictureFile*>(recognise(QStringLiteral("still.png")).get()), nullptr);
    // The real program is needed again, because the moving GIF below is recognised through the
    // probe.
    FFmpegTask::setCachedCustomFFmpegPath(std::nullopt);

    // A still GIF stays a picture; one with several frames goes to the probe.
    ASSERT_TRUE(makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=32x24:rate=5:duration=1"), QStringLiteral("-frames:v"),
                           QStringLiteral("1")},
                          path(QStringLiteral("single.gif"))));
    // One frame only, so the GIF signature leads to a picture and no probe.
    EXPECT_FALSE(MediaFileFactory::isAnimatedPicture(path(QStringLiteral("single.gif"))));
    EXPECT_NE(qobject_cast<PictureFile*>(recognise(QStringLiteral("single.gif")).get()), nullptr);
    ASSERT_TRUE(makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=32x24:rate=5:duration=1")},
                          path(QStringLiteral("moving.gif"))));
    EXPECT_TRUE(MediaFileFactory::isAnimatedPicture(path(QStringLiteral("moving.gif"))));
    EXPECT_NE(qobject_cast<VideoFile*>(recognise(QStringLiteral("moving.gif")).get()), nullptr);
    // Given -f apng because the .png suffix alone would choose FFmpeg's writer for single images.
    ASSERT_TRUE(makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=32x24:rate=5:duration=1"), QStringLiteral("-f"),
                           QStringLiteral("apng")},
                          path(QStringLiteral("moving.png"))));
    EXPECT_TRUE(MediaFileFactory::isAnimatedPicture(path(QStringLiteral("moving.png"))));
    // The suffix is the same as that of the moving file, so the answer has to come from the
    // content.
    EXPECT_FALSE(MediaFileFactory::isAnimatedPicture(path(QStringLiteral("still.png"))));
}

TEST_F(MediaFileFactoryTest, WebPFilesStillAndAnimated)
{
    ASSERT_TRUE(makePicture(QStringLiteral("frame.png"), "PNG"));
    // Needs cwebp on the machine, and img2webp below; the test fails without them and does not
    // skip.
    ASSERT_TRUE(run(QStringLiteral("cwebp"), {QStringLiteral("-quiet"), path(QStringLiteral("frame.png")),
                                              QStringLiteral("-o"), path(QStringLiteral("still.webp"))}));
    EXPECT_NE(qobject_cast<PictureFile*>(recognise(QStringLiteral("still.webp")).get()), nullptr);

    QStringList arguments{QStringLiteral("-loop"), QStringLiteral("0")};
    for (int index = 0; index < 12; ++index) {
        QImage image(40, 30, QImage::Format_RGB32);
        // The hues run from 0 to 330 in steps of 30, so no two frames are alike and none can be
        // merged with its neighbour.
        image.fill(QColor::fromHsv(index * 30, 200, 200));
        const QString frame = path(QStringLiteral("f%1.png").arg(index));
        ASSERT_TRUE(image.save(frame));
        // img2webp applies an option to the frames after it, so it is given before each one.
        arguments << QStringLiteral("-lossless") << frame;
    }
    arguments << QStringLiteral("-o") << path(QStringLiteral("animated.webp"));
    ASSERT_TRUE(run(QStringLiteral("img2webp"), arguments));
    auto file = recognise(QStringLiteral("animated.webp"));
    auto* sequence = qobject_cast<ImageSequenceVideoFile*>(file.get());
    ASSERT_NE(sequence, nullptr);
    // An animated WebP becomes a sequence of single pictures, one for each frame.
    EXPECT_EQ(sequence->imageURLs().size(), 12);
    // img2webp shows each frame for 100 ms.
    EXPECT_NEAR(sequence->duration(), 1.2, 1e-9);
    // The pattern counts from 0: the first frame is dump_0000.png, which is looked for below.
    EXPECT_EQ(sequence->nameFormat(), QStringLiteral("dump_%04d.png"));
    // The file still goes by the WebP it came from, while baseURL() names the folder with the
    // extracted frames.
    EXPECT_EQ(sequence->url(), url(QStringLiteral("animated.webp")));
    EXPECT_EQ(sequence->selectedVideoTrack().resolution(), (Resolution(40, 30)));
    EXPECT_EQ(await(sequence->loadThumbnail()).kind, MediaFile::ThumbnailResult::Kind::success);

    // Copies keep the frames; the last owner removes them.
    const QString frames = sequence->baseURL().toLocalFile();
    auto copy = sequence->createCopy();
    // Only the copy is left, and it has to keep the frames on disk by itself.
    file.reset();
    EXPECT_TRUE(QFileInfo(frames + QStringLiteral("/dump_0000.png")).exists());
    copy.reset();
    // The whole folder goes with the last owner, not just the pictures in it.
    EXPECT_FALSE(QFileInfo(frames).exists());
}

TEST_F(MediaFileFactoryTest, ErrorsNameTheFile)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("x.part")), "partial"));
    // Refused for its suffix, with an error type of its own and not as an unknown format.
    auto error = failure(url(QStringLiteral("x.part")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorType(), ErrorType::blacklisted);
    EXPECT_EQ(error->localizedDescription(),
              QStringLiteral("'x.part' cannot be processed. File type is blacklisted by a file extension filter."));

    ASSERT_TRUE(writeFile(path(QStringLiteral("notes.mkv")), "just some text, no video\n"));
    // The suffix promises a video, but it does not decide: text in an .mkv ends as an unrecognized
    // format.
    error = failure(url(QStringLiteral("notes.mkv")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorType(), ErrorType::unrecognizedFileFormat);
    EXPECT_EQ(error->localizedDescription(),
              QStringLiteral("'notes.mkv' cannot be processed. Unrecognized file format."));

    // A file that went away before the probe, an empty file, a folder.
    error = failure(url(QStringLiteral("gone.mp4")));
    ASSERT_TRUE(error);
    // The error carries the URL as it was asked for, even though there is no file behind it.
    EXPECT_EQ(error->url(), url(QStringLiteral("gone.mp4")));
    ASSERT_TRUE(writeFile(path(QStringLiteral("empty.mov")), {}));
    // Only that there is an error counts for the empty file and the folder; which one is left
    // open.
    EXPECT_TRUE(failure(url(QStringLiteral("empty.mov"))));
    EXPECT_TRUE(failure(QUrl::fromLocalFile(m_folder.path())));

    // Junk and truncated probe output.
    for (const QString& text : {QStringLiteral("\x01\x02 junk"), QStringLiteral("  Duration: 00:00:0"),
                                QStringLiteral("Input #0, mov,mp4, from 'x':\n  Duration: 00:00:01.00, start: 0\n  Stream #0:0: Vid")}) {
        // The texts are junk, a duration cut off in its last number, and a stream line cut off
        // within the word Video. Each must end in an error for the file, not in a half-filled
        // result.
        useFakeFFmpeg(text);
        ASSERT_TRUE(writeFile(path(QStringLiteral("junk.mp4")), "junk"));
        error = failure(url(QStringLiteral("junk.mp4")));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->url(), url(QStringLiteral("junk.mp4")));
    }

    // No FFmpeg that can run: the file's error says why, not that it is
    // unknown.
    ASSERT_TRUE(writeFile(path(QStringLiteral("not-a-program")), "plain text"));
    // Exists but was never made executable, so it cannot be started.
    FFmpegTask::setCachedCustomFFmpegPath(path(QStringLiteral("not-a-program")));
    // junk.mp4 is still there from the loop, so the program is the only thing wrong.
    error = failure(url(QStringLiteral("junk.mp4")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorType(), ErrorType::unknown);
    // Compared as std::string so that a failure prints both texts readably.
    EXPECT_EQ(error->localizedDescription().toStdString(),
              (QStringLiteral("'junk.mp4' cannot be processed. The program ") + path(QStringLiteral("not-a-program"))
               + QStringLiteral(" is not executable."))
                  .toStdString());
}

// A probe that never answers (a volume that hangs under it) is stopped
// once its time is up, and the file fails in words; a probe that answers
// in time is not touched.
TEST_F(MediaFileFactoryTest, AProbeThatNeverAnswersIsStoppedAndSaysSo)
{
    ASSERT_TRUE(makeVideo(QStringLiteral("clip.mp4")));
    // Shortens the time a probe may take, for the real one and the stuck one alike; with a longer
    // base the test would have to wait that long.
    const ScopedHook<std::chrono::milliseconds> base(&ReadingTime::setBase, std::chrono::milliseconds(300));
    // The real probe has to finish within the short time and still give a video, or the failure
    // below would prove nothing.
    EXPECT_TRUE(qobject_cast<VideoFile*>(recognise(QStringLiteral("clip.mp4")).get()));
    const QString script = path(QStringLiteral("stuck-ffmpeg"));
    // exec replaces the shell with sleep, so stopping the process stops the sleep itself and
    // leaves no child behind.
    ASSERT_TRUE(writeFile(script, "#!/bin/sh\nexec sleep 619\n"));
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
    FFmpegTask::setCachedCustomFFmpegPath(script);
    const auto error = failure(url(QStringLiteral("clip.mp4")));
    ASSERT_TRUE(error);
    // With a base of 300 ms the text says 1 s, not 0 s, and names the program without its folder.
    EXPECT_EQ(error->localizedDescription().toStdString(),
              "'clip.mp4' cannot be processed. The program stuck-ffmpeg did not end within 1 s.");
}

// Paths that can never be recognised are refused before anything runs, each
// with its own text: nothing there, a link to nothing, links that point at
// each other, a name whose bytes were not UTF-8 (it reaches the kit with
// replacement characters), a pipe.
TEST_F(MediaFileFactoryTest, PathsThatCannotBeReadAreRefusedWithTheirCause)
{
    // A symbolic link may point to a name that does not exist; only following it fails.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nothing.mov")), path(QStringLiteral("dangling.mov"))));
    // Relative targets are resolved from the folder of the link, so loopA and loopB lead to each
    // other.
    ASSERT_TRUE(QFile::link(QStringLiteral("loopB"), path(QStringLiteral("loopA"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("loopA"), path(QStringLiteral("loopB"))));
    // Opening a pipe for reading waits until something opens it for writing. It has to be
    // recognised by its type before anything reads it, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.mp4"))).constData(), 0600), 0);
    // No file is made for the name with U+FFFD. It still gets invalidFileName and not
    // fileNotFound, so the name is checked before the file is looked for.
    const struct
    {
        QString name;
        ErrorType type;
        QString text;
    } cases[] = {
        {QStringLiteral("missing.mp4"), ErrorType::fileNotFound, QStringLiteral("'missing.mp4' does not exist.")},
        {QStringLiteral("dangling.mov"), ErrorType::danglingLink,
         QStringLiteral("'dangling.mov' is a link to a file that does not exist.")},
        {QStringLiteral("loopA"), ErrorType::linkLoop,
         QStringLiteral("'loopA' is a link that never reaches a file: its links lead round in a circle.")},
        {QStringLiteral("caf\uFFFD.mp4"), ErrorType::invalidFileName,
         QStringLiteral("The name of 'caf\uFFFD.mp4' is not valid UTF-8, so the file cannot be opened. Rename it and "
                        "try again.")},
        {QStringLiteral("pipe.mp4"), ErrorType::notARegularFile,
         QStringLiteral("'pipe.mp4' is not a regular file (a pipe, socket or device) and cannot be converted.")},
    };
    for (const auto& testCase : cases) {
        // recognise() is of no use here: each path has to end in an error, and the type is checked
        // next to the text so that similar causes are not mixed up.
        const auto error = failure(url(testCase.name));
        ASSERT_TRUE(error) << testCase.name.toStdString();
        EXPECT_EQ(error->errorType(), testCase.type) << testCase.name.toStdString();
        EXPECT_EQ(error->localizedDescription(), testCase.text);
    }
}

// A link the system refuses to follow (another user's, in a folder open to
// every user, where fs.protected_symlinks is on) is said to be refused, not
// to lead nowhere; it takes root to make a link of another user's.
TEST_F(MediaFileFactoryTest, ARefusedLinkIsSaidAsRefused)
{
    // A Linux kernel setting; where the file is missing, open() fails and the test is skipped.
    QFile setting(QStringLiteral("/proc/sys/fs/protected_symlinks"));
    // Root is needed for the lchown below, and with the setting off the link would simply be
    // followed.
    if (::geteuid() != 0 || !setting.open(QIODevice::ReadOnly) || setting.readAll().trimmed() != "1")
        GTEST_SKIP() << "needs root and fs.protected_symlinks=1";
    ASSERT_TRUE(writeFile(path(QStringLiteral("real.mov")), "not read"));
    const QString open = path(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(open));
    // The kernel applies the rule in folders that are sticky and writable for everyone. chmod sets
    // these bits exactly, while those of mkpath are cut by the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 01777), 0);
    const QByteArray link = QFile::encodeName(open + QStringLiteral("/theirs.mov"));
    ASSERT_EQ(::symlink(QFile::encodeName(path(QStringLiteral("real.mov"))).constData(), link.constData()), 0);
    // lchown changes the link and not the file behind it. The new owner is neither the user that
    // follows the link nor the owner of the folder; were it one of these, the link could be
    // followed.
    ASSERT_EQ(::lchown(link.constData(), 65534, 65534), 0);
    // Built from the link's own path, as url() covers the file names right in the test folder and
    // this one lies deeper.
    const auto error = failure(QUrl::fromLocalFile(QFile::decodeName(link)));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorType(), ErrorType::linkRefused);
    // Only the beginning is fixed; the text may go on after the cause.
    EXPECT_TRUE(error->localizedDescription().startsWith(
        QStringLiteral("'theirs.mov' is a link that this user may not follow (permission denied)")))
        << error->localizedDescription().toStdString();
}

// Files whose content is not what they claim, or that open only with a
// password, are refused with their cause: a program named as a text, a PDF
// behind a password; a damaged PDF stays unreadable.
TEST_F(MediaFileFactoryTest, ContentThatCannotBeTakenIsRefusedWithItsCause)
{
    QFile program(QStringLiteral("/bin/true"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    // The start of a real executable is enough to hold bytes that no text has, although the name
    // claims a text.
    ASSERT_TRUE(writeFile(path(QStringLiteral("program.txt")), program.read(4096)));
    ASSERT_TRUE(writeFile(path(QStringLiteral("plain.pdf")), "%PDF-1.4\n"));
    // A PDF of one page (qpdf writes its cross-reference table), then the
    // same behind a password.
    const QString raw = path(QStringLiteral("raw.pdf"));
    const QString source = path(QStringLiteral("source.pdf"));
    // Has no cross-reference table, which would need the exact byte offset of each object. qpdf
    // rebuilds it when it writes source.pdf.
    ASSERT_TRUE(writeFile(raw, "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                               "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                               "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n"
                               "trailer << /Size 4 /Root 1 0 R >>\n%%EOF\n"));
    // qpdf warns about the missing table, and by default a warning alone gives an exit code other
    // than 0. The option makes repaired input count as success.
    ASSERT_TRUE(run(QStringLiteral("qpdf"), {QStringLiteral("--warning-exit-0"), raw, source}));
    // Sets a user password, the one needed to open the file; an owner password alone would only
    // restrict what may be done with it.
    ASSERT_TRUE(run(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("user"), QStringLiteral("owner"),
                                             QStringLiteral("256"), QStringLiteral("--"), source,
                                             path(QStringLiteral("locked.pdf"))}));
    // plain.pdf holds nothing but the header line, so it is named as a PDF but has no page. It has
    // to be told apart from the locked one.
    const struct
    {
        QString name;
        ErrorType type;
        QString text;
    } cases[] = {
        {QStringLiteral("program.txt"), ErrorType::notText,
         QStringLiteral("'program.txt' is not a text file: it holds bytes that no text has.")},
        {QStringLiteral("locked.pdf"), ErrorType::passwordProtected,
         QStringLiteral("'locked.pdf' is protected by a password. Remove the password and try again.")},
        {QStringLiteral("plain.pdf"), ErrorType::unreadable,
         QStringLiteral("'plain.pdf' cannot be read. Make sure that the file is in correct format.")},
    };
    for (const auto& testCase : cases) {
        const auto error = failure(url(testCase.name));
        ASSERT_TRUE(error) << testCase.name.toStdString();
        EXPECT_EQ(error->errorType(), testCase.type) << testCase.name.toStdString();
        EXPECT_EQ(error->localizedDescription(), testCase.text);
    }
    // The unlocked source opens: the password is the only difference.
    EXPECT_FALSE(failure(url(QStringLiteral("source.pdf"))));
}

TEST_F(MediaFileFactoryTest, SymbolicLinksAndTheTypedFactory)
{
    ASSERT_TRUE(makeVideo(QStringLiteral("clip.mp4"), true, QStringLiteral("1")));
    // The link has no suffix, so its own name gives no hint of a video.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("clip.mp4")), path(QStringLiteral("link"))));
    auto file = recognise(QStringLiteral("link"));
    ASSERT_NE(qobject_cast<VideoFile*>(file.get()), nullptr);
    // The recognised file goes by the link's target, not by the link.
    EXPECT_EQ(file->url(), url(QStringLiteral("clip.mp4")));

    // With true as the first argument a video is accepted where an audio file is asked for; with
    // false, as below, the same content is refused.
    EXPECT_NE(await(MediaFileFactory::mediaFile<AudioFile>(true, url(QStringLiteral("clip.mp4")))), nullptr);
    try {
        await(MediaFileFactory::mediaFile<AudioFile>(false, url(QStringLiteral("link"))));
        // Reached only when nothing was thrown.
        ADD_FAILURE() << "a video file was accepted as an audio file";
    } catch (const MediaFile::ProcessingError& error) {
        EXPECT_EQ(error.errorType(), ErrorType::fileTypeMismatch);
        // The error names the path that was asked for, the link, while a successful recognition
        // gives the target.
        EXPECT_EQ(error.url(), url(QStringLiteral("link")));
    }
}

TEST_F(MediaFileFactoryTest, VideoGetsItsSideFiles)
{
    // Without a sound track of its own, so the one audio source counted below has to be the file
    // next to it.
    ASSERT_TRUE(makeVideo(QStringLiteral("clip.mp4"), false, QStringLiteral("1")));
    ASSERT_TRUE(writeFile(path(QStringLiteral("clip.en.srt")),
                          "1\n00:00:00,000 --> 00:00:01,000\nThis one is found only when nothing else is.\n"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("clip.srt")),
                          "1\n00:00:00,000 --> 00:00:01,000\nGood morning, how are you doing today? The weather "
                          "is lovely and we are going for a walk in the park this afternoon.\n"));
    ASSERT_TRUE(makeAudio(QStringLiteral("clip.m4a")));
    auto file = recognise(QStringLiteral("clip.mp4"));
    auto* video = qobject_cast<VideoFile*>(file.get());
    ASSERT_NE(video, nullptr);
    // Two subtitle files fit the name, but only one is attached: clip.srt, the exact name, comes
    // before clip.en.srt.
    ASSERT_EQ(video->subtitles().size(), 1);
    const auto& subtitle = video->subtitles().first().sourceFile();
    EXPECT_EQ(subtitle->url(), url(QStringLiteral("clip.srt")));
    EXPECT_EQ(subtitle->encoding(), QStringLiteral("UTF-8"));
    // The name clip.srt says nothing about a language, so English comes from the text, which has
    // two full sentences for it.
    ASSERT_TRUE(subtitle->language().has_value());
    EXPECT_EQ(subtitle->language()->code(), QStringLiteral("en"));
    ASSERT_EQ(video->audioSources().size(), 1);
    ASSERT_TRUE(video->audioSources().first().isFile());
    EXPECT_EQ(video->audioSources().first().sourceFile()->url(), url(QStringLiteral("clip.m4a")));
    EXPECT_NEAR(video->audioSources().first().sourceFile()->duration(), 1, 0.1);

    // A tagged file wins over the exact name; its tag gives its language.
    ASSERT_TRUE(writeFile(path(QStringLiteral("clip [de].srt")), "1\n00:00:00,000 --> 00:00:01,000\nHallo\n"));
    // A second recognition looks at the folder anew. The assignment deletes the first video, so
    // `video` has to be fetched again.
    file = recognise(QStringLiteral("clip.mp4"));
    video = qobject_cast<VideoFile*>(file.get());
    ASSERT_EQ(video->subtitles().size(), 1);
    // One word is little to judge a language by; here the tag in the name settles it.
    EXPECT_EQ(video->subtitles().first().sourceFile()->language()->code(), QStringLiteral("de"));
}

TEST_F(MediaFileFactoryTest, Latin1SubtitleAsksForItsEncodingOnce)
{
    ASSERT_TRUE(makeVideo(QStringLiteral("film.mp4"), true, QStringLiteral("1")));
    // The accented bytes are not valid UTF-8, so the encoding cannot be settled without a
    // question.
    ASSERT_TRUE(writeFile(path(QStringLiteral("film.srt")),
                          "1\n00:00:00,000 --> 00:00:01,000\nLe caf\xe9 est tr\xe8s bon, la cr\xe8me br\xfbl\xe9\x65 aussi.\n"));
    auto& processor = SubtitlesEncodingResponseProcessor::shared();
    int questions = 0;
    const auto connection = QObject::connect(&processor, &UIResponseProcessor::requestsChanged, [&] {
        if (!processor.currentRequest())
            return;
        // Counts each signal with a question pending, so a second question or a repeated signal
        // would make the count more than 1.
        ++questions;
        const auto request = *processor.currentRequest();
        // Queued, so the reply comes after the signal's emission has returned. The request is
        // captured as a copy because the processor may have moved on to another one by then.
        QMetaObject::invokeMethod(
            &processor, [&processor, request] { processor.continueWith(request.id(), StringEncoding::isoLatin1()); },
            Qt::QueuedConnection);
    });
    auto file = recognise(QStringLiteral("film.mp4"));
    // The lambda refers to the local counter, so it must not stay connected beyond this test.
    QObject::disconnect(connection);
    auto* video = qobject_cast<VideoFile*>(file.get());
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(video->subtitles().size(), 1);
    // The answer reaches the subtitle under its standard name.
    EXPECT_EQ(video->subtitles().first().sourceFile()->encoding(), QStringLiteral("ISO-8859-1"));
    // This film has sound of its own, so its first source is a track in the file and not a file
    // next to it.
    EXPECT_TRUE(video->audioSources().first().isTrack());
}

// A file given as media never brings other files in: a playlist or file list
// under a video's name is refused with its cause, whether its first bytes
// give it away (nothing is probed) or only the probe names the demuxer that
// follows other files.
TEST_F(MediaFileFactoryTest, PlaylistsDisguisedAsMediaAreRefused)
{
    // A real video for the lists to refer to, so they are refused for being lists and not because
    // their target is missing.
    ASSERT_TRUE(makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=64x48:rate=10:duration=1"), QStringLiteral("-c:v"),
                           QStringLiteral("mpeg2video")},
                          path(QStringLiteral("other.ts"))));
    ASSERT_TRUE(writeFile(path(QStringLiteral("holiday.mp4")),
                          "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nother.ts\n#EXT-X-ENDLIST\n"));
    // A byte order mark and an empty line come before the #EXTM3U tag, and the entry is an
    // absolute path. Neither may hide the list.
    ASSERT_TRUE(writeFile(path(QStringLiteral("marked.mov")),
                          "\xEF\xBB\xBF\n#EXTM3U\n#EXTINF:10,\n" + QFile::encodeName(path(QStringLiteral("other.ts")))
                              + "\n"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("list.mkv")), "ffconcat version 1.0\nfile other.ts\n"));
    for (const QString& name : {QStringLiteral("holiday.mp4"), QStringLiteral("marked.mov"), QStringLiteral("list.mkv")}) {
        // recognise() would open other.ts through the list if it were let through, and a video
        // would come back instead of an error.
        const auto error = failure(url(name));
        ASSERT_TRUE(error) << name.toStdString();
        EXPECT_EQ(error->errorType(), ErrorType::refersToOtherFiles) << name.toStdString();
        EXPECT_EQ(error->localizedDescription(),
                  QLatin1Char('\'') + name
                      + QStringLiteral("' is not a media file but a playlist or list that refers to other files, so "
                                       "it is not converted."));
    }

    // Only the probe tells: its demuxer is one that opens other files.
    const QString script = path(QStringLiteral("probe-says"));
    // Each name is put where FFmpeg prints the demuxer. The rest of the text describes a complete
    // video, so the name alone can lead to the refusal.
    for (const char* format : {"hls", "concat", "dash"}) {
        ASSERT_TRUE(writeFile(path(QStringLiteral("probe.txt")),
                              QByteArray("Input #0, ") + format
                                  + ", from 'x.mp4':\n  Duration: 00:00:10.00, start: 0.000000, bitrate: 0 kb/s\n"
                                    "  Stream #0:0: Video: mpeg2video (Main), yuv420p, 64x48, 10 fps, 10 tbr\n"));
        // Printed from a file, the quotes in the probe text reach the output as they are; within a
        // quoted shell argument they would end it.
        ASSERT_TRUE(writeFile(script, "#!/bin/sh\ncat '" + QFile::encodeName(path(QStringLiteral("probe.txt")))
                                          + "' >&2\nexit 1\n"));
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
        FFmpegTask::setCachedCustomFFmpegPath(script);
        // Must hold no list signature, or the check of the first bytes would refuse the file
        // before the probe runs.
        ASSERT_TRUE(writeFile(path(QStringLiteral("x.mp4")), "not a list by its first bytes"));
        const auto error = failure(url(QStringLiteral("x.mp4")));
        ASSERT_TRUE(error) << format;
        EXPECT_EQ(error->errorType(), ErrorType::refersToOtherFiles) << format;
    }
    // The same probe text from an ordinary container is a video.
    ASSERT_TRUE(writeFile(path(QStringLiteral("probe.txt")),
                          "Input #0, mpegts, from 'x.mp4':\n  Duration: 00:00:10.00, start: 0.000000, bitrate: 0 kb/s\n"
                          "  Stream #0:0: Video: mpeg2video (Main), yuv420p, 64x48, 10 fps, 10 tbr\n"));
    // The script is still in place and reads probe.txt on each run, so rewriting that file is
    // enough to change its answer. Exit code 1 does not stop the result from being a video.
    auto file = recognise(QStringLiteral("x.mp4"));
    EXPECT_NE(qobject_cast<VideoFile*>(file.get()), nullptr);
}
