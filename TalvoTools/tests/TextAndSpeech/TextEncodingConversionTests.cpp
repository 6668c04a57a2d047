/*
 * Runs the helper's textEncodingConversion action and checks the bytes it writes, its exit code
 * and its last line. The words after the action are the output encoding code, the overwrite word,
 * the destination, and then pairs of an input path and its encoding code. Successful runs join the
 * inputs and write them to the destination or over the first input. The failing runs check that a
 * refused conversion leaves both input and destination as they were, and that each bad word or
 * file is named in the error.
 */
#include "TalvoTools/tests/HelperTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {



TalvoTestSupport::RunResult convert(const QStringList& words)
{
    return runHelper(QStringList{QStringLiteral("textEncodingConversion")} + words);
}

} // namespace

TEST(TextEncodingConversion, JoinsAndReencodesInputsIntoTheTarget)
{
    QTemporaryDir folder;
    const QString a = folder.filePath("a.txt");
    const QString b = folder.filePath("b.txt");
    const QString latin = folder.filePath("latin.txt");
    const QString out = folder.filePath("out.txt");
    TalvoTestSupport::writeFile(a, "a");
    TalvoTestSupport::writeFile(b, "b");
    // One byte, E9, stands for the last letter in Latin-1; alone it is not valid UTF-8, so the
    // input has to be read with code 5.
    TalvoTestSupport::writeFile(latin, "caf\xe9\r\n");

    TalvoTestSupport::RunResult result = convert({"4", "0", out, a, "4", b, "4"});
    EXPECT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    // The inputs are joined with an empty line between them, and nothing is added at the end.
    EXPECT_EQ(TalvoTestSupport::fileContents(out), QByteArray("a\n\nb"));
    EXPECT_EQ(result.outputLines().constLast(), "Progress: 0%");

    // Latin-1 to UTF-8; line endings stay; "+4" is 4; any word but "1"
    // writes to the destination.
    result = convert({"+4", "yes", out, latin, "5"});
    EXPECT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    // The letter grows from the single byte E9 to the pair C3 A9, while carriage return and line
    // feed pass through untouched.
    EXPECT_EQ(TalvoTestSupport::fileContents(out), QByteArray("caf\xc3\xa9\r\n"));

    // "1": over the first input; the destination word is ignored.
    const QString unused = folder.filePath("unused.txt");
    // The file is still Latin-1 here, because the run before wrote to the other destination. After
    // this run it holds UTF-8, so reading it again with code 5 would garble it.
    result = convert({"4", "1", unused, latin, "5", a, "4"});
    EXPECT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    // The first input's own line end comes before the two joining newlines, which makes three line
    // feeds in a row.
    EXPECT_EQ(TalvoTestSupport::fileContents(latin), QByteArray("caf\xc3\xa9\r\n\n\na"));
    EXPECT_FALSE(QFile::exists(unused));
}

