/*
 * Drives the progress reporter with lists of file states and compares the exact text it hands to
 * its output callback. The callback appends each write to a local list, so an update that writes
 * nothing shows as clearly as one that does; the list is declared before the reporter because the
 * callback holds it by reference. States reach the reporter through update, or through set
 * followed by flush, while the static helpers plainLine, terminalLine and wholePercent are also
 * called without a reporter.
 */
#include "Talvo_4/CommandLine/ProgressReporter.h"

#include <gtest/gtest.h>

namespace {

using Phase = ProgressReporter::FileProgress::Phase;

// Five updates give seven lines: two Waiting, one percentage, then Done and Failed, then the two
// files that first appear in the last update. Files repeated unchanged add nothing.
TEST(ProgressReporter, PlainLinesOnlyWhenAFileChanges)
{
    QStringList written;
    ProgressReporter reporter(ProgressReporter::Style::plainLines, 80,
                              [&](const QString& text) { written.append(text); });
    reporter.update({{QStringLiteral("a.mov"), Phase::waiting, 0}, {QStringLiteral("b.mov"), Phase::waiting, 0}});
    reporter.update({{QStringLiteral("a.mov"), Phase::running, 0.421}, {QStringLiteral("b.mov"), Phase::waiting, 0}});
    // The same whole percentage writes nothing.
    reporter.update({{QStringLiteral("a.mov"), Phase::running, 0.425}, {QStringLiteral("b.mov"), Phase::waiting, 0}});
    // b.mov goes from waiting straight to failed, and its line carries the word, not a percentage.
    reporter.update({{QStringLiteral("a.mov"), Phase::finished, 1}, {QStringLiteral("b.mov"), Phase::failed, 0}});
    // A picture made smaller ends, but not as a plain Done; a cancelled
    // file is said as such, not as failed.
    reporter.update({{QStringLiteral("a.mov"), Phase::finished, 1},
                     {QStringLiteral("b.mov"), Phase::failed, 0},
                     {QStringLiteral("c.png"), Phase::madeSmaller, 1},
                     {QStringLiteral("d.mov"), Phase::cancelled, 0}});
    // Adds no text in this style: the last line expected below is still the one for d.mov.
    reporter.finish();
    EXPECT_EQ(written, (QStringList{QStringLiteral("a.mov: Waiting\n"), QStringLiteral("b.mov: Waiting\n"),
                                    QStringLiteral("a.mov: 42%\n"), QStringLiteral("a.mov: Done\n"),
                                    QStringLiteral("b.mov: Failed\n"), QStringLiteral("c.png: Done, made smaller\n"),
                                    QStringLiteral("d.mov: Cancelled\n")}));
}

// Three updates and a finish make three writes. Each begins with a carriage return and ends with
// the sequence that erases to the end of the line, so a shorter line leaves no remains of a longer
// one.
TEST(ProgressReporter, TerminalRewritesOneLineAndClearsIt)
{
    QStringList written;
    ProgressReporter reporter(ProgressReporter::Style::terminal, 80, [&](const QString& text) { written.append(text); });
    reporter.update({{QStringLiteral("a.mov"), Phase::running, 0.5}, {QStringLiteral("b.mov"), Phase::finished, 1}});
    // 0.501 is still 50 whole percent and the count is unchanged, so the line would be the same
    // and is not written again.
    reporter.update({{QStringLiteral("a.mov"), Phase::running, 0.501}, {QStringLiteral("b.mov"), Phase::finished, 1}});
    // A picture made smaller counts as ended.
    reporter.update({{QStringLiteral("a.mov"), Phase::running, 0.501},
                     {QStringLiteral("b.mov"), Phase::finished, 1},
                     {QStringLiteral("c.png"), Phase::madeSmaller, 1}});
    reporter.finish();
    // An assertion that stops the test, because the list is indexed up to 2 below.
    ASSERT_EQ(written.size(), 3);
    // The count is ended files over all files: b.mov has ended, a.mov is the running one that gets
    // named.
    EXPECT_EQ(written[0], QStringLiteral("\r[1/2] a.mov: 50%\x1b[K"));
    EXPECT_FALSE(written[0].contains(QLatin1Char('\n')));
    EXPECT_EQ(written[1], QStringLiteral("\r[2/3] a.mov: 50%\x1b[K"));
    EXPECT_EQ(written[2], QStringLiteral("\r\x1b[K"));
}

// A width of 40 gives 39 characters, so the last column stays free, and the ellipsis is counted
// among the 39.
TEST(ProgressReporter, TerminalLineFitsTheWidth)
{
    const QString line = ProgressReporter::terminalLine(
        {{QStringLiteral("a-rather-long-file-name-of-a-holiday-video.mov"), Phase::running, 0.1},
         {QStringLiteral("another-rather-long-file-name.mov"), Phase::running, 0.9}},
        40);
    EXPECT_EQ(line.size(), 39);
    EXPECT_TRUE(line.endsWith(QStringLiteral("…")));
    // Fractions outside 0 to 1 are held to 0 and 100 percent. NaN needs a result of its own, since
    // converting it to an integer is undefined in C++.
    EXPECT_EQ(ProgressReporter::wholePercent(1.7), 100);
    EXPECT_EQ(ProgressReporter::wholePercent(-1), 0);
    EXPECT_EQ(ProgressReporter::wholePercent(std::nan("")), 0);
}

} // namespace

