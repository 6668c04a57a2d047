#pragma once

#include "HVCoreUI/tests/support/PrivateDisplay.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/tests/TestMain.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace HV::Testing {

// Fixes what a screenshot depends on, before the application exists: the
// offscreen platform unless the tests ask for another, 96 dots per inch,
// no scaling (but the scale a rerun asks for, ScaledRerun.h).
void prepareDisplayEnvironment();
// Fixes the look for every test: the Fusion style and its standard palette,
// the DejaVu Sans font at 10 points, the Adwaita icon theme, and no
// animations (neither ours nor Qt's).
void prepareApplication(QApplication& application);

} // namespace HV::Testing

// The main function of a test program with views, as the core's
// runTestsUnderCoreApplication (HVCore/tests/TestMain.h) with a QApplication
// in place of the core application: settings and data in the run's own
// folder, the core library started, the log on standard output.
// Screenshots go to TALVO_SCREENSHOT_FOLDER, which talvo_add_gtest() sets.
inline int runTestsUnderApplication(int argc, char** argv, const std::function<void()>& prepare = {})
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    HV::Testing::prepareDisplayEnvironment();
    const std::unique_ptr<HV::Testing::PrivateDisplay> display = HV::Testing::PrivateDisplay::startIfNeeded();
    QTemporaryDir home;
    useRunFolders(home);
    QApplication application(argc, argv);
    HV::Testing::prepareApplication(application);
#ifdef TALVO_SCREENSHOT_FOLDER
    HV::Testing::setScreenshotFolder(QStringLiteral(TALVO_SCREENSHOT_FOLDER));
#endif
    if (prepare)
        prepare();
    if (!startCoreLibraryForTests())
        return 1;
    return RUN_ALL_TESTS();
}
