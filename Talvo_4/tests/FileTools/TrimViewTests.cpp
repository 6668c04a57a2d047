/*
 * Checks the rules of the trim editor first as pure functions, then through real windows with
 * generated media files. The pure part feeds numbers to static functions for skipping, formatting
 * and building the result. The window tests share one path: a file is made and recognised, open()
 * puts a TrimView for it in a fresh Presenter, button clicks move the bounds, and Done or Escape
 * sets the presentation state to content. What was stored is then read from the file or from the
 * binding. Rendering runs behind the event loop, so previews and render counts are waited for
 * before they are compared.
 */
#include "FileTools/TrimTestSupport.h"
#include "FileTools/FileToolsTestSupport.h"

#include "Talvo_4/FileTools/PreviewGenerator.h"
#include "Talvo_4/Shared/FixedImageWidthComponents.h"

#include "TalvoKit/Media/VideoFile.h"

#include "HVCoreUI/Controls/Buttons.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Application/WebService.h"
#include "HVCore/tests/TestHTTPServer.h"

#include <QAction>
#include <QDir>
#include <QLabel>

using namespace TrimTesting;

namespace {

using Bound = TrimView::Bound;
using Skip = TrimView::SkipValue;
using Range = TrimView::Range;

// Traces the clamp: a bound that would cross the other one is put one second away from it, and the
// outcome is then held within 0 and the duration. With {45, 50}, start plus 10 gives 55, past the
// end, so it becomes 49. With {99.5, 100}, end minus 5 gives 95, before the start, so 100.5 is
// tried and cut to 100.
TEST(TrimViewRules, SkipButtonsKeepTheRangeInOrder)
{
    struct Case
    {
        const char* name;
        Bound bound;
        Skip skip;
        Range range;
        double duration;
        // The new value of the moved bound alone; skipped() returns one number and leaves the
        // range to its caller.
        double expected;
    };
    // The equal-bounds rows show that the smallest step can move a bound the other way: from {5,
    // 5}, start plus 0.1 would be 5.1, past the end, and so lands on 4. On the half-second file
    // the one-second gap does not fit, and the bound falls back to the edge of the file: 0.5 - 1
    // gives -0.5, cut to 0. A negative duration counts as 0.
    const QList<Case> cases{
        {"back past the start", Bound::lower, Skip::tenBack, {4, 50}, 100, 0},
        {"forward past the duration", Bound::upper, Skip::tenForward, {0, 97}, 100, 100},
        {"start onto the end", Bound::lower, Skip::tenForward, {45, 50}, 100, 49},
        {"end onto the start", Bound::upper, Skip::tenBack, {45, 50}, 100, 46},
        {"end onto the start near the end", Bound::upper, Skip::fiveBack, {99.5, 100}, 100, 100},
        {"equal bounds, start forward", Bound::lower, Skip::tenthForward, {5, 5}, 10, 4},
        {"equal bounds, start back", Bound::lower, Skip::oneBack, {5, 5}, 10, 4},
        {"equal bounds, end back", Bound::upper, Skip::tenthBack, {5, 5}, 10, 6},
        {"short file, start forward", Bound::lower, Skip::oneForward, {0, 0.5}, 0.5, 0},
        {"short file, end back", Bound::upper, Skip::oneBack, {0, 0.5}, 0.5, 0.5},
        {"short file, end forward", Bound::upper, Skip::tenthForward, {0.2, 0.3}, 0.5, 0.4},
        {"negative duration", Bound::upper, Skip::oneForward, {0, 0}, -3, 0},
    };
    // The tolerance is needed because tenth steps are not exact in binary: 0.3 + 0.1 need not
    // equal 0.4 to the last bit.
    for (const Case& row : cases)
        EXPECT_NEAR(TrimView::skipped(row.bound, TrimView::rawValue(row.skip), row.range, row.duration), row.expected,
                    1e-9)
            << row.name;

    // Every start button at equal bounds, and every button on a file shorter
    // than a second, keep 0 ≤ start ≤ end ≤ duration.
    for (const auto& [range, duration] : QList<std::pair<Range, double>>{{{5, 5}, 10}, {{0, 0.5}, 0.5}, {{0.25, 0.25}, 0.5}}) {
        for (const Skip skip : TrimView::skipValues()) {
            for (const Bound bound : {Bound::lower, Bound::upper}) {
                // Starts from the untouched range for each button, so one button's result does not
                // feed the next, and replaces just the bound that the button belongs to.
                Range moved = range;
                (bound == Bound::lower ? moved.lowerBound : moved.upperBound) =
                    TrimView::skipped(bound, TrimView::rawValue(skip), range, duration);
                EXPECT_LE(0, moved.lowerBound);
                EXPECT_LE(moved.lowerBound, moved.upperBound) << TrimView::identifier(skip).toStdString();
                EXPECT_LE(moved.upperBound, duration);
            }
        }
    }
}

// Covers the conversions at the editor's edges: seconds to text, bounds to a stored range, and raw
// numbers to skip steps.
TEST(TrimViewRules, TextsResultsAndSteps)
{
    // Adding 0.1 eight times gives slightly less than 0.8 as a double, so a text that cut off the
    // digits would read 00:00.79. The sum is built here the way eight clicks build it.
    double eightTenths = 0;
    for (int step = 0; step < 8; ++step)
        eightTenths += 0.1;
    EXPECT_EQ(TrimView::rangeText(eightTenths), QStringLiteral("00:00.80"));
    // 3723.04 is 3600 + 2 * 60 + 3.04; the hours field appears here and is left out of the shorter
    // times below.
    EXPECT_EQ(TrimView::rangeText(3723.04), QStringLiteral("01:02:03.04"));
    EXPECT_EQ(TrimView::rangeText(75.5), QStringLiteral("01:15.50"));
    // Rounding has to come before the split into minutes and seconds, or this would read 00:60.00.
    EXPECT_EQ(TrimView::rangeText(59.999), QStringLiteral("01:00.00"));
    EXPECT_EQ(TrimView::rangeText(-2), QStringLiteral("00:00.00"));
    // The slider's text drops the fraction: 75.5 stays at 15 seconds and is not rounded up to 16.
    EXPECT_EQ(TrimView::sliderText(75.5), QStringLiteral("01:15"));

    // A range over the whole file is the same as no range, and that includes the empty range of a
    // file with no length.
    EXPECT_EQ(TrimView::result({0, 100}, 100), std::nullopt);
    EXPECT_EQ(TrimView::result({0, 0}, 0), std::nullopt);
    EXPECT_EQ(TrimView::result({0, 50}, 100), TimeRange(0, 50));
    // TimeRange takes a start and a length, not two bounds: 100 - 30 gives 70.
    EXPECT_EQ(TrimView::result({30, 100}, 100), TimeRange(30, 70));
    // Equal bounds inside a longer file still make a range, of length 0, so nullopt is kept for
    // the whole file.
    EXPECT_EQ(TrimView::result({5, 5}, 100), TimeRange(5, 0));

    // Raw values must survive the trip back to a step, and a number that belongs to no step gives
    // nullopt instead of the nearest one.
    for (const Skip skip : TrimView::skipValues())
        EXPECT_EQ(TrimView::skipValue(TrimView::rawValue(skip)), skip);
    EXPECT_EQ(TrimView::skipValue(2), std::nullopt);
    EXPECT_EQ(TrimView::skipValue(-0.5), std::nullopt);
}

// Holds the window of the editor under test. Files held just by a test body are destroyed before
// this fixture's window is, so an editor can still be open when its file goes.
class TrimViewTest : public QueueViewTest
{
protected:
    // Opens an editor in a window of its own; the window before it, with its view, is destroyed,
    // so pointers from an earlier call must not be used afterwards. The state is set to trim
    // first, so that a later content state shows that the editor was closed. Without a binding,
    // Done writes to the file itself.
    TrimView* open(AudioFile& file, std::optional<TrimView::TimeRangeBinding> binding = std::nullopt)
    {
        m_presenter = std::make_unique<Presenter>();
        m_presenter->state = PresentationState::trim(&file);
        // No parent is given here; adding the view to the presenter's layout hands it to the
        // window, which deletes it.
        auto* view = new TrimView(file, TrimView::kindOf(file), std::move(binding), false);
        m_presenter->show(view);
        return view;
    }

