// The queue list with a large queue: 10,000 media files in 20 groups. It
// measures the time from making the list until it has painted first, the
// memory each queued file costs (its media file, its place in its group and
// whatever the list keeps for it), and a scroll from the top to the bottom
// in steps of one wheel turn, each step with its rows built and painted
// (every event it posted handled) before the next.
//
//   QueueListBenchmark [number of files, default 10000] [number of groups, default 20]
//   QueueListBenchmark --converting [number of pictures, default 3000]
//
// Targets: first paint under 1 s, at most 50 KB a file, no step over 16 ms
// (a frame at 60 Hz).
//
// With --converting, the list scrolls while its files convert: tiny
// pictures (64 x 48) in the images group, converted to JPEG by the real
// helper, 7 at once, into a folder of their own. The list scrolls to the
// bottom and back up, step by step as above, until every conversion has
// ended; each step also takes in whatever the conversions did meanwhile
// (their progress, their ends, the next starts), in five turns of the
// event loop. Target: no turn over 16 ms of the list's own processor time
// (the window paints between turns).
// Thumbnails are off (the setting), as each would be a picture of the
// file's own; runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include "Talvo_4/CommandLine/UnattendedAnswers.h"
#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/QueueViews/GroupView.h"
#include "Talvo_4/Shell/ConversionsQueueView.h"

#include "TalvoKit/Arguments/Helper/HelperService.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/BatchProcessor.h"
#include "TalvoKit/Queue/TaskSupport.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"
#include "TalvoKit/TalvoKit.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Application/HVCore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <QCoroTask>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>
#include <cstdio>
#include <memory>

namespace {

// The heap in use, in bytes.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

// The processor time of the calling thread, in microseconds: unlike the
// time on the clock, it leaves out what other programs of a busy machine
// take.
qint64 threadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The resident set, in bytes.
qint64 residentSet()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * 4096;
}

std::shared_ptr<MediaFile> recognise(const QString& path)
{
    std::shared_ptr<MediaFile> file;
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        MediaFileFactory::Options options;
        options.suppressLogging = true;
        options.detectSideFiles = false;
        auto recognising = MediaFileFactory::mediaFile(QUrl::fromLocalFile(path), options);
        try {
            file = std::shared_ptr<MediaFile>(co_await recognising);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
        }
        done = true;
    };
    auto running = run();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return file;
}

