#include "HVCore/tests/ConsoleLog.h"

#include "HVCore/ApplicationState.h"
#include "HVCore/HVCore.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Tests run under a core application so that timers, queued calls and
// coroutines have an event loop to return to. Settings and data go to a
// folder of the run's own, and the core library is started as a program
// starts it. Language names and their order follow the current locale,
// which is fixed here so that no test depends on the machine's. Log entries
// stay on standard output, where tests capture them.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    QCoreApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ConsoleLog::install();
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
    return RUN_ALL_TESTS();
}