    QString labelText(const TrimView& view) const { return view.rangeLabel()->titleLabel()->text(); }

    std::unique_ptr<Presenter> m_presenter;
};

TEST_F(TrimViewTest, AVideoOpensOverTheWholeFileAndDoneStoresNoRange)
{
    auto clip = std::dynamic_pointer_cast<VideoFile>(recognise(TalvoTestSupport::makeVideo(m_folder.filePath(QStringLiteral("ten.mp4")), 10)));
    ASSERT_TRUE(clip);
    TrimView* view = open(*clip);
    EXPECT_EQ(labelText(*view), QStringLiteral("00:00.00 \u2013 00:10.00"));
    EXPECT_TRUE(view->slider()->isEnabled());
    ASSERT_TRUE(waitForPreview(*view));
    ASSERT_EQ(view->currentImage().kind(), ImageDisplayState::Kind::loaded);
    EXPECT_EQ(view->currentImage().image()->size(), QSize(320, 240));
    EXPECT_EQ(view->generator()->generatorType(), PreviewGenerator::GeneratorType::video);
    EXPECT_FALSE(view->previewArea()->imageRect().isEmpty());
    HV::Testing::saveScreenshot(m_presenter.get(), QStringLiteral("TrimView-video"));

    QTest::mouseClick(view->doneButton(), Qt::LeftButton);
    EXPECT_EQ(m_presenter->state, PresentationState::content());
    // The bounds still span 0 to 10, which result() turns into nullopt, so nothing is stored
    // although Done was clicked.
    EXPECT_FALSE(clip->timeRange().has_value());
}

// Skip buttons: a start at 4 goes back to 0; eight tenths read 0.80; the
// preview and the time label follow the bound moved; a burst renders once.
TEST_F(TrimViewTest, SkipButtonsMoveTheirBoundAndABurstRendersOnce)
{
    auto clip = std::dynamic_pointer_cast<VideoFile>(recognise(TalvoTestSupport::makeVideo(m_folder.filePath(QStringLiteral("ten.mp4")), 10)));
    ASSERT_TRUE(clip);
    TrimView* view = open(*clip);
    ASSERT_TRUE(waitForPreview(*view));
    // Opening the editor counts as the first request, so the burst below has to bring the count to
    // exactly 2.
    EXPECT_EQ(view->renderRequests(), 1);

    press(*view, Bound::lower, Skip::oneForward, 4);
    EXPECT_EQ(view->trimRange().lowerBound, 4);
    // 4 - 10 would be -6; the start stops at 0.
    press(*view, Bound::lower, Skip::tenBack);
    EXPECT_EQ(view->trimRange().lowerBound, 0);
    press(*view, Bound::lower, Skip::tenthForward, 8);
    EXPECT_EQ(labelText(*view), QStringLiteral("00:00.80 \u2013 00:10.00"));
    EXPECT_EQ(view->previewArea()->timeLabel()->titleLabel()->text(), QStringLiteral("00:00.80"));
    // The image on show stays, dimmed, while the next one is made.
    press(*view, Bound::upper, Skip::fiveBack);
    // The previewed time belongs to the bound moved last: the end went from 10 to 5, so the
    // preview leaves the start at 0.80.
    EXPECT_EQ(view->time(), 5);
    EXPECT_EQ(view->previewArea()->timeLabel()->titleLabel()->text(), QStringLiteral("00:05.00"));
    // Fourteen clicks have been made and none has asked for an image yet; the request comes once
    // the clicking has paused.
    EXPECT_EQ(view->renderRequests(), 1);
    // The count is waited for before the preview. waitForPreview() returns at once when the state
    // is not loading, so on its own it could accept the image of the first request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->renderRequests() == 2; }, 60000));
    EXPECT_EQ(view->currentImage().kind(), ImageDisplayState::Kind::loading);
    EXPECT_TRUE(view->currentImage().image().has_value());
    HV::Testing::saveScreenshot(m_presenter.get(), QStringLiteral("TrimView-video-rendering"));
    ASSERT_TRUE(waitForPreview(*view));
    EXPECT_EQ(view->renderRequests(), 2);
    // The file name carries the time with two decimals, padded with zeros to eight characters: 5
    // becomes 00005.00.
    EXPECT_TRUE(QFileInfo::exists(QDir(view->generator()->folderURL().toLocalFile()).filePath(QStringLiteral("preview_00005.00.png"))));

    QTest::mouseClick(view->doneButton(), Qt::LeftButton);
    ASSERT_TRUE(clip->timeRange());
    // Compared with a tolerance because the start is the sum of eight tenth steps, not the literal
    // 0.8.
    EXPECT_NEAR(clip->timeRange()->start(), 0.8, 1e-9);
    EXPECT_NEAR(clip->timeRange()->end(), 5, 1e-9);
}

// Audio: the waveform with its playhead; 30 s to the end of 100 stores
// (30, 70); the event reaches the web service.
TEST_F(TrimViewTest, AnAudioFileShowsItsWaveformAndReportsItsUse)
{
    TestHTTPServer server;
    server.setResponse("/analytics/event/", TestHTTPServer::answer(200, {}));
    SettingsManager& settings = SettingsManager::shared();
    // Made before the base URL is replaced below, and declared after the server, so it is
    // destroyed while the server still exists.
    const FileToolsTesting::KeptSettings kept(settings, {WebService::baseURLSettingKey()});
    settings.storeObject(server.url(QString()).toString(), WebService::baseURLSettingKey());

    auto audio = tone(m_folder.filePath(QStringLiteral("hundred.wav")), 100);
    ASSERT_TRUE(audio);
    TrimView* view = open(*audio);
    ASSERT_TRUE(waitForPreview(*view));
    press(*view, Bound::lower, Skip::tenForward, 3);
    // Three clicks move the start to 30 and lead to one more render, the second; the pixel check
    // below needs that image and not the one for 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->renderRequests() == 2; }, 60000));
    ASSERT_TRUE(waitForPreview(*view));
    ASSERT_EQ(view->currentImage().kind(), ImageDisplayState::Kind::loaded);
    const QImage waveform = *view->currentImage().image();
    EXPECT_EQ(waveform.size(), QSize(1920, 1080));
    // The playhead at 30 % of the width, in the accent colour.
    const QColor bar = waveform.pixelColor(int(1920 * 0.3) + 1, 540);
    // The start at 30 of 100 seconds puts the playhead at 1920 * 0.3 = 576; the sample is one
    // pixel further right, at half the height.
    EXPECT_TRUE(HV::Testing::isNear(bar, view->palette().color(QPalette::Highlight), 40)) << bar.name().toStdString();
    HV::Testing::saveScreenshot(m_presenter.get(), QStringLiteral("TrimView-audio"));

    QTest::mouseClick(view->doneButton(), Qt::LeftButton);
    EXPECT_EQ(audio->timeRange(), TimeRange(30, 70));
    const QByteArray event = "event=" + (HVAnalytics::appName() + QStringLiteral(".usage.trim")).toUtf8();
    // The event is sent without Done waiting for it, so the request may arrive later; the check
    // after this keeps first() from being called on an empty list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, 10000));
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.requests().first().body, event);
}

