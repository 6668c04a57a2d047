/*
 * Runs real shell children through Spawnery and checks a run from its setup to its end: finding
 * the program, the child's environment, input and descriptors, the splitting and collecting of its
 * output, and how its exit, crash or failed launch is reported. Most tests build a task, set it up
 * before the start, drive it with runToEnd, or with PendingRun where they must act while the child
 * lives, and then read the outcome and the task's own state. Log texts are part of what is
 * checked, through LogCapture.
 */
#include "Spawnery/tests/SpawneryTestSupport.h"

#include <limits>

#include <fcntl.h>
#include <unistd.h>

#include "HVCore/tests/FakeLoginService.h"
#include "HVCore/tests/ScopedDescriptorShortage.h"
#include "HVCore/tests/ScopedHook.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace SpawneryTesting;

namespace {

// Records what reaches the hook.
class RecordingTask final : public Spawnery
{
public:
    using Spawnery::Spawnery;
    // Lines of both outputs in the order in which the hook was called. How the two interleave
    // depends on the reads, so tests look for a line with contains or allow one output only.
    QList<QPair<Spawnery::Output, QString>> seen;

protected:
    // Nothing is awaited here, so a line is recorded as soon as the hook is called, and a test
    // that polls seen finds it there.
    QCoro::Task<> processLine(QString line, Output output) override
    {
        seen.append({output, line});
        co_return;
    }
};

using RunTests = SpawneryTest;

} // namespace

TEST_F(RunTests, NewTaskStartsIdleOnTheSharedQueue)
{
    Spawnery task(shell(), {}, Spawnery::OutputSet::all, std::nullopt);
    Spawnery other(shell(), {}, Spawnery::OutputSet::all, std::nullopt);
    EXPECT_EQ(task.state(), Spawnery::State::idle);
    EXPECT_EQ(task.progress(), 0);
    // Five optional values in one expectation: it fails as soon as one of them is set.
    EXPECT_FALSE(task.error() || task.customError() || task.name() || task.environment()
                 || task.currentWorkingDirectoryURL());
    EXPECT_EQ(task.queue(), Spawnery::Queue::shared());
    EXPECT_EQ(task.queue()->maximumNumberOfConcurrentTasks(), 1);
    EXPECT_NE(task.id(), other.id());
    // 36 characters is the length of a UUID written without braces: 32 digits and 4 hyphens. The
    // next check fixes the letters as upper case.
    EXPECT_EQ(task.idText().size(), 36);
    EXPECT_EQ(task.idText(), task.idText().toUpper());
    EXPECT_EQ(task.description(), QStringLiteral("Spawnery.Spawnery"));
    EXPECT_EQ(task.identification(), QStringLiteral("Spawnery_") + task.idText());
    EXPECT_EQ(task.estimatedTimeRemainingString(), QStringLiteral("Waiting to start."));
}

TEST_F(RunTests, ToolsOfTheApplicationAreFoundInItsFolders)
{
    // The test creates nothing under these paths: the tool's path is put together from the folder
    // given. For libexecFolder that is the sibling of the bin folder, so /opt/talvo/bin leads to
    // /opt/talvo/libexec.
    const Spawnery beside(QStringLiteral("ffmpeg"), Spawnery::BinaryLocation::executableFolder,
                          QStringLiteral("/opt/talvo/bin"), {}, Spawnery::OutputSet::all, std::nullopt);
    EXPECT_EQ(beside.executableURL().toLocalFile(), QStringLiteral("/opt/talvo/bin/ffmpeg"));
    const Spawnery helper(QStringLiteral("TalvoTools"), Spawnery::BinaryLocation::libexecFolder,
                          QStringLiteral("/opt/talvo/bin"), {}, Spawnery::OutputSet::all, std::nullopt);
    EXPECT_EQ(helper.executableURL().toLocalFile(), QStringLiteral("/opt/talvo/libexec/TalvoTools"));

    // The installed layout keeps the helpers in libexec/talvo; a helper in
    // libexec itself comes first. PATH is never asked.
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QDir(prefix.path()).mkpath(QStringLiteral("bin"));
    QDir(prefix.path()).mkpath(QStringLiteral("libexec/talvo"));
    // A file written through QFile does not get the execute permission by itself, so it is set
    // here. A failed ASSERT_TRUE leaves only this lambda, and the test goes on.
    const auto makeProgram = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    // The order of the two makeProgram calls matters: while libexec/talvo holds the sole copy it
    // must be found there, and once libexec has one too, that one must win.
    makeProgram(prefix.filePath(QStringLiteral("libexec/talvo/TalvoTools")));
    EXPECT_EQ(Spawnery::toolPath(QStringLiteral("TalvoTools"), Spawnery::BinaryLocation::libexecFolder, bin),
              prefix.filePath(QStringLiteral("libexec/talvo/TalvoTools")));
    makeProgram(prefix.filePath(QStringLiteral("libexec/TalvoTools")));
    EXPECT_EQ(Spawnery::toolPath(QStringLiteral("TalvoTools"), Spawnery::BinaryLocation::libexecFolder, bin),
              prefix.filePath(QStringLiteral("libexec/TalvoTools")));
    // Neither folder holds sh, although PATH does. The answer is still a path in libexec, where
    // there is no such file, rather than the system's shell.
    EXPECT_EQ(Spawnery::toolPath(QStringLiteral("sh"), Spawnery::BinaryLocation::libexecFolder, bin),
              prefix.filePath(QStringLiteral("libexec/sh")));

    // A program of the system comes from PATH; one that is not installed
    // keeps its bare name, which fails to launch.
    EXPECT_EQ(Spawnery::toolPath(QStringLiteral("sh"), Spawnery::BinaryLocation::systemPath, bin),
              QStandardPaths::findExecutable(QStringLiteral("sh")));
    EXPECT_EQ(Spawnery::toolPath(QStringLiteral("no-such-tool-here"), Spawnery::BinaryLocation::systemPath, QString()),
              QStringLiteral("no-such-tool-here"));
    Spawnery missing(QStringLiteral("no-such-tool-here"), Spawnery::BinaryLocation::systemPath, bin, {},
                     Spawnery::OutputSet::all, std::nullopt);
    // A queue of its own keeps this failing run off the shared one.
    missing.setQueue(std::make_shared<Spawnery::Queue>(1));
    const auto error = runToEnd(missing).error<Spawnery::RunError>();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), Spawnery::ExecutionError::failureToLaunch);
}

