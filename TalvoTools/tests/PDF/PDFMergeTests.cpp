/*
 * Runs the helper's mergePDF action as a separate program and judges it from outside, by exit
 * status, printed lines and the file at the destination. Every test makes its inputs in its own
 * QTemporaryDir with the makers of PDFTestSupport and passes a password word, the inputs and the
 * destination, in that order. Where a result is written, qpdf, pdfinfo or libqpdf then reads it
 * back. The tables of cases keep one destination path for all their rounds, so a round finds there
 * what the round before it left.
 */
#include "TalvoTools/tests/PDF/PDFTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace PDFTestSupport;

namespace {

// The first word tells where the password comes from: “-” reads it from standard input, an empty
// word means none, and a word such as “secret” is refused. The input bytes become the program's
// standard input, so a password passed this way does not stand among its arguments.
TalvoTestSupport::RunResult mergePDF(const QStringList& words, const QByteArray& input = {})
{
    return runHelperWithInput(QStringList{QStringLiteral("mergePDF")} + words, input);
}

} // namespace

TEST(PDFMergeTests, JoinsThePagesInInputOrderBehindThePassword)
{
    QTemporaryDir folder;
    const QString two = makePDF(folder.filePath(QStringLiteral("two.pdf")), {{300, 200}, {310, 210}});
    const QString one = makePDF(folder.filePath(QStringLiteral("one.pdf")), {{100, 100}});
    const QString destination = folder.filePath(QStringLiteral("merged.pdf"));

    // The second input first: nothing is sorted.
    const TalvoTestSupport::RunResult result = mergePDF({QStringLiteral("-"), one, two, destination}, "geheim\n");
    // An ASSERT, because the checks below read the destination and would only repeat the failure
    // if the merge had not run.
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    EXPECT_FALSE(result.standardOutput.contains(QStringLiteral("geheim")));
    // The echoed command line shows three stars in place of the password word, though that word
    // was only “-”. The inputs follow as they were given, “one” before “two”.
    EXPECT_EQ(result.outputLines().first(), QStringLiteral("Going to run mergePDF with: [\"***\", \"") + one
                                                + QStringLiteral("\", \"") + two + QStringLiteral("\", \"")
                                                + destination + QStringLiteral("\"]"));
    int status = 0;
    // With this option qpdf answers through its exit status: 0 when a password is needed to open
    // the file, 2 when the file is not encrypted.
    programOutput(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), destination}, &status);
    EXPECT_EQ(status, 0); // opening needs it
    EXPECT_EQ(pageCount(destination), -1);
    EXPECT_EQ(pageCount(destination, QStringLiteral("wrong")), -1);
    // The line break after “geheim” on standard input is not part of the password, or this read
    // would give an empty list. The sizes show the order: the single page of “one”, then both
    // pages of “two”.
    EXPECT_EQ(pageSizes(destination, QStringLiteral("geheim")),
              (QList<QSizeF>{QSizeF(100, 100), QSizeF(300, 200), QSizeF(310, 210)}));

    // Without a password the result is open; a readable input given twice
    // gives its pages twice.
    const TalvoTestSupport::RunResult open = mergePDF({QString(), one, two, one, destination});
    // The open merge goes over the encrypted file of the first half, so the status 2 below also
    // shows that the old file was replaced. Its inputs have 1 + 2 + 1 pages, and the four sizes
    // are listed in that order.
    ASSERT_EQ(open.exitCode, 0) << open.standardOutput.toStdString();
    programOutput(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), destination}, &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(pageSizes(destination),
              (QList<QSizeF>{QSizeF(100, 100), QSizeF(300, 200), QSizeF(310, 210), QSizeF(100, 100)}));
}