// The group's files get the range, each cut to its own length; a file
// shorter than the start hides the menu and, if the toggle stayed on, keeps
// its own range.
TEST_F(TrimViewTest, TheRangeGoesToEveryFileOfTheGroup)
{
    auto longer = tone(m_folder.filePath(QStringLiteral("hundred.wav")), 100);
    auto shorter = tone(m_folder.filePath(QStringLiteral("fifty.wav")), 50);
    ASSERT_TRUE(longer && shorter);
    auto made = group(QStringLiteral("tones"), {longer, shorter});
    TrimView* view = open(*longer);
    press(*view, Bound::lower, Skip::tenForward, 3);
    // At a start of 30 the 50-second file still has something left to keep, so the group can take
    // the range.
    EXPECT_TRUE(view->canApplyToAllFilesInGroup());
    EXPECT_TRUE(view->optionsButton()->isVisible());
    view->applyToAllAction()->trigger();
    EXPECT_TRUE(view->appliesToAllFilesInGroup());
    HV::Testing::saveScreenshot(m_presenter.get(), QStringLiteral("TrimView-audio-group"));
    QTest::mouseClick(view->doneButton(), Qt::LeftButton);
    EXPECT_EQ(longer->timeRange(), TimeRange(30, 70));
    // The range 30 to 100 is cut at this file's end: 50 - 30 leaves a length of 20.
    EXPECT_EQ(shorter->timeRange(), TimeRange(30, 20));

    // Clears the first round's result, so the second editor opens at 0 again; the short file gets
    // a range that no step below could produce, which would show an overwrite.
    longer->setTimeRange(std::nullopt);
    shorter->setTimeRange(TimeRange(1, 2));
    view = open(*longer);
    // Set while the start is still 0; six clicks then move it to 60, past the end of the 50-second
    // file, with the toggle left on.
    view->setAppliesToAllFilesInGroup(true);
    press(*view, Bound::lower, Skip::tenForward, 6);
    EXPECT_FALSE(view->canApplyToAllFilesInGroup());
    EXPECT_FALSE(view->optionsButton()->isVisible());
    QTest::mouseClick(view->doneButton(), Qt::LeftButton);
    EXPECT_EQ(longer->timeRange(), TimeRange(60, 40));
    EXPECT_EQ(shorter->timeRange(), TimeRange(1, 2));
    made->removeAllFiles();
}

