// Recognising many small files side by side against running "ffmpeg -i" on
// each of them directly, one after another: the files given at once, and
// the same files as a folder walked by the batch processor. Recognition
// probes as many files at once as the machine has processors, so on a
// machine with several processors it takes a fraction of the direct runs.
//
//   RecognitionBenchmark [number of files, default 200]

#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Application/HVCore.h"
#include "TalvoKit/Queue/Batch.h"
#include "TalvoKit/Queue/BatchProcessor.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <QCoroTask>

#include <QThread>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

bool makeFixture(const QString& path, int index)
{
    QProcess process;
    const QString source = index % 2 == 0 ? QStringLiteral("sine=duration=0.5:frequency=%1").arg(200 + index)
                                          : QStringLiteral("testsrc=size=32x24:rate=5:duration=0.5");
    process.start(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-loglevel"),
                                             QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                             QStringLiteral("-i"), source, path});
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

QCoro::Task<int> recogniseAll(QStringList paths)
{
    // All recognitions start at once; only the probes' queue orders them.
    std::vector<QCoro::Task<std::unique_ptr<MediaFile>>> tasks;
    for (const auto& path : paths) {
        MediaFileFactory::Options options;
        options.suppressLogging = true;
        tasks.push_back(MediaFileFactory::mediaFile(QUrl::fromLocalFile(path), options));
    }
    int recognised = 0;
    for (auto& task : tasks) {
        try {
            if (auto file = co_await task)
                ++recognised;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
        }
    }
    co_return recognised;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    QTemporaryDir folder;
    QStringList paths;
    for (int index = 0; index < count; ++index) {
        const QString path = folder.filePath(QStringLiteral("fixture%1.%2").arg(index).arg(index % 2 == 0 ? "m4a" : "mkv"));
        if (!makeFixture(path, index)) {
            std::fprintf(stderr, "could not make %s\n", qPrintable(path));
            return 1;
        }
        paths.append(path);
    }

    QElapsedTimer timer;
    timer.start();
    for (const auto& path : paths) {
        QProcess process;
        process.start(QStringLiteral("ffmpeg"), {QStringLiteral("-i"), path});
        process.waitForFinished(60000);
        process.readAllStandardError();
    }
    const qint64 direct = timer.elapsed();

    timer.restart();
    bool done = false;
    int recognised = 0;
    auto run = [&]() -> QCoro::Task<> {
        auto recognising = recogniseAll(paths);
        recognised = co_await recognising;
        done = true;
    };
    auto running = run();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 recognition = timer.elapsed();

    timer.restart();
    BatchProcessor processor;
    const qsizetype walked = QCoro::waitFor(processor.process(Batch({QUrl::fromLocalFile(folder.path())}))).size();
    const qint64 walk = timer.elapsed();

    const double slowest = double(qMax<qint64>(direct, 1));
    std::printf("files: %d, recognised: %d, in the folder walk: %lld, processors: %d\n", count, recognised,
                qint64(walked), QThread::idealThreadCount());
    std::printf("ffmpeg -i directly: %lld ms (%.1f ms a file)\n", direct, double(direct) / count);
    std::printf("recognition:        %lld ms (%.1f ms a file), ratio %.2f\n", recognition,
                double(recognition) / count, double(recognition) / slowest);
    std::printf("folder walk:        %lld ms (%.1f ms a file), ratio %.2f\n", walk, double(walk) / count,
                double(walk) / slowest);
    return recognised == count && walked == count ? 0 : 1;
}
