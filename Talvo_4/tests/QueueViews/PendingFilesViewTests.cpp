/*
 * Checks what the window shows between a drop and the end of reading its files, with real files on
 * disk and the application's shared queue. Both tests put a script in FFmpeg's place that blocks
 * until a marker file exists, hand URLs to the FileProcessor and look at the window while reading
 * is held. They then open the gate and wait for the batch processor to go idle before checking the
 * final state. The queue, the settings and the FFmpeg path belong to the whole process, so the
 * fixture puts back what it changes.
 */
#include "QueueViews/QueueViewTestSupport.h"
#include "Shell/PresentationPagesTestSupport.h"
#include "TalvoKit/tests/QueueTestSupport.h"

#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/QueueViews/PendingFilesView.h"
#include "Talvo_4/Shell/ConversionsQueueView.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView+Banners.h"
#include "Talvo_4/Shell/MainWindowContentView.h"
#include "Talvo_4/Shell/StatusBar.h"

#include "TalvoKit/Conversion/ProcessingErrorsResponseProcessor.h"
#include "TalvoKit/Queue/BatchProcessor.h"

#include "Spawnery/FFmpegTask.h"

#include <QLabel>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolBar>

using namespace QueueViewTesting;

namespace {

class PendingFilesViewTest : public QueueViewTest
{
protected:
    void SetUp() override
    {
        QueueViewTest::SetUp();
        // The setting belongs to the application and not to this test, so its value is kept for
        // TearDown() before it is overwritten.
        m_didShowIntro = TalvoSettings::application().didShowIntro();
        TalvoSettings::application().setDidShowIntro(true);
    }

    void TearDown() override
    {
        // The base TearDown() waits up to 20 seconds for processes that mention m_folder to end.
        // The path to the script in that folder is therefore dropped, and the folder's files leave
        // the queue, before the base is called.
        FFmpegTask::setCachedCustomFFmpegPath(std::nullopt);
        TalvoSettings::application().setDidShowIntro(m_didShowIntro);
        QueueTesting::removeQueuedFilesUnder(m_folder.path());
        QueueViewTest::TearDown();
    }

    // An FFmpeg stand-in whose runs wait until the gate is opened, so that
    // no file can be read before the test has looked.
    void useGatedFFmpeg()
    {
        const QByteArray ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).toUtf8();
        const QString script = m_folder.filePath(QStringLiteral("gated-ffmpeg"));
        // The script looks for the file "open" every 0.02 seconds. Then exec replaces the shell
        // with the real ffmpeg under the same process id, so whoever started the script is
        // watching ffmpeg itself, and "$@" keeps arguments with spaces whole.
        TalvoTestSupport::writeFile(script, "#!/bin/sh\nwhile [ ! -e '" + m_folder.filePath(QStringLiteral("open")).toUtf8()
                                                + "' ]; do sleep 0.02; done\nexec '" + ffmpeg + "' \"$@\"\n");
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
        FFmpegTask::setCachedCustomFFmpegPath(script);
    }
    // The script tests only whether the file exists, so empty content will do. Nothing removes the
    // file again, so later runs in the same test pass straight through.
    void openGate() { TalvoTestSupport::writeFile(m_folder.filePath(QStringLiteral("open")), ""); }

    bool m_didShowIntro = false;
};

// Compares the file name alone, without its folder, so the names used within a test have to
// differ.
bool isQueued(const QString& name)
{
    for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups()) {
        for (const std::shared_ptr<MediaFile>& file : group->files()) {
            if (file->url().fileName() == name)
                return true;
        }
    }
    return false;
}

} // namespace

