/*
 * Drives a checker of free disk space with made-up volumes and compares its results, its stored
 * state and its warnings with worked tables. A test puts an answer per path into FakeVolumes, the
 * checker asks for it through the function that source() returns, and the warnings end up in a
 * RecordingProvider. They arrive through the event loop, not during the check, so the tests run
 * pending events before they count. The checker keeps the last free size and a mark per volume
 * number, so the order of the checks decides what is reported.
 */
#include "HVCore/System/DiskSpaceChecker.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include "LogCapture.h"
#include "ScopedHook.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Decimal units, as the thresholds are: 10 * gigabytes is exactly the edge between enough and
// dwindling, and gigabytes / 2 equals 500 * megabytes.
constexpr quint64 megabytes = 1'000'000ULL;
constexpr quint64 gigabytes = 1'000'000'000ULL;

// The arguments of one showWarning() call. showWarning() fills this by position, so the order of
// the fields matters.
struct Warning final
{
    QString title;
    quint64 freeSpace = 0;
    qint64 systemNumber = 0;
};

class RecordingProvider final : public DiskSpaceChecker::UIWarningProvider
{
public:
    void showWarning(const QString& title, quint64 freeSpace, qint64 systemNumber) override
    {
        warnings.push_back({title, freeSpace, systemNumber});
    }
    // Grows in order of delivery, which lets the tests address a warning by its index. It needs no
    // lock, as the calls come out of processEvents() on the test's own thread.
    std::vector<Warning> warnings;
};

// Free space per path, set by the test between checks.
struct FakeVolumes final
{
    // Keyed by plain local path, not by URL. An answer holds either attributes or a text that
    // tells why the query failed.
    std::map<QString, DiskSpaceChecker::VolumeQuery> answers;

    DiskSpaceChecker::VolumeQuerySource source()
    {
        // The function keeps a pointer to this object, so the volumes must outlive the checker;
        // the tests declare them before it. at() throws for a path without an answer, so a
        // forgotten set() cannot pass for an empty volume.
        return [this](const QString& path) { return answers.at(path); };
    }
    void set(const QString& path, qint64 number, quint64 freeSize)
    {
        answers[path] = DiskSpaceChecker::VolumeAttributes{number, freeSize};
    }
};

QUrl url(const char* path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

// Runs the pending events first, because a check merely queues its warnings and the count would
// lag behind. The result is a running total, not the number since the last call.
size_t deliveredWarnings(const RecordingProvider& provider)
{
    QCoreApplication::processEvents();
    return provider.warnings.size();
}

} // namespace