TEST_F(RunTests, LinesAreSplitAtEveryLineEndAndBothOutputsAreCollected)
{
    // Standard output is a, CR LF, b, CR, c: three lines, with CR LF taken as one end and the last
    // line closed by the end of the output. Standard error gives e1, an empty line and e2.
    auto task = std::make_unique<RecordingTask>(
        shell(), QStringList{QStringLiteral("-c"), QStringLiteral("printf 'a\\r\\nb\\rc'; printf 'e1\\n\\ne2\\r\\n' >&2")},
        Spawnery::OutputSet::all, std::nullopt);
    task->setQueue(nullptr);
    const Outcome outcome = runToEnd(*task);
    ASSERT_TRUE(outcome.result.has_value());
    EXPECT_EQ(outcome.result->terminationStatus, 0);
    EXPECT_EQ(task->state(), Spawnery::State::finished);
    EXPECT_FALSE(task->error().has_value());
    EXPECT_EQ(task->progress(), 1);
    EXPECT_EQ(task->collectedOutput(Spawnery::OutputSet::standard, {}), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(task->collectedOutput(Spawnery::OutputSet::error, {}), QStringLiteral("e1\n\ne2"));
    // Three lines from each output: the empty one between e1 and e2 counts, and so does c, which
    // has no line end.
    EXPECT_EQ(task->seen.size(), 6);
    EXPECT_TRUE(task->seen.contains(qMakePair(Spawnery::Output::error, QString())));

    task->clearCollectedOutput();
    EXPECT_EQ(task->collectedOutput(Spawnery::OutputSet::all, Spawnery::OutputFormattingOptions::all), QString());
}

// The child writes 40 times 100,000 bytes, about 4 MB, to standard error. A pipe holds far less,
// 64 KiB by default on Linux, so a child whose pipe nobody reads would stop in its write and never
// reach the last echo.
TEST_F(RunTests, AnOutputThatIsNotCollectedIsDrainedButNeverHandled)
{
    // Megabytes on standard error must not block the child.
    auto task = std::make_unique<RecordingTask>(
        shell(),
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("i=0; while [ $i -lt 40 ]; do head -c 100000 /dev/zero | tr '\\0' x >&2; "
                                   "echo >&2; i=$((i+1)); done; echo finished")},
        Spawnery::OutputSet::standard, std::nullopt);
    task->setQueue(nullptr);
    const Outcome outcome = runToEnd(*task, Spawnery::OutputFormattingOptions::all);
    ASSERT_TRUE(outcome.result.has_value());
    // Only the line of standard output was handled: the 40 long ones were read and dropped.
    EXPECT_EQ(task->seen.size(), 1);
    EXPECT_EQ(task->collectedOutput(Spawnery::OutputSet::all, {}), QStringLiteral("finished"));
}

TEST_F(RunTests, ALongFloodOnACollectedOutputArrivesWhole)
{
    auto task = shellTask(QStringLiteral("i=0; while [ $i -lt 20000 ]; do echo \"line $i\" >&2; i=$((i+1)); done"));
    // Each line would otherwise be written to the log too, 20,000 of them.
    task->setSuppressLogging(true);
    const Outcome outcome = runToEnd(*task);
    ASSERT_TRUE(outcome.result.has_value());
    const QStringList lines = outcome.result->output.split(QLatin1Char('\n'));
    // The collected text has no line end after its last line, so the split gives 20,000 parts and
    // not 20,001. Together with the first and last line this shows a loss at either end, such as
    // output still in the pipe when the child exits.
    ASSERT_EQ(lines.size(), 20000);
    EXPECT_EQ(lines.first(), QStringLiteral("line 0"));
    EXPECT_EQ(lines.last(), QStringLiteral("line 19999"));
}