// A document written anew keeps its form and its outline; the pages of the
// documents after it bring their form fields.
TEST(PDFMergeTests, TheFormAndTheOutlineStay)
{
    QTemporaryDir folder;
    const QStringList chapters{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"),
                               QStringLiteral("Four"), QStringLiteral("Five"), QStringLiteral("Six"),
                               QStringLiteral("Seven")};
    const QString form = makeFormPDF(folder.filePath(QStringLiteral("form.pdf")), "name", chapters);
    const QString second = makeFormPDF(folder.filePath(QStringLiteral("second.pdf")), "city", {QStringLiteral("Other")});
    const QString plain = makePDF(folder.filePath(QStringLiteral("plain.pdf")), {{100, 100}});
    // Checks the fixture itself first: if the outline were not readable here, a loss after the
    // merge would prove nothing.
    ASSERT_EQ(catalogue(form).outlineTitles, chapters);
    const QString destination = folder.filePath(QStringLiteral("merged.pdf"));
    // The field names add up over the inputs, but the outline is the first input's alone. In the
    // last case “second” adds its page and its field “city”, while its outline entry “Other” does
    // not appear among the expected titles.
    const struct {
        QStringList inputs;
        int pages;
        QStringList fields;
    } cases[] = {
        {{form}, 1, {QStringLiteral("name")}},
        {{form, plain}, 2, {QStringLiteral("name")}},
        {{form, second}, 2, {QStringLiteral("name"), QStringLiteral("city")}},
    };
    for (const auto& entry : cases) {
        // The empty first word asks for a result without a password, which catalogue() needs, as
        // it opens the file without one.
        const TalvoTestSupport::RunResult result = mergePDF(QStringList{QString()} + entry.inputs + QStringList{destination});
        ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
        EXPECT_EQ(pageCount(destination), entry.pages);
        const Catalogue written = catalogue(destination);
        EXPECT_EQ(written.fieldNames, entry.fields) << entry.inputs.join(u' ').toStdString();
        EXPECT_EQ(written.outlineTitles, chapters) << entry.inputs.join(u' ').toStdString();
    }
}

TEST(PDFMergeTests, UnreadableInputsAreListedOnceSortedAndNothingIsWritten)
{
    QTemporaryDir folder;
    const QString readable = makePDF(folder.filePath(QStringLiteral("b-readable.pdf")), {{100, 100}});
    const QString text = writeFile(folder.filePath(QStringLiteral("c-text.pdf")), "no PDF at all");
    const QString missing = folder.filePath(QStringLiteral("a-missing.pdf"));
    // Only a path so far. The merge in the block below writes the file, with “pw” as its password,
    // and must succeed before the cases use it.
    const QString locked = folder.filePath(QStringLiteral("d-locked.pdf"));
    {
        const TalvoTestSupport::RunResult made = mergePDF({QStringLiteral("-"), readable, locked}, "pw");
        ASSERT_EQ(made.exitCode, 0);
    }
    // The destination exists beforehand with known bytes, so a failed merge that emptied, replaced
    // or removed it would show.
    const QString destination = writeFile(folder.filePath(QStringLiteral("existing.pdf")), "keep me");
    // The failure line names files as URLs, while the cause line uses the bare file name. The
    // expected texts are therefore built in two ways.
    const auto url = [](const QString& path) { return QUrl::fromLocalFile(path).toString(); };
    const QString damaged = QStringLiteral(" couldn’t be read: it is damaged or no PDF at all.");
    // The count line compares readable inputs with given ones. In the first case only “readable”
    // of three can be read, so it says 1 != 3, and “a-missing” is listed before “c-text” although
    // “text” was given first. In the second case nothing can be read: “text” counts twice in 0 !=
    // 3 but stands once in the list.
    const struct {
        QStringList inputs;
        QString countLine;
        QString failure;
        QString cause; // the words the user is shown
    } cases[] = {
        {{text, readable, missing}, QStringLiteral("Some PDFs could not be read: 1 != 3."),
         QStringLiteral("Failed to run mergePDF: failedPDFReads([") + url(missing) + QStringLiteral(", ") + url(text)
             + QStringLiteral("])"),
         QStringLiteral("CE: The PDF document “a-missing.pdf”") + damaged + QStringLiteral(" The PDF document “c-text.pdf”")
             + damaged},
        // Counted twice, listed once; a document that needs a password to open
        // counts as unreadable.
        {{text, text, locked}, QStringLiteral("Some PDFs could not be read: 0 != 3."),
         QStringLiteral("Failed to run mergePDF: failedPDFReads([") + url(text) + QStringLiteral(", ") + url(locked)
             + QStringLiteral("])"),
         QStringLiteral("CE: The PDF document “c-text.pdf”") + damaged
             + QStringLiteral(" The PDF document “d-locked.pdf” couldn’t be read: it is protected by a password.")},
    };
    for (const auto& entry : cases) {
        const TalvoTestSupport::RunResult result = mergePDF(QStringList{QString()} + entry.inputs + QStringList{destination});
        EXPECT_EQ(result.exitCode, 1);
        const QStringList lines = result.outputLines();
        // Guards the indexing below, which takes the last three lines: at() must not be called
        // with a negative index.
        ASSERT_GE(lines.size(), 3);
        // The order is fixed from the end: count, cause for the user, then failure. Lines printed
        // before these three are not checked.
        EXPECT_EQ(lines.at(lines.size() - 3), entry.countLine);
        EXPECT_EQ(lines.at(lines.size() - 2), entry.cause);
        EXPECT_EQ(lines.last(), entry.failure);
        EXPECT_EQ(readFile(destination), QByteArray("keep me"));
    }
}

