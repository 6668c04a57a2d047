/*
 * Checks how a helper program's output lines become progress values, error messages and failure
 * causes. The line-level cases call the static parser and writers of TalvoToolsConversion
 * directly. The others put a shell script in the helper's place with HelperStub, run a task to its
 * end through run(), and then read its progress signals, error state and collected output. The
 * stub, and a scoped override where there is one, is set up before the task is built and outlives
 * it.
 */
#include "TalvoKit/Arguments/ArgumentBuilder.h"
#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"
#include "TalvoKit/tests/HelperStubSupport.h"

#include "HVCore/Logging/Debugging.h"
#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/tests/AwaitTask.h"
#include "HVCore/tests/LogCapture.h"

#include "Spawnery/FFmpegTask.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Action = TalvoToolsConversion::Action;
using OutputLine = TalvoToolsConversion::OutputLine;

// Runs the task to its end; the run's own error, if any.
std::exception_ptr run(Spawnery& task)
{
    task.setQueue(nullptr);
    const TaskOutcome<Spawnery::TaskResult> outcome = awaitTask(task.run(Spawnery::OutputFormattingOptions{}), 30000);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with a
    // result can't do. A run that doesn't finish in time is recorded as a failure and its error is
    // still returned.
    EXPECT_TRUE(outcome.finished);
    return outcome.error;
}

} // namespace

// Walks the enum and the list of names in step, so the order of the cases is checked along with
// both directions of the conversion between case and text.
TEST(TalvoToolsConversion, ActionsAreTheirCaseNames)
{
    const QStringList names{QStringLiteral("applyPDFFilter"),  QStringLiteral("createPDF"),
                            QStringLiteral("mergePDF"),        QStringLiteral("imageConversion"),
                            QStringLiteral("textEncodingConversion"), QStringLiteral("textToSpeech"),
                            QStringLiteral("gifAnimation"),    QStringLiteral("imageOCR"),
                            QStringLiteral("pngDataURI"),      QStringLiteral("speechToText")};
    const QList<Action> actions = KitEnums::allCases<Action>();
    // Fatal, because the loop runs over the names and uses the same index for the actions.
    ASSERT_EQ(actions.size(), names.size());
    for (qsizetype index = 0; index < names.size(); ++index) {
        EXPECT_EQ(TalvoToolsConversion::rawValue(actions[index]), names[index]);
        EXPECT_EQ(TalvoToolsConversion::action(names[index]), actions[index]);
    }
    // The lookup minds upper and lower case: "imageConversion" is an action, "ImageConversion" is
    // none. A null string is no action either.
    EXPECT_EQ(TalvoToolsConversion::action(QStringLiteral("ImageConversion")), std::nullopt);
    EXPECT_EQ(TalvoToolsConversion::action(QString()), std::nullopt);
    EXPECT_EQ(ArgumentsInitiable::talvoToolsConversion().typeName(), QStringLiteral("TalvoToolsConversion"));
}

// A conversion's program works in the private temporary folder, whatever
// the folder the application was started in.
TEST(TalvoToolsConversion, ConversionTasksWorkInTheTemporaryFolder)
{
    for (const ArgumentsInitiable& type : {ArgumentsInitiable::ffmpegTask(), ArgumentsInitiable::talvoToolsConversion()}) {
        const std::unique_ptr<Spawnery> task = type.create({QStringLiteral("-version")});
        // The expected URL is wrapped in an optional, so a task with no working folder compares
        // unequal instead of being dereferenced.
        EXPECT_EQ(task->currentWorkingDirectoryURL(), std::optional<QUrl>(TemporaryDirectoryManager::temporaryDirectoryURL()))
            << type.typeName().toStdString();
    }
}

