#pragma once

#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Application/HVCore.h"
#include "HVCore/tests/ConsoleLog.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// Settings and data of a test run go to a folder of its own.
inline void useRunFolders(const QTemporaryDir& home)
{
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
}

// Starts the core library as a program starts it, with log entries on
// standard output; false (and why, on standard error) when they would not
// be.
inline bool startCoreLibraryForTests()
{
    ConsoleLog::install();
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
    return ConsoleLog::isActive();
}

// The main function of every library's test program. Tests run under a core
// application so that timers, queued calls and coroutines have an event loop
// to return to. Settings and data go to a folder of the run's own, the core
// library is started as a program starts it, and log entries stay on
// standard output, where tests capture them; the run fails at once when they
// would not. prepare runs once the application exists, before the core
// library starts, for what one test program fixes for all of its tests.
inline int runTestsUnderCoreApplication(int argc, char** argv, const std::function<void()>& prepare = {})
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    useRunFolders(home);
    QCoreApplication application(argc, argv);
    if (prepare)
        prepare();
    if (!startCoreLibraryForTests())
        return 1;
    return RUN_ALL_TESTS();
}
