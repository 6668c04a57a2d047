/*
 * Presses the cancel button of file rows in a real GroupView and checks what becomes of the file,
 * its conversion, the external process and the destination folder. A typical test makes clips and
 * a group, shows them through ShownGroup, starts the conversion, and answers the question that
 * pressCancel hands back. Rows and processes change some time after an answer, so the tests poll
 * with a time limit where they expect a change. Process ids are taken before cancelling, because
 * the file lets go of its conversion afterwards.
 */
#include "QueueViewTestSupport.h"

#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/QueueViews/GroupView.h"

#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/tests/ConversionTestSupport.h"
#include "TalvoKit/tests/MetadataStandIns.h"

#include "HVCore/tests/ScopedHook.h"

#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>

using namespace QueueViewTesting;

namespace {

// A group view of the group in a window, all of it on screen.
struct ShownGroup final
{
    // The host is built from the view, so view has to stay declared before host: members are
    // initialised in the order of their declaration, not in that of this list.
    ShownGroup(ConversionGroup& group, int width = 820)
        : view(new GroupView(group)), host(view, QRect(0, 0, width, 600), QSize(width, 600))
    {
        // Marks the whole view as visible, so that no row is left out for lying outside the
        // visible part.
        view->setVisibleArea(view->rect());
        host.show();
    }

    // Gives null while the file has no row, which the tests use both to wait for a row and to see
    // that it has gone.
    FileView* row(const MediaFile& file) const { return view->fileView(file); }

    GroupView* view;
    Host host;
};

// Starts the file as its row's Start does and waits until FFmpeg runs.
std::shared_ptr<Conversion> startRunning(ConversionGroup& group, const std::shared_ptr<MediaFile>& file)
{
    // EXPECT is used throughout because ASSERT returns without a value and does not compile in a
    // function that returns one. Callers therefore check the returned pointer themselves.
    EXPECT_TRUE(finishes(group.startConversion(file, true)));
    const std::shared_ptr<Conversion> conversion = file->conversion();
    EXPECT_NE(conversion, nullptr);
    if (conversion) {
        // The conversion exists before its process does; only a process id shows that there is
        // something running to cancel.
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return conversion->task().processIdentifier().has_value(); }, 30000));
    }
    return conversion;
}

// Tells from Linux's /proc whether the process still runs. No id, no entry or an empty read count
// as not running, and so does a zombie, which has ended and only waits to be collected by its
// parent.
bool processRuns(const std::optional<qint64>& pid)
{
    if (!pid)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(*pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The program name stands in parentheses and may itself contain spaces or parentheses, so the
    // last one is searched for. In "4711 (ffmpeg) S 1" it is at index 12 and the state letter two
    // further on, at 14.
    const qsizetype end = text.lastIndexOf(')');
    return end > 0 && text.mid(end + 2, 1) != "Z";
}

// Clicks the row's button and returns the question once its window is on screen, or null if none
// opens within two seconds or it is never exposed.
QMessageBox* pressCancel(FileView& row)
{
    QTest::mouseClick(row.cancelButton(), Qt::LeftButton);
    if (!HV::Testing::waitUntil([&] { return row.cancelButton()->confirmation() != nullptr; }, 2000))
        return nullptr;
    QMessageBox* alert = row.cancelButton()->confirmation();
    return QTest::qWaitForWindowExposed(alert) ? alert : nullptr;
}

// Presses the × of the file's row once it offers to cancel, and hands back
// the question that opens.
QMessageBox* pressCancel(const ShownGroup& shown, const MediaFile& file)
{
    FileView* row = nullptr;
    const bool offered = HV::Testing::waitUntil([&] {
        // The row is looked up again on every poll, since it may not exist yet and its button may
        // still offer to remove instead of cancel.
        row = shown.row(file);
        return row && row->cancelButton()->accessibleName() == QStringLiteral("Cancel");
    });
    EXPECT_TRUE(offered) << "the row does not offer to cancel";
    return offered ? pressCancel(*row) : nullptr;
}

class FileCancelButtonTest : public QueueViewTest
{
};

} // namespace