TEST_F(RunTests, ExitStatusIsReturnedAndANonZeroStatusIsAGenericError)
{
    auto task = shellTask(QStringLiteral("echo out; echo err >&2; exit 3"));
    const Outcome outcome = runToEnd(*task);
    // An exit status other than 0 still gives a result and throws nothing: the caller reads the
    // status there, while the failure stands in the task's error.
    ASSERT_TRUE(outcome.result.has_value());
    EXPECT_EQ(outcome.result->terminationStatus, 3);
    EXPECT_EQ(outcome.result->output, QStringLiteral("out\nerr"));
    EXPECT_EQ(task->error(), Spawnery::ExecutionError::generic);
    EXPECT_EQ(task->state(), Spawnery::State::finished);
}

TEST_F(RunTests, SilentProgramGivesAnEmptyOutput)
{
    auto task = shellTask(QStringLiteral("true"));
    // Asked for with every prefix on: prefixes belong to lines, so without a line there is none.
    const Outcome outcome = runToEnd(*task, Spawnery::OutputFormattingOptions::all);
    ASSERT_TRUE(outcome.result.has_value());
    EXPECT_EQ(outcome.result->output, QString());
}

TEST_F(RunTests, OutputThatIsNotUtf8IsDecodedWithReplacementAndSplitCharactersStayWhole)
{
    // \377 is the byte FF, which UTF-8 never uses, so it becomes U+FFFD. \303 and \251 are C3 A9,
    // the two bytes of one character. The sleep sends them apart, so the decoder must keep the
    // first until the second arrives, or it would give two replacement characters.
    auto task = shellTask(QStringLiteral("printf 'bad \\377 byte\\n'; printf '\\303'; sleep 0.2; printf '\\251t\\n'"));
    const Outcome outcome = runToEnd(*task);
    ASSERT_TRUE(outcome.result.has_value());
    EXPECT_EQ(outcome.result->output, QStringLiteral("bad \uFFFD byte\n\u00E9t"));
}

TEST_F(RunTests, CollectedLinesCarryThePrefixOfTheOptions)
{
    // The sleep of 0.3 s moves the second line's timestamp away from the first's. The patterns
    // below take 0.20 to 0.99 for it, which leaves room for a slow start.
    auto task = shellTask(QStringLiteral("echo first; sleep 0.3; echo second >&2"));
    const Outcome outcome = runToEnd(*task, Spawnery::OutputFormattingOptions::all);
    ASSERT_TRUE(outcome.result.has_value());
    const QString identification = QRegularExpression::escape(task->identification());
    // The full prefix is the identification, then the output's number, 0 for standard and 1 for
    // error, then @ and the seconds with two decimals.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[") + identification + QStringLiteral(" 0@0\\.\\d\\d\\] first\\n\\[")
                                   + identification + QStringLiteral(" 1@0\\.[2-9]\\d\\] second$"))
                    .match(outcome.result->output)
                    .hasMatch())
        << outcome.result->output.toStdString();

    // One finished run is read back under several options: the prefix is chosen when the output is
    // asked for, and parts left out take their separators with them, as in [1] without the @.
    const auto timestampOnly = task->collectedOutput(Spawnery::OutputSet::error,
                                                     Spawnery::OutputFormattingOptions::includeTimestamp);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[0\\.[2-9]\\d\\] second$")).match(timestampOnly).hasMatch())
        << timestampOnly.toStdString();
    const auto nameOnly = task->collectedOutput(Spawnery::OutputSet::error,
                                                Spawnery::OutputFormattingOptions::includeOutputName);
    EXPECT_EQ(nameOnly, QStringLiteral("[1] second"));
    const auto identificationAndName = task->collectedOutput(
        Spawnery::OutputSet::standard, Spawnery::OutputFormattingOptions::includeIdentification
                                           | Spawnery::OutputFormattingOptions::includeOutputName);
    EXPECT_EQ(identificationAndName, QLatin1Char('[') + task->identification() + QStringLiteral(" 0] first"));
    EXPECT_EQ(task->collectedOutput(Spawnery::OutputSet::all, {}), QStringLiteral("first\nsecond"));
}

TEST_F(RunTests, EnvironmentAndWorkingDirectoryAreGivenExactly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // HOME shows whether the map replaces the environment or adds to it. The map does not name it,
    // so it must come out empty, which gives the two bars side by side in the expected text.
    auto task = shellTask(QStringLiteral("echo \"$GREETING|$HOME|$(pwd)\""));
    task->setEnvironment(QMap<QString, QString>{{QStringLiteral("GREETING"), QStringLiteral("hello")}});
    task->setCurrentWorkingDirectoryURL(QUrl::fromLocalFile(folder.path()));
    task->setCurrentWorkingDirectoryURL(QUrl::fromLocalFile(folder.path()));
    const Outcome outcome = runToEnd(*task);
    ASSERT_TRUE(outcome.result.has_value());
    // The temporary folder may be reached through a symbolic link, while pwd reports the resolved
    // path here, so the canonical one is compared.
    EXPECT_EQ(outcome.result->output, QStringLiteral("hello||") + QDir(folder.path()).canonicalPath());
}

