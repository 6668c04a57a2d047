/*
 * Checks how a list of URLs is sorted into one batch of ordinary files and separate work for
 * chapter files, camera recordings and automation URLs, and how failures reach the user. Tests
 * that keep the fixture's batch handler look at the batches and errors it collected. Those that
 * replace it with null let a drop run through to the conversion queue and wait for the question or
 * alert that sums up its failures. The processors and the queue are shared by the process, so such
 * a test answers its question and waits until processing has stopped before it ends.
 */
#include "IntakeTestSupport.h"

#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/FileIntake/ItemsProviderProcessor.h"
#include "Talvo_4/tests/Shell/OverlayTestSupport.h"
#include "Talvo_4/tests/TalvoTestSupport.h"

#include "TalvoKit/Conversion/ProcessingErrorsResponseProcessor.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Queue/BatchProcessor.h"
#include "TalvoKit/Values/FileOperationError.h"
#include "TalvoKit/Values/TimeRange.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Text/FileNameDisplay.h"
#include "HVCore/tests/LogCapture.h"

#include <QDir>
#include <QMimeData>
#include <QUuid>

using namespace IntakeTesting;

namespace {

QStringList fileNames(const QList<QUrl>& urls)
{
    QStringList names;
    for (const QUrl& url : urls)
        names.append(url.fileName());
    return names;
}

// The request being handled is not among the pending ones; putting it first gives the repairs in
// the order they were asked for.
QList<QUrl> requestedRepairs()
{
    QList<QUrl> urls;
    const IPCameraFileProcessor& processor = IPCameraFileProcessor::shared();
    if (processor.currentRequest())
        urls.append(processor.currentRequest()->payload().url);
    for (const auto& request : processor.pendingRequests())
        urls.append(request.payload().url);
    return urls;
}

class FileProcessorTest : public IntakeTest
{
protected:
    // Waits until the errors registered reach the count.
    bool waitForErrors(qsizetype count) const
    {
        // Waits for at least the count while the event loop runs, so surplus errors do not time
        // out here; a test that needs an exact number checks it afterwards.
        return QTest::qWaitFor([&] { return m_errors.size() >= count; }, 60000);
    }

    QStringList errorDescriptions() const
    {
        QStringList descriptions;
        for (const std::exception_ptr& error : m_errors)
            descriptions.append(errorDescription(error));
        return descriptions;
    }
};

} // namespace