// The three answers of the question over a running conversion.
TEST_F(FileCancelButtonTest, TheAnswersOverARunningConversion)
{
    const struct {
        const char* answer;
        bool stopped;
        bool removed;
    } cases[] = {
        {"Cancel Conversion", true, true},
        {"Cancel and Keep in Queue", true, false},
        {"Continue Conversion", false, false},
    };
    int index = 0;
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.answer);
        // The index rises here, after the clip is named: the first case has clip running-0.mov and
        // group running-1, and the check for index 1 below takes the screenshot in that case only.
        const std::shared_ptr<MediaFile> file = clip(QStringLiteral("running-%1.mov").arg(index++), 30);
        ASSERT_NE(file, nullptr);
        const auto running = group(QStringLiteral("running-%1").arg(index), {file});
        ShownGroup shown(*running);
        const std::shared_ptr<Conversion> conversion = startRunning(*running, file);
        ASSERT_NE(conversion, nullptr);
        // Remembered now, because two of the answers detach the conversion from the file, and the
        // process has to be watched beyond that.
        const std::optional<qint64> pid = conversion->task().processIdentifier();
        QMessageBox* alert = pressCancel(shown, *file);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), QStringLiteral("There is a conversion in progress. Do you want to cancel the conversion?"));
        EXPECT_EQ(alert->informativeText(), QStringLiteral("This action cannot be undone."));
        if (index == 1)
            HV::Testing::saveScreenshot(alert, QStringLiteral("FileCancelButton-question"));
        EXPECT_TRUE(HV::Testing::pressButton(alert, QString::fromUtf8(entry.answer)));
        if (entry.stopped) {
            EXPECT_TRUE(HV::Testing::waitUntil([&] { return !processRuns(pid); }, 10000));
            EXPECT_TRUE(HV::Testing::waitUntil([&] { return conversion->state() == Conversion::State::finished; }, 10000));
            EXPECT_TRUE(conversion->isCancelled());
            EXPECT_EQ(file->conversion(), nullptr);
        } else {
            // There is no change to wait for when the conversion goes on, so a fixed pause gives a
            // mistaken cancel time to show itself.
            QTest::qWait(300);
            EXPECT_TRUE(processRuns(pid));
            EXPECT_EQ(file->conversion(), conversion);
            EXPECT_EQ(conversion->state(), Conversion::State::running);
        }
        EXPECT_EQ(running->contains(*file), !entry.removed);
        if (entry.removed) {
            EXPECT_TRUE(HV::Testing::waitUntil([&] { return shown.row(*file) == nullptr; }));
        } else {
            // ASSERT, because the polls below dereference the row.
            ASSERT_TRUE(HV::Testing::waitUntil([&] { return shown.row(*file) != nullptr; }));
            // A file kept without a conversion offers to be removed; one whose conversion goes on
            // still offers to cancel.
            const QString expected = entry.stopped ? QStringLiteral("Remove") : QStringLiteral("Cancel");
            EXPECT_TRUE(HV::Testing::waitUntil(
                [&] { return shown.row(*file)->cancelButton()->accessibleName() == expected; }));
            if (entry.stopped) {
                EXPECT_EQ(shown.row(*file)->startButton()->button()->accessibleName(), QStringLiteral("Start"));
            }
        }
        // Ends the conversion that the last answer left running. Waiting for its process also
        // keeps it from reaching into the output check after the loop.
        running->removeAllFiles();
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return !processRuns(pid); }, 10000));
    }
    // Nothing was written for a cancelled conversion.
    EXPECT_TRUE(outputs().isEmpty()) << outputs().join(QStringLiteral(", ")).toStdString();
}