// A held file handed to the child reaches it at its number, as its own
// /dev/fd/N; a descriptor of this process that was not handed stays out of
// the child, as every one does by default, and so does one open across
// execs (as one left open by whatever started this process is): the child
// holds its standard three and the handed one, nothing else.
TEST_F(RunTests, HandedDescriptorsReachTheChildAtTheirNumbersAndNoOthers)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Returns a new descriptor that the caller must close, or -1 when the file cannot be opened.
    // It checks with EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a
    // value.
    const auto held = [&](const char* name, const QByteArray& contents) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
        file.close();
        return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    };
    const int handed = held("handed.txt", "handed contents");
    const int kept = held("kept.txt", "kept contents");
    const int inherited = held("inherited.txt", "inherited contents");
    ASSERT_GE(handed, 0);
    ASSERT_GE(kept, 0);
    ASSERT_GE(inherited, 0);
    // Clearing FD_CLOEXEC means that a plain exec would pass this one on, so its absence in the
    // child is the launcher's doing.
    ASSERT_EQ(::fcntl(inherited, F_SETFD, 0), 0);
    // Closes the three on each way out from here on, a failed assertion included.
    const auto closeAll = qScopeGuard([&] {
        ::close(handed);
        ::close(kept);
        ::close(inherited);
    });
    // The shell's descriptors are looked up one by one: reading the folder
    // of them would open one more.
    auto task = shellTask(QStringLiteral("cat /dev/fd/%1; echo; cat /dev/fd/%2 2>/dev/null || echo 'not open'; "
                                         "cat /dev/fd/%3 2>/dev/null || echo 'not open'; n=0; "
                                         "while [ $n -lt 1024 ]; do [ -e /proc/$$/fd/$n ] && printf '%s ' $n; "
                                         "n=$((n + 1)); done")
                              .arg(handed)
                              .arg(kept)
                              .arg(inherited));
    // Handing a descriptor does not give it away: it is still open here after the run, and
    // closeAll closes it.
    task->setHandedDescriptors({handed});
    const Outcome outcome = runToEnd(*task);
    ASSERT_TRUE(outcome.result.has_value());
    // With 7 as the handed number, the last line reads 0 1 2 7. The loop asks about $$, the shell
    // itself, so descriptors of the cat processes do not show up. The space after the last number
    // is trimmed away.
    EXPECT_EQ(outcome.result->output.trimmed().toStdString(),
              QStringLiteral("handed contents\nnot open\nnot open\n0 1 2 %1").arg(handed).toStdString());
    // Still held here, and still closed across other execs.
    EXPECT_EQ(::fcntl(handed, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
}

// A program run for another that handed it files (the conversion helper)
// finds them among its inherited descriptors and hands them on to each of
// its own children, beside what the task hands; nothing else reaches them.
TEST_F(RunTests, InheritedDescriptorsPassedOnReachEveryChild)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("passed.txt"));
    {
        // The inner block closes the file, and so writes out its contents, before it is opened
        // again for reading.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("passed on") == 9);
    }
    const int passed = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(passed, 0);
    const auto closed = qScopeGuard([&] { ::close(passed); });
    // Checked with the flag set and then cleared: the same open descriptor counts as inherited
    // only while FD_CLOEXEC is off.
    EXPECT_FALSE(Spawnery::inheritedDescriptors().contains(passed));
    ASSERT_EQ(::fcntl(passed, F_SETFD, 0), 0);
    const QList<int> inherited = Spawnery::inheritedDescriptors();
    EXPECT_TRUE(inherited.contains(passed)) << inherited.size();
    // The flag is set again so that plain inheritance cannot bring the descriptor to the child:
    // what arrives below comes from the list of passed on descriptors.
    ASSERT_EQ(::fcntl(passed, F_SETFD, FD_CLOEXEC), 0);

    // The setting names no task: the tasks made below hand nothing themselves and still pass the
    // descriptor on.
    const ScopedHook<QList<int>> passing(&Spawnery::setPassedOnDescriptors, QList<int>{passed});
    // The second run shows that the first did not use the list up. Its cat reads the contents
    // whole again because opening /dev/fd/N for a regular file on Linux opens the file anew, at
    // its start.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        auto task = shellTask(QStringLiteral("cat /dev/fd/%1").arg(passed));
        const Outcome outcome = runToEnd(*task);
        ASSERT_TRUE(outcome.result.has_value());
        EXPECT_EQ(outcome.result->output, QStringLiteral("passed on"));
    }
}