TEST(TalvoToolsConversion, OutputLines)
{
    // An input line and the fields it must be read into. The initialisers fill customErrorKey,
    // progress and madeSmaller in that order, so {std::nullopt, 0.42} is progress alone and {} is
    // a line that carries nothing.
    struct Case
    {
        QString line;
        OutputLine expected;
    };
    // Progress is a whole number after "Progress: ", found anywhere in the line and divided by
    // 100: 42 gives 0.42, and 150 gives 1.5, as the parser sets no upper limit. The capital, the
    // space and at least one digit are required, and "4.5%" is no match. "CE: " counts only at the
    // start of the line and then takes all the rest, so "CE: Progress: 5%" is an error text
    // without progress, while "x CE: Progress: 5%" is progress alone. A bare "CE: " still gives an
    // error key, an empty one.
    const QList<Case> cases{
        {QStringLiteral("Progress: 42%"), {std::nullopt, 0.42}},
        {QStringLiteral("Progress: 42% - Palette"), {std::nullopt, 0.42}},
        {QStringLiteral("Step 2, Progress: 7% done"), {std::nullopt, 0.07}},
        {QStringLiteral("Progress: 0%"), {std::nullopt, 0.0}},
        {QStringLiteral("Progress: 150%"), {std::nullopt, 1.5}},
        {QStringLiteral("Progress:42%"), {}},
        {QStringLiteral("progress: 42%"), {}},
        {QStringLiteral("Progress: 4.5%"), {}},
        {QStringLiteral("Progress: %"), {}},
        {QStringLiteral("CE: Could not read the picture."), {QStringLiteral("Could not read the picture."), std::nullopt}},
        {QStringLiteral("CE: Progress: 5%"), {QStringLiteral("Progress: 5%"), std::nullopt}},
        {QStringLiteral("CE: "), {QString(), std::nullopt}},
        // A name's line breaks and backslashes come back as they were; a
        // backslash before anything else stays.
        {QStringLiteral("CE: “a\\nb\\r.png” ⏎ \\\\n \\x \\"), {QStringLiteral("“a\nb\r.png” ⏎ \\n \\x \\"), std::nullopt}},
        {QStringLiteral("CE:x"), {}},
        {QStringLiteral("x CE: y"), {}},
        {QStringLiteral("x CE: Progress: 5%"), {std::nullopt, 0.05}},
        {QString(), {}},
        // A picture made smaller, in the helper's words, its first letter
        // capital; other warnings are no such line.
        {QStringLiteral("Warning: the picture of 20000 × 20000 pixels passes what one conversion holds in memory; it is "
                        "made 10565 × 10565 pixels."),
         {std::nullopt, std::nullopt,
          QStringLiteral("The picture of 20000 × 20000 pixels passes what one conversion holds in memory; it is made "
                         "10565 × 10565 pixels.")}},
        {QStringLiteral("Warning: HEIC and AVIF are read up to 16384 pixels a side and made up to 25 megapixels; the "
                        "picture of 30000 × 1000 pixels is made 16384 × 546 pixels."),
         {std::nullopt, std::nullopt,
          QStringLiteral("HEIC and AVIF are read up to 16384 pixels a side and made up to 25 megapixels; the picture of "
                         "30000 × 1000 pixels is made 16384 × 546 pixels.")}},
        {QStringLiteral("Warning: unknown marker 225."), {}},
        {QStringLiteral("Log: Warning: the picture is made 1 × 1 pixels."), {}},
        {QStringLiteral("Warning: the picture is made 10 × 10 pixels. Progress: 5%"), {std::nullopt, 0.05}},
    };
    // The helper's writers make exactly the lines the reader takes.
    EXPECT_EQ(TalvoToolsConversion::parseLine(TalvoToolsConversion::madeSmallerLine(
                                                  QStringLiteral("the page of 9 × 9 pixels is made 3 × 3 pixels.")))
                  .madeSmaller,
              QStringLiteral("The page of 9 × 9 pixels is made 3 × 3 pixels."));
    {
        // The capture has to be in place before the line is printed. The message must then stand
        // on a line of its own, either as the whole text or after a line break, because the parser
        // takes the prefix only at a line's start.
        LogCapture output;
        TalvoToolsConversion::printCustomError(QStringLiteral("The picture is damaged."));
        EXPECT_TRUE(output.text().endsWith(QStringLiteral("\nCE: The picture is damaged.\n"))
                    || output.text() == QStringLiteral("CE: The picture is damaged.\n"));
    }
    // Any text goes as one line and is read back whole.
    for (const QString& text : {QStringLiteral("line one\nline two\r\n⏎.png"), QStringLiteral("C:\\n\\\\"),
                                QStringLiteral("plain")}) {
        // The second text holds a backslash followed by the letter n. It comes back unchanged only
        // if the writer also escapes backslashes; otherwise the parser would turn the pair into a
        // line break.
        const QString line = TalvoToolsConversion::asOneLine(text);
        EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r')) << line.toStdString();
        EXPECT_EQ(TalvoToolsConversion::parseLine(TalvoToolsConversion::customErrorPrefix() + line).customErrorKey, text);
    }
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.line.toStdString());
        const OutputLine parsed = TalvoToolsConversion::parseLine(testCase.line);
        EXPECT_EQ(parsed.customErrorKey, testCase.expected.customErrorKey);
        EXPECT_EQ(parsed.madeSmaller, testCase.expected.madeSmaller);
        // Fatal, so that both optionals are known to agree before they are dereferenced. The
        // values are compared with a small tolerance, since fractions such as 0.07 have no exact
        // binary form.
        ASSERT_EQ(parsed.progress.has_value(), testCase.expected.progress.has_value());
        if (parsed.progress) {
            EXPECT_DOUBLE_EQ(*parsed.progress, *testCase.expected.progress);
        }
    }
}