// Chapter files, IP-camera recordings and automation URLs leave the list
// wherever they stand and each starts its own work after processURLs()
// returned; the rest goes on, in order, as one batch for the given group.
TEST_F(FileProcessorTest, SpecialURLsLeaveTheBatchAndStartTheirOwnWork)
{
    // The sheet beside this file starts its second track at 00:02:00, two seconds in, so four
    // seconds of sound give two parts. The upper-case extensions below show that case does not
    // matter when special files are recognised.
    TalvoTestSupport::makeAudio(m_folder.filePath(QStringLiteral("Talk.wav")), 4);
    const QUrl cue = touch(m_folder, QStringLiteral("Talk.CUE"),
                           "FILE \"Talk.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
                           "TRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 01 00:02:00\n");
    const QUrl h264 = touch(m_folder, QStringLiteral("clip.264"));
    const QUrl sec = touch(m_folder, QStringLiteral("CLIP.SEC"));
    // The URL names a preset but no action, so its handling ends in a log message, which serves
    // below as the sign that it was reached.
    const QUrl automation(QStringLiteral("talvo://") + m_folder.filePath(QStringLiteral("a.wav"))
                          + QStringLiteral("?preset=MP3"));
    const QUrl video = touch(m_folder, QStringLiteral("b.mp4"));
    const QUrl audio = touch(m_folder, QStringLiteral("c.mp3"));
    auto target = std::make_shared<ConversionGroup>(QStringLiteral("Target"), QUuid::createUuid().toString());

    LogCapture log;
    FileProcessor::shared().processURLs({cue, h264, sec, automation, video, audio}, target);
    // Nothing of the special URLs' work has started yet.
    EXPECT_TRUE(requestedRepairs().isEmpty());
    ASSERT_EQ(m_batches.size(), 1);
    EXPECT_EQ(m_batches[0].urls, (QList<QUrl>{video, audio}));
    EXPECT_EQ(m_batches[0].target.group, target);
    EXPECT_EQ(m_batches[0].target.kind, IntakeTarget::Kind::group);

    // Waiting runs the event loop, which lets the postponed work begin.
    ASSERT_TRUE(QTest::qWaitFor([] { return requestedRepairs().size() == 2; }, 5000));
    EXPECT_EQ(requestedRepairs(), (QList<QUrl>{h264, sec}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.count(QStringLiteral("No or invalid action specified in ")) == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([] { return findGroup(QStringLiteral("Talk.wav")) != nullptr; }, 60000));
    EXPECT_EQ(findGroup(QStringLiteral("Talk.wav"))->files().size(), 2);
    EXPECT_TRUE(m_errors.isEmpty());
    // The parts of the cue sheet went to a group of their own, and the batch was only recorded, so
    // nothing was added to the given group.
    EXPECT_TRUE(target->files().isEmpty());
}

// Which list makes which batch, and where the tests of a URL's kind stop.
TEST_F(FileProcessorTest, BatchesAndKindsOfURLs)
{
    FileProcessor& processor = FileProcessor::shared();
    // An empty list makes no batch at all, unlike the next list, whose only URL is taken out and
    // which still hands on an empty batch.
    processor.processURLs({});
    EXPECT_TRUE(m_batches.isEmpty());

    processor.processURLs({QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("x.264")))});
    ASSERT_EQ(m_batches.size(), 1);
    EXPECT_TRUE(m_batches[0].urls.isEmpty());
    // No group was passed, so the batch is meant for the default groups.
    EXPECT_EQ(m_batches[0].target.kind, IntakeTarget::Kind::defaultGroups);

    struct Case
    {
        const char* url;
        bool inBatch;
    };
    // QUrl folds a scheme to lower case as it parses it, so "Talvo:" arrives
    // as an automation URL; schemes that only resemble it do not.
    const QList<Case> cases = {
        {"talvos:///tmp/a.wav?action=convert&preset=MP3", true},
        {"xtalvo:///tmp/a.wav?action=convert&preset=MP3", true},
        {"file:///tmp/a.wav", true},
        {"Talvo:///tmp/a.wav?preset=MP3", false},
        {"talvo:///tmp/a.wav?preset=MP3", false},
        {"file:///tmp/talk.cue", false},
        {"file:///tmp/notes.JSON", false},
        {"file:///tmp/cut.edl", false},
        {"file:///tmp/clip.264.mp4", true},
    };
    LogCapture log;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.url);
        // Batches are cleared for each case, while errors and log messages add up over the table
        // and are counted after it.
        m_batches.clear();
        processor.processURLs({QUrl(QString::fromUtf8(test.url))});
        ASSERT_EQ(m_batches.size(), 1);
        EXPECT_EQ(m_batches[0].urls.size(), test.inBatch ? 1 : 0);
    }
    // Two of the cases are automation URLs without an action, one message each.
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.count(QStringLiteral("No or invalid action specified in ")) == 2; }, 5000));

    // The path's extension is tested before the scheme: this automation URL
    // is a chapter file, which the parser cannot read from a "talvo:" URL.
    ASSERT_TRUE(waitForErrors(3));
    processor.processURLs({QUrl(QStringLiteral("talvo:///tmp/Show.cue?action=convert&preset=MP3"))});
    ASSERT_TRUE(waitForErrors(4));
    qsizetype notLocal = 0;
    for (const std::exception_ptr& error : std::as_const(m_errors)) {
        // An exception_ptr can be inspected only by throwing it again. Errors of other types are
        // passed over, as only the reason for the non-local URL is counted.
        try {
            std::rethrow_exception(error);
        } catch (const FileOperationError& thrown) {
            if (thrown.failureReason() == QStringLiteral("The location is not a local file."))
                ++notLocal;
        } catch (...) {
        }
    }
    EXPECT_EQ(notLocal, 1);
    // Gives late work a moment to run before the message count is shown to be unchanged.
    QTest::qWait(100);
    EXPECT_EQ(log.count(QStringLiteral("No or invalid action specified in ")), 2);
}