// A long-lived child reads what the task writes while it runs: each line is
// answered before the next is written, and closing the input ends it. A
// task that does not keep its input open reads the null device and takes
// no writes.
TEST_F(RunTests, AKeptOpenStandardInputCarriesLinesUntilItIsClosed)
{
    // The shell's IFS= and -r keep blanks and backslashes as they were sent, so the answer can be
    // compared with the word exactly. The last echo shows that the loop ended by itself and was
    // not killed.
    auto task = std::make_unique<RecordingTask>(
        shell(), QStringList{QStringLiteral("-c"), QStringLiteral("while IFS= read -r line; do echo \"got $line\"; done; echo end")},
        Spawnery::OutputSet::standard, std::nullopt);
    task->setQueue(nullptr);
    task->setKeepsStandardInputOpen(true);
    // Before the start there is no child to write to. The bytes are refused and not kept for
    // later: the collected output below has no trace of them.
    EXPECT_FALSE(task->writeToStandardInput("too early\n"));
    PendingRun run;
    run.start(*task);
    // Writes are taken once the child runs, so the test must wait for that state before the first
    // one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return task->state() == Spawnery::State::running; }, 10000));
    for (const QString& word : {QStringLiteral("one"), QStringLiteral("two ä -x=y")}) {
        // Counted before the write: taken after it, the count might already include a quick
        // answer, and the wait would run into its time limit.
        const qsizetype before = task->seen.size();
        ASSERT_TRUE(task->writeToStandardInput(word.toUtf8() + '\n'));
        ASSERT_TRUE(QTest::qWaitFor([&] { return task->seen.size() > before; }, 10000));
        EXPECT_EQ(task->seen.last().second, QStringLiteral("got ") + word);
    }
    // The child's read now meets the end of its input, which ends the loop. A write after this is
    // refused at once, whether or not the child has exited yet.
    task->closeStandardInput();
    EXPECT_FALSE(task->writeToStandardInput("after the end\n"));
    ASSERT_TRUE(run.wait());
    ASSERT_TRUE(run.outcome.result.has_value());
    EXPECT_EQ(run.outcome.result->output, QStringLiteral("got one\ngot two ä -x=y\nend"));

    auto closed = shellTask(QStringLiteral("cat; echo done"));
    PendingRun plain;
    plain.start(*closed);
    // Waits until the task is no longer idle rather than for running: this child is so short that
    // a poll could miss that state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed->state() != Spawnery::State::idle; }, 10000));
    EXPECT_FALSE(closed->writeToStandardInput("ignored\n"));
    ASSERT_TRUE(plain.wait());
    EXPECT_EQ(plain.outcome.result->output, QStringLiteral("done"));
}