// The helper's lines on either output set the progress and the custom error,
// the error in the application's language (the main bundle's tables, else
// the kit's); only standard output is kept.
TEST(TalvoToolsConversion, ProgressAndErrorLinesOfAFailingHelper)
{
    // Only one key is translated here, so the other cases show what happens without a main bundle
    // entry: "Metadata.Title" becomes "Title", and "No such key", found in no table, is shown as
    // it is.
    const ScopedMainBundle tables({{QStringLiteral("The picture is damaged."), QStringLiteral("Das Bild ist beschädigt.")}});
    // The expected progress leaves out the closing 1, and the expected collected text has no line
    // break at its end, although echo writes one.
    struct Case
    {
        QByteArray script;
        QList<double> progress;
        std::optional<QString> customError;
        QString collected;
    };
    const QList<Case> cases{
        {"echo 'Progress: 42% - Palette'\necho 'CE: The picture is damaged.'\nexit 1\n", {0.42},
         QStringLiteral("Das Bild ist beschädigt."), QStringLiteral("Progress: 42% - Palette\nCE: The picture is damaged.")},
        {"echo 'Progress: 10%' >&2\necho 'CE: No such key' >&2\necho done\nexit 1\n", {0.1}, QStringLiteral("No such key"),
         QStringLiteral("done")},
        // A key the main bundle lacks is looked up in the kit's tables.
        {"echo 'CE: Metadata.Title'\nexit 1\n", {}, QStringLiteral("Title"), QStringLiteral("CE: Metadata.Title")},
        {"echo 'Progress: 5%'\necho 'Progress:6%'\necho 'x CE: y'\nexit 0\n", {0.05}, std::nullopt,
         QStringLiteral("Progress: 5%\nProgress:6%\nx CE: y")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.script.toStdString());
        const HelperStub stub(testCase.script);
        TalvoToolsConversion task({QStringLiteral("imageConversion"), QStringLiteral("/in.png")});
        // Makes sure the task starts the stub, so that a real helper can't answer in its place.
        EXPECT_EQ(task.executableURL().toLocalFile(), stub.helperPath());
        EXPECT_EQ(task.collectedOutputs(), Spawnery::OutputSet::standard);
        EXPECT_EQ(task.preferredBufferSize(), 128);
        QList<double> progress;
        QObject::connect(&task, &Spawnery::progressChanged, [&](double value) { progress.append(value); });
        // A non-zero exit is no error of the run itself: run() gives null here for the scripts
        // that exit 1 as well as for the one that exits 0.
        EXPECT_FALSE(run(task));
        // The runner sets 1 at the end of every run.
        ASSERT_FALSE(progress.isEmpty());
        EXPECT_EQ(progress.constLast(), 1.0);
        // Without the runner's closing 1, what is left are the values set by the script's own
        // lines.
        progress.removeLast();
        // As vectors: Qt's comparison of two empty lists hands memcmp a null
        // pointer, which UBSan reports.
        EXPECT_EQ(std::vector<double>(progress.cbegin(), progress.cend()),
                  std::vector<double>(testCase.progress.cbegin(), testCase.progress.cend()));
        // Mapped to an optional message, so that having no custom error stays distinct from having
        // one with an empty text.
        EXPECT_EQ(task.customError() ? std::optional<QString>(task.customError()->message) : std::nullopt,
                  testCase.customError);
        // Asks for every output, so text from standard error would show up here if the task had
        // kept it.
        EXPECT_EQ(task.collectedOutput(Spawnery::OutputSet::all, {}), testCase.collected);
    }
}