// With a binding, the binding's range opens and Done writes only it; a
// group never shows. Escape cancels. A negative length opens as none.
TEST_F(TrimViewTest, ABindingTakesTheResultAndEscapeCancels)
{
    auto audio = tone(m_folder.filePath(QStringLiteral("ten.wav")), 10);
    ASSERT_TRUE(audio);
    auto made = group(QStringLiteral("tone"), {audio});
    // A start of 5 and a length of 0 open as equal bounds, the case where a step forward has no
    // room.
    std::optional<TimeRange> bound = TimeRange(5, 0);
    TrimView* view = open(*audio, TrimView::TimeRangeBinding::variable(&bound));
    EXPECT_EQ(view->trimRange(), (Range{5, 5}));
    EXPECT_FALSE(view->canApplyToAllFilesInGroup());
    // The steps build on one another here, unlike in the rules test, so the order of the bounds is
    // checked after a run of moves too.
    for (const Skip skip : TrimView::skipValues()) {
        press(*view, Bound::lower, skip);
        EXPECT_LE(0, view->trimRange().lowerBound);
        EXPECT_LE(view->trimRange().lowerBound, view->trimRange().upperBound);
    }
    QTest::mouseClick(view->doneButton(), Qt::LeftButton);
    EXPECT_EQ(m_presenter->state, PresentationState::content());
    ASSERT_TRUE(bound);
    // The start buttons leave the end alone, so the stored range must still end at 5 wherever the
    // start came to rest.
    EXPECT_EQ(bound->end(), 5);
    EXPECT_FALSE(audio->timeRange());

    bound = TimeRange(2, -3);
    view = open(*audio, TrimView::TimeRangeBinding::variable(&bound));
    EXPECT_EQ(view->trimRange(), (Range{2, 2}));
    // Moves the end from 2 to 3, so that Escape has a change to throw away.
    press(*view, Bound::upper, Skip::oneForward);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(m_presenter->state, PresentationState::content());
    EXPECT_EQ(bound, TimeRange(2, -3));
    made->removeAllFiles();
}