// The row's cancel reaches a conversion that writes its output's metadata:
// both answers that cancel. An ExifTool that hangs on its commands holds the
// conversion in its metadata step; each answer ends it cancelled, stops that
// ExifTool and leaves nothing in the destination, neither the output nor a
// work folder. (A file removed from its group at that stage lets its
// conversion end on its own, as the group's tests show.)
TEST_F(FileCancelButtonTest, BothCancellingAnswersReachTheMetadataStep)
{
    const struct {
        const char* answer;
        bool staysInGroup;
    } cases[] = {
        {"Cancel Conversion", false},
        {"Cancel and Keep in Queue", true},
    };
    QTemporaryDir programs;
    ASSERT_TRUE(programs.isValid());
    int index = 0;
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.answer);
        // A separate program path per case lets hangingRuns count this case's processes alone.
        const QString exifTool = programs.filePath(QStringLiteral("exiftool-%1").arg(++index));
        MetadataStandIns::writeExifTool(exifTool, {.staysOpen = false, .oneOffsHang = true});
        MetadataManager::setCustomExifToolPath(exifTool);
        // Each case's ExifTool and what the pool learnt of it go with the case.
        const auto restore = qScopeGuard([] {
            MetadataManager::setCustomExifToolPath(std::nullopt);
            QCoro::waitFor(MetadataManager::shared().shutDown());
        });
        const std::shared_ptr<MediaFile> file = clip(QStringLiteral("tagged-%1.mov").arg(index), 1);
        ASSERT_NE(file, nullptr);
        const auto converting = group(QStringLiteral("tagged-%1").arg(index), {file});
        // A precondition of the test: with a preset that does not copy metadata, the step to be
        // cancelled might not be reached.
        ASSERT_TRUE(converting->preset()->copyMetadata());
        ShownGroup shown(*converting);
        ASSERT_TRUE(finishes(converting->startConversion(file, true)));
        const std::shared_ptr<Conversion> conversion = file->conversion();
        ASSERT_NE(conversion, nullptr);
        ASSERT_TRUE(HV::Testing::waitUntil(
            [&] {
                // Both conditions are needed: the state alone does not show that ExifTool has
                // started, and the process alone does not show where the conversion stands.
                return MetadataStandIns::hangingRuns(exifTool) == 1
                       && conversion->state() == Conversion::State::updatingMetadata;
            },
            60000))
            << "the conversion did not reach its metadata step";
        QMessageBox* alert = pressCancel(shown, *file);
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(HV::Testing::pressButton(alert, QString::fromUtf8(entry.answer)));
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return conversion->state() == Conversion::State::finished; }, 10000))
            << "the cancel did not reach the metadata step";
        EXPECT_TRUE(conversion->isCancelled());
        // The process is checked apart from the conversion's state, because a conversion could
        // report its end and still leave ExifTool hanging.
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return MetadataStandIns::hangingRuns(exifTool) == 0; }, 10000))
            << "ExifTool was not stopped";
        EXPECT_EQ(file->conversion(), nullptr);
        EXPECT_EQ(converting->contains(*file), entry.staysInGroup);
        EXPECT_TRUE(outputs().isEmpty()) << outputs().join(QStringLiteral(", ")).toStdString();
        converting->removeAllFiles();
    }
}

// Without an active conversion the file goes at once; a finished file of a
// stitching group takes all the group's files, an unconverted one only
// itself.
TEST_F(FileCancelButtonTest, RemovingWithoutAQuestion)
{
    const std::shared_ptr<MediaFile> first = clip(QStringLiteral("first.mov"), 1);
    const std::shared_ptr<MediaFile> second = clip(QStringLiteral("second.mov"), 1);
    const std::shared_ptr<MediaFile> third = clip(QStringLiteral("third.mov"), 1);
    ASSERT_TRUE(first && second && third);
    const auto stitched = group(QStringLiteral("stitched"), {first, second, third});
    stitched->modifyCustomizations([](GroupCustomizations& customizations) {
        customizations.isStitching = true;
        customizations.stitchedFileName = QStringLiteral("joined");
    });
    ShownGroup shown(*stitched, 1300);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return shown.view->fileViews().size() == 3; }));
    // Not converted: only the file itself.
    QTest::mouseClick(shown.row(*third)->cancelButton(), Qt::LeftButton);
    // Checked without waiting: an unconverted file leaves the group within the click, and no
    // question opens.
    EXPECT_EQ(stitched->files(), (ConversionGroup::MediaFiles{first, second}));
    EXPECT_EQ(shown.row(*first)->cancelButton()->confirmation(), nullptr);

    ASSERT_TRUE(finishes(stitched->start()));
    ASSERT_NE(first->conversion(), nullptr);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return first->conversion()->state() == Conversion::State::finished; }, 60000));
    // One output for two files confirms that they were stitched, which is the condition for the
    // group-wide removal below.
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("joined.mp4")});
    // The row catches up with the finished conversion later, and a click while it still offers to
    // cancel would test something else.
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return shown.row(*second) && shown.row(*second)->cancelButton()->accessibleName() == QStringLiteral("Remove"); }));
    QTest::mouseClick(shown.row(*second)->cancelButton(), Qt::LeftButton);
    // Only the second row was clicked, yet the first file goes too, as both belong to the finished
    // output.
    EXPECT_TRUE(stitched->files().isEmpty());
    // The output stays.
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("joined.mp4")});
}

