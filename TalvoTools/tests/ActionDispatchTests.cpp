#include "TalvoTools/ActionDispatch.h"
#include "TalvoTools/CleanupHandlers.h"
#include "TalvoTools/tests/HelperTestSupport.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace {

// An action that registers two clean-up handlers and then fails, or one
// whose making fails.
class FailingAction final : public RunnableAction
{
public:
    // The handlers capture the list's pointer, not the action, so they can still run once the
    // action is gone.
    explicit FailingAction(QStringList* calls) : m_calls(calls)
    {
        CleanupHandlers::append([calls] { calls->append(QStringLiteral("first")); });
        CleanupHandlers::append([calls] {
            calls->append(QStringLiteral("second"));
            // Appended while the list runs: dropped.
            CleanupHandlers::append([calls] { calls->append(QStringLiteral("late")); });
        });
    }
    QCoro::Task<> run() override
    {
        m_calls->append(QStringLiteral("run"));
        throw HVError(QStringLiteral("failed on purpose"));
        // Never reached, but it makes the body a coroutine: the exception is kept in the task and
        // comes out where the task is awaited. Without it the throw would leave run() at the call
        // itself.
        co_return;
    }

private:
    // Not owned: it points to the test's own list, which must outlive the action and its handlers.
    QStringList* m_calls;
};

// The first entry gives an action that fails while running, the second throws before there is any
// action. Both makers keep the pointer to the caller's list.
std::vector<ActionDispatch::Entry> standInTable(QStringList* calls)
{
    return {
        {QStringLiteral("failing"), [calls](const QStringList&) { return std::make_unique<FailingAction>(calls); }},
        {QStringLiteral("refusing"),
         [calls](const QStringList& arguments) -> std::unique_ptr<RunnableAction> {
             // Registered before the throw, so that the list has something to run although no
             // action was made.
             CleanupHandlers::append([calls] { calls->append(QStringLiteral("refused")); });
             throw HVError(QStringLiteral("refused ") + arguments.join(QLatin1Char(',')));
         }},
    };
}

// Blocks until the dispatch's task has finished and returns the exit status it yields.
int dispatch(const QStringList& commandLine, const std::vector<ActionDispatch::Entry>& table)
{
    return QCoro::waitFor(ActionDispatch::run(commandLine, table));
}

} // namespace

TEST(ActionDispatchTests, TheCleanUpListRunsInOrderOnceBeforeTheExitOfAMadeAction)
{
    QStringList calls;
    CapturedHelperOutput output;
    EXPECT_EQ(dispatch({QStringLiteral("TalvoTools"), QStringLiteral("failing"), QStringLiteral("x")},
                       standInTable(&calls)),
              1);
    // "run" stands first although the handlers were registered earlier, in the constructor: they
    // wait until the action has failed. "late" is missing.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("run"), QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(output.lines(), (QStringList{QStringLiteral("Going to run failing with: [\"x\"]"),
                                           QStringLiteral("Failed to run failing: failed on purpose")}));

    // The late handler was dropped, not kept for the next run.
    calls.clear();
    // Runs the list once more by hand: "first" and "second" must be used up as well, or they would
    // show in the emptied record.
    CleanupHandlers::runCleanupHandlers();
    EXPECT_TRUE(calls.isEmpty());

    // A failed making runs the list too, with the arguments "--debug"-free.
    EXPECT_EQ(dispatch({QStringLiteral("TalvoTools"), QStringLiteral("refusing"), QStringLiteral("--debug"),
                        QStringLiteral("a"), QStringLiteral("--debug")},
                       standInTable(&calls)),
              1);
    EXPECT_EQ(calls, QStringList{QStringLiteral("refused")});
    // Both "--debug" words are gone, the one before "a" and the one after it; had one stayed, the
    // joined text would hold a comma.
    EXPECT_EQ(output.lines().last(), QStringLiteral("Failed to run refusing: refused a"));
}