// An edit decision list finds its media file beside it by its exact base
// name and splits it into one part per chapter in a new group.
TEST_F(FileProcessorTest, AChapterFileSplitsItsMediaFileIntoANewGroup)
{
    TalvoTestSupport::makeAudio(m_folder.filePath(QStringLiteral("Show.m4a")), 6);
    // Differs from the media file's base name in case only, so it must not be picked for
    // "Show.edl".
    touch(m_folder, QStringLiteral("show.mp3"));
    // The cuts 0-2 and 4-5 leave the parts 2-4 and 5 to the end, four chapters in all.
    const QUrl list = touch(m_folder, QStringLiteral("Show.edl"), "0\t2\t3\n4\t5\t3\n");

    FileProcessor::shared().processURLs({list});
    ASSERT_TRUE(QTest::qWaitFor([] { return findGroup(QStringLiteral("Show.m4a")) != nullptr; }, 60000));
    const std::shared_ptr<ConversionGroup> group = findGroup(QStringLiteral("Show.m4a"));
    EXPECT_TRUE(m_errors.isEmpty());
    ASSERT_EQ(group->files().size(), 4);
    QList<TimeRange> ranges;
    // All parts refer to the same media file and differ only in their time range.
    for (const std::shared_ptr<MediaFile>& file : group->files()) {
        EXPECT_EQ(file->url().fileName(), QStringLiteral("Show.m4a"));
        // A part without a range is compared as an empty one and so fails the check below.
        ranges.append(qobject_cast<AudioFile*>(file.get())->timeRange().value_or(TimeRange()));
    }
    // The second number is a duration, not an end: 2-4 becomes (2, 2), and the last part runs from
    // 5 to the end of the six seconds, (5, 1).
    EXPECT_EQ(ranges, (QList<TimeRange>{TimeRange(0, 2), TimeRange(2, 2), TimeRange(4, 1), TimeRange(5, 1)}));
}

