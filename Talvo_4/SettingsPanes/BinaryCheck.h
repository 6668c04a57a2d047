#pragma once

#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <chrono>

// The test run of a program the user picked before it is accepted: the
// program runs once through the process runner (on its shared queue) with
// the given arguments, its standard output collected and not examined.
// It is accepted when it ends with the required status. A program that
// cannot be started (a missing or non-executable file is refused before
// launch) or crashes fails to launch; so does one still running at the time
// limit, which is then ended with its process group, so that a program that
// hangs holds the runner's queue no longer than that. Main thread.
namespace BinaryCheck {

enum class Outcome {
    accepted,
    launchFailed,     // not started, crashed, or stopped at the limit
    unexpectedStatus, // ended with another status than the required one
};

inline constexpr std::chrono::milliseconds standardTimeLimit{10'000};

// The limit counts from the program's start, not while it waits its turn.
QCoro::Task<Outcome> run(QUrl executable, QStringList arguments, int requiredExitCode,
                         std::chrono::milliseconds timeLimit = standardTimeLimit);

} // namespace BinaryCheck