// Lines of an output that is processed but not collected reach the hook and
// the log, never the collected output.
TEST_F(RunTests, AnOutputProcessedBeyondTheCollectedOnesReachesTheHookOnly)
{
    auto task = std::make_unique<RecordingTask>(
        shell(), QStringList{QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; echo out2")},
        Spawnery::OutputSet::standard, std::nullopt);
    task->setQueue(nullptr);
    task->setAdditionallyProcessedOutputs(Spawnery::OutputSet::error);
    // The processed outputs are the collected ones together with the additional ones: standard and
    // error give all.
    EXPECT_EQ(task->processedOutputs(), Spawnery::OutputSet::all);
    LogCapture log;
    const Outcome outcome = runToEnd(*task);
    ASSERT_TRUE(outcome.result.has_value());
    EXPECT_EQ(outcome.result->output, QStringLiteral("out\nout2"));
    // Asking for both outputs does not bring the err line back: it was never stored.
    EXPECT_EQ(task->collectedOutput(Spawnery::OutputSet::all, {}), QStringLiteral("out\nout2"));
    EXPECT_TRUE(task->seen.contains(qMakePair(Spawnery::Output::error, QStringLiteral("err"))));
    // out, err and out2: the hook sees the line of the additional output beside the two collected
    // ones.
    EXPECT_EQ(task->seen.size(), 3);
    EXPECT_TRUE(log.text().contains(QLatin1Char('[') + task->idText() + QStringLiteral("] | err")));
}

// Bytes for standard input arrive whole and are never logged; a child that
// does not read them neither blocks nor fails the run; without them the
// child reads an empty /dev/null.
TEST_F(RunTests, StandardInputBytesReachTheChildAndNeverTheLog)
{
    // The accented letter is given as its two UTF-8 bytes, C3 A9, so the child's answer also shows
    // that the bytes arrive unchanged.
    const QByteArray secret = QByteArrayLiteral("s3cr\xc3\xa9t word\n");
    {
        auto task = shellTask(QStringLiteral("IFS= read -r line; echo \"[$line]\""));
        task->setStandardInputData(secret);
        EXPECT_TRUE(task->hasStandardInputData());
        task->setSuppressLogging(true);
        LogCapture log;
        const Outcome outcome = runToEnd(*task);
        ASSERT_TRUE(outcome.result.has_value());
        EXPECT_EQ(outcome.result->output, QStringLiteral("[s3cr\u00e9t word]"));
        // After the run the task no longer holds the bytes.
        EXPECT_FALSE(task->hasStandardInputData());
        // The first task ran with logging suppressed, which alone could explain a clean log. This
        // one logs as usual, and its child throws the input away so that no output line can repeat
        // it.
        auto logged = shellTask(QStringLiteral("cat >/dev/null; echo read"));
        logged->setStandardInputData(secret);
        ASSERT_TRUE(runToEnd(*logged).result.has_value());
        EXPECT_FALSE(log.text().contains(QStringLiteral("s3cr")));
    }
    {
        // A megabyte the child never reads.
        auto task = shellTask(QStringLiteral("exit 0"));
        // 1 << 20 is 1,048,576 bytes, more than a pipe holds by default, so the write cannot be
        // complete when the child exits. The broken pipe that this leaves must not count as a
        // failure of the run.
        task->setStandardInputData(QByteArray(1 << 20, 'x'));
        const Outcome outcome = runToEnd(*task);
        ASSERT_TRUE(outcome.result.has_value());
        EXPECT_EQ(outcome.result->terminationStatus, 0);
    }
    {
        // wc prints its count only at the end of its input, so a standard input left open would
        // keep this run from ending.
        auto task = shellTask(QStringLiteral("wc -c"));
        const Outcome outcome = runToEnd(*task);
        ASSERT_TRUE(outcome.result.has_value());
        EXPECT_EQ(outcome.result->output.trimmed(), QStringLiteral("0"));
    }
}

TEST_F(RunTests, AProgramThatCannotRunThrowsItsReasonAndFreesItsSlot)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString plainFile = folder.filePath(QStringLiteral("not-a-program"));
    {
        // A proper script, but written without the execute permission, which is the one thing that
        // makes it fail.
        QFile file(plainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho hi\n");
    }
    struct Case
    {
        QString path;
        QString reason;
    };
    // The folder does carry execute permission for its owner, so looking at the permission alone
    // would let it through: it must be refused for not being a file.
    const Case cases[] = {
        {folder.filePath(QStringLiteral("missing")), QStringLiteral("does not exist")},
        {plainFile, QStringLiteral("is not executable")},
        {folder.path(), QStringLiteral("is not executable")},
    };
    // One queue with one slot for all the cases: if a failed launch kept the slot, the next case
    // would wait without end.
    auto queue = std::make_shared<Spawnery::Queue>(1);
    for (const Case& entry : cases) {
        Spawnery task(QUrl::fromLocalFile(entry.path), {}, Spawnery::OutputSet::all, std::nullopt);
        task.setQueue(queue);
        const Outcome outcome = runToEnd(task);
        const auto error = outcome.error<Spawnery::RunError>();
        ASSERT_TRUE(error.has_value()) << entry.path.toStdString();
        EXPECT_EQ(error->kind(), Spawnery::ExecutionError::failureToLaunch);
        EXPECT_TRUE(error->errorDescription().contains(entry.reason)) << error->errorDescription().toStdString();
        EXPECT_EQ(task.state(), Spawnery::State::finished);
        EXPECT_EQ(task.error(), Spawnery::ExecutionError::failureToLaunch);
        // A task that failed to launch still ends like the others, finished and at full progress,
        // so whoever follows it sees an end.
        EXPECT_EQ(task.progress(), 1);
        EXPECT_FALSE(task.launchDate().has_value());
        // The task is finished but has no launch date, and the text is the same as for a task that
        // has not started.
        EXPECT_EQ(task.estimatedTimeRemainingString(), QStringLiteral("Waiting to start."));
    }
    // The slot is free: a task on the same queue of one is admitted at once.
    Spawnery next(shell(), {QStringLiteral("-c"), QStringLiteral("true")}, Spawnery::OutputSet::all, std::nullopt);
    next.setQueue(queue);
    // Watches for the queued state, which a task admitted at once does not pass through. The
    // connection must be made before the run starts.
    bool wasQueued = false;
    QObject::connect(&next, &Spawnery::stateChanged, [&](Spawnery::State state) {
        wasQueued = wasQueued || state == Spawnery::State::queued;
    });
    EXPECT_TRUE(runToEnd(next).result.has_value());
    EXPECT_FALSE(wasQueued);
}

// A process with no descriptor left for the child's pipes says so, as the
// task's error for the user too, rather than a cause of the launcher's that
// has nothing to do with it; once descriptors are free again, tasks run.
TEST_F(RunTests, AProcessOutOfDescriptorsSaysSoWhenAProgramCannotStart)
{
    {
        // The shortage lasts for this block only, so that the second task below runs with
        // descriptors free again.
        const ScopedDescriptorShortage shortage(0);
        Spawnery task(shell(), {QStringLiteral("-c"), QStringLiteral("true")}, Spawnery::OutputSet::all, std::nullopt);
        task.setQueue(std::make_shared<Spawnery::Queue>(1));
        const Outcome outcome = runToEnd(task);
        const auto error = outcome.error<Spawnery::RunError>();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind(), Spawnery::ExecutionError::failureToLaunch);
        // Too many open files is the system's own text for EMFILE, put behind the program's file
        // name.
        const QString said = QStringLiteral("The program sh could not be started: Too many open files.");
        EXPECT_EQ(error->errorDescription(), said);
        // The same sentence is set as the task's custom error, so a view that shows the task has
        // it without catching the exception.
        ASSERT_TRUE(task.customError().has_value());
        EXPECT_EQ(task.customError()->message, said);
        EXPECT_EQ(task.state(), Spawnery::State::finished);
    }
    Spawnery next(shell(), {QStringLiteral("-c"), QStringLiteral("echo ran")}, Spawnery::OutputSet::all, std::nullopt);
    const Outcome outcome = runToEnd(next);
    ASSERT_TRUE(outcome.result.has_value());
    EXPECT_EQ(outcome.result->output.trimmed(), QStringLiteral("ran"));
}