// Told only the files that changed, the reporter writes what a report of
// every file would.
TEST(ProgressReporter, FilesToldOneByOneReportAsAWholeList)
{
    for (const auto style : {ProgressReporter::Style::terminal, ProgressReporter::Style::plainLines}) {
        QStringList whole;
        QStringList single;
        ProgressReporter wholeReporter(style, 60, [&](const QString& text) { whole.append(text); });
        ProgressReporter singleReporter(style, 60, [&](const QString& text) { single.append(text); });
        QList<ProgressReporter::FileProgress> files{{QStringLiteral("a.mov"), Phase::waiting, 0},
                                                    {QStringLiteral("b.mov"), Phase::waiting, 0},
                                                    {QStringLiteral("c.mov"), Phase::waiting, 0}};
        // Both reporters start from the full list, which gives set its positions to replace.
        wholeReporter.update(files);
        singleReporter.update(files);
        const struct {
            qsizetype index;
            ProgressReporter::FileProgress progress;
        } changes[] = {
            {2, {QStringLiteral("c.mov"), Phase::running, 0.3}},
            {0, {QStringLiteral("a.mov"), Phase::running, 0.5}},
            {2, {QStringLiteral("c.mov"), Phase::finished, 1}},
            {1, {QStringLiteral("b.mov"), Phase::failed, 0}},
            {0, {QStringLiteral("a.mov"), Phase::finished, 1}},
        };
        for (const auto& change : changes) {
            files[change.index] = change.progress;
            wholeReporter.update(files);
            // One flush after each set matches the one update of the other reporter, so the writes
            // can be compared one for one.
            singleReporter.set(change.index, change.progress);
            singleReporter.flush();
        }
        EXPECT_EQ(single, whole);
        // Keeps two empty lists from passing as equal. The line arises at the third change, when
        // c.mov has ended and a.mov stands at 50%; the plain style has no such line.
        EXPECT_TRUE(whole.contains(QStringLiteral("\r[1/3] a.mov: 50%\x1b[K"))
                    || style == ProgressReporter::Style::plainLines);
    }
}

// A name that would drive the terminal or break a line is written in the
// printed form in both styles; the reporter's own control sequences stay.
TEST(ProgressReporter, NamesAreWrittenInThePrintedForm)
{
    const QString name = QStringLiteral("x\x1b]0;PWNED\x07\nFAKE\u202E.mov");
    const QString printed = QStringLiteral("x\\x1b]0;PWNED\\x07\\nFAKE\\u202e.mov");
    // plainLine returns the text without the line feed that ends each written line.
    EXPECT_EQ(ProgressReporter::plainLine({name, Phase::running, 0.5}), printed + QStringLiteral(": 50%"));

    QStringList written;
    ProgressReporter reporter(ProgressReporter::Style::terminal, 80, [&](const QString& text) { written.append(text); });
    reporter.update({{name, Phase::running, 0.5}});
    ASSERT_EQ(written.size(), 1);
    // The count, the escaped name and the percentage come to 44 visible characters, so a width of
    // 80 does not shorten the line.
    EXPECT_EQ(written[0], QStringLiteral("\r[0/1] ") + printed + QStringLiteral(": 50%\x1b[K"));
}