// Cancelling one file of a running stitching group stops the conversion the
// files share and takes it off all of them, whichever answer cancels.
TEST_F(FileCancelButtonTest, CancellingOneStitchedFileDetachesTheGroup)
{
    for (const char* answer : {"Cancel and Keep in Queue", "Cancel Conversion"}) {
        SCOPED_TRACE(answer);
        const std::shared_ptr<MediaFile> first = clip(QStringLiteral("one.mov"), 20);
        const std::shared_ptr<MediaFile> second = clip(QStringLiteral("two.mov"), 20);
        ASSERT_TRUE(first && second);
        const auto stitched = group(QStringLiteral("stitching"), {first, second});
        stitched->modifyCustomizations([](GroupCustomizations& customizations) { customizations.isStitching = true; });
        ShownGroup shown(*stitched, 1000);
        ASSERT_TRUE(finishes(stitched->start()));
        const std::shared_ptr<Conversion> shared = first->conversion();
        ASSERT_NE(shared, nullptr);
        // The files hold the very same conversion object, which is why cancelling through either
        // row concerns both.
        ASSERT_EQ(second->conversion(), shared);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return shared->task().processIdentifier().has_value(); }, 30000));
        const std::optional<qint64> pid = shared->task().processIdentifier();
        // Cancels through the second file, although the pointer was taken from the first, to show
        // that the effect reaches across the group.
        QMessageBox* alert = pressCancel(shown, *second);
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(HV::Testing::pressButton(alert, QString::fromUtf8(answer)));
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return !processRuns(pid); }, 10000));
        EXPECT_EQ(first->conversion(), nullptr);
        EXPECT_EQ(second->conversion(), nullptr);
        EXPECT_TRUE(stitched->contains(*first));
        // The answer decides only about the clicked file: "Cancel Conversion" takes the second out
        // of the group, while the first stays in both cases.
        EXPECT_EQ(stitched->contains(*second), std::string(answer) != "Cancel Conversion");
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return shared->state() == Conversion::State::finished; }, 10000));
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return shown.row(*first) != nullptr; }));
        EXPECT_TRUE(HV::Testing::waitUntil([&] {
            return shown.row(*first)->startButton()->button()->accessibleName() == QStringLiteral("Start");
        }));
        // Empties the group before the next answer is tried with new clips of the same names.
        stitched->removeAllFiles();
    }
}

// A row removed while its group's start waits on an earlier file's setup
// question is skipped: after the answer no conversion of it runs and
// nothing is written for it.
TEST_F(FileCancelButtonTest, ARowRemovedWhileTheGroupStartAsksIsSkipped)
{
    const auto preset = std::make_shared<TestPreset>();
    preset->setup = ConversionPreset::VideoSetup{};
    // Copying the video stream leaves the picture as it is, which conflicts with the crop set
    // below; that conflict is what raises the setup question.
    preset->setup->copiesVideoStream = true;
    preset->setup->containerName = QStringLiteral("mp4");
    // Makes each preset resolve to this one test preset for as long as the hook lives, so it has
    // to outlast the group's start.
    ScopedHook<PresetConversionAdapter::Factory> factory(&PresetConversionAdapter::setFactory,
                                                         [preset](Preset&) { return preset; });
    const std::shared_ptr<MediaFile> asking = clip(QStringLiteral("asking.mov"), 1);
    const std::shared_ptr<MediaFile> removed = clip(QStringLiteral("removed.mov"), 1);
    ASSERT_TRUE(asking && removed);
    // Only the first file is cropped, so only it raises a question, and the start is held up
    // before it gets to the second.
    std::dynamic_pointer_cast<VideoFile>(asking)->setCrop(Crop{0, 0, 320, 180});
    const auto walked = group(QStringLiteral("walked"), {asking, removed});
    ShownGroup shown(*walked, 1000);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return shown.view->fileViews().size() == 2; }));

    // The task is kept, not waited for: it cannot finish until the question is answered further
    // down, so waiting here would block the test.
    QCoro::Task<> starting = walked->start();
    IncompatibleSetupConfirmationResponseProcessor& questions = IncompatibleSetupConfirmationResponseProcessor::shared();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return questions.currentRequest().has_value(); }, 30000));
    // The question stays open while the row goes.
    QTest::mouseClick(shown.row(*removed)->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(walked->contains(*removed));
    // The answer names the request by its id and lets the conversion continue, after the second
    // file has already left the group.
    questions.continueWith(questions.currentRequest()->id(), true);
    EXPECT_TRUE(finishes(std::move(starting)));
    ASSERT_NE(asking->conversion(), nullptr);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return asking->conversion()->state() == Conversion::State::finished; }, 60000));
    // The start has finished and the first file is converted by now, so a conversion of the
    // removed file would have shown up.
    EXPECT_EQ(removed->conversion(), nullptr);
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("asking.mp4")});
}
