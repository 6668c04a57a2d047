// A drop of many real files on the queue: the time from the drop (the
// file processor handed the URLs, as the window's drop does) until every
// file is listed, as its row in a group or as a "Reading..." row of the
// files still being read, and the list has painted them; until every file
// is recognised and in the queue; until the first file is in the queue; how
// long after the drop the window says it is working (the batch that the
// loading banner follows), and the longest stretch the main thread was kept
// from the screen meanwhile.
//
//   DropListingBenchmark [number of files, default 200] [runs, default 3]
//
// The files are WAV files of a second of sound, each of its own pitch.
// Target: every file listed within 500 ms. Runs offscreen unless
// QT_QPA_PLATFORM says otherwise.

#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/QueueViews/GroupView.h"
#include "Talvo_4/QueueViews/PendingFilesView.h"
#include "Talvo_4/Shell/ConversionsQueueView.h"

#include "TalvoKit/Queue/BatchProcessor.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Application/HVCore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

bool makeSound(const QString& path, int index)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=%1:duration=1").arg(200 + index), path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

qsizetype queuedFiles()
{
    qsizetype count = 0;
    for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups())
        count += group->files().size();
    return count;
}

struct Run
{
    qint64 working = -1;
    qint64 firstListed = -1;
    qint64 allListed = -1;
    qint64 allRecognised = -1;
    qint64 longestStall = 0;
};

Run dropOnce(const QList<QUrl>& urls, ConversionsQueueView& list)
{
    Run run;
    BatchProcessor& batches = ConversionQueue::shared().batchProcessor();
    QElapsedTimer sinceDrop;
    QElapsedTimer sinceTurn;
    // A timer that fires at every turn of the loop measures how long the
    // main thread was away from it.
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        run.longestStall = std::max(run.longestStall, sinceTurn.elapsed());
        sinceTurn.restart();
    });
    const QMetaObject::Connection working = QObject::connect(&batches, &BatchProcessor::currentBatchChanged, [&] {
        if (run.working < 0 && batches.currentBatch())
            run.working = sinceDrop.elapsed();
    });
    sinceDrop.start();
    sinceTurn.start();
    turns.start();
    FileProcessor::shared().processURLs(urls);
    while (run.allRecognised < 0 && sinceDrop.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qsizetype queued = queuedFiles();
        if (queued > 0 && run.firstListed < 0)
            run.firstListed = sinceDrop.elapsed();
        const qsizetype pending = batches.pendingFiles().size();
        if (run.allListed < 0 && queued + pending >= urls.size()
            && (!list.groupViews().isEmpty() || list.pendingFilesView()->isVisible())) {
            list.repaint();
            run.allListed = sinceDrop.elapsed();
        }
        if (queued >= urls.size() && !list.groupViews().isEmpty()) {
            list.repaint();
            run.allRecognised = sinceDrop.elapsed();
        }
    }
    turns.stop();
    QObject::disconnect(working);
    // Until the batch has ended.
    while (batches.isProcessing())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups())
        group->removeAllFiles();
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;

    QList<QUrl> urls;
    for (int index = 0; index < count; ++index) {
        const QString path = home.filePath(QStringLiteral("sound %1.wav").arg(index + 1, 3, 10, QLatin1Char('0')));
        if (!makeSound(path, index)) {
            std::fprintf(stderr, "could not make %s\n", qPrintable(path));
            return 1;
        }
        urls.append(QUrl::fromLocalFile(path));
    }

    ConversionsQueueView list;
    list.resize(1280, 800);
    list.show();
    QCoreApplication::processEvents();
    // One small drop first: whatever is made once is made before the
    // measurement.
    dropOnce(urls.first(2), list);

    std::printf("files: %d WAV, %d runs\n", count, runs);
    qint64 worst = 0;
    qint64 worstRecognition = 0;
    for (int index = 0; index < runs; ++index) {
        const Run run = dropOnce(urls, list);
        std::printf("run %d: working shown after %lld ms, first file in the queue after %lld ms, every file listed "
                    "after %lld ms (target < 500), every file recognised after %lld ms, longest stall of the main "
                    "thread %lld ms\n",
                    index + 1, run.working, run.firstListed, run.allListed, run.allRecognised, run.longestStall);
        worst = std::max(worst, run.allListed < 0 ? qint64(60000) : run.allListed);
        worstRecognition = std::max(worstRecognition, run.allRecognised < 0 ? qint64(60000) : run.allRecognised);
    }
    std::printf("slowest listing: %lld ms, slowest recognition: %lld ms\n", worst, worstRecognition);
    return worst < 500 ? 0 : 2;
}
