/*
 * Exercises coordinated file access in both forms it is offered: coroutines that give back a URL,
 * and blocking calls that run an accessor while the access is held. Coroutine results go through
 * resultOf(), which turns a task into a plain value or a thrown failure. The contention tests put
 * a HeldAccess on its own thread and then ask for a second access from elsewhere. Each fixture
 * test works on a fresh temporary folder holding one small file.
 */
#include "HVCore/Concurrency/FileCoordination.h"

#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <optional>
#include <utility>
#include <thread>

using HV::Platform::FileCoordinationError;
using HV::Platform::FileCoordinator;

namespace {

template<typename T>
QCoro::Task<std::pair<std::optional<T>, std::exception_ptr>> settle(QCoro::Task<T> task)
{
    // The catch sits inside the coroutine, so the task being waited for ends normally and carries
    // the failure as data. After a throw the optional is empty and the exception is set; after a
    // value it is the other way round.
    std::pair<std::optional<T>, std::exception_ptr> outcome;
    try {
        T value = co_await task;
        outcome.first = std::move(value);
    } catch (...) {
        outcome.second = std::current_exception();
    }
    co_return outcome;
}

// Waits for the task in a nested event loop and gives its value or throws
// its failure (a plain wait would never return from a failed task).
template<typename T>
T resultOf(QCoro::Task<T> task)
{
    auto [value, failure] = QCoro::waitFor(settle(std::move(task)));
    if (failure)
        std::rethrow_exception(failure);
    // Reached only without a failure, and then settle() has filled the optional, so the
    // dereference is valid.
    return std::move(*value);
}

class FileCoordination : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps GoogleTest from running the test body, so the tests can
        // take the file for granted. The QFile closes at the end of this function, which puts the
        // bytes on disk before a test begins.
        ASSERT_TRUE(m_folder.isValid());
        m_file = m_folder.filePath(QStringLiteral("input.wav"));
        QFile file(m_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    }

    QTemporaryDir m_folder;
    QString m_file;
};

// Holds a coordinated access on its own thread until released.
class HeldAccess final
{
public:
    HeldAccess(const QString& path, bool writes)
        : m_thread([this, path, writes] {
              const auto accessor = [this](const QUrl&) {
                  m_entered.release();
                  m_release.acquire();
              };
              if (writes)
                  FileCoordinator().coordinateWritingItem(QUrl::fromLocalFile(path), {}, accessor);
              else
                  FileCoordinator().coordinateReadingItem(QUrl::fromLocalFile(path), {}, accessor);
          })
    {
        // Returns only once the accessor is running, so a test that has built a HeldAccess knows
        // the access is already granted.
        m_entered.acquire();
    }
    ~HeldAccess()
    {
        // The accessor is parked in m_release.acquire(), so joining without releasing first would
        // never return.
        release();
        m_thread.join();
    }
    void release()
    {
        // Tests release early and the destructor releases again; the exchange lets only the first
        // call through to the semaphore.
        if (!m_released.exchange(true))
            m_release.release();
    }

private:
    // The thread starts in the initialiser list and uses these members at once, so they have to be
    // declared before m_thread, which is constructed last.
    QSemaphore m_entered;
    QSemaphore m_release;
    std::atomic<bool> m_released = false;
    std::thread m_thread;
};

// Whether a blocking access on another thread is granted within a short
// wait while something else may hold the item.
bool grantedSoon(std::thread& waiter, std::atomic<bool>& granted)
{
    // At most 20 steps of 5 ms, so a refusal costs about 100 ms, while a grant ends the loop
    // early.
    for (int step = 0; step < 20 && !granted; ++step)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    (void)waiter;
    return granted;
}

} // namespace

TEST_F(FileCoordination, ReadingAnExistingFileGivesItsURL)
{
    const QUrl url = QUrl::fromLocalFile(m_file);
    EXPECT_EQ(resultOf(HV::FileCoordinator::coordinateReading(url, HV::FileCoordinator::ReadingOption::withoutChanges)),
              url);
    EXPECT_EQ(resultOf(HV::FileCoordinator::coordinateWriting(url, HV::FileCoordinator::WritingOption::forReplacing)),
              url);
}

