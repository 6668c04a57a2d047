/*
 * Runs real child programs through launchAndReadAllData and checks the text that comes back. Shell
 * snippets go through a helper that waits for the task and unwraps its result; the missing-program
 * case calls the function directly, with a log capture open around it.
 */
#include "HVCoreUI/System/ProgramOutput.h"

#include "HVCore/tests/AwaitTask.h"
#include "HVCore/tests/LogCapture.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

QString shellOutput(const QString& script)
{
    const QUrl shell = QUrl::fromLocalFile(QStandardPaths::findExecutable(QStringLiteral("sh")));
    // The script is a single argument after -c, so the shell parses its quotes and redirections.
    const TaskOutcome<QString> outcome = awaitTask(HV::launchAndReadAllData(shell, {QStringLiteral("-c"), script}));
    EXPECT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.error);
    // The placeholder differs from an empty string, so a task without a value cannot pass the case
    // that expects "".
    return outcome.value.value_or(QStringLiteral("<none>"));
}

} // namespace

TEST(ProgramOutput, ReadsAllOfStandardOutputWhole)
{
    const struct
    {
        const char* script;
        const char* expected;
    } cases[] = {
        // The two bytes of "é" arrive in two reads and are decoded together.
        {R"(printf "\303"; sleep 0.2; printf "\251")", "é"},
        {"true", ""},
        {"printf 'one\\ntwo\\n'", "one\ntwo"},
        // Written just before the end: still read.
        {"sleep 0.1; printf last", "last"},
        // Standard error is not part of it.
        {"echo shown; echo hidden >&2", "shown"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(shellOutput(QString::fromUtf8(testCase.script)), QString::fromUtf8(testCase.expected)) << testCase.script;
}

TEST(ProgramOutput, AMissingProgramGivesNothingAndALogLine)
{
    LogCapture log;
    const TaskOutcome<QString> outcome =
        awaitTask(HV::launchAndReadAllData(QUrl::fromLocalFile(QStringLiteral("/nonexistent/program")), {}));
    // A failed launch still finishes, with an empty string rather than no value.
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.value, std::optional<QString>(QString()));
    EXPECT_EQ(log.count(QStringLiteral("Cannot read the output of /nonexistent/program")), 1);
}