TEST(TextEncodingConversion, ATextTheOutputCannotHoldChangesNoFile)
{
    QTemporaryDir folder;
    const QString input = folder.filePath("in.txt");
    const QString out = folder.filePath("out.txt");
    TalvoTestSupport::writeFile(input, "caf\xc3\xa9");
    // The destination exists beforehand, so emptying or replacing it would show, not only creating
    // it.
    TalvoTestSupport::writeFile(out, "before");

    // "0" aims at the destination and "1" at the input itself. Both files are compared after each
    // pass, and the second pass relies on the first having left the input whole.
    for (const QString& overwrite : {QStringLiteral("0"), QStringLiteral("1")}) {
        const TalvoTestSupport::RunResult result = convert({"1", overwrite, out, input, "4"});
        EXPECT_EQ(result.exitCode, 1);
        const QStringList lines = result.outputLines();
        EXPECT_TRUE(lines.contains(QString::fromUtf8("Can't convert input to Western (ASCII): [\"café\"]")))
            << result.standardOutput.toStdString();
        EXPECT_EQ(lines.constLast(), "Failed to run textEncodingConversion: conversionError");
        EXPECT_EQ(TalvoTestSupport::fileContents(out), QByteArray("before"));
        EXPECT_EQ(TalvoTestSupport::fileContents(input), QByteArray("caf\xc3\xa9"));
    }
    // An output code outside the table fails the same way.
    const TalvoTestSupport::RunResult unknown = convert({"999", "0", out, input, "4"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.outputLines().constLast(), "Failed to run textEncodingConversion: conversionError");
    EXPECT_EQ(TalvoTestSupport::fileContents(out), QByteArray("before"));
}

TEST(TextEncodingConversion, BadWordsAndInputsFailWithTheirErrors)
{
    QTemporaryDir folder;
    const QString input = folder.filePath("in.txt");
    const QString invalid = folder.filePath("invalid.txt");
    const QString out = folder.filePath("out.txt");
    TalvoTestSupport::writeFile(input, "text");
    // The byte FF occurs nowhere in UTF-8, so decoding with code 4 must fail.
    TalvoTestSupport::writeFile(invalid, "\xff\xfe\xfd");
    const QString prefix = QStringLiteral("Failed to run textEncodingConversion: ");
    const QString missing = folder.filePath("missing.txt");
    // Sparse: only its size counts, it is never read.
    const QString huge = folder.filePath("huge.txt");
    {
        QFile file(huge);
        file.open(QIODevice::WriteOnly);
        // 128 * 1024 * 1024 + 1 = 134217729 bytes, one more than the limit allows. The block
        // closes the file before the helper looks at it.
        file.resize(qint64(128) * 1024 * 1024 + 1);
    }
    // Kept in one place because the same sentence is expected twice: in the failure line, and in a
    // line of its own after "CE: ".
    const QString tooLarge = QString::fromUtf8("“") + huge
                             + QString::fromUtf8("” is larger than 128 MB, the most a text to convert may hold, so it is not read.");

    const struct {
        QStringList words;
        // Compared as the start of the last line, after the common prefix, so text that follows it
        // does not matter. The number 18446744073709551616 is 2 to the power of 64, one more than
        // an unsigned 64-bit integer holds.
        QString failure;
        QString printed; // a line the action printed before, if any
    } cases[] = {
        {{"-4", "0", out, input, "4"}, "invalidEncoding(\"-4\")", {}},
        {{"4.0", "0", out, input, "4"}, "invalidEncoding(\"4.0\")", {}},
        {{"utf8", "0", out, input, "4"}, "invalidEncoding(\"utf8\")", {}},
        {{"4", "0", out, input, ""}, "invalidEncoding(\"\")", {}},
        {{"4", "0", out, input, "18446744073709551616"}, "invalidEncoding(\"18446744073709551616\")", {}},
        // Six words: the output encoding is read first, then the pairs.
        {{"x", "0", out, input, "4", input}, "invalidEncoding(\"x\")", {}},
        {{"4", "0", out, input, "4", input},
         "invalidArguments([\"4\", \"0\", \"" + out + "\", \"" + input + "\", \"4\", \"" + input + "\"])",
         "Invalid argument count [\"4\", \"0\", \"" + out + "\", \"" + input + "\", \"4\", \"" + input + "\"]"},
        {{"4", "0", out, input}, "invalidArguments([\"4\", \"0\", \"" + out + "\", \"" + input + "\"])",
         "Invalid argument count [\"4\", \"0\", \"" + out + "\", \"" + input + "\"]"},
        // Inputs: missing, undecodable, an encoding code outside the table.
        {{"4", "0", out, missing, "4"}, QString::fromUtf8("The file “") + missing + QString::fromUtf8("” doesn’t exist."), {}},
        {{"4", "0", out, invalid, "4"},
         QString::fromUtf8("The file “") + invalid + QString::fromUtf8("” couldn’t be opened using text encoding Unicode (UTF-8)."),
         {}},
        {{"4", "0", out, input, "999"},
         QString::fromUtf8("The file “") + input + QString::fromUtf8("” couldn’t be opened using text encoding 999."), {}},
        // Refused by its size, with the cause in words for the user.
        {{"4", "0", out, huge, "4"}, tooLarge, "CE: " + tooLarge},
        // A destination that cannot be written.
        {{"4", "0", folder.path() + "/no/such/folder/out.txt", input, "4"}, "The file “" + folder.path() + "/no/such/folder/out.txt”", {}},
    };
    for (const auto& entry : cases) {
        const TalvoTestSupport::RunResult result = convert(entry.words);
        const std::string name = entry.words.join(' ').toStdString();
        EXPECT_EQ(result.exitCode, 1) << name;
        EXPECT_TRUE(result.outputLines().constLast().startsWith(prefix + entry.failure))
            << name << ": " << result.standardOutput.toStdString();
        // Cases without an expected line skip this check; an empty value does not mean that
        // nothing was printed.
        if (!entry.printed.isEmpty()) {
            EXPECT_TRUE(result.outputLines().contains(entry.printed)) << name << ": " << result.standardOutput.toStdString();
        }
        // Holds for each case in turn because none may create the file; a single leftover would
        // fail all the cases after it.
        EXPECT_FALSE(QFile::exists(out)) << name;
    }
    // The input is shared by most of the cases, so one look at the end shows that none of them
    // changed it.
    EXPECT_EQ(TalvoTestSupport::fileContents(input), QByteArray("text"));
}
