#pragma once

#include <QString>

namespace HV::Testing {

// The variable through which a rerun asks the test program's main for its
// interface scale (prepareDisplayEnvironment() keeps it in place of 1).
inline constexpr char rerunScaleVariable[] = "HV_TEST_SCALE_FACTOR";

// How a test run again in a child process ended.
struct RerunOutcome
{
    // Its exit status: 0 when the test passed; -1 when it crashed or did
    // not end within five minutes (then it is killed).
    int exitCode = -1;
    // Its standard output and error, for the failure message.
    QString output;

    // Whether the one test ran and passed (a name that matches no test
    // runs none, and ends with 0 too).
    bool passed() const { return exitCode == 0 && output.contains(QStringLiteral("[  PASSED  ] 1 test.")); }
};

// Runs one test of this test program ("Suite.Name") again in a child
// process, at the interface scale given ("1", "1.5", "2": what the
// application does at QT_SCALE_FACTOR), on the same display and under the
// window manager it has now, and waits for its end. A scale is fixed for a
// process when its application starts, so that a test of every scale runs
// its body once per scale so.
RerunOutcome rerunAtScale(const QString& test, const QString& scale);

} // namespace HV::Testing