// Each failing chapter file registers its own error with the description
// the user sees; the chapter files that work still make their groups.
TEST_F(FileProcessorTest, FailingChapterFilesRegisterTheirErrors)
{
    // A folder of its own keeps the search for associated media away from the other cases.
    // "Show.txt" has the right base name but is no media file.
    QTemporaryDir lonely;
    touch(lonely, QStringLiteral("Show.txt"), "notes");
    const QUrl withoutMedia = touch(lonely, QStringLiteral("Show.edl"), "0\t2\t3\n");

    QTemporaryDir pictures;
    TalvoTestSupport::makePicture(pictures.filePath(QStringLiteral("Show.png")));
    // The sheet names an existing file, so the search succeeds and the failure comes from the
    // file's kind.
    const QUrl withPicture = touch(pictures, QStringLiteral("Show.cue"),
                                   "FILE \"Show.png\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n");

    TalvoTestSupport::makeAudio(m_folder.filePath(QStringLiteral("Good.wav")), 4);
    // One cut of a second and the rest after it make the two files expected in the group.
    const QUrl good = touch(m_folder, QStringLiteral("Good.edl"), "0\t1\t3\n");
    // Valid JSON whose "chapters" is a number instead of a list; this is the third error, of which
    // only the count is checked.
    const QUrl notMetadata = touch(m_folder, QStringLiteral("Good.json"), "{\"chapters\": 3}");

    FileProcessor::shared().processURLs({withoutMedia, withPicture, good, notMetadata});
    ASSERT_TRUE(waitForErrors(3));
    // The good list's group may appear before or after the errors, so it is awaited separately.
    ASSERT_TRUE(QTest::qWaitFor([] { return findGroup(QStringLiteral("Good.wav")) != nullptr; }, 60000));
    const QStringList descriptions = errorDescriptions();
    EXPECT_TRUE(descriptions.contains(QStringLiteral("Cannot find associated file for 'Show.edl'."))) << descriptions.join(" | ").toStdString();
    EXPECT_TRUE(descriptions.contains(
        QStringLiteral("File 'Show.png' is not an audio or video file and cannot be used with 'Show.cue'.")))
        << descriptions.join(" | ").toStdString();
    EXPECT_EQ(descriptions.size(), 3);
    EXPECT_EQ(findGroup(QStringLiteral("Good.wav"))->files().size(), 2);
    EXPECT_EQ(findGroup(QStringLiteral("Show.png")), nullptr);

    const auto missing = FileProcessor::ProcessingError::cannotFindAssociatedFile(withoutMedia);
    EXPECT_EQ(missing.failureReason(),
              QStringLiteral("Make sure that the media file is in the same directory as 'Show.edl' and that the name of "
                             "the file is correct."));
    // The same URL can stand for both arguments because this text names neither file.
    EXPECT_EQ(FileProcessor::ProcessingError::invalidMediaFile(withPicture, withPicture).failureReason(),
              QStringLiteral("The media file must be an audio or video file."));
}

// The URLs of a drop come in drop order; entries that are no URL are logged
// and left out.
TEST(ItemsProviderProcessor, GivesTheDroppedURLsInDropOrder)
{
    QMimeData data;
    // The bracket in the second line opens an IPv6 host that is never closed, so the entry is no
    // valid URL, while its neighbours must keep their order.
    data.setData(QStringLiteral("text/uri-list"), "file:///tmp/b.mp4\r\nhttp://[broken\r\nfile:///tmp/a.mp3\r\n");
    LogCapture log;
    const QList<QUrl> urls = ItemsProviderProcessor(data).process();
    EXPECT_EQ(fileNames(urls), (QStringList{"b.mp4", "a.mp3"}));
    EXPECT_EQ(log.count(QStringLiteral("Error loading URL: ")), 1);
    // Data without URLs gives an empty list. The temporary lives until the end of the full
    // expression, so process() can still read it.
    EXPECT_TRUE(ItemsProviderProcessor(QMimeData()).process().isEmpty());
}