// The helper gets the inherited environment with the application's FFmpeg,
// and in debug mode the drawing switch.
TEST(TalvoToolsConversion, DebugModeAddsToTheInheritedEnvironment)
{
    // The script prints the variables as the started process sees them, which covers the way from
    // the task's settings to the process. An unset variable would leave its place between the bars
    // empty.
    const HelperStub stub(QByteArray("printf '%s|%s|%s\\n' \"$CGBITMAP_CONTEXT_LOG_ERRORS\" \"$HOME\" \"$PATH\"\n"));
    {
        // The override covers the whole block, so debug mode is on both when the task is built and
        // when it runs.
        const ScopedHook<std::optional<bool>> debug(&Debugging::setDebugModeOverride, true);
        TalvoToolsConversion task({QStringLiteral("imageOCR")});
        ASSERT_TRUE(task.environment().has_value());
        EXPECT_EQ(task.environment()->value(QStringLiteral("CGBITMAP_CONTEXT_LOG_ERRORS")), QStringLiteral("1"));
        EXPECT_FALSE(run(task));
        // HOME and PATH must equal those of the test process, which shows that the debug switch is
        // added to the inherited variables and doesn't replace them.
        EXPECT_EQ(task.collectedOutput(Spawnery::OutputSet::standard, {}),
                  QStringLiteral("1|") + qEnvironmentVariable("HOME") + QLatin1Char('|') + qEnvironmentVariable("PATH"));
    }
    {
        // With debug mode off, the task's environment is only looked at and nothing is started.
        // The switch must be absent altogether, not merely empty.
        const ScopedHook<std::optional<bool>> debug(&Debugging::setDebugModeOverride, false);
        TalvoToolsConversion task({QStringLiteral("imageOCR")});
        ASSERT_TRUE(task.environment().has_value());
        EXPECT_FALSE(task.environment()->contains(QStringLiteral("CGBITMAP_CONTEXT_LOG_ERRORS")));
        EXPECT_EQ(task.environment()->value(QStringLiteral("HOME")), qEnvironmentVariable("HOME"));
        const std::optional<QUrl> ffmpeg = FFmpegTask::ffmpegBinaryURL();
        // Fatal, because the next line dereferences the URL.
        ASSERT_TRUE(ffmpeg.has_value());
        EXPECT_EQ(task.environment()->value(QStringLiteral("HV_FFMPEG_PATH")), ffmpeg->toLocalFile());
    }
}

