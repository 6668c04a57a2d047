/*
 * Runs PDF conversions through a real helper process and examines the resulting documents with the
 * command-line tools pdfinfo and qpdf. Two pictures become an open PDF, then a protected one, and
 * finally the open PDF is merged with itself under the same password. The steps depend on their
 * order: the preset gains its password only after the first conversion, and the first output is
 * the input of the last. One log capture spans all three conversions and is searched at the end.
 */
#include "TalvoKit/Presets/PDFPresets.h"
#include "TalvoKit/Presets/PresetClass.h"
#include "TalvoKit/Presets/PresetConversionAdapter.h"
#include "TalvoKit/tests/BuilderTestSupport.h"
#include "TalvoKit/tests/ConversionTestSupport.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ConversionTestSupport;

namespace {

// A program's standard output and exit status.
std::pair<int, QString> runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that fails to start or runs past a minute gives -1, which matches none of the exit
    // codes the test expects.
    if (!process.waitForFinished(60000))
        return {-1, QString()};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

// Returns one entry per page, such as "150 x 100". A document that pdfinfo cannot open yields no
// matching lines and so an empty list, which the test takes as a sign that the password is needed.
QStringList pageSizes(const QString& path, const QString& password = {})
{
    // With a page range pdfinfo prints a numbered size line for each page. Without one it prints a
    // single "Page size:" line, which the pattern below, wanting a number, would not match.
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99")};
    if (!password.isEmpty())
        arguments << QStringLiteral("-upw") << password;
    const QString output = runTool(QStringLiteral("pdfinfo"), arguments << path).second;
    static const QRegularExpression line(QStringLiteral("Page\\s+\\d+ size:\\s+(\\S+ x \\S+) pts"));
    QStringList sizes;
    for (auto match = line.globalMatch(output); match.hasNext();)
        sizes.append(match.next().captured(1));
    return sizes;
}

QString makePicture(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    // The picture's own resolution differs from the preset's 144 on purpose: at 72 dpi a width of
    // 300 pixels would give 300 points, not the 150 expected below.
    image.setDotsPerMeterX(2835); // 72 dpi
    image.setDotsPerMeterY(2835);
    image.save(path, "PNG");
    return path;
}

// Runs the conversion to its end; the error's text when it failed.
QString convert(const std::shared_ptr<Conversion>& conversion)
{
    // A null conversion, a refused start and a timeout all give the same text, so a non-empty
    // result need not come from the helper.
    if (!conversion || !start(*conversion) || !waitUntilFinished(*conversion, 120000))
        return QStringLiteral("(did not finish)");
    return conversion->error() ? conversion->error()->description() : QString();
}

} // namespace

// The PDF preset's password travels from the secret store to the real
// helper's standard input and ends up in the documents, never in an
// argument, a log line or the task's output: it is needed to open them. The
// preset's resolution gives the page sizes.
TEST(PDFHelperConversionTests, ThePresetsPasswordReachesTheRealHelperOnItsInputOnly)
{
    QTemporaryDir folder;
    // The non-ASCII letter brings the password's encoding into the test: the document must open
    // with the same text when pdfinfo is given it.
    const QString secret = QStringLiteral("Geheimnis-\u00fc-42");
    const std::unique_ptr<Preset> made = PresetClass::of<PDFPreset>().make();
    auto& preset = dynamic_cast<PDFPreset&>(*made);
    preset.setDPI(144);
    BuilderTestSupport::LogCapture log;

    const std::shared_ptr<MediaFile> wide = recognise(makePicture(folder.filePath(QStringLiteral("wide.png")), 300, 200));
    const std::shared_ptr<MediaFile> tall = recognise(makePicture(folder.filePath(QStringLiteral("tall.png")), 100, 400));
    ASSERT_TRUE(wide && tall);
    const QString open = folder.filePath(QStringLiteral("open.pdf"));
    const std::shared_ptr<Conversion> plain = makeConversion(PresetConversionAdapter::make(preset), {wide, tall}, open, {}, true);
    ASSERT_TRUE(plain);
    const QString plainOutput = convert(plain);
    EXPECT_FALSE(plain->error()) << plainOutput.toStdString();
    // qpdf exits with 0 if a password is needed to open the file and with 2 if the file is not
    // encrypted at all.
    EXPECT_EQ(runTool(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), open}).first, 2);

    preset.setPassword(secret);
    const QString created = folder.filePath(QStringLiteral("created.pdf"));
    const std::shared_ptr<Conversion> creation =
        makeConversion(PresetConversionAdapter::make(preset), {wide, tall}, created, {}, true);
    ASSERT_TRUE(creation);
    // Only the leading arguments are compared here; the loop at the end searches the complete list
    // for the password.
    EXPECT_EQ(creation->task().arguments().mid(0, 4),
              (QStringList{QStringLiteral("createPDF"), QStringLiteral("144"), QStringLiteral("nil"), QStringLiteral("-")}));
    const QString creationOutput = convert(creation);
    EXPECT_FALSE(creation->error()) << creationOutput.toStdString();
    EXPECT_EQ(runTool(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), created}).first, 0);
    EXPECT_TRUE(pageSizes(created).isEmpty());
    // 144 dpi: half as many points as pixels.
    EXPECT_EQ(pageSizes(created, secret), (QStringList{QStringLiteral("150 x 100"), QStringLiteral("50 x 200")}));

    const std::shared_ptr<MediaFile> document = recognise(open);
    ASSERT_TRUE(document);
    const QString merged = folder.filePath(QStringLiteral("merged.pdf"));
    const std::shared_ptr<Conversion> merging =
        makeConversion(PresetConversionAdapter::make(preset), {document, document}, merged, {}, true);
    ASSERT_TRUE(merging);
    EXPECT_EQ(merging->task().arguments().mid(0, 2), (QStringList{QStringLiteral("mergePDF"), QStringLiteral("-")}));
    const QString mergingOutput = convert(merging);
    EXPECT_FALSE(merging->error()) << mergingOutput.toStdString();
    EXPECT_EQ(runTool(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), merged}).first, 0);
    // The two-page document goes in twice, so 2 + 2 pages come out.
    EXPECT_EQ(pageSizes(merged, secret).size(), 4);

    // The helper's lines went to the log (a task keeps its output only when
    // it fails).
    const QString logText = log.text();
    // Shows that the helper's lines did reach the capture; with an empty log the search for the
    // password below would prove nothing.
    EXPECT_TRUE(logText.contains(QStringLiteral("Adding page 2"))) << logText.toStdString();
    for (const QString& text : QStringList{creation->task().arguments().join(QLatin1Char(' ')),
                                           merging->task().arguments().join(QLatin1Char(' ')), logText}) {
        EXPECT_FALSE(text.contains(secret)) << text.toStdString();
    }
    preset.removeStoredSecrets();
}