// Lets every posted event and observation run, and lets go of what was
// let go (as the event loop does at each turn: processEvents() alone keeps
// every row that left the list, hidden, and each step pays for them all).
void settle()
{
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

int countRows(const ConversionsQueueView& list)
{
    int rows = 0;
    for (GroupView* view : list.groupViews())
        rows += int(view->fileViews().size());
    return rows;
}

// The scroll of the list while its pictures convert (see above).
int scrollWhileConverting(int count, const QTemporaryDir& home)
{
    TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(7);
    TalvoKit::initialize(false);
    // The helper's runs go through its service, as in the application.
    HelperService::setEnabled(qEnvironmentVariableIsEmpty("BENCH_NO_SERVICE"));
    TaskSupport::recreateQueue();
    // Nobody answers the kit's notices and questions in this program: the
    // command line's answers do.
    const UnattendedAnswers answers;
    const QString pictures = home.filePath(QStringLiteral("pictures"));
    const QString outputs = home.filePath(QStringLiteral("outputs"));
    QDir().mkpath(pictures);
    QDir().mkpath(outputs);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=64x48:rate=25"),
                  QStringLiteral("-frames:v"), QString::number(count), QStringLiteral("-q:v"), QStringLiteral("3"),
                  pictures + QStringLiteral("/picture-%05d.jpg")});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "could not make the pictures\n");
        return 1;
    }
    QList<QUrl> urls;
    for (const QString& name : QDir(pictures).entryList(QDir::Files, QDir::Name))
        urls.append(QUrl::fromLocalFile(pictures + QLatin1Char('/') + name));
    QElapsedTimer timer;
    timer.start();
    BatchProcessor processor;
    const ConversionGroup::MediaFiles files = QCoro::waitFor(processor.process(Batch(urls)));
    const qint64 reading = timer.elapsed();
    Preset* const preset = PresetRegistry::shared().presetNamed(QStringLiteral("JPEG"));
    if (files.size() != count || !preset) {
        std::fprintf(stderr, "read %lld of %d pictures; JPEG preset %s\n", qint64(files.size()), count,
                     preset ? "found" : "missing");
        return 1;
    }
    const std::shared_ptr<ConversionGroup>& group = ConversionGroup::images();
    group->setPreset(preset);
    group->setDestinationDirectoryURL(QUrl::fromLocalFile(outputs));
    group->addFiles(files, ConversionGroup::FileAddingMode::regular);
    if (!ConversionQueue::shared().containsGroup(*group))
        ConversionQueue::shared().addGroup(group);

    ConversionsQueueView list;
    list.resize(1280, 800);
    list.show();
    settle();
    list.repaint();
    settle();

    timer.restart();
    bool started = false;
    auto start = [&]() -> QCoro::Task<> {
        try {
            auto starting = group->start();
            co_await starting;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "the group did not start: %s\n", error.what());
        }
        started = true;
    };
    auto starting = start();
    // Until its first wait, the start runs before anything else can.
    const qint64 startedAtOnce = group->tally().counts().files - group->tally().counts()[ConversionTally::Phase::none];
    const qint64 firstWait = timer.elapsed();
    QScrollBar* scrollBar = list.scrollArea()->verticalScrollBar();
    const int step = scrollBar->singleStep() * QApplication::wheelScrollLines();
    qint64 slowest = 0, total = 0, slowestWork = 0, totalWork = 0;
    int steps = 0, overTarget = 0, workOverTarget = 0, turns = 0;
    qint64 slowestTurn = 0;
    int turnsOverTarget = 0, eventLoopTurns = 0;
    int direction = 1;
    QElapsedTimer frame;
    // The slowest steps by processor time: the time, and the conversions
    // made and ended during each.
    std::vector<std::tuple<qint64, qint64, qint64>> slowSteps;
    while (!started || group->state().numberOfCompletedFiles < count) {
        int value = scrollBar->value() + direction * step;
        if (value >= scrollBar->maximum() || value <= 0) {
            value = std::clamp(value, 0, scrollBar->maximum());
            direction = -direction;
            ++turns;
        }
        const ConversionTally::Counts countsBefore = group->tally().counts();
        frame.start();
        const qint64 workBefore = threadTime();
        scrollBar->setValue(value);
        // As settle(), timing each turn of the event loop: the window
        // paints between turns.
        for (int turn = 0; turn < 5; ++turn) {
            const qint64 turnBefore = threadTime();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const qint64 turnWork = threadTime() - turnBefore;
            slowestTurn = std::max(slowestTurn, turnWork);
            turnsOverTarget += turnWork > 16000 ? 1 : 0;
            ++eventLoopTurns;
        }
        const qint64 elapsed = frame.nsecsElapsed() / 1000;
        const qint64 work = threadTime() - workBefore;
        const ConversionTally::Counts& countsAfter = group->tally().counts();
        // What the conversions did during the step: the conversions made
        // and those that ended.
        const qint64 made = countsBefore[ConversionTally::Phase::none] - countsAfter[ConversionTally::Phase::none];
        const qint64 ended = countsAfter.finished() - countsBefore.finished();
        slowSteps.push_back({work, made, ended});
        std::sort(slowSteps.begin(), slowSteps.end(), std::greater<>());
        if (slowSteps.size() > 5)
            slowSteps.pop_back();
        slowest = std::max(slowest, elapsed);
        slowestWork = std::max(slowestWork, work);
        total += elapsed;
        totalWork += work;
        overTarget += elapsed > 16000 ? 1 : 0;
        workOverTarget += work > 16000 ? 1 : 0;
        ++steps;
        if (timer.elapsed() > 30 * 60 * 1000) {
            std::fprintf(stderr, "the conversions did not end within 30 minutes\n");
            break;
        }
    }
    const qint64 converting = timer.elapsed();
    qint64 failed = 0;
    for (const std::shared_ptr<MediaFile>& file : group->files())
        failed += file->conversion() && file->conversion()->error() ? 1 : 0;
    std::printf("pictures: %d of 64 x 48 to JPEG, 7 at once; read in %lld ms, converted in %lld ms (%.2f ms a "
                "picture), %lld failed\n",
                count, reading, converting, double(converting) / count, failed);
    std::printf("the start ran %lld ms before its first wait, making %lld conversions\n", firstWait, startedAtOnce);
    std::printf("scrolling meanwhile: %d steps of %d px (%d turns at an end), slowest step %.1f ms, mean %.2f ms, "
                "%d over 16 ms\n",
                steps, step, turns, double(slowest) / 1000, double(total) / 1000 / std::max(steps, 1), overTarget);
    std::printf("  of it the list's own processor time: slowest step %.1f ms, mean %.2f ms, %d over 16 ms\n",
                double(slowestWork) / 1000, double(totalWork) / 1000 / std::max(steps, 1), workOverTarget);
    std::printf("  each turn of the event loop (5 a step), its own processor time: slowest %.1f ms, %d of %d over "
                "16 ms (target: none)\n",
                double(slowestTurn) / 1000, turnsOverTarget, eventLoopTurns);
    std::printf("  the slowest steps by processor time:");
    for (const auto& [work, made, ended] : slowSteps)
        std::printf(" %.1f ms (%lld conversions made, %lld ended);", double(work) / 1000, made, ended);
    std::printf("\n");
    group->removeAllFiles();
    settle();
    QCoro::waitFor(TalvoKit::shutDown());
    return turnsOverTarget == 0 ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
    // The switch lives in the kit's own store.
    TalvoKitSettings::kit().setDisableThumbnails(true);
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--converting"))
        return scrollWhileConverting(argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3000, home);
    const int fileCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int groupCount = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 20;

    const QString clip = home.filePath(QStringLiteral("clip.mov"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-loglevel"),
                                            QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                            QStringLiteral("-i"), QStringLiteral("testsrc=d=2:s=640x360"), clip});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "could not make %s\n", qPrintable(clip));
        return 1;
    }
    const std::shared_ptr<MediaFile> source = recognise(clip);
    if (!source) {
        std::fprintf(stderr, "could not recognise %s\n", qPrintable(clip));
        return 1;
    }
    Preset* const preset = PresetRegistry::shared().defaultPreset(MediaFile::FileType::video);

    // Everything made once (registries, fonts, symbols, the styles) is made
    // before the measurement: one small list shown and gone.
    {
        auto warm = std::make_shared<ConversionGroup>(QStringLiteral("warm-up"), QStringLiteral("bench.warm-up"));
        warm->setPreset(preset);
        warm->addFiles({std::shared_ptr<MediaFile>(source->createCopy().release())}, ConversionGroup::FileAddingMode::regular);
        ConversionQueue::shared().addGroup(warm);
        ConversionsQueueView list;
        list.resize(1280, 800);
        list.show();
        settle();
        list.repaint();
        warm->removeAllFiles();
        settle();
    }
    settle();
    const qint64 heapBefore = heapInUse();
    const qint64 residentBefore = residentSet();

    QElapsedTimer timer;
    timer.start();
    for (int groupIndex = 0; groupIndex < groupCount; ++groupIndex) {
        const int inGroup = fileCount / groupCount + (groupIndex < fileCount % groupCount ? 1 : 0);
        ConversionGroup::MediaFiles files;
        files.reserve(inGroup);
        for (int index = 0; index < inGroup; ++index)
            files.append(std::shared_ptr<MediaFile>(source->createCopy().release()));
        auto group = std::make_shared<ConversionGroup>(QStringLiteral("Group %1").arg(groupIndex + 1),
                                                       QStringLiteral("bench.%1").arg(groupIndex));
        group->setPreset(preset);
        group->addFiles(files, ConversionGroup::FileAddingMode::regular);
        ConversionQueue::shared().addGroup(group);
    }
    settle();
    const qint64 filling = timer.elapsed();

    timer.restart();
    ConversionsQueueView list;
    list.resize(1280, 800);
    list.show();
    list.repaint();
    const qint64 firstPaint = timer.elapsed();
    settle();
    list.repaint();
    const qint64 heapAfter = heapInUse();
    const qint64 residentAfter = residentSet();
    const int rowsAtTop = countRows(list);

    QScrollBar* scrollBar = list.scrollArea()->verticalScrollBar();
    const int step = scrollBar->singleStep() * QApplication::wheelScrollLines();
    qint64 slowest = 0;
    qint64 total = 0;
    qint64 slowestWork = 0;
    qint64 totalWork = 0;
    int steps = 0;
    int mostRows = rowsAtTop;
    int overTarget = 0;
    QList<int> slowSteps;
    QElapsedTimer frame;
    for (int value = step; value <= scrollBar->maximum() + step; value += step) {
        frame.start();
        const qint64 workBefore = threadTime();
        // The step, the rows it builds and the paint of what it uncovered.
        scrollBar->setValue(std::min(value, scrollBar->maximum()));
        settle();
        const qint64 elapsed = frame.nsecsElapsed() / 1000;
        const qint64 work = threadTime() - workBefore;
        slowestWork = std::max(slowestWork, work);
        totalWork += work;
        slowest = std::max(slowest, elapsed);
        if (elapsed > 16000) {
            ++overTarget;
            if (slowSteps.size() < 8)
                slowSteps.append(scrollBar->value());
        }
        total += elapsed;
        ++steps;
        mostRows = std::max(mostRows, countRows(list));
    }

    const double perFile = double(heapAfter - heapBefore) / fileCount;
    const double residentPerFile = double(residentAfter - residentBefore) / fileCount;
    std::printf("files: %d in %d groups, content %d px high\n", fileCount, groupCount, list.scrollArea()->widget()->height());
    std::printf("filling the queue:   %lld ms\n", filling);
    std::printf("first paint:         %lld ms (target < 1000)\n", firstPaint);
    std::printf("heap per file:       %.1f KB (target <= 50); resident set per file %.1f KB\n", perFile / 1024,
                residentPerFile / 1024);
    std::printf("rows built:          %d at the top, at most %d while scrolling\n", rowsAtTop, mostRows);
    std::printf("scroll to the bottom: %d steps of %d px in %.0f ms, slowest step %.1f ms, mean %.2f ms (target <= 16)\n",
                steps, step, double(total) / 1000, double(slowest) / 1000, double(total) / 1000 / std::max(steps, 1));
    std::printf("  of it the list's own processor time: slowest step %.1f ms, mean %.2f ms\n", double(slowestWork) / 1000,
                double(totalWork) / 1000 / std::max(steps, 1));
    if (overTarget > 0) {
        std::printf("steps over 16 ms:    %d, the first at", overTarget);
        for (int at : slowSteps)
            std::printf(" %d", at);
        std::printf(" px\n");
    }
    const bool met = firstPaint < 1000 && perFile <= 50 * 1024 && slowest <= 16000;
    for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups())
        group->removeAllFiles();
    settle();
    return met ? 0 : 2;
}
