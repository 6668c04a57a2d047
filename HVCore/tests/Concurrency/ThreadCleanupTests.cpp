/*
 * Checks clean-ups attached to a thread, which are kept under one key in that thread's dictionary
 * and run when their holder goes away. That happens when the QThread object is destroyed, when a
 * thread adopted by Qt ends, or when the entry is removed or replaced. A Journal records what ran
 * and on which thread.
 */
#include "HVCore/Concurrency/ThreadCleanup.h"
#include "HVCore/Platform/ThreadDictionary.h"

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// What ran, and on which thread.
struct Journal final
{
    QMutex mutex;
    QStringList entries;
    QList<std::thread::id> threads;

    // The closure points back at the journal, which must therefore outlive every thread it is
    // registered with. It locks because clean-ups may run on a thread other than the test's.
    std::function<void()> entry(const QString& text)
    {
        return [this, text] {
            const QMutexLocker locker(&mutex);
            entries.append(text);
            threads.append(std::this_thread::get_id());
        };
    }
};

const QString key = QString::fromLatin1(HV::Thread::cleanupsKey);

} // namespace

TEST(ThreadCleanup, RunsInOrderOnceEachWhenTheThreadObjectGoes)
{
    Journal journal;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        HV::Thread::addThreadCleanup(QThread::currentThread(), journal.entry(QStringLiteral("first")));
        HV::Thread::addThreadCleanup(QThread::currentThread(), journal.entry(QStringLiteral("second")));
    }));
    thread->start();
    ASSERT_TRUE(thread->wait());
    EXPECT_TRUE(journal.entries.isEmpty()); // ended, but its object is still here
    // Destroying the thread object is what sets the clean-ups off, in the order they were added.
    thread.reset();
    EXPECT_EQ(journal.entries, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    // On the thread that let go of the thread object.
    EXPECT_EQ(journal.threads.value(0), std::this_thread::get_id());
}

TEST(ThreadCleanup, AThreadQtAdoptedRunsItsCleanupsWhenItEnds)
{
    Journal journal;
    std::thread::id workerId;
    // Not started through Qt: asking for QThread::currentThread() inside it makes Qt adopt it.
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        HV::Thread::addThreadCleanup(QThread::currentThread(), journal.entry(QStringLiteral("adopted")));
    });
    worker.join();
    EXPECT_EQ(journal.entries, QStringList({QStringLiteral("adopted")}));
    // Here the clean-up ran on the ending thread itself, not on the one that joined it.
    EXPECT_EQ(journal.threads.value(0), workerId);
}

TEST(ThreadCleanup, RemovingOrReplacingTheEntryRunsTheCleanupsAtOnce)
{
    Journal journal;
    QThread* current = QThread::currentThread();
    const std::shared_ptr<HV::Platform::ThreadDictionary> dictionary = HV::Platform::ThreadDictionary::of(current);

    HV::Thread::addThreadCleanup(current, journal.entry(QStringLiteral("removed")));
    // Taking the entry out releases the holder, and its clean-ups run before the call returns.
    dictionary->removeValue(key);
    EXPECT_EQ(journal.entries, QStringList({QStringLiteral("removed")}));
    EXPECT_EQ(journal.threads.value(0), std::this_thread::get_id());

    // A clean-up added afterwards goes into a new holder and runs once.
    HV::Thread::addThreadCleanup(current, journal.entry(QStringLiteral("replaced")));
    dictionary->setValue(key, QStringLiteral("something else"));
    EXPECT_EQ(journal.entries, QStringList({QStringLiteral("removed"), QStringLiteral("replaced")}));

    // A value of another kind under the key gives way to a new holder.
    HV::Thread::addThreadCleanup(current, journal.entry(QStringLiteral("after")));
    {
        // The copy has to be gone before the entry is removed, or it would keep the holder alive
        // past the check; hence the inner scope.
        const std::any stored = dictionary->value(key); // shares the holder for a moment
        EXPECT_TRUE(stored.has_value());
        EXPECT_EQ(std::any_cast<QString>(&stored), nullptr);
    }
    dictionary->removeValue(key);
    EXPECT_EQ(journal.entries.size(), 3);
    // Nothing is left under the key, so the count stays at 3.
    dictionary->removeValue(key);
    EXPECT_EQ(journal.entries.size(), 3);
}

TEST(ThreadCleanup, DictionaryIsPerThread)
{
    const std::shared_ptr<HV::Platform::ThreadDictionary> mine
        = HV::Platform::ThreadDictionary::of(QThread::currentThread());
    mine->setValue(QStringLiteral("probe"), 1);
    std::any seenElsewhere;
    std::thread other([&] {
        seenElsewhere = HV::Platform::ThreadDictionary::of(QThread::currentThread())->value(QStringLiteral("probe"));
    });
    other.join();
    EXPECT_FALSE(seenElsewhere.has_value());
    EXPECT_EQ(std::any_cast<int>(mine->value(QStringLiteral("probe"))), 1);
    // The main thread's dictionary outlives this test, so the probe is taken out again.
    mine->removeValue(QStringLiteral("probe"));
}
