// The roads of an ExifTool command, on a worker or run once: what the pool
// learns of a program rests on more than one failure, and every road keeps
// to the time a worker has.

#include "MetadataTestSupport.h"

#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/tests/MetadataStandIns.h"

#include "HVCore/System/DescriptorLink.h"
#include "HVCore/tests/ScopedHook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>

using namespace MetadataTesting;

namespace {

// Waits for the task, at most a minute, so that a fault shows as a failure
// rather than a hang.
template<typename T>
Outcome<T> waitBounded(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    bool done = false;
    QEventLoop unused;
    auto runner = capture(std::move(task), &outcome, &unused, &done);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 60000)) << "the operation did not end";
    return outcome;
}

class ExifToolRoads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        waitBounded(MetadataManager::shared().shutDown());
    }
    void TearDown() override
    {
        waitBounded(MetadataManager::shared().shutDown());
        MetadataManager::setCustomExifToolPath(std::nullopt);
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // A picture's file, and a link of this process's to it.
    QString makeFile(const QString& name) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not read by the stand-in");
        return file.fileName();
    }
    std::unique_ptr<DescriptorLink> linkTo(const QString& file) const
    {
        const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(descriptor, 0);
        auto link = DescriptorLink::make(descriptor, QStringLiteral("picture.jpg"));
        EXPECT_TRUE(link);
        return link;
    }

    QTemporaryDir m_folder;
    // One command at a time, so that every start is counted as it comes.
    ScopedHook<MetadataManager::QueueLimitChooser> m_limit{&MetadataManager::setQueueLimitChooser, [] { return 1; }};
};

} // namespace

// A program whose first start or first command fails once is given the
// worker again by the next command, which keeps it: the failure costs one
// start more, not one for every command. A program that truly never stays
// open, or truly cannot open this process's links, is tried on a worker
// twice and then runs once a command (handed the files), each read
// answered.
TEST_F(ExifToolRoads, OneFailureCostsItselfAndATrueLessonABoundedFewStarts)
{
    constexpr int reads = 6;
    struct Case
    {
        const char* what;
        MetadataStandIns::ExifToolBehaviour behaviour;
        bool namesLinks;
        int starts;
        bool keepsWorker;
    };
    const Case cases[] = {
        {"answers on a worker", {}, true, 1, true},
        // The failed start, the read run once meanwhile, and the worker.
        {"its first start fails once", {.firstStartFails = true}, false, 3, true},
        {"its first start fails once, reading links", {.firstStartFails = true}, true, 3, true},
        // The worker, and the first read run once more, handed the file.
        {"its first command fails once as on a link it cannot open", {.firstCommandFails = true}, true, 2, true},
        // Two workers that ended at once, and a run for every read.
        {"never stays open", {.staysOpen = false}, false, reads + 2, false},
        // One worker that failed twice, and a run for every read.
        {"never opens this process's links", {.opensLinks = false}, true, reads + 1, true},
    };
    int number = 0;
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const QString program = path(QStringLiteral("exiftool-%1").arg(++number));
        MetadataStandIns::writeExifTool(program, testCase.behaviour);
        MetadataManager::setCustomExifToolPath(program);
        const QString file = makeFile(QStringLiteral("picture-%1.jpg").arg(number));
        const std::unique_ptr<DescriptorLink> link = linkTo(file);
        ASSERT_TRUE(link);
        const QUrl url = QUrl::fromLocalFile(testCase.namesLinks ? link->path() : file);
        for (int read = 0; read < reads; ++read) {
            const auto outcome = waitBounded(MetadataManager::shared().readMetadata(url));
            ASSERT_TRUE(outcome.value) << "read " << read << ": " << describe(outcome.failure).toStdString();
            EXPECT_EQ(outcome.value->value(MetadataTagKey::title())->stringValue(), QStringLiteral("Stand-in"));
        }
        EXPECT_EQ(MetadataStandIns::notedLines(program, "starts").size(), testCase.starts)
            << MetadataStandIns::notedLines(program, "starts").join('\n').toStdString();
        EXPECT_EQ(MetadataManager::shared().idleWorkerProcessIdentifiers().size(), testCase.keepsWorker ? 1 : 0);
        waitBounded(MetadataManager::shared().shutDown());
    }
}

// A command that runs the program once ends within the time a worker has
// for it, on each road that leads there: a program that does not stay
// open, a name that cannot travel on one line, a program handed the files
// it cannot open through this process's links. It fails with the worker's
// words, and the program's process group is gone.
TEST_F(ExifToolRoads, OneOffRunsEndWithinTheWorkersTime)
{
    const ScopedHook<std::chrono::milliseconds> timeout(&MetadataManager::setBaseCommandTimeout,
                                                        std::chrono::milliseconds(1500));
    struct Case
    {
        const char* what;
        MetadataStandIns::ExifToolBehaviour behaviour;
        QString fileName;
        bool namesLink;
    };
    const Case cases[] = {
        {"does not stay open", {.staysOpen = false, .oneOffsHang = true}, QStringLiteral("closed.jpg"), false},
        {"a name with a line break", {.oneOffsHang = true}, QStringLiteral("line\nbreak.jpg"), false},
        {"cannot open this process's links", {.opensLinks = false, .oneOffsHang = true},
         QStringLiteral("linked.jpg"), true},
    };
    int number = 0;
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const QString program = path(QStringLiteral("silent-exiftool-%1").arg(++number));
        MetadataStandIns::writeExifTool(program, testCase.behaviour);
        MetadataManager::setCustomExifToolPath(program);
        const QString file = makeFile(testCase.fileName);
        const std::unique_ptr<DescriptorLink> link = linkTo(file);
        ASSERT_TRUE(link);
        const auto outcome = waitBounded(
            MetadataManager::shared().readMetadata(QUrl::fromLocalFile(testCase.namesLink ? link->path() : file)));
        const auto error = failureAs<Spawnery::RunError>(outcome);
        ASSERT_TRUE(error) << describe(outcome.failure).toStdString();
        EXPECT_EQ(error->kind(), Spawnery::ExecutionError::generic);
        EXPECT_EQ(error->errorDescription().toStdString(), "ExifTool did not answer within 2 s.");
        EXPECT_EQ(MetadataStandIns::notedLines(program, "hanging").size(), 1) << "the run once did not hang";
        EXPECT_TRUE(QTest::qWaitFor([&] { return MetadataStandIns::hangingRuns(program) == 0; }, 10000))
            << "the run once was not stopped";
        waitBounded(MetadataManager::shared().shutDown());
    }
}