// A drop onto the empty window shows the list at once, with one "Reading..."
// row per file above the groups, before any file is read; each row gives way
// to the file's row in its group, or to its error, and the list is laid out
// without them afterwards.
TEST_F(PendingFilesViewTest, ReadingRowsShowAtOnceAndGiveWayToTheirRowsOrErrors)
{
    const ScopedPresentationPages pages;
    // Groups of earlier tests get time to leave the shared queue, since the checks below count on
    // an empty one: the noContent state, no groups while reading, and exactly three conversions at
    // the end.
    ASSERT_TRUE(HV::Testing::waitUntil([] { return ConversionQueue::shared().groups().isEmpty(); }, 20000));
    QList<QUrl> dropped;
    for (const QString name : {"first tune.wav", "second tune.wav", "third tune with a long name of its own.wav"}) {
        const QString made = TalvoTestSupport::makeAudio(m_folder.filePath(name), 1);
        ASSERT_FALSE(made.isEmpty()) << name.toStdString();
        dropped.append(QUrl::fromLocalFile(m_folder.filePath(name)));
    }
    TalvoTestSupport::writeFile(m_folder.filePath(QStringLiteral("broken.wav")), "no sound in here");
    // The order becomes first, broken, second, third, so the failure falls in the middle of the
    // batch and files after it still have to arrive.
    dropped.insert(1, QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("broken.wav"))));
    useGatedFFmpeg();

    MainWindowContentView view;
    view.resize(900, 560);
    view.show();
    ASSERT_EQ(view.presentationState().kind(), PresentationState::Kind::noContent);
    ConversionsQueueView& list = *view.queueView();
    PendingFilesView& rows = *list.pendingFilesView();
    EXPECT_FALSE(rows.isVisibleTo(&list));

    FileProcessor::shared().processURLs(dropped);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return rows.files().size() == dropped.size(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(rows.files(), dropped);
    EXPECT_EQ(view.presentationState().kind(), PresentationState::Kind::content);
    EXPECT_EQ(view.stack()->currentWidget(), &list);
    EXPECT_TRUE(rows.isVisibleTo(&list));
    EXPECT_EQ(rows.geometry().top(), ConversionsQueueView::topInset);
    EXPECT_EQ(rows.height(), PendingFilesView::heightFor(dropped.size()));
    EXPECT_TRUE(ConversionQueue::shared().groups().isEmpty());
    // The status bar says what is read, not "No Conversions".
    EXPECT_EQ(view.statusBar()->statusText(), QStringLiteral("Reading 4 Files..."));
    const QImage reading = HV::Testing::saveScreenshot(&view, QStringLiteral("PendingFilesView-reading"));
    for (qsizetype index = 0; index < dropped.size(); ++index) {
        // rowRect() is relative to the rows' view but the screenshot shows the whole window, so
        // the rectangle is moved by the view's position in it.
        const QRect row = rows.rowRect(index).translated(rows.mapTo(&view, QPoint(0, 0)));
        // The halves are checked apart, so that a row drawn on one side only fails. For a row 800
        // wide, this call cuts 400 from the right and the next cuts 400 from the left.
        EXPECT_TRUE(HV::Testing::hasInk(reading, row.adjusted(0, 0, -row.width() / 2, 0))) << index;
        EXPECT_TRUE(HV::Testing::hasInk(reading, row.adjusted(row.width() / 2, 0, 0, 0))) << index;
    }

    QStringList faults;
    // Connected before the gate opens, so that no signal is missed. Without a context object the
    // lambda runs inside the emitting call, at the very moment the rows are given up: a file that
    // is then neither in a group nor among the errors would be shown nowhere, which a check after
    // the batch could not notice.
    const QMetaObject::Connection taking = QObject::connect(
        &ConversionQueue::shared().batchProcessor(), &BatchProcessor::pendingFilesTaken, [&](const QList<QUrl>& urls) {
            const QList<MediaFile::ProcessingError>& errors = ConversionQueue::shared().batchProcessor().errors();
            for (const QUrl& url : urls) {
                const bool failed = std::any_of(errors.begin(), errors.end(),
                                                [&](const MediaFile::ProcessingError& error) { return error.url() == url; });
                if (!failed && !isQueued(url.fileName()))
                    faults.append(url.fileName());
            }
        });
    openGate();
    ProcessingErrorsResponseProcessor& errors = ProcessingErrorsResponseProcessor::shared();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return errors.currentRequest().has_value(); }, 60000));
    ASSERT_EQ(errors.currentRequest()->payload().errors.size(), 1);
    EXPECT_EQ(errors.currentRequest()->payload().errors[0].url().fileName(), QStringLiteral("broken.wav"));
    // The base TearDown() answers other kinds of requests but not this one, so the test answers it
    // here, by the id of the request that is current.
    errors.continueWith(errors.currentRequest()->id());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !ConversionQueue::shared().batchProcessor().isProcessing(); }, 60000));
    // The lambda refers to the local list of faults, while the batch processor is shared and
    // outlives this function.
    QObject::disconnect(taking);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(rows.files().isEmpty());
    EXPECT_FALSE(rows.isVisibleTo(&list));
    for (const QString name : {"first tune.wav", "second tune.wav", "third tune with a long name of its own.wav"})
        EXPECT_TRUE(isQueued(name)) << name.toStdString();
    ASSERT_FALSE(ConversionQueue::shared().groups().isEmpty());
    // The first group now starts where the rows began, so they have left no gap behind.
    EXPECT_EQ(list.groupFrame(*ConversionQueue::shared().groups().first()).top(), ConversionsQueueView::topInset);
    QCoreApplication::processEvents();
    // Four files were dropped and one failed, so three are counted.
    EXPECT_EQ(view.statusBar()->statusText(), QStringLiteral("3 Conversions"));
    HV::Testing::saveScreenshot(&view, QStringLiteral("PendingFilesView-read"));
}

