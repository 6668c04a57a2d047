/*
 * Checks how a file's video streams are numbered and described, and that the sheet listing them
 * stays in step with the file's selected track. The tests of the texts work on hand-made values
 * and need neither a clip nor a window. The sheet's test makes a real clip of two streams and
 * opens the sheet by a click on its button. It then follows the choice both ways: a click on an
 * item has to reach the file, and a selection set on the file has to come back to the items.
 */
#include "TrackSheetTestSupport.h"

#include "Talvo_4/QueueViews/FileView+VideoTracksButton.h"
#include "Talvo_4/QueueViews/FileView+VideoTracksView.h"

#include <QRadioButton>

using namespace TrackSheetTesting;

namespace {

class VideoTracksSheetTest : public TrackSheetTest
{
};

// The number is the stream's index in the file, not the place a title shows. Size and frame count
// are fixed, so the expected subtitles differ only in their frame rate.
VideoTrack track(int number, const QString& format, double framesPerSecond)
{
    VideoTrack::Values values;
    values.trackNumber = number;
    values.humanReadableFormat = format;
    values.framesPerSecond = framesPerSecond;
    values.numberOfFrames = 100;
    values.resolution = Resolution(1280, 720);
    return VideoTrack(values);
}

} // namespace

TEST(VideoTrackTexts, JoinNumberAndFormatAndKeepTheFrameRatesDigits)
{
    // A whole rate still shows one decimal (25 reads 25.0), and a fraction is neither rounded nor
    // cut: 30000 / 1001 reads 29.97002997002997. An empty format leaves the dash and the space
    // after it at the title's end.
    const struct {
        const char* format;
        double framesPerSecond;
        const char* title;
        const char* subtitle;
    } cases[] = {
        {"H.264", 25, "Track #2 \u2013 H.264", "1280x720, 25.0 fps (100 frames)"},
        {"", 30000.0 / 1001.0, "Track #2 \u2013 ", "1280x720, 29.97002997002997 fps (100 frames)"},
        {"HEVC", 23.976, "Track #2 \u2013 HEVC", "1280x720, 23.976 fps (100 frames)"},
    };
    for (const auto& entry : cases) {
        // Stream 3 is the file's second video stream (streams 1 and 2 are of
        // other kinds): the second video track.
        const VideoTrack made = track(3, QString::fromUtf8(entry.format), entry.framesPerSecond);
        EXPECT_EQ(FileViewVideoTracksView::title(made, {track(0, QStringLiteral("H.264"), 25), made}),
                  QString::fromUtf8(entry.title));
        EXPECT_EQ(FileViewVideoTracksView::subtitle(made), QString::fromUtf8(entry.subtitle));
    }
}

TEST_F(VideoTracksSheetTest, ListsTheStreamsAndChoosesTheOneToConvert)
{
    const std::shared_ptr<VideoFile> file = twoVideoTracks();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->videoTracks().size(), 2);
    group(QStringLiteral("video-tracks"), {file});
    FileViewVideoTracksButton button(*file);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    FileViewVideoTracksView* sheet = button.sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(sheet->header()->labelText(), QStringLiteral("Selected Video Track"));
    const QList<QRadioButton*> items = sheet->items();
    ASSERT_EQ(items.size(), 2);
    // Each named by its place among the video tracks, from 1, as in the
    // other sheets.
    EXPECT_EQ(labelText(items.at(0)->parentWidget(), "title"), QStringLiteral("Track #1 \u2013 H.264"));
    EXPECT_EQ(labelText(items.at(1)->parentWidget(), "title"), QStringLiteral("Track #2 \u2013 H.264"));
    // 25 frames a second for 2 seconds make the 50 frames.
    EXPECT_EQ(labelText(items.at(0)->parentWidget(), "subtitle"), QStringLiteral("1920x1080, 25.0 fps (50 frames)"));
    EXPECT_EQ(labelText(items.at(1)->parentWidget(), "subtitle"), QStringLiteral("640x480, 25.0 fps (50 frames)"));
    EXPECT_GE(sheet->width(), 600);
    EXPECT_GE(sheet->height(), 250);
    // The file's selection is the one chosen.
    const qsizetype selected = file->videoTracks().indexOf(file->selectedVideoTrack());
    // indexOf() gives -1 for a track that is not in the list; stopping here keeps
    // items.at(selected) within its range.
    ASSERT_GE(selected, 0);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return items.at(selected)->isChecked(); }));
    HV::Testing::saveScreenshot(sheet, QStringLiteral("VideoTracksSheet"));

    QTest::mouseClick(items.at(1), Qt::LeftButton);
    EXPECT_EQ(file->selectedVideoTrack(), file->videoTracks().at(1));
    EXPECT_TRUE(items.at(1)->isChecked());
    EXPECT_FALSE(items.at(0)->isChecked());
    // A choice made elsewhere shows.
    file->setSelectedVideoTrack(file->videoTracks().at(0));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return items.at(0)->isChecked(); }));
}

TEST(TrackSheetTitles, TracksAreNumberedWithinTheirKindFromOne)
{
    // A title counts the streams of the kind up to and including its own: in {2, 5, 7}, stream 7
    // has two before it and is #3. In {5, 2}, stream 5 stands first but has stream 2 below it, so
    // it is #2.
    const struct {
        QList<int> streams;
        int stream;
        const char* expected;
    } cases[] = {
        {{0}, 0, "Track #1"},
        {{1, 2}, 1, "Track #1"},
        {{1, 2}, 2, "Track #2"},
        {{3}, 3, "Track #1"},
        {{2, 5, 7}, 7, "Track #3"},
        // Listed out of stream order, the stream order counts.
        {{5, 2}, 5, "Track #2"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(TrackSheet::trackTitle(entry.streams, entry.stream), QString::fromUtf8(entry.expected)) << entry.stream;
}
