/*
 * Follows the URLs a batch processor reports as pending, from the moment a batch is handed over
 * until each file has a queue row or an error. A shell script stands in for FFmpeg and holds every
 * run back until a file named "open" exists, so the state before any file is read can be checked
 * without a race. The first test drives the shared queue and records the processor's two signals;
 * the second runs a processor of its own. The queue and the settings are shared by the process, so
 * TearDown() puts them back.
 */
#include "TalvoKit/Conversion/ProcessingErrorsResponseProcessor.h"
#include "TalvoKit/Queue/Batch.h"
#include "TalvoKit/Queue/BatchProcessor.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "Spawnery/FFmpegTask.h"

#include "RecognitionTestSupport.h"
#include "TalvoKit/tests/QueueTestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace RecognitionTesting;

namespace {

class BatchProcessorPendingFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { m_wasRecursive = TalvoKitSettings::kit().processDirectoriesRecursively(); }

    void TearDown() override
    {
        // The cached path points into m_folder, which is deleted after this method, so later tests
        // must not find it. The queued files below go for the same reason.
        FFmpegTask::setCachedCustomFFmpegPath(std::nullopt);
        TalvoKitSettings::kit().setProcessDirectoriesRecursively(m_wasRecursive);
        QueueTesting::removeQueuedFilesUnder(m_folder.path());
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // An FFmpeg stand-in whose runs wait until the gate is opened.
    void useGatedFFmpeg()
    {
        // The real program is looked up now and its path written into the script, which hands over
        // to it once the gate opens.
        const QByteArray ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).toUtf8();
        const QString script = path(QStringLiteral("gated-ffmpeg"));
        // The script polls every 20 ms. With exec the real FFmpeg replaces the shell, so
        // arguments, output and exit status are its own.
        ASSERT_TRUE(writeFile(script, "#!/bin/sh\nwhile [ ! -e '" + path(QStringLiteral("open")).toUtf8()
                                          + "' ]; do sleep 0.02; done\nexec '" + ffmpeg + "' \"$@\"\n"));
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
        FFmpegTask::setCachedCustomFFmpegPath(script);
    }
    // The script tests for existence alone, so an empty file is enough.
    void openGate() { ASSERT_TRUE(writeFile(path(QStringLiteral("open")), "")); }

    bool makeSound(const QString& name)
    {
        return makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("sine=duration=0.2")},
                         path(name));
    }

    // Looks through every group of the shared queue, since a batch decides itself which group its
    // files join. URLs are compared as they are, without resolving links.
    static bool isQueued(const QUrl& url)
    {
        for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups()) {
            for (const std::shared_ptr<MediaFile>& file : group->files()) {
                if (file->url() == url)
                    return true;
            }
        }
        return false;
    }

    QTemporaryDir m_folder;
    bool m_wasRecursive = false;
};

} // namespace