TEST_F(FileCoordination, ReadingThroughASymbolicLinkCanGiveItsTarget)
{
    const QString link = m_folder.filePath(QStringLiteral("link.wav"));
    ASSERT_TRUE(QFile::link(m_file, link));
    const QUrl linkURL = QUrl::fromLocalFile(link);
    // Without the option the link's own URL comes back; only resolvesSymbolicLink swaps in the
    // target.
    EXPECT_EQ(resultOf(HV::FileCoordinator::coordinateReading(linkURL, {})), linkURL);
    EXPECT_EQ(resultOf(HV::FileCoordinator::coordinateReading(
                  linkURL, HV::FileCoordinator::ReadingOption::resolvesSymbolicLink)),
              QUrl::fromLocalFile(m_file));
}

TEST_F(FileCoordination, URLsThatAreNotLocalFilesFailWithTheCoordinatorsError)
{
    // A foreign scheme, an empty URL, and the file scheme without a path.
    const QUrl urls[] = {QUrl(QStringLiteral("https://example.invalid/input.wav")), QUrl(), QUrl(QStringLiteral("file:"))};
    for (const QUrl& url : urls) {
        SCOPED_TRACE(url.toString().toStdString());
        try {
            resultOf(HV::FileCoordinator::coordinateReading(url, {}));
            ADD_FAILURE() << "no failure";
        } catch (const FileCoordinationError& error) {
            EXPECT_EQ(error.code(), FileCoordinationError::Code::unsupportedURL);
            EXPECT_EQ(error.url(), url);
            EXPECT_FALSE(error.errorDescription().isEmpty());
        }
        EXPECT_THROW(resultOf(HV::FileCoordinator::coordinateWriting(url, {})), FileCoordinationError);
    }
}

TEST_F(FileCoordination, ReadingWaitsWithoutBlockingTheCallerWhileAWriterHoldsTheFile)
{
    auto writer = std::make_unique<HeldAccess>(m_file, true);
    QCoro::Task<QUrl> reading = HV::FileCoordinator::coordinateReading(QUrl::fromLocalFile(m_file), {});
    // The caller's thread goes on turning its event loop meanwhile.
    QTest::qWait(50);
    EXPECT_FALSE(reading.isReady());
    // Ends the write, which lets the pending read go on; resultOf() would otherwise wait forever.
    writer->release();
    EXPECT_EQ(resultOf(std::move(reading)), QUrl::fromLocalFile(m_file));
}

TEST_F(FileCoordination, ReadersShareAnItemAndAFolderCoversWhatIsInside)
{
    const QString folder = m_folder.path();
    struct Case
    {
        const char* name;
        QString heldPath;
        bool heldWrites;
        QString askedPath;
        bool askedWrites;
        bool grantedWhileHeld;
    };
    // Only reads share, and a folder covers its contents in both directions. The last row guards
    // against comparing paths by bare prefix: "input.wav2" starts with "input.wav" but is another
    // item, so its writer is let in.
    const Case cases[] = {
        {"two readers of one file", m_file, false, m_file, false, true},
        {"writer waits for a reader", m_file, false, m_file, true, false},
        {"reader waits for a writer", m_file, true, m_file, false, false},
        {"reading the folder and a file inside", folder, false, m_file, false, true},
        {"writing inside a folder that is read", folder, false, m_file, true, false},
        {"reading a folder whose file is written", m_file, true, folder, false, false},
        {"a sibling file is not covered", m_file, true, folder + QStringLiteral("/input.wav2"), true, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        HeldAccess held(item.heldPath, item.heldWrites);
        std::atomic<bool> granted = false;
        std::thread asking([&] {
            const auto accessor = [&](const QUrl&) { granted = true; };
            if (item.askedWrites)
                FileCoordinator().coordinateWritingItem(QUrl::fromLocalFile(item.askedPath), {}, accessor);
            else
                FileCoordinator().coordinateReadingItem(QUrl::fromLocalFile(item.askedPath), {}, accessor);
        });
        EXPECT_EQ(grantedSoon(asking, granted), item.grantedWhileHeld);
        // In the refused cases the asking thread is still blocked here, so the hold has to end
        // before the join. Afterwards the access must have been granted in every case.
        held.release();
        asking.join();
        EXPECT_TRUE(granted);
    }
}