// Two ways for a helper not to start. The first pass gives the stub no script at all. The second
// gives it one that would exit 0, so a failure there can't come from the script's own result.
TEST(TalvoToolsConversion, AMissingOrLockedHelperIsALaunchFailure)
{
    for (const bool present : {false, true}) {
        const HelperStub stub(present ? std::optional<QByteArray>("exit 0\n") : std::nullopt, false);
        TalvoToolsConversion task({QStringLiteral("imageOCR")});
        const std::exception_ptr failure = run(task);
        // Fatal, because rethrowing a null exception pointer is undefined behaviour.
        ASSERT_TRUE(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const Spawnery::RunError& error) {
            EXPECT_EQ(error.kind(), Spawnery::ExecutionError::failureToLaunch);
        } catch (...) {
            ADD_FAILURE() << "another error";
        }
        // The same failure can be read from the task afterwards, without the exception.
        EXPECT_EQ(task.error(), Spawnery::ExecutionError::failureToLaunch);
    }
}

// A failed helper's cause reaches the user in words: its own message first,
// else the known cause its failure line names, else, when a signal it was
// not sent ended it, that signal; a failure line of identifiers only says
// that the helper failed.
TEST(TalvoToolsConversion, AFailureNamesItsCause)
{
    // The crashed field marks the scripts that end by a signal. It decides both whether run()
    // returns an error and which kind the task reports.
    struct Case
    {
        QByteArray script;
        std::optional<QString> customError;
        bool crashed;
    };
    // In a shell, $$ is its own process ID, so these scripts end themselves by a signal that the
    // task didn't send. The last case does so after printing a message, and the message wins over
    // the signal's name.
    const QList<Case> cases{
        {"echo 'Failed to run imageConversion: The file “/o/x.png” couldn’t be saved: No space left on device'\nexit 1\n",
         QStringLiteral("No free disk space."), false},
        {"echo 'Failed to run createPDF: write failed: File too large'\nexit 1\n",
         QStringLiteral("File too large for destination volume."), false},
        // The helper's own message wins over what its failure line names.
        {"echo 'CE: The file “a.png” is empty.'\necho 'Failed to run imageOCR: No space left on device'\nexit 1\n",
         QStringLiteral("The file “a.png” is empty."), false},
        // A failure line whose error is an identifier is no cause in words.
        {"echo 'Failed to run imageOCR: noText'\nexit 1\n",
         QStringLiteral("The conversion helper could not convert the file."), false},
        {"echo 'Failed to run imageConversion: failedToReadInputFile'\nexit 1\n",
         QStringLiteral("The conversion helper could not convert the file."), false},
        // Only the failure line is read so: a diagnostic line is no cause.
        {"echo 'Cannot open sidecar: No such file or directory'\nexit 1\n", std::nullopt, false},
        {"kill -KILL $$\n", QStringLiteral("The conversion helper ended by signal 9 (SIGKILL)."), true},
        {"kill -SEGV $$\n", QStringLiteral("The conversion helper ended by signal 11 (SIGSEGV)."), true},
        {"echo 'CE: The file “b.txt” holds no text to speak.'\nkill -KILL $$\n",
         QStringLiteral("The file “b.txt” holds no text to speak."), true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.script.toStdString());
        const HelperStub stub(testCase.script);
        TalvoToolsConversion task({QStringLiteral("imageConversion"), QStringLiteral("/in.png")});
        const std::exception_ptr failure = run(task);
        // Each script here ends badly, but only a signal makes run() return an error. Exit code 1
        // leaves it null and shows up as the generic kind in error().
        EXPECT_EQ(bool(failure), testCase.crashed);
        EXPECT_EQ(task.error(), testCase.crashed ? Spawnery::ExecutionError::crashed : Spawnery::ExecutionError::generic);
        EXPECT_EQ(task.customError() ? std::optional<QString>(task.customError()->message) : std::nullopt,
                  testCase.customError);
    }
    EXPECT_EQ(TalvoToolsConversion::failureCause(QStringLiteral("Failed to run x: No space left on device")),
              QStringLiteral("No free disk space."));
    // The words must open the line as "Failed to run". Here they come after "Copy", so even a
    // known system message at the end names no cause.
    EXPECT_EQ(TalvoToolsConversion::failureCause(QStringLiteral("Copy failed to run: No space left on device")), std::nullopt);
}
