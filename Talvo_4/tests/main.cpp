#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Application/HVCore.h"
#include "HVCore/tests/ConsoleLog.h"
#include "TalvoKit/tests/TalvoKitTestSetup.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Tests run under an application with widgets (the sheets are tried on
// screen, offscreen unless a platform is chosen) so that timers, queued
// calls and coroutines have an event loop to return to. Settings, data and the
// runtime folder belong to the run alone; the programs a test starts
// inherit them, so a test prepares their settings through its own stores.
// Log entries stay on standard output, where tests capture them.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    QDir(home.path()).mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/runtime")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ConsoleLog::install();
    // A command-line tool, except while a test plays the window application.
    TalvoKitTestSetup::registerClass();
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
    return RUN_ALL_TESTS();
}