TEST_F(RunTests, AChildEndedByASignalItWasNotSentIsACrashWithTheSignalsName)
{
    // The shell sends the signal to itself, so the task did not ask for this end and must report a
    // crash rather than a stop.
    auto task = shellTask(QStringLiteral("echo before; kill -SEGV $$"));
    LogCapture log;
    const Outcome outcome = runToEnd(*task);
    const auto error = outcome.error<Spawnery::RunError>();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), Spawnery::ExecutionError::crashed);
    EXPECT_TRUE(error->errorDescription().contains(QStringLiteral("SIGSEGV"))) << error->errorDescription().toStdString();
    EXPECT_EQ(task->state(), Spawnery::State::finished);
    EXPECT_EQ(task->error(), Spawnery::ExecutionError::crashed);
    EXPECT_EQ(task->progress(), 1);
    EXPECT_TRUE(log.text().contains(QStringLiteral("Process signaled when running Spawnery.Spawnery: 11 (SIGSEGV)")));
    // The run throws and so returns no output, but the lines read before the crash can still be
    // had from the task.
    EXPECT_EQ(task->collectedOutput(Spawnery::OutputSet::all, {}), QStringLiteral("before"));
}

TEST_F(RunTests, StartRunsInTheBackgroundAndASecondStartIsRefused)
{
    auto task = shellTask(QStringLiteral("echo started"));
    LogCapture log;
    // start returns without waiting for the run, so the second call meets a task already under
    // way.
    task->start();
    task->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return task->state() == Spawnery::State::finished; }, 20000));
    // A finished task cannot be started again either. Of the three calls one launches and two are
    // refused, which is what the counts below say.
    task->start();
    EXPECT_EQ(log.text().count(QStringLiteral("Trying to start a task for the second time: Spawnery.Spawnery")), 2);
    EXPECT_EQ(log.text().count(QStringLiteral("Launching Spawnery.Spawnery [")), 1);
    EXPECT_EQ(task->collectedOutput(Spawnery::OutputSet::all, {}), QStringLiteral("started"));
}

TEST_F(RunTests, LogsNameTheTaskAndSuppressionSilencesTheRunsOwnMessages)
{
    {
        auto task = shellTask(QStringLiteral("echo hello"));
        // The name is needed for the progress line checked last: a task without one does not log
        // its progress.
        task->setName(QStringLiteral("movie.mov"));
        LogCapture log;
        ASSERT_TRUE(runToEnd(*task).result.has_value());
        const QString text = log.text();
        // The program is written plainly and each argument in single quotes, so that an argument
        // with blanks, such as the script here, can be told from two.
        EXPECT_TRUE(text.contains(QStringLiteral("Launching Spawnery.Spawnery [") + task->idText()
                                  + QStringLiteral("] conversion with arguments: /bin/sh '-c' 'echo hello'")));
        EXPECT_TRUE(text.contains(QLatin1Char('[') + task->idText() + QStringLiteral("] | hello")));
        // Each output reports its own end, even standard error, on which this child wrote nothing.
        EXPECT_TRUE(text.contains(QLatin1Char('[') + task->idText() + QStringLiteral("] - done processing: standard")));
        EXPECT_TRUE(text.contains(QLatin1Char('[') + task->idText() + QStringLiteral("] - done processing: error")));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Spawnery.Spawnery \\[") + task->idText()
                                       + QStringLiteral("\\] exited with code 0 after \\d+\\.\\d+"))
                        .match(text)
                        .hasMatch());
        EXPECT_TRUE(text.contains(QStringLiteral("[movie.mov] - Setting progress to 100%")));
    }
    {
        auto task = shellTask(QStringLiteral("echo hello"));
        task->setName(QStringLiteral("movie.mov"));
        // The same run as above with one setting changed, so that what is missing from the log is
        // missing because of it.
        task->setSuppressLogging(true);
        LogCapture log;
        ASSERT_TRUE(runToEnd(*task).result.has_value());
        const QString text = log.text();
        EXPECT_FALSE(text.contains(QStringLiteral("Launching")));
        EXPECT_FALSE(text.contains(QStringLiteral("] | hello")));
        EXPECT_FALSE(text.contains(QStringLiteral("exited with code")));
        EXPECT_FALSE(text.contains(QStringLiteral("Setting progress")));
        // Suppression does not reach this line: it is still logged for a suppressed task.
        EXPECT_TRUE(text.contains(QStringLiteral("done processing: standard")));
    }
}

TEST_F(RunTests, CustomErrorsNotifyOnEveryAssignment)
{
    Spawnery task(shell(), {}, Spawnery::OutputSet::all, std::nullopt);
    int notifications = 0;
    QObject::connect(&task, &Spawnery::customErrorChanged, [&] { ++notifications; });
    task.setCustomError(Spawnery::CustomError(QStringLiteral("No free disk space.")));
    // The same message again must notify again: a second failure of the same kind would otherwise
    // pass unseen. With the clearing below that makes three notifications for three assignments.
    task.setCustomError(Spawnery::CustomError(QStringLiteral("No free disk space.")));
    EXPECT_EQ(task.customError()->message, QStringLiteral("No free disk space."));
    task.setCustomError(std::nullopt);
    EXPECT_FALSE(task.customError().has_value());
    EXPECT_EQ(notifications, 3);
}