// What fails in one drop, in its folder and in the playlist it names, is
// asked about once, for the broken media files only; the window's alert
// for a drop where nothing could be read names every failure.
TEST_F(FileProcessorTest, ADropsFailuresComeAsOneQuestion)
{
    // With no batch handler in place, the drop is really read and queued instead of being
    // recorded.
    const ScopedHook<FileProcessor::BatchHandler> walking(&FileProcessor::setBatchHandler, nullptr);
    ProcessingErrorsResponseProcessor& questions = ProcessingErrorsResponseProcessor::shared();
    // Questions left open earlier are answered first, one after the other, so that the question
    // awaited below belongs to this drop.
    while (questions.currentRequest())
        questions.continueWith(questions.currentRequest()->id());
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("drop")));
    TalvoTestSupport::makeAudio(m_folder.filePath(QStringLiteral("drop/good.wav")), 1);
    // The name promises a video, but the content is no media format, so reading it fails.
    touch(m_folder, QStringLiteral("drop/broken.mp4"), QByteArray(4096, 'x'));
    touch(m_folder, QStringLiteral("drop/stray.xyz"), "no media");
    // The playlist itself can be read; its entry points to a file that was never made.
    touch(m_folder, QStringLiteral("drop/list.m3u"), "gone.mp3\n");
    struct Case
    {
        const char* name;
        QList<QUrl> dropped;
        QStringList asked;
    };
    // Beside a good file, "stray.xyz" is passed over without a word and only the broken clip and
    // the missing playlist entry are asked about. When the drop yields nothing, even a file of an
    // unknown kind is named.
    const QList<Case> cases{
        {"broken media beside good files", {QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("drop")))},
         {"broken.mp4", "gone.mp3"}},
        {"nothing read", {touch(m_folder, QStringLiteral("junk.xyz"), "no media")}, {"junk.xyz"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        FileProcessor::shared().processURLs(each.dropped);
        ASSERT_TRUE(QTest::qWaitFor([&] { return questions.currentRequest().has_value(); }, 60000));
        QStringList asked;
        for (const MediaFile::ProcessingError& error : questions.currentRequest()->payload().errors)
            asked.append(error.url().fileName());
        EXPECT_EQ(asked, each.asked);
        // An empty waiting list shows that the failures from the folder and from the playlist were
        // gathered into one question.
        EXPECT_TRUE(questions.pendingRequests().isEmpty());
        // Answering and then waiting for processing to stop leaves the next case without an open
        // question or a running batch.
        questions.continueWith(questions.currentRequest()->id());
        ASSERT_TRUE(QTest::qWaitFor([] { return !ConversionQueue::shared().batchProcessor().isProcessing(); }, 60000));
        // Runs what is still posted, so that a late second question would be caught by the next
        // check.
        QCoreApplication::processEvents();
        EXPECT_FALSE(questions.currentRequest().has_value());
    }
}