// A batch's files are pending by name before any is read, a folder's once it
// is listed; each goes only once it is in its group, its error is recorded
// or the walk passes it over (the same file twice), and none stays after the
// batch.
TEST_F(BatchProcessorPendingFilesTest, FilesArePendingUntilTheyAreListedOrFail)
{
    // Without this setting the walk need not enter "more", and the second pending list depends on
    // it.
    TalvoKitSettings::kit().setProcessDirectoriesRecursively(true);
    ASSERT_TRUE(makeSound(QStringLiteral("a.wav")));
    ASSERT_TRUE(makeSound(QStringLiteral("b.wav")));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("more"))));
    ASSERT_TRUE(makeSound(QStringLiteral("more/c.wav")));
    // The extension gets it listed as a candidate, the contents make reading it fail: the batch's
    // one expected error.
    ASSERT_TRUE(writeFile(path(QStringLiteral("junk.wav")), "no sound in here"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("more/notes.srt")), "1\n00:00:00,000 --> 00:00:01,000\nHi\n"));
    useGatedFFmpeg();

    ConversionQueue& queue = ConversionQueue::shared();
    BatchProcessor& processor = queue.batchProcessor();
    ASSERT_TRUE(processor.pendingFiles().isEmpty());
    // One inner list for each signal, so the test can tell the dropped files from those of the
    // folder; taken is flat, as its grouping does not matter.
    QList<QList<QUrl>> added;
    QList<QUrl> taken;
    QStringList faults;
    const QMetaObject::Connection adding =
        QObject::connect(&processor, &BatchProcessor::pendingFilesAdded, [&](const QList<QUrl>& urls) {
            added.append(urls);
        });
    const QMetaObject::Connection taking =
        QObject::connect(&processor, &BatchProcessor::pendingFilesTaken, [&](const QList<QUrl>& urls) {
            // Runs inside the signal, when the file's row or error must exist already. Faults are
            // collected as text and checked once at the end.
            for (const QUrl& each : urls) {
                bool failed = false;
                for (const MediaFile::ProcessingError& error : processor.errors())
                    failed = failed || error.url() == each;
                if (!isQueued(each) && !failed)
                    faults.append(each.fileName() + QStringLiteral(" went before its row or error"));
                // a.wav is dropped twice, so its second entry may rightly still be pending when
                // the first one goes.
                if (processor.pendingFiles().contains(each) && each != url(QStringLiteral("a.wav")))
                    faults.append(each.fileName() + QStringLiteral(" is still pending"));
            }
            taken.append(urls);
        });

    const QList<QUrl> dropped{url(QStringLiteral("a.wav")), url(QStringLiteral("junk.wav")), url(QStringLiteral("more")),
                              url(QStringLiteral("b.wav")), url(QStringLiteral("a.wav"))};
    Batch batch(dropped);
    QList<MediaFile::ProcessingError> handed;
    bool processed = false;
    batch.processed = [&](const BatchProcessor::MediaFiles&, const QList<MediaFile::ProcessingError>& failed) {
        handed = failed;
        processed = true;
    };
    queue.processBatch(std::move(batch));
    // Listed by name while nothing could be read yet; the folder is no file.
    const QList<QUrl> files{url(QStringLiteral("a.wav")), url(QStringLiteral("junk.wav")), url(QStringLiteral("b.wav")),
                            url(QStringLiteral("a.wav"))};
    // The batch runs through the event loop, so the first signal has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !added.isEmpty(); }, 10000));
    EXPECT_EQ(added.first(), files);
    EXPECT_EQ(processor.pendingFiles(), files);
    // No FFmpeg run can end while the gate is closed, so nothing can have been taken yet, however
    // slow the machine is.
    EXPECT_TRUE(taken.isEmpty());
    EXPECT_FALSE(isQueued(url(QStringLiteral("a.wav"))));

    openGate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !processor.isProcessing(); }, 60000));
    ASSERT_TRUE(processed);
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed.constFirst().url(), url(QStringLiteral("junk.wav")));
    // The lambdas refer to locals of this test while the shared processor lives on, so the
    // connections end here.
    QObject::disconnect(adding);
    QObject::disconnect(taking);

    // The folder's file came when the walk listed the folder; its subtitle
    // is no file of its own there.
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added[1], QList<QUrl>{url(QStringLiteral("more/c.wav"))});
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    // Five entries: a.wav twice, junk.wav, b.wav and c.wav. Both lists are sorted because the
    // order in which files finish is not part of the check.
    QList<QUrl> expectedTaken = files + QList<QUrl>{url(QStringLiteral("more/c.wav"))};
    std::sort(expectedTaken.begin(), expectedTaken.end());
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, expectedTaken);
    EXPECT_TRUE(processor.pendingFiles().isEmpty());
    for (const QString name : {"a.wav", "b.wav", "more/c.wav"})
        EXPECT_TRUE(isQueued(url(name))) << name.toStdString();
}

// A walk for a caller of its own lists nothing as pending: its files never
// reach the queue.
TEST_F(BatchProcessorPendingFilesTest, AWalkWithoutTheQueueHasNoPendingFiles)
{
    ASSERT_TRUE(makeSound(QStringLiteral("a.wav")));
    BatchProcessor processor;
    bool added = false;
    QObject::connect(&processor, &BatchProcessor::pendingFilesAdded, [&] { added = true; });
    // Waits in a nested event loop until the walk is over. The sound is really read here, so a
    // missing signal does not come from a walk that found nothing.
    const BatchProcessor::MediaFiles walked = QCoro::waitFor(processor.process(Batch({url(QStringLiteral("a.wav"))})));
    EXPECT_EQ(walked.size(), 1);
    EXPECT_FALSE(added);
    EXPECT_TRUE(processor.pendingFiles().isEmpty());
}