TEST(DiskSpaceChecker, ThresholdsSequenceOnOneVolume)
{
    auto provider = std::make_shared<RecordingProvider>();
    FakeVolumes volumes;
    DiskSpaceChecker checker(provider, volumes.source());
    struct Step
    {
        quint64 freeSize;
        DiskSpaceChecker::CheckingResult result;
        size_t newWarnings;
        // The mark expected after the step; nullopt while nothing low has been seen on the volume.
        std::optional<quint64> mark;
    };
    using Result = DiskSpaceChecker::CheckingResult;
    // A fall warns once per threshold between the mark and the new size: from 900 MB to 90 MB
    // these are 500, 250 and 100 MB. Without a crossing the mark stays, so slow falls add up: the
    // step to 4 GB is judged from 10 GB - 1, not from the 7 GB before it.
    const Step steps[] = {
        {10 * gigabytes, Result::enoughFreeSpace, 0, std::nullopt},
        {10 * gigabytes - 1, Result::dwindlingFreeSpace, 1, 10 * gigabytes - 1},
        {8 * gigabytes, Result::dwindlingFreeSpace, 0, 10 * gigabytes - 1},
        {7 * gigabytes, Result::dwindlingFreeSpace, 0, 10 * gigabytes - 1},
        {4 * gigabytes, Result::dwindlingFreeSpace, 1, 4 * gigabytes},    // passes 5 GB
        {900 * megabytes, Result::dwindlingFreeSpace, 1, 900 * megabytes}, // passes 1 GB
        {90 * megabytes, Result::dwindlingFreeSpace, 3, 90 * megabytes},  // 500, 250 and 100 MB at once
        {2 * gigabytes, Result::dwindlingFreeSpace, 0, 2 * gigabytes}, // a rise: the mark follows quietly
        {800 * megabytes, Result::dwindlingFreeSpace, 1, 800 * megabytes}, // 1 GB again
        {12 * gigabytes, Result::enoughFreeSpace, 0, 800 * megabytes},    // enough leaves the mark
        {3 * gigabytes, Result::dwindlingFreeSpace, 0, 3 * gigabytes},
        {400 * megabytes, Result::dwindlingFreeSpace, 2, 400 * megabytes}, // 1 GB and 500 MB
        {250 * megabytes, Result::dwindlingFreeSpace, 0, 400 * megabytes}, // equal to a threshold: not crossed
    };
    size_t warnings = 0;
    for (const Step& step : steps) {
        volumes.set(QStringLiteral("/media/out"), 7, step.freeSize);
        EXPECT_EQ(checker.checkDiskSpaceForItem(url("/media/out"), QStringLiteral("clip.mov")), step.result)
            << step.freeSize;
        warnings += step.newWarnings;
        EXPECT_EQ(deliveredWarnings(*provider), warnings) << step.freeSize;
        // The last free size follows every step, also where the mark stays behind: after the third
        // step it is 8 GB while the mark is still 10 GB - 1.
        EXPECT_EQ(checker.volumeInfo().value(7), step.freeSize);
        if (step.mark)
            EXPECT_EQ(checker.lastNotification().value(7), *step.mark) << step.freeSize;
        else
            EXPECT_FALSE(checker.lastNotification().contains(7));
    }
    for (const Warning& warning : provider->warnings) {
        EXPECT_EQ(warning.title, QStringLiteral("clip.mov"));
        EXPECT_EQ(warning.systemNumber, 7);
    }
    // A check that crosses several thresholds reports the same free size each time.
    EXPECT_EQ(provider->warnings.at(3).freeSpace, 90 * megabytes);
    // Indexes 3 to 5 are the three warnings at 90 MB; the steps before sent one each at 10 GB - 1,
    // 4 GB and 900 MB.
    EXPECT_EQ(provider->warnings.at(5).freeSpace, 90 * megabytes);
}

TEST(DiskSpaceChecker, VolumesKeepSeparateMarks)
{
    auto provider = std::make_shared<RecordingProvider>();
    FakeVolumes volumes;
    DiskSpaceChecker checker(provider, volumes.source());
    // A volume without a mark gets a single warning, though 4 GB lies below both the 10 GB and the
    // 5 GB threshold. That makes two for the two volumes.
    volumes.set(QStringLiteral("/a"), 1, 4 * gigabytes);
    volumes.set(QStringLiteral("/b"), 2, 4 * gigabytes);
    checker.checkDiskSpaceForItem(url("/a"), QStringLiteral("a"));
    checker.checkDiskSpaceForItem(url("/b"), QStringLiteral("b"));
    ASSERT_EQ(deliveredWarnings(*provider), 2u);
    EXPECT_EQ(provider->warnings[0].systemNumber, 1);
    EXPECT_EQ(provider->warnings[1].systemNumber, 2);
    // No threshold lies between 4 GB and 3 GB, so the total stays at two.
    volumes.set(QStringLiteral("/a"), 1, 3 * gigabytes);
    checker.checkDiskSpaceForItem(url("/a"), QStringLiteral("a"));
    EXPECT_EQ(deliveredWarnings(*provider), 2u);
}