// "Failing" differs from the table's "failing" only in its capital, so this also shows that action
// words are matched by case.
TEST(ActionDispatchTests, AnUnknownWordRunsNoCleanUp)
{
    QStringList calls;
    CleanupHandlers::append([&calls] { calls.append(QStringLiteral("pending")); });
    CapturedHelperOutput output;
    EXPECT_EQ(dispatch({QStringLiteral("TalvoTools"), QStringLiteral("Failing")}, standInTable(&calls)), 1);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(output.lines(), QStringList{QStringLiteral("Unknown action: Failing")});
    // The handler was kept, not dropped, and runs now. This call is needed for more than the
    // check: the handler refers to the local list, which is gone once the test ends.
    CleanupHandlers::runCleanupHandlers();
    EXPECT_EQ(calls, QStringList{QStringLiteral("pending")});
}

TEST(ActionDispatchTests, TheTableHoldsTheTenActionWordsInOrder)
{
    QStringList words;
    for (const ActionDispatch::Entry& entry : ActionDispatch::table())
        words.append(entry.word);
    // The comparison covers the order too, so a word added to the table, removed or moved has to
    // be changed here as well.
    EXPECT_EQ(words, (QStringList{QStringLiteral("applyPDFFilter"), QStringLiteral("createPDF"),
                                  QStringLiteral("mergePDF"), QStringLiteral("imageConversion"),
                                  QStringLiteral("textEncodingConversion"), QStringLiteral("textToSpeech"),
                                  QStringLiteral("gifAnimation"), QStringLiteral("imageOCR"),
                                  QStringLiteral("pngDataURI"), QStringLiteral("speechToText")}));
}

