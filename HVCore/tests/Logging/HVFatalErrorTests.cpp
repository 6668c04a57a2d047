/*
 * Checks that a failed assertion or fatal error ends the process with a fixed text on standard
 * error. Death tests run their statement in a child process, so observers added there never reach
 * the other tests. Standard error is the only channel back, which is why the observer prints what
 * it is told.
 */
#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/HVCore.h"
#include "HVCore/Logging/HVFatalError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Writes what it is told, and whether it runs on the main thread, to
// standard error, where the death test reads it.
class RecordingObserver final : public HVFatalErrorObserver
{
public:
    // Keeps the pointer without copying the text, so the name must outlive the observer; string
    // literals do.
    explicit RecordingObserver(const char* name) : m_name(name) {}
    void fatalErrorOccurred(const QString& failureText) override
    {
        std::fprintf(stderr, "observer %s on %s: %s\n", m_name, HV::Internal::isMainThread() ? "main" : "other",
                     failureText.toUtf8().constData());
    }

private:
    const char* m_name;
};

TEST(HVFatalError, TrueAssertionReturns)
{
    int evaluated = 0;
    // The condition is passed as a callable; the counter shows that it runs exactly once.
    HVAssert([&] { return ++evaluated == 1; }, "never shown");
    EXPECT_EQ(evaluated, 1);
}

TEST(HVFatalError, FalseAssertionStopsWithTheFailureText)
{
    EXPECT_DEATH(HVAssert([] { return false; }, "Queue is empty"),
                 "Fatal error: HVFatalError: \\[HVFatalErrorTests.cpp:[0-9]+ "
                 "\\{anonymous\\}::HVFatalError_FalseAssertionStopsWithTheFailureText_Test::TestBody\\] "
                 "Failed assertion Queue is empty\\.");
    // Only the last path component is shown: "A/B/C.cpp" becomes "C.cpp".
    EXPECT_DEATH(HVFatalErrorAt(QStringLiteral("Broken."), HVLogLocation{QStringLiteral("Run::go"), QStringLiteral("A/B/C.cpp"), 9}),
                 "HVFatalError: \\[C.cpp:9 Run::go\\] Broken\\.");
}

// Observers are told in the order they were added, on the main thread,
// also when the failure happens on another thread.
TEST(HVFatalError, ObserversAreToldInOrderOnTheMainThread)
{
    const auto failOnWorker = [] {
        HVFatalErrorObservation::addObserver(std::make_shared<RecordingObserver>("A"));
        HVFatalErrorObservation::addObserver(std::make_shared<RecordingObserver>("B"));
        QThread* worker = QThread::create([] { HVFatalError(QStringLiteral("On a worker")); });
        worker->start();
        // Keeps the main thread handling events, so that calls handed over from the worker can run
        // there. The loop has no exit of its own: only the fatal error ends it.
        while (true)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    EXPECT_DEATH(failOnWorker(), "observer A on main: HVFatalError: \\[HVFatalErrorTests.cpp:[0-9]+ [^]]*\\] On a worker\n"
                                 "observer B on main: HVFatalError: [^\n]*On a worker\n"
                                 "Fatal error: HVFatalError: [^\n]*On a worker");
}

TEST(HVCoreStartUp, SecondInitializationStops)
{
    // The statement calls initialize once, so it can only die if the test process has already been
    // initialized before this test.
    EXPECT_DEATH(HVCore::initialize(std::make_shared<BasicApplicationStateProvider>()),
                 "HVFatalError: \\[ApplicationSetup.cpp:[0-9]+ ApplicationSetup::initialize\\] "
                 "Failed assertion Cannot call initialize\\(with:\\) more than once\\.\\.");
}

} // namespace