// While a drop is read, the window's toolbar says "Loading..." (the banner
// takes its room there through its action), and it goes with the batch.
TEST_F(PendingFilesViewTest, TheToolbarSaysLoadingWhileADropIsRead)
{
    const ScopedPresentationPages pages;
    // The stored frame is read before the window exists and written back after the inner block has
    // destroyed it, so that nothing the window stores in between remains. An empty optional stands
    // for no stored frame.
    const SettingsManager::TypedKey<std::optional<QString>> frameKey(MainWindow::frameAutosaveName, std::nullopt);
    const std::optional<QString> savedFrame = SettingsManager::shared().value(frameKey);
    const QString tone = TalvoTestSupport::makeAudio(m_folder.filePath(QStringLiteral("tone.wav")), 1);
    useGatedFFmpeg();
    {
        MainWindow window;
        // The window lives on the stack, so closing it must not delete it.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("MainWindowToolbar"));
        ASSERT_NE(toolbar, nullptr);
        auto* banner = toolbar->findChild<LoadingBanner*>();
        ASSERT_NE(banner, nullptr);
        QCoreApplication::processEvents();
        EXPECT_FALSE(banner->isVisible());

        FileProcessor::shared().processURLs({QUrl::fromLocalFile(tone)});
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return ConversionQueue::shared().batchProcessor().currentBatch().has_value(); }));
        // Being visible is not enough: the toolbar's layout may place the banner later, and the
        // next check needs its real rectangle.
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return banner->isVisible() && !banner->geometry().isEmpty(); }));
        EXPECT_TRUE(toolbar->rect().contains(banner->geometry()));
        EXPECT_EQ(banner->label()->text(), QStringLiteral("Loading..."));
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return window.findChild<PendingFilesView*>()->isVisible(); }));
        HV::Testing::saveScreenshot(&window, QStringLiteral("PendingFilesView-loading-window"));

        openGate();
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !ConversionQueue::shared().batchProcessor().isProcessing(); }, 60000));
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return !banner->isVisible(); }));
        EXPECT_TRUE(isQueued(QStringLiteral("tone.wav")));
    }
    SettingsManager::shared().setValue(frameKey, savedFrame);
}