TEST(DiskSpaceChecker, UnknownFreeSpaceIsAFailure)
{
    auto provider = std::make_shared<RecordingProvider>();
    FakeVolumes volumes;
    DiskSpaceChecker checker(provider, volumes.source());
    // An error text, a missing number and a missing size are all failures. Nothing is stored for
    // them, not even for the volume whose number 3 is known.
    volumes.answers[QStringLiteral("/gone")] = QStringLiteral("No such file or directory");
    volumes.answers[QStringLiteral("/no-number")] = DiskSpaceChecker::VolumeAttributes{std::nullopt, 5};
    volumes.answers[QStringLiteral("/no-size")] = DiskSpaceChecker::VolumeAttributes{3, std::nullopt};
    for (const char* path : {"/gone", "/no-number", "/no-size"})
        EXPECT_EQ(checker.checkDiskSpaceForItem(url(path), QStringLiteral("x")),
                  DiskSpaceChecker::CheckingResult::failure)
            << path;
    EXPECT_TRUE(checker.volumeInfo().isEmpty());
    EXPECT_TRUE(checker.lastNotification().isEmpty());
}

TEST(DiskSpaceChecker, ProviderChoice)
{
    auto own = std::make_shared<RecordingProvider>();
    auto fallback = std::make_shared<RecordingProvider>();
    // Held in an optional so that one hook can be ended in mid-test before the next is set.
    std::optional<ScopedHook<std::shared_ptr<DiskSpaceChecker::UIWarningProvider>>> provider;
    provider.emplace(&DiskSpaceChecker::setDefaultUIWarningProvider, fallback);
    FakeVolumes volumes;
    volumes.set(QStringLiteral("/v"), 9, gigabytes / 2);

    DiskSpaceChecker withOwn(own, volumes.source());
    withOwn.checkDiskSpaceForItem(url("/v"), QStringLiteral("own"));
    EXPECT_EQ(deliveredWarnings(*own), 1u);
    EXPECT_TRUE(fallback->warnings.empty());

    // Marks belong to the checker, so a new one warns again for the same volume at the same size,
    // this time through the default provider.
    DiskSpaceChecker withoutOwn(nullptr, volumes.source());
    withoutOwn.checkDiskSpaceForItem(url("/v"), QStringLiteral("default"));
    EXPECT_EQ(deliveredWarnings(*fallback), 1u);

    // With no provider at all the check still reports, and the mark is set.
    provider.reset();
    provider.emplace(&DiskSpaceChecker::setDefaultUIWarningProvider, nullptr);
    DiskSpaceChecker unwatched(nullptr, volumes.source());
    LogCapture capture;
    EXPECT_EQ(unwatched.checkDiskSpaceForItem(url("/v"), QStringLiteral("none")),
              DiskSpaceChecker::CheckingResult::dwindlingFreeSpace);
    // The missing provider is noticed at delivery, not in the check: no line before the events
    // run, one after.
    EXPECT_EQ(capture.count(QStringLiteral("No warning provider is set.")), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(capture.count(QStringLiteral("No warning provider is set.")), 1);
    EXPECT_EQ(unwatched.lastNotification().value(9), gigabytes / 2);
}

TEST(DiskSpaceChecker, RealFileSystem)
{
    DiskSpaceChecker checker;
    const auto result = checker.checkDiskSpaceForItem(TemporaryDirectoryManager::temporaryDirectoryURL(),
                                                      QStringLiteral("scratch"));
    // The free space of the real disk is unknown here, so enough and dwindling are both accepted.
    EXPECT_NE(result, DiskSpaceChecker::CheckingResult::failure);
    ASSERT_EQ(checker.volumeInfo().size(), 1);

    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("not/there"));
    LogCapture capture;
    EXPECT_EQ(checker.checkDiskSpaceForItem(QUrl::fromLocalFile(missing), QStringLiteral("missing")),
              DiskSpaceChecker::CheckingResult::failure);
    // The failed check neither adds an entry nor drops the one from the check before.
    EXPECT_EQ(checker.volumeInfo().size(), 1);
    const QString logged = capture.text();
    EXPECT_EQ(logged.count(QLatin1Char('\n')), 1) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("Can't check info for file system at file://") + missing
                                + QStringLiteral(" - No such file or directory")))
        << logged.toStdString();
    // On a disk that is low, the first check has left a warning in the queue; it is delivered here
    // rather than in a later test.
    QCoreApplication::processEvents();
}
