/*
 * Runs the helper's pngDataURI action, which turns a picture into one line of text holding a
 * base64 PNG, and checks both the result and the refusals. The good case takes the text apart
 * again: prefix, strict decoding, PNG signature, then the size of the decoded picture. The bad
 * cases must end with exit code 1, an error as the last line and no destination file. Both tests
 * call runHelper with raw words, because the number of words is part of what they check.
 */
#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace ImageConversionTestSupport;

// An unreadable file gives an empty array, which the check for the prefix then refuses.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// One line without a final break whose base64 decodes to a PNG of the
// source's size; an existing destination is replaced; the temporary PNG
// is gone after success and after failure.
TEST(PNGDataURIActionTests, WritesTheDataURIOfAPNG)
{
    const HelperRun run;
    const QString source = save(coordinatePicture(33, 21), run.path(QStringLiteral("photo.jpg")));
    // The destination exists before the run, so the action must replace its content; text kept at
    // the front would break the prefix check.
    const QString destination = run.path(QStringLiteral("photo.txt"));
    {
        // The block ends the file's life here, so the old text is written out and the file closed
        // before the helper opens it.
        QFile existing(destination);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("old text that is longer than nothing\n");
    }
    // Format 7 is PNG. The same payload serves the failing run below, so there only the source is
    // at fault.
    const QString payload = payloadWord({{QStringLiteral("Format"), 7}});
    const TalvoTestSupport::RunResult result =
        runHelper({QStringLiteral("pngDataURI"), source, destination, payload}, run.environment());
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    const QByteArray text = readAll(destination);
    ASSERT_TRUE(text.startsWith("data:image/png;base64,"));
    // One check covers both rules: the base64 is not wrapped, and no line break ends the file.
    EXPECT_FALSE(text.contains('\n'));
    // 22 is the length of the prefix checked above, "data:image/png;base64,". The abort option
    // makes any foreign character an error, where the default would skip it.
    const QByteArray::FromBase64Result png =
        QByteArray::fromBase64Encoding(text.mid(22), QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(png);
    // The eight bytes with which every PNG begins, so a JPEG passed through under a PNG label
    // would fail here.
    EXPECT_TRUE(png.decoded.startsWith("\x89PNG\r\n\x1a\n"));
    const QString decoded = run.path(QStringLiteral("decoded.png"));
    {
        // Again a block of its own, so the decoded bytes are on disk before the size is read.
        QFile file(decoded);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png.decoded);
    }
    EXPECT_EQ(vipsHeaderSize(decoded), QStringLiteral("33x21"));
    EXPECT_EQ(run.leftovers(), QStringList());

    // The source is never created. The run must leave neither the text file nor a temporary PNG
    // behind.
    const TalvoTestSupport::RunResult failed = runHelper(
        {QStringLiteral("pngDataURI"), run.path(QStringLiteral("missing.jpg")), run.path(QStringLiteral("no.txt")), payload},
        run.environment());
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.outputLines().last(), QStringLiteral("Failed to run pngDataURI: failedToReadInputFile"));
    EXPECT_FALSE(QFileInfo::exists(run.path(QStringLiteral("no.txt"))));
    EXPECT_EQ(run.leftovers(), QStringList());
}

// Two or four words, a payload that is no base64 or whose JSON is no
// object: invalidArguments before anything is read.
TEST(PNGDataURIActionTests, BadWordsFailWithInvalidArguments)
{
    const HelperRun run;
    const QString destination = run.path(QStringLiteral("out.txt"));
    const QString payload = payloadWord({{QStringLiteral("Format"), 7}});
    const QString missing = run.path(QStringLiteral("missing.jpg"));
    // Too few words, too many, a space and an exclamation mark that base64 doesn't have, and valid
    // base64 whose JSON is an array. The action's own name is put in front in the loop.
    const QStringList cases[] = {
        {missing, destination},
        {missing, destination, payload, QStringLiteral("extra")},
        {missing, destination, QStringLiteral("not base64!")},
        {missing, destination, QString::fromLatin1(QByteArray("[1, 2]").toBase64())},
    };
    for (const QStringList& words : cases) {
        SCOPED_TRACE(words.join(QLatin1Char(' ')).toStdString());
        const TalvoTestSupport::RunResult result =
            runHelper(QStringList{QStringLiteral("pngDataURI")} + words, run.environment());
        EXPECT_EQ(result.exitCode, 1);
        // None of the sources exists, so a helper that read before checking would report
        // failedToReadInputFile. This error therefore also proves the order of the two steps.
        EXPECT_EQ(result.outputLines().last(), QStringLiteral("Failed to run pngDataURI: invalidArguments"));
        // The converter announces itself with this line; its absence shows that the refusal came
        // before any conversion began.
        EXPECT_FALSE(result.standardOutput.contains(QStringLiteral("Will run Converter")));
        EXPECT_FALSE(QFileInfo::exists(destination));
    }
}
