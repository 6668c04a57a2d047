#include "TalvoKit/Media/FFmpegTask+Thumbnail.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include "RecognitionTestSupport.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace RecognitionTesting;

namespace {

// The clips' video grows brighter with time: its luma is 60 + 25 per second,
// so a picture tells when it was taken, and none of its frames is black.
const QString brighteningVideo = QStringLiteral(
    "nullsrc=size=64x36:rate=10:duration=%1,geq=lum='60+25*T':cb=128:cr=128,format=yuv420p");

// The time a picture of such a clip shows, from its mean grey (the JPEG's
// full range back to the video's limited one).
double shownSeconds(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            sum += line[x];
    }
    const double mean = sum / double(grey.width() * grey.height());
    return (mean * 219.0 / 255.0 + 16.0 - 60.0) / 25.0;
}

struct Layout
{
    const char* name;
    double videoSeconds;
    // The inputs after the video's, each mapped in full.
    QList<QStringList> others;
    bool hasChapters;          // chapters to 12 s, which MP4 keeps in a data track
    int expectedPosition;      // where the picture is taken, inside the video
};

QStringList lavfi(const QString& source)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source};
}

} // namespace

// However long the other tracks of a clip run, its picture is a frame from
// inside its video track.
TEST(VideoThumbnailTests, pictureIsTakenInsideTheVideoTrackForEveryLayout)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString subtitles = folder.filePath(QStringLiteral("nine.srt"));
    ASSERT_TRUE(writeFile(subtitles, "1\n00:00:00,000 --> 00:00:09,000\nNine seconds\n"));
    const QString chapters = folder.filePath(QStringLiteral("chapters.txt"));
    ASSERT_TRUE(writeFile(chapters, ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=6000\ntitle=One\n"
                                    "[CHAPTER]\nTIMEBASE=1/1000\nSTART=6000\nEND=12000\ntitle=Two\n"));
    const QStringList sine = lavfi(QStringLiteral("sine=duration=12"));
    const QStringList lowSine = lavfi(QStringLiteral("sine=frequency=300:duration=12"));
    const QStringList nineSecondSubtitles{QStringLiteral("-i"), subtitles};

    const QList<Layout> layouts{
        {"all tracks as long as the video", 12, {sine}, true, 6},
        {"audio and chapters run on", 6, {sine}, true, 2},
        {"subtitles to 9 s and chapters run on", 6, {nineSecondSubtitles}, true, 2},
        {"two audio tracks and chapters run on", 6, {sine, lowSine}, true, 2},
        {"audio runs on in a video shorter than a second", 0.5, {sine}, false, 0},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const QString path = folder.filePath(QString::fromLatin1(layout.name).replace(u' ', u'-') + ".mp4");
        // Input 0 the video, 1 the chapters, the others after them.
        QStringList arguments = lavfi(brighteningVideo.arg(layout.videoSeconds));
        arguments << QStringLiteral("-i") << chapters;
        for (const QStringList& input : layout.others)
            arguments << input;
        arguments << QStringLiteral("-map") << QStringLiteral("0");
        for (qsizetype input = 0; input < layout.others.size(); ++input)
            arguments << QStringLiteral("-map") << QString::number(input + 2);
        arguments << QStringLiteral("-map_chapters") << (layout.hasChapters ? QStringLiteral("1") : QStringLiteral("-1"))
                  << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-c:a")
                  << QStringLiteral("aac") << QStringLiteral("-c:s") << QStringLiteral("mov_text");
        ASSERT_TRUE(makeMedia(arguments, path));

        const std::unique_ptr<MediaFile> file = await(MediaFileFactory::mediaFile(QUrl::fromLocalFile(path)));
        auto* video = qobject_cast<VideoFile*>(file.get());
        ASSERT_NE(video, nullptr);
        // The file's own length is the longest track's, past the video's end.
        EXPECT_NEAR(video->duration(), std::max(layout.videoSeconds, 12.0), 0.2);

        const MediaFile::ThumbnailResult result = await(video->loadThumbnail());
        ASSERT_EQ(result.kind, MediaFile::ThumbnailResult::Kind::success);
        EXPECT_EQ(result.image.size(), QSize(64, 36));
        EXPECT_NEAR(shownSeconds(result.image), layout.expectedPosition, 0.3);

        const std::optional<double> seconds = await(FFmpegThumbnail::videoTrackSeconds(QUrl::fromLocalFile(path)));
        ASSERT_TRUE(seconds.has_value());
        EXPECT_LE(*seconds, layout.videoSeconds);
        EXPECT_GE(*seconds, layout.videoSeconds - 0.5);
    }
}

// A file without a video track has no length of one, and no picture.
TEST(VideoThumbnailTests, noVideoNoLengthAndNoPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("sound.m4a"));
    ASSERT_TRUE(makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=duration=3"), QStringLiteral("-c:a"), QStringLiteral("aac")},
                          path));
    EXPECT_EQ(await(FFmpegThumbnail::videoTrackSeconds(QUrl::fromLocalFile(path))), std::nullopt);
    EXPECT_THROW(await(FFmpegThumbnail::extractThumbnailFrame(QUrl::fromLocalFile(path), 1)),
                 MediaFile::GenericImageGenerationError);
}