TEST_F(RunTests, ProgressNotifiesOnlyOnChangeButLogsEveryAssignment)
{
    Spawnery task(shell(), {}, Spawnery::OutputSet::all, std::nullopt);
    task.setName(QStringLiteral("clip"));
    int notifications = 0;
    QObject::connect(&task, &Spawnery::progressChanged, [&] { ++notifications; });
    LogCapture log;
    // 0.999 is logged as 99%: the percentage is cut off and not rounded, so 100% does not appear
    // before the end.
    task.setProgress(0.999);
    task.setProgress(0.999);
    task.setProgress(1);
    const QString text = log.text();
    // The first and the third assignment change the value, while the second repeats 0.999 and
    // stays silent.
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(text.count(QStringLiteral("[clip] - Setting progress to 99%")), 2);
    // The task was never started, so its time in the prefix stays at 0.00.
    EXPECT_TRUE(text.contains(QLatin1Char('[') + task.identification() + QStringLiteral(" 0@0.00] [clip] - Setting progress to 100%")));

    Spawnery unnamed(shell(), {}, Spawnery::OutputSet::all, std::nullopt);
    LogCapture quiet;
    unnamed.setProgress(0.5);
    EXPECT_FALSE(quiet.text().contains(QStringLiteral("Setting progress")));
}

// A progress that is no number (an output with a zero or missing duration)
// is left out with a log line: it never ends the program.
TEST_F(RunTests, AProgressThatIsNoNumberIsIgnoredWithALogLine)
{
    Spawnery task(shell(), {}, Spawnery::OutputSet::all, std::nullopt);
    // Set before the connection below, so that this valid change is not counted among the
    // notifications.
    task.setProgress(0.25);
    int notifications = 0;
    QObject::connect(&task, &Spawnery::progressChanged, [&] { ++notifications; });
    for (const double value : {std::nan(""), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}) {
        // A new capture for each value, so that each must bring its own log line and cannot pass
        // on an earlier one.
        LogCapture log;
        task.setProgress(value);
        // The last valid value stays in place. A comparison alone would not keep NaN out, as it is
        // unequal to everything, itself included.
        EXPECT_EQ(task.progress(), 0.25) << value;
        EXPECT_TRUE(log.text().contains(QStringLiteral("ignored a progress of"))) << value;
    }
    EXPECT_EQ(notifications, 0);
}

TEST_F(RunTests, ARunningChildHoldsAPowerAssertionUntilItEnds)
{
    FakeLoginService service;
    ASSERT_FALSE(service.address().isEmpty()) << "no private bus";
    // Set before the task starts, so that its request goes to the fake service on the private bus
    // and not to the system's login service.
    qputenv("HV_LOGIN_BUS_ADDRESS", service.address().toUtf8());
    auto task = shellTask(QStringLiteral("sleep 0.5"));
    PendingRun run;
    run.start(*task);
    EXPECT_TRUE(QTest::qWaitFor([&] { return task->state() == Spawnery::State::running; }, 10000));
    auto inhibitions = service.inhibitions();
    ASSERT_EQ(inhibitions.size(), 1u);
    // In the login service's Inhibit call the first argument is what to hold back and the second
    // is who asks. The task gives its identification, so a listing of inhibitors names the run.
    EXPECT_EQ(inhibitions[0].arguments.value(0), QStringLiteral("idle"));
    EXPECT_EQ(inhibitions[0].arguments.value(1), task->identification());
    EXPECT_FALSE(inhibitions[0].released());
    EXPECT_TRUE(run.wait());
    // Polled, because the release may reach the service a little after the run has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitions[0].released(); }, 5000));

    // A child that only serves the runs of others holds none.
    auto serving = shellTask(QStringLiteral("sleep 0.5"));
    serving->setKeepsComputerAwake(false);
    PendingRun servingRun;
    servingRun.start(*serving);
    EXPECT_TRUE(QTest::qWaitFor([&] { return serving->state() == Spawnery::State::running; }, 10000));
    EXPECT_TRUE(servingRun.wait());
    // The service's list keeps released entries, so it still holds the one of the first run, and a
    // count of 1 means that this run added none.
    EXPECT_EQ(service.inhibitions().size(), 1u);
    qunsetenv("HV_LOGIN_BUS_ADDRESS");
}

TEST(RunDeathTests, EnvironmentCannotChangeOnceStarted)
{
    // In this style a death test runs the test program anew in a child process instead of going on
    // after a bare fork, which is unreliable once a process has threads. The lines above each
    // EXPECT_DEATH are therefore run again there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto task = shellTask(QStringLiteral("true"));
    // The task has already finished when the setters are called: having started once is enough to
    // lock them for good.
    ASSERT_TRUE(runToEnd(*task).result.has_value());
    EXPECT_DEATH(task->setEnvironment(QMap<QString, QString>{}), "Cannot change environment after the task already started");
    // The working directory is under the same rule and gives the same message, and clearing it
    // counts as a change too.
    EXPECT_DEATH(task->setCurrentWorkingDirectoryURL(std::nullopt), "Cannot change environment after the task already started");
}
