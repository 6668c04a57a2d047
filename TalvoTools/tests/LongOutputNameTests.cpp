/*
 * Runs the helper's image, PDF and text actions with a destination whose name already fills the
 * 255-byte limit, and checks that each succeeds and leaves just that file. The inputs are made
 * once in a shared folder. Each case builds its argument list from the destination's path, because
 * the actions expect that path at different positions. A writer that named its temporary file by
 * adding to the destination's name would exceed the limit and fail here.
 */
#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"
#include "TalvoTools/tests/PDF/PDFTestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace ImageConversionTestSupport;

// A name of exactly the most bytes a file name may have (255), of two-byte
// characters up to the extension, so that a shortened copy of it has to be
// cut between characters.
QString longestName(const QString& extension)
{
    // One byte goes to the dot, and the extension counts one byte for each character, so it has to
    // be ASCII. For "png" the stem has 251 bytes: 125 characters of two bytes and an "x" for the
    // odd one. For "tiff" it has 250 and needs no "x".
    const qsizetype stemBytes = 255 - 1 - extension.size();
    QString stem(stemBytes / 2, QChar(0x00E9));
    if (stemBytes % 2)
        stem.append(QLatin1Char('x'));
    return stem + QLatin1Char('.') + extension;
}

} // namespace

// Every writer of the helper writes a destination whose name takes all 255
// bytes: its temporary file beside the destination has a short name of its
// own, and nothing but the destination stays.
TEST(LongOutputNameTests, EveryWriterWritesADestinationOfTheLongestName)
{
    QTemporaryDir folder;
    const QString picture = save(coordinatePicture(120, 80), folder.filePath(QStringLiteral("picture.png")));
    const QString document = PDFTestSupport::makePDF(folder.filePath(QStringLiteral("document.pdf")), {{200, 200, 40, 40}});
    const QString recipe = PDFTestSupport::writeFile(
        folder.filePath(QStringLiteral("Gray.pdffilter")),
        R"({"Name": "Gray", "Version": 1, "Steps": [{"Operation": "convertToGray"}]})");
    // The filter action takes its recipe as base64-encoded JSON that holds the recipe file's path.
    const QString filterWord = QString::fromLatin1(
        QJsonDocument(QJsonObject{{QStringLiteral("QuartFilterURLForPDF"), recipe}}).toJson(QJsonDocument::Compact).toBase64());
    const QString text = PDFTestSupport::writeFile(folder.filePath(QStringLiteral("text.txt")), "A few words.\n");
    const auto format = [](int value) { return payloadWord({{QStringLiteral("Format"), value}}); };
    const struct {
        QString extension;
        // Called in the loop with the destination, which is not known when the table is built.
        std::function<QStringList(const QString&)> words;
    } cases[] = {
        {QStringLiteral("png"), [&](const QString& out) { return QStringList{QStringLiteral("imageConversion"), picture, out, format(7)}; }},
        {QStringLiteral("jpg"), [&](const QString& out) { return QStringList{QStringLiteral("imageConversion"), picture, out, format(4)}; }},
        {QStringLiteral("tiff"), [&](const QString& out) { return QStringList{QStringLiteral("imageConversion"), picture, out, format(8)}; }},
        {QStringLiteral("pdf"),
         [&](const QString& out) {
             return QStringList{QStringLiteral("createPDF"), QStringLiteral("300"), QStringLiteral("nil"), QString(), picture, out};
         }},
        {QStringLiteral("pdf"), [&](const QString& out) { return QStringList{QStringLiteral("mergePDF"), QString(), document, out}; }},
        {QStringLiteral("pdf"),
         [&](const QString& out) { return QStringList{QStringLiteral("applyPDFFilter"), document, out, filterWord}; }},
        {QStringLiteral("txt"),
         [&](const QString& out) {
             return QStringList{QStringLiteral("textEncodingConversion"), QStringLiteral("4"), QStringLiteral("0"), out, text,
                                QStringLiteral("4")};
         }},
    };
    for (const auto& entry : cases) {
        // A fresh folder for each case. The three PDF cases use the same name, and the listing
        // below must show the work of one writer only.
        const QTemporaryDir destinationFolder;
        const QString name = longestName(entry.extension);
        // Checks the premise in encoded bytes: a shorter name would pass without testing the
        // limit.
        ASSERT_EQ(QFile::encodeName(name).size(), 255);
        const QStringList words = entry.words(destinationFolder.filePath(name));
        SCOPED_TRACE(words.first().toStdString() + " " + entry.extension.toStdString());
        const TalvoTestSupport::RunResult result = runHelper(words);
        EXPECT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
        // Hidden entries are listed too, so a temporary file whose name begins with a dot would
        // also fail the comparison.
        EXPECT_EQ(QDir(destinationFolder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{name});
        EXPECT_GT(QFileInfo(destinationFolder.filePath(name)).size(), 0);
    }
}
