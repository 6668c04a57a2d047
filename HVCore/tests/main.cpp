#include "ConsoleLog.h"

#include "HVCore/HVCore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Tests run under a core application so that timers, queued calls and
// coroutines have an event loop to return to. Settings and logs go to a
// folder of the run's own, the library is started as a program starts it,
// and log entries stay on standard output.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    QCoreApplication application(argc, argv);
    ConsoleLog::install();
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
    if (!ConsoleLog::isActive())
        return 1;
    return RUN_ALL_TESTS();
}