// A PDF whose page tree refers to itself is said to be so, in words.
TEST(PDFMergeTests, APageTreeThatRefersToItselfIsSaid)
{
    QTemporaryDir folder;
    const QString readable = makePDF(folder.filePath(QStringLiteral("readable.pdf")), {{100, 100}});
    // Object 2 is the root of the page tree and names itself as its only child, so a reader that
    // followed /Kids without keeping track would not come to an end. The file has no
    // cross-reference table, which leaves the reader to find the objects by scanning.
    const QString looped = writeFile(folder.filePath(QStringLiteral("looped.pdf")),
                                     "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                     "2 0 obj << /Type /Pages /Kids [2 0 R] /Count 1 >> endobj\n"
                                     "trailer << /Size 3 /Root 1 0 R >>\n%%EOF\n");
    const TalvoTestSupport::RunResult result =
        mergePDF({QString(), readable, looped, folder.filePath(QStringLiteral("out.pdf"))});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.outputLines().contains(
        QStringLiteral("CE: The PDF document “looped.pdf” couldn’t be read: the PDF's page tree refers to itself.")))
        << result.standardOutput.toStdString();
    // The readable input comes first, yet its page must not be written alone.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("out.pdf"))));
}

TEST(PDFMergeTests, BadWordsAndUnwritableDestinations)
{
    QTemporaryDir folder;
    const QString one = makePDF(folder.filePath(QStringLiteral("one.pdf")), {{100, 100}});
    // The folder “missing” is not created, so the path has a valid form but no place to write to.
    const QString unwritable = folder.filePath(QStringLiteral("missing/merged.pdf"));
    // In the first case one word remains after the password word, too few for an input and a
    // destination. In the second the count is right but the first word is neither “-” nor empty.
    // Only the third gets as far as writing.
    const struct {
        QStringList words;
        QStringList lines;
    } cases[] = {
        {{QStringLiteral("-"), one},
         {QStringLiteral("Invalid argument count [\"") + one + QStringLiteral("\"]"),
          QStringLiteral("Failed to run mergePDF: invalidArguments([\"") + one + QStringLiteral("\"])")}},
        {{QStringLiteral("secret"), one, unwritable},
         {QStringLiteral("Failed to run mergePDF: invalidArguments([\"") + one + QStringLiteral("\", \"") + unwritable
          + QStringLiteral("\"])")}},
        {{QString(), one, unwritable},
         {QStringLiteral("Result PDF could not be written to ") + QUrl::fromLocalFile(unwritable).toString() + QLatin1Char('.'),
          QStringLiteral("CE: The merged PDF document “merged.pdf” couldn’t be written: the destination folder no longer "
                         "exists."),
          QStringLiteral("Failed to run mergePDF: writeError")}},
    };
    for (const auto& entry : cases) {
        const TalvoTestSupport::RunResult result = mergePDF(entry.words);
        EXPECT_EQ(result.exitCode, 1);
        const QStringList lines = result.outputLines();
        // Compares as many lines from the end as the case lists, so a case may leave out earlier
        // output such as the echoed command line.
        EXPECT_EQ(lines.mid(lines.size() - entry.lines.size()), entry.lines) << result.standardOutput.toStdString();
        // Matters for the second case: a password typed as a plain word is refused, and the
        // refusal must not print it.
        EXPECT_FALSE(result.standardOutput.contains(QStringLiteral("secret")));
        EXPECT_FALSE(QFile::exists(unwritable));
    }
}
