#pragma once

#include "Spawnery/Spawnery+Queue.h"
#include "Spawnery/Spawnery.h"

#include "HVCore/System/ProcessStatus.h"
#include "HVCore/tests/LogCapture.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>
#include <set>

#include <signal.h>
#include <unistd.h>

namespace SpawneryTesting {

// What the log said while it lived (the core library's test capture).
using LogCapture = ::LogCapture;

// The outcome of one awaited run.
struct Outcome
{
    std::optional<Spawnery::TaskResult> result;
    std::exception_ptr failure;

    template<typename Error>
    std::optional<Error> error() const
    {
        if (!failure)
            return std::nullopt;
        try {
            std::rethrow_exception(failure);
        } catch (const Error& error) {
            return error;
        } catch (...) {
        }
        return std::nullopt;
    }
};

inline QCoro::Task<> awaitRun(Spawnery* task, Spawnery::OutputFormattingOptions options, Outcome* outcome,
                              bool* done)
{
    try {
        outcome->result = co_await task->run(options);
    } catch (...) {
        outcome->failure = std::current_exception();
    }
    *done = true;
}

// Runs the task and returns once its run has ended.
inline Outcome runToEnd(Spawnery& task, Spawnery::OutputFormattingOptions options = Spawnery::OutputFormattingOptions{})
{
    Outcome outcome;
    bool done = false;
    awaitRun(&task, options, &outcome, &done);
    (void)QTest::qWaitFor([&] { return done; }, 120000);
    EXPECT_TRUE(done) << "run did not end";
    return outcome;
}

// A run started in the background, to be waited for later.
struct PendingRun
{
    Outcome outcome;
    bool done = false;

    void start(Spawnery& task, Spawnery::OutputFormattingOptions options = Spawnery::OutputFormattingOptions{})
    {
        awaitRun(&task, options, &outcome, &done);
    }
    bool wait(int milliseconds = 120000)
    {
        return QTest::qWaitFor([&] { return done; }, milliseconds);
    }
};

inline QUrl shell()
{
    return QUrl::fromLocalFile(QStringLiteral("/bin/sh"));
}

// A task running `sh -c script`, on no queue unless one is given.
inline std::unique_ptr<Spawnery> shellTask(const QString& script,
                                           Spawnery::OutputSet outputs = Spawnery::OutputSet::all)
{
    auto task = std::make_unique<Spawnery>(shell(), QStringList{QStringLiteral("-c"), script}, outputs, std::nullopt);
    task->setQueue(nullptr);
    return task;
}

// The state letter of a process in /proc/<pid>/stat, or nothing when it is gone.
inline std::optional<char> processState(qint64 pid)
{
    if (const auto status = ProcessStatus::of(pid))
        return status->state;
    return std::nullopt;
}

// Gone, or a zombie waiting for its parent: no longer running.
inline bool processGone(qint64 pid)
{
    const auto status = ProcessStatus::of(pid);
    return !status || !status->isRunning();
}

// The processes whose parent is this test.
inline std::set<qint64> childrenOfThisProcess()
{
    std::set<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        const auto status = ProcessStatus::of(pid);
        if (status && status->parent == ::getpid() && status->state != 'Z')
            children.insert(pid);
    }
    return children;
}

// Checks after each test that no child of the test is left running.
class SpawneryTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        const bool none = QTest::qWaitFor([] { return childrenOfThisProcess().empty(); }, 5000);
        EXPECT_TRUE(none) << "a child process is left running";
        for (const qint64 pid : childrenOfThisProcess())
            ::kill(pid, SIGKILL);
    }
};

} // namespace SpawneryTesting