// The dispatch as the application meets it: the built helper.
TEST(ActionDispatchTests, TheBuiltHelperAnswersWithItsLinesAndExitStatus)
{
    // The lines are compared whole and in order. A debug word in first place is taken as the
    // action word and refused, and an empty command line gives an empty word. In the createPDF row
    // the third argument is printed as "***" and left out of the error's list, so it appears in
    // neither line.
    const struct {
        QStringList arguments;
        QStringList lines;
    } cases[] = {
        {{QStringLiteral("GifAnimation"), QStringLiteral("x")}, {QStringLiteral("Unknown action: GifAnimation")}},
        {{QStringLiteral("--debug")}, {QStringLiteral("Unknown action: --debug")}},
        {{QStringLiteral("--test")}, {QStringLiteral("Unknown action: --test")}},
        {{}, {QStringLiteral("Unknown action: ")}},
        {{QStringLiteral("gifAnimation"), QStringLiteral("a"), QStringLiteral("b")},
         {QStringLiteral("Going to run gifAnimation with: [\"a\", \"b\"]"),
          QStringLiteral("Invalid argument count [\"a\", \"b\"]"),
          QStringLiteral("Failed to run gifAnimation: invalidArguments([\"a\", \"b\"])")}},
        {{QStringLiteral("gifAnimation"), QStringLiteral("not base64!")},
         {QStringLiteral("Going to run gifAnimation with: [\"not base64!\"]"), QStringLiteral("Invalid payload data."),
          QStringLiteral("Failed to run gifAnimation: invalidArguments([\"not base64!\"])")}},
        {{QStringLiteral("createPDF"), QStringLiteral("300"), QStringLiteral("nil"), QStringLiteral("hunter2"),
          QStringLiteral("a.png"), QStringLiteral("out.pdf")},
         {QStringLiteral("Going to run createPDF with: [\"300\", \"nil\", \"***\", \"a.png\", \"out.pdf\"]"),
          QStringLiteral("No size restriction"),
          QStringLiteral("Failed to run createPDF: invalidArguments([\"300\", \"nil\", \"a.png\", \"out.pdf\"])")}},
    };
    for (const auto& entry : cases) {
        const TalvoTestSupport::RunResult result = runHelper(entry.arguments);
        EXPECT_EQ(result.exitCode, 1) << entry.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(result.outputLines(), entry.lines) << entry.arguments.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(ActionDispatchTests, DebugWordsAfterTheActionWordNeverReachTheAction)
{
    // One argument (not base64): the payload check, not the count, refuses it.
    const TalvoTestSupport::RunResult result =
        runHelper({QStringLiteral("gifAnimation"), QStringLiteral("--debug"), QStringLiteral("%%"), QStringLiteral("--debug")});
    EXPECT_EQ(result.exitCode, 1);
    const QStringList lines = result.outputLines();
    // Each line is looked up on its own, so further lines in the output do not fail the test.
    EXPECT_TRUE(lines.contains(QStringLiteral("Going to run gifAnimation with: [\"%%\"]"))) << result.standardOutput.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Invalid payload data.")));
    // Would fail if a "--debug" were still counted: three arguments instead of one would be
    // refused by their number.
    EXPECT_FALSE(result.standardOutput.contains(QStringLiteral("Invalid argument count")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Failed to run gifAnimation: invalidArguments([\"%%\"])")));
}

// For imageConversion and pngDataURI the input's suffix decides, whatever its case and with
// "--debug" skipped; an SVG or PDF destination does not count. createPDF draws even for a PNG,
// while imageOCR does not for a PDF. The rows with words left out expect false, so a short command
// line must be no error.
TEST(ActionDispatchTests, OnlyTheActionsThatDrawThroughQtGetAGuiApplication)
{
    const QString program = QStringLiteral("/usr/libexec/talvo/TalvoTools");
    const struct
    {
        QStringList arguments;
        bool draws;
    } cases[] = {
        {{QStringLiteral("createPDF"), QStringLiteral("72"), QStringLiteral("nil"), QString(), QStringLiteral("a.png"),
          QStringLiteral("out.pdf")},
         true},
        {{QStringLiteral("imageConversion"), QStringLiteral("/in/drawing.svg"), QStringLiteral("/out.png"), QStringLiteral("e30=")}, true},
        {{QStringLiteral("imageConversion"), QStringLiteral("--debug"), QStringLiteral("/in/Page.PDF"), QStringLiteral("/out.png"),
          QStringLiteral("e30=")},
         true},
        {{QStringLiteral("pngDataURI"), QStringLiteral("/in/drawing.SVG"), QStringLiteral("/out.txt"), QStringLiteral("e30=")}, true},
        {{QStringLiteral("imageConversion"), QStringLiteral("/in/photo.png"), QStringLiteral("/out.svg"), QStringLiteral("e30=")}, false},
        {{QStringLiteral("imageConversion"), QStringLiteral("/in/photo.jpg"), QStringLiteral("/out.pdf"), QStringLiteral("e30=")}, false},
        {{QStringLiteral("pngDataURI"), QStringLiteral("/in/photo.heic"), QStringLiteral("/out.txt"), QStringLiteral("e30=")}, false},
        {{QStringLiteral("imageOCR"), QStringLiteral("-"), QStringLiteral("/in/scan.pdf"), QStringLiteral("/out.txt")}, false},
        {{QStringLiteral("mergePDF"), QStringLiteral("-"), QStringLiteral("/in/a.pdf"), QStringLiteral("/out.pdf")}, false},
        {{QStringLiteral("applyPDFFilter"), QStringLiteral("e30=")}, false},
        {{QStringLiteral("textToSpeech")}, false},
        {{QStringLiteral("speechToText")}, false},
        {{QStringLiteral("textEncodingConversion")}, false},
        {{QStringLiteral("gifAnimation")}, false},
        {{QStringLiteral("imageConversion")}, false},
        {{}, false},
    };
    for (const auto& entry : cases) {
        // The program's path goes in front because the function takes the full command line, with
        // the action word in second place.
        EXPECT_EQ(ActionDispatch::drawsWithQtGui(QStringList{program} + entry.arguments), entry.draws)
            << entry.arguments.join(QLatin1Char(' ')).toStdString();
    }
}