// A file that does not render shows the warning; a file of no length a
// disabled slider; a file that goes takes the editor with it; a render
// that ends after the editor closed touches nothing.
TEST_F(TrimViewTest, FailuresAndGoneFiles)
{
    // Built by hand, not recognised: no file was written at this path, there are no tracks, and
    // the length is 0.
    auto missing = std::make_shared<AudioFile>(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("gone.wav"))), QList<AudioTrack>{},
                                               QList<VideoTrack>{}, 0.0, QList<AudioFile::Chapter>{});
    TrimView* view = open(*missing);
    EXPECT_FALSE(view->slider()->isEnabled());
    EXPECT_EQ(labelText(*view), QStringLiteral("00:00.00 \u2013 00:00.00"));
    ASSERT_TRUE(waitForPreview(*view));
    EXPECT_EQ(view->currentImage().kind(), ImageDisplayState::Kind::error);
    HV::Testing::saveScreenshot(m_presenter.get(), QStringLiteral("TrimView-error"));
    // Drops the test's reference, which destroys the file under the open editor; the state must
    // change at once, without the event loop running.
    missing.reset();
    EXPECT_EQ(m_presenter->state, PresentationState::content());

    auto audio = tone(m_folder.filePath(QStringLiteral("ten.wav")), 10);
    ASSERT_TRUE(audio);
    view = open(*audio);
    // Read before the window goes, because the view and its generator cannot be asked afterwards.
    const QString folder = view->generator()->folderURL().toLocalFile();
    m_presenter.reset();
    // The render was started by opening and not waited for; its file shows that it ran to the end
    // although the window is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(QDir(folder).filePath(QStringLiteral("preview_00000.00.png"))); }, 60000));
    // Runs the event loop a little longer, so that anything the finished render posted is
    // delivered while there is no view.
    QTest::qWait(50);
}