// A dropped folder whose links never reach a file, one to nothing and two
// that point at each other, queues its good file and names the links in the
// window's one alert beside the broken clip, whatever their names.
TEST_F(FileProcessorTest, ADropNamesTheLinksThatNeverReachAFile)
{
    const ScopedHook<FileProcessor::BatchHandler> walking(&FileProcessor::setBatchHandler, nullptr);
    ProcessingErrorsResponseProcessor& questions = ProcessingErrorsResponseProcessor::shared();
    while (questions.currentRequest())
        questions.continueWith(questions.currentRequest()->id());
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("links")));
    TalvoTestSupport::makeAudio(m_folder.filePath(QStringLiteral("links/good.wav")), 1);
    const QUrl broken = touch(m_folder, QStringLiteral("links/broken.mp4"), QByteArray(4096, 'x'));
    // The first argument is what the link points to, the second the link itself. The relative
    // targets are resolved from the link's own folder, where "gone.mov" does not exist.
    ASSERT_TRUE(QFile::link(QStringLiteral("gone.mov"), m_folder.filePath(QStringLiteral("links/dangling.mov"))));
    // The pair leads from loopA to loopB and back; the second link has to exist for the circle to
    // close, although the first can be made before it.
    ASSERT_TRUE(QFile::link(QStringLiteral("loopB"), m_folder.filePath(QStringLiteral("links/loopA"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("loopA"), m_folder.filePath(QStringLiteral("links/loopB"))));
    // A window has to be open and active for the alert to appear over it.
    OverlayTesting::OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));

    FileProcessor::shared().processURLs({QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("links")))});
    const QString title = QStringLiteral("Multiple errors occurred while processing files.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return OverlayTesting::openAlert(title) != nullptr; }, 60000));
    QMessageBox* alert = OverlayTesting::openAlert(title);
    // The clip's line is taken from the error class, so the check covers how the lines are put
    // together rather than this wording.
    const QString brokenText = MediaFile::ProcessingError(MediaFile::ProcessingErrorType::unrecognizedFileFormat, broken)
                                   .displayedDescription();
    // File names pass through the same display function as in the alert; the plain names might not
    // match its text.
    const auto shown = [](const char* name) { return HV::isolatedFileName(QString::fromUtf8(name)); };
    // The expected order is the broken clip first, then the links by name. Passing the three names
    // to one arg() call fills all places at once, so a percent sign in a name could not be taken
    // for a place.
    EXPECT_EQ(alert->informativeText(),
              QStringLiteral("• ") + brokenText
                  + QStringLiteral("\n• '%1' is a link to a file that does not exist."
                                   "\n• '%2' is a link that never reaches a file: its links lead round in a circle."
                                   "\n• '%3' is a link that never reaches a file: its links lead round in a circle.")
                        .arg(shown("dangling.mov"), shown("loopA"), shown("loopB")));
    HV::Testing::saveScreenshot(alert, QStringLiteral("Alert-LinksThatNeverReachAFile"));
    // Pressing the button answers the request behind the alert, which is why none may be open
    // further down.
    EXPECT_TRUE(HV::Testing::pressButton(alert, QStringLiteral("OK")));
    ASSERT_TRUE(QTest::qWaitFor([] { return !ConversionQueue::shared().batchProcessor().isProcessing(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(questions.currentRequest().has_value());
    QStringList queued;
    // Every group is searched, since the check is about the files and not where they landed; the
    // path filter leaves out files that other tests queued.
    for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups()) {
        for (const auto& file : group->files()) {
            if (file->url().toLocalFile().startsWith(m_folder.filePath(QStringLiteral("links"))))
                queued.append(file->url().fileName());
        }
    }
    EXPECT_EQ(queued, QStringList{QStringLiteral("good.wav")});
    // The failures were told in the alert and must not be registered a second time as single
    // errors.
    EXPECT_TRUE(m_errors.isEmpty()) << errorDescriptions().join(" | ").toStdString();
}

// A chapter file that fails beside a broken clip in one drop is told in the
// same notice as the clip, not in an alert of its own.
TEST_F(FileProcessorTest, AFailingChapterFileJoinsItsDropsNotice)
{
    // The real batch has to run here, because the chapter file's failure is to be joined with what
    // that batch reports.
    const ScopedHook<FileProcessor::BatchHandler> walking(&FileProcessor::setBatchHandler, nullptr);
    ProcessingErrorsResponseProcessor& questions = ProcessingErrorsResponseProcessor::shared();
    while (questions.currentRequest())
        questions.continueWith(questions.currentRequest()->id());
    const QUrl broken = touch(m_folder, QStringLiteral("broken.mp4"), QByteArray(4096, 'x'));
    // No media file named "Lonely" lies in the folder, so the search for an associated file fails.
    const QUrl list = touch(m_folder, QStringLiteral("Lonely.edl"), "0\t2\t3\n");

    // The chapter file stands first in the drop, and its failure must still end up in the clip's
    // notice.
    FileProcessor::shared().processURLs({list, broken});
    ASSERT_TRUE(QTest::qWaitFor([&] { return questions.currentRequest().has_value(); }, 60000));
    // Kept as a copy, because the request is answered while its content is still needed for
    // comparison.
    const ProcessingErrorDisplayRequest asked = questions.currentRequest()->payload();
    // The clip counts as a media error; the chapter file's failure travels beside it as plain
    // text.
    ASSERT_EQ(asked.errors.size(), 1);
    EXPECT_EQ(asked.errors.constFirst().url(), broken);
    EXPECT_EQ(asked.otherFailures, QStringList{QStringLiteral("Cannot find associated file for 'Lonely.edl'.")});
    EXPECT_TRUE(questions.pendingRequests().isEmpty());
    questions.continueWith(questions.currentRequest()->id());
    ASSERT_TRUE(QTest::qWaitFor([] { return !ConversionQueue::shared().batchProcessor().isProcessing(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(questions.currentRequest().has_value());
    // The same kind of failure is registered as an error when chapter files fail without this
    // notice; here that would tell the user twice.
    EXPECT_TRUE(m_errors.isEmpty()) << errorDescriptions().join(" | ").toStdString();
}