// The converted clip lasts the chosen range within a frame.
TEST_F(TrimViewTest, TheConvertedClipLastsTheRange)
{
    auto file = clip(QStringLiteral("trimmed.mp4"), 6);
    auto* video = qobject_cast<VideoFile*>(file.get());
    ASSERT_TRUE(video);
    auto made = group(QStringLiteral("trimmed"), {file});
    TrimView* view = open(*video);
    // The start goes to 2 and the end from 6 to 5, then by five tenths to 4.5, which leaves 2.5
    // seconds.
    press(*view, Bound::lower, Skip::oneForward, 2);
    press(*view, Bound::upper, Skip::oneBack);
    press(*view, Bound::upper, Skip::tenthBack, 5);
    QTest::mouseClick(view->doneButton(), Qt::LeftButton);
    ASSERT_TRUE(video->timeRange());
    EXPECT_NEAR(video->timeRange()->duration(), 2.5, 1e-9);

    auto starting = made->start();
    // Waits for the start alone; the conversion goes on in the event loop and is finished when the
    // group counts one completed file.
    QCoro::waitFor(std::move(starting));
    ASSERT_TRUE(QTest::qWaitFor([&] { return made->state().numberOfCompletedFiles == 1; }, 240000));
    ASSERT_TRUE(file->conversion());
    const TalvoTestSupport::Probe probe = TalvoTestSupport::probe(file->conversion()->destinationURL().toLocalFile());
    // Measures the written file, not the stored range: lengths from 2.46 to 2.54 pass, with a hair
    // added for rounding.
    EXPECT_NEAR(probe.duration, 2.5, 0.04 + 1e-6);
}

} // namespace

namespace {

// A file of the editor's kind: a video counts for the audio editor, an
// audio file does not for the video editor.
TEST_F(TrimViewTest, TheGroupCountsOnlyFilesOfTheEditorsKind)
{
    auto audio = tone(m_folder.filePath(QStringLiteral("tone.wav")), 10);
    auto video = std::dynamic_pointer_cast<VideoFile>(
        recognise(TalvoTestSupport::makeVideo(m_folder.filePath(QStringLiteral("clip.mp4")), 10)));
    ASSERT_TRUE(audio && video);
    auto mixed = group(QStringLiteral("mixed"), {audio, video});
    struct Case
    {
        const char* name;
        AudioFile* file;
        TrimView::FileKind kind;
        bool offered;
    };
    // Both files last 10 seconds and both editors open at 0, so length cannot decide here; the
    // kind alone makes the two rows differ.
    const QList<Case> cases{{"audio editor", audio.get(), TrimView::FileKind::audio, true},
                            {"video editor", video.get(), TrimView::FileKind::video, false}};
    for (const Case& row : cases) {
        // The kind is passed in, not taken from the file, and the view needs no window, as the
        // answer does not depend on being shown.
        TrimView view(*row.file, row.kind, std::nullopt, false);
        EXPECT_EQ(view.canApplyToAllFilesInGroup(), row.offered) << row.name;
    }
    mixed->removeAllFiles();
}

// A video with a frame rate is previewed to the hundredth.
TEST_F(TrimViewTest, AVideoIsPreviewedToTheHundredth)
{
    auto clip = std::dynamic_pointer_cast<VideoFile>(
        recognise(TalvoTestSupport::makeVideo(m_folder.filePath(QStringLiteral("clip.mp4")), 14)));
    ASSERT_TRUE(clip);
    ASSERT_GT(clip->selectedVideoTrack().framesPerSecond(), 0);
    // Set before the editor opens, so the stored start becomes the first time to preview. The end,
    // 13.25, lies inside the 14-second clip.
    clip->setTimeRange(TimeRange(12.25, 1));
    TrimView* view = open(*clip);
    // 12.25 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(view->time(), 12.25);
    ASSERT_TRUE(waitForPreview(*view));
    EXPECT_EQ(view->currentImage().kind(), ImageDisplayState::Kind::loaded);
    EXPECT_TRUE(QFileInfo::exists(
        QDir(view->generator()->folderURL().toLocalFile()).filePath(QStringLiteral("preview_00012.25.png"))));
}

} // namespace
