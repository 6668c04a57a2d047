/*
 * Runs the converter on PDF pages and SVG drawings and checks what comes out: exit code, printed
 * lines, picture size and, for PDF pages, colour. The fixture's tests share one path: put a source
 * at a path of the run, call convert with a payload map, then inspect the result and the
 * destination. The last test instead calls Converter::svgDocumentSize in its own process and reads
 * the captured lines. The PDF tests also need qpdf and pdftoppm, and stop if either does not exit
 * with 0.
 */
#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"
#include "TalvoTools/tests/PDF/PDFTestSupport.h"

#include "TalvoTools/ImageConversion/Converter.h"
#include "TalvoTools/ImageConversion/ImageConversionError.h"

#include <QFileInfo>

#include <map>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace ImageConversionTestSupport;

// The page counts from 0. An empty optional leaves its key out of the payload altogether, which is
// how a test reaches the error for a missing page index.
QVariantMap pdfPayload(std::optional<int> page, std::optional<double> magnification)
{
    QVariantMap payload{{QStringLiteral("Format"), 7}};
    if (page)
        payload.insert(QStringLiteral("PDFPage"), *page);
    if (magnification)
        payload.insert(QStringLiteral("PDFMagnification"), *magnification);
    return payload;
}

QString writeText(const QString& path, const QByteArray& text)
{
    return PDFTestSupport::writeFile(path, text);
}

// GoogleTest builds a new fixture for each TEST_F, so no test sees the sources, outputs or
// leftovers of another.
class DocumentSourceTests : public ::testing::Test
{
protected:
    HelperRun m_run;
};

} // namespace

// Three Letter pages, the second turned by 90 and the third by 270: the
// turned pages render on their side at 72 × 2 dpi; a missing page or page
// index fails with pdfFileMissingPage; the intermediate PNG is gone.
TEST_F(DocumentSourceTests, PDFPagesRenderAtTheirTurnedSize)
{
    const QString plain = PDFTestSupport::makePDF(m_run.path(QStringLiteral("plain.pdf")),
                                                  {{612, 792}, {612, 792}, {612, 792}});
    const QString turned = m_run.path(QStringLiteral("turned.pdf"));
    // Starts at a failing value, so the check below passes only if programOutput stored a 0.
    int exitCode = -1;
    // qpdf counts pages from 1 and the payload from 0: its pages 2 and 3 are the indexes 1 and 2
    // below.
    PDFTestSupport::programOutput(QStringLiteral("qpdf"), {plain, QStringLiteral("--rotate=+90:2"),
                                                           QStringLiteral("--rotate=+270:3"), turned},
                                  &exitCode);
    ASSERT_EQ(exitCode, 0);

    // At magnification 2.0 a page of 612 × 792 points gives 1224 × 1584 pixels. A quarter turn
    // either way swaps the sides to 1584 × 1224.
    const struct
    {
        int page;
        QString size;
        bool turned;
    } pages[] = {{0, QStringLiteral("1224x1584"), false}, {1, QStringLiteral("1584x1224"), true},
                 {2, QStringLiteral("1584x1224"), true}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.page);
        const QString destination = m_run.path(QStringLiteral("page.png"));
        const TalvoTestSupport::RunResult result = m_run.convert(turned, destination, pdfPayload(page.page, 2.0));
        ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
        EXPECT_EQ(vipsHeaderSize(destination), page.size);
        const QStringList lines = result.outputLines();
        // The bounds are those before the turn, so the same line is expected for all three pages.
        EXPECT_TRUE(lines.contains(QStringLiteral("Received bounds for PDF: (0.0, 0.0, 612.0, 792.0)")));
        // Compares presence with the expected flag, so a missing line and an unwanted one both
        // fail. For the unturned page the text looked for is the 270 one, which must be absent.
        EXPECT_EQ(lines.contains(QStringLiteral("Rotating rect - ") + QString::number(page.page == 1 ? 90 : 270)),
                  page.turned);
        EXPECT_TRUE(lines.contains(QStringLiteral("Ignoring metadata copying for PDF export.")));
        EXPECT_EQ(m_run.leftovers(), QStringList());
    }

    // Index 3 is the first one past the end of a document with three pages.
    const TalvoTestSupport::RunResult missing = m_run.convert(turned, m_run.path(QStringLiteral("no.png")), pdfPayload(3, 2.0));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.outputLines().contains(
        QStringLiteral("Failed to convert PDF to intermediary PNG (can't find page at index 3).")));
    EXPECT_TRUE(missing.standardOutput.contains(QStringLiteral("pdfFileMissingPage")));
    const TalvoTestSupport::RunResult noIndex =
        m_run.convert(turned, m_run.path(QStringLiteral("no.png")), pdfPayload(std::nullopt, 2.0));
    EXPECT_EQ(noIndex.exitCode, 1);
    // Matches only the start of the message, up to the opening of the list, so the test does not
    // depend on what is listed there.
    EXPECT_TRUE(noIndex.standardOutput.contains(
        QStringLiteral("Failed to convert PDF to intermediary PNG (missing page index in [\"")))
        << noIndex.standardOutput.toStdString();
    // One check covers both failed runs above, as they were given the same destination.
    EXPECT_FALSE(QFileInfo::exists(m_run.path(QStringLiteral("no.png"))));

    const QString fake = writeText(m_run.path(QStringLiteral("fake.pdf")), "no document");
    // Page and magnification are given here, so the failure can only stem from the content, which
    // is no PDF.
    const TalvoTestSupport::RunResult invalid = m_run.convert(fake, m_run.path(QStringLiteral("no.png")), pdfPayload(0, 1.0));
    EXPECT_EQ(invalid.exitCode, 1);
    EXPECT_TRUE(invalid.outputLines().contains(
        QStringLiteral("Failed to convert PDF to intermediary PNG (failed to open PDFDocument).")));
    EXPECT_TRUE(invalid.standardOutput.contains(QStringLiteral("pdfFileInvalid")));
    EXPECT_EQ(m_run.leftovers(), QStringList());
}

// Pages come out on white paper, as poppler's pdftoppm draws them, each page
// its own picture: as JPEG (no longer black) and as PNG (no longer
// transparent where the page paints nothing).
TEST_F(DocumentSourceTests, PDFPagesAreDrawnOnWhite)
{
    PDFTestSupport::PageContent text;
    text.redText = true;
    const QString document = PDFTestSupport::makePDF(m_run.path(QStringLiteral("pages.pdf")), {text, {}, {}});
    // Page 3 holds only the blue square.
    VipsImaging::start();
    // Averages over all pixels and bands: white paper lies near 255, and ink or a black background
    // pulls the number down.
    auto mean = [](const QString& path) { return VImage::new_from_file(path.toUtf8().constData()).avg(); };
    // Three bands mean there is no alpha. With four, the last one is alpha, and its minimum of 255
    // proves that not even one pixel is see-through. Any other number of bands counts as not
    // opaque.
    auto opaque = [](const QString& path) {
        const VImage picture = VImage::new_from_file(path.toUtf8().constData());
        return picture.bands() == 3 || (picture.bands() == 4 && picture[3].min() == 255);
    };
    std::map<int, double> popplerMeans;
    for (int page : {1, 3}) {
        const QString prefix = m_run.path(QStringLiteral("poppler-%1").arg(page));
        int exitCode = -1;
        // 144 dpi is 72 × 2.0, the magnification used below, so both renderings have the same
        // scale. With -singlefile the output is named prefix.png, without a page number.
        PDFTestSupport::programOutput(QStringLiteral("pdftoppm"),
                                      {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-f"), QString::number(page),
                                       QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"),
                                       QStringLiteral("-singlefile"), document, prefix},
                                  &exitCode);
        ASSERT_EQ(exitCode, 0);
        popplerMeans[page] = mean(prefix + QStringLiteral(".png"));
    }
    // Checks the reference itself first: mostly white paper, and page 3 brighter than page 1
    // because it lacks the red text. Without that gap the comparison of the two pages below would
    // prove nothing.
    ASSERT_GT(popplerMeans[1], 200);
    ASSERT_GT(popplerMeans[3], popplerMeans[1]);

    const struct
    {
        int format;
        const char* extension;
    } formats[] = {{4, "jpeg"}, {7, "png"}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.extension);
        std::map<int, double> means;
        for (int page : {1, 3}) {
            const QString destination = m_run.path(QStringLiteral("page-%1.").arg(page) + QLatin1String(format.extension));
            // From the page number that pdftoppm takes to the index from 0 that the converter
            // takes.
            QVariantMap payload = pdfPayload(page - 1, 2.0);
            // Replaces the Format 7 that pdfPayload has already put in.
            payload.insert(QStringLiteral("Format"), format.format);
            const TalvoTestSupport::RunResult result = m_run.convert(document, destination, payload);
            ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
            EXPECT_EQ(vipsHeaderSize(destination), QStringLiteral("400x200"));
            EXPECT_TRUE(opaque(destination));
            means[page] = mean(destination);
            // Within a few levels of poppler's page (JPEG's losses, the
            // font poppler puts in for Helvetica).
            EXPECT_NEAR(means[page], popplerMeans[page], 4.0) << page;
        }
        // The tolerance of 4.0 alone could let one picture pass for both pages: with reference
        // means of, say, 240 and 243, a mean of 242 fits each. The gap between the pages shows
        // that each was drawn with its own content.
        EXPECT_GT(means[3] - means[1], 1.0);
    }
    EXPECT_EQ(m_run.leftovers(), QStringList());
}

// SVG drawings through libvips: the viewBox's size, a percentage rendered
// once at the larger size, a fixed resolution never pre-rendered.
TEST_F(DocumentSourceTests, SVGDrawingsRenderAtTheirScaledSize)
{
    const QString svg = writeText(m_run.path(QStringLiteral("drawing.svg")),
                                  "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 640 480\">"
                                  "<rect x=\"10\" y=\"10\" width=\"300\" height=\"200\" fill=\"red\"/></svg>");
    // 150 percent of 640 × 480 is 960 × 720, while 2000 percent is expected to leave the size
    // alone. Option 2 takes 320 × 100 as given, whatever the proportions. Option 1 fits the
    // drawing into the box: the smaller of 1280 / 640 = 2 and 1280 / 480 = 2.67 wins, which gives
    // 1280 × 960.
    const struct
    {
        QVariantMap scaling;
        QString size;
        bool preRendered;
    } cases[] = {
        {{}, QStringLiteral("640x480"), false},
        {{{QStringLiteral("ZQPercentage"), 150}}, QStringLiteral("960x720"), true},
        {{{QStringLiteral("ZQPercentage"), 2000}}, QStringLiteral("640x480"), false},
        {{{QStringLiteral("ZQWidth"), 320}, {QStringLiteral("ZQHeight"), 100}, {QStringLiteral("ZQScaleOptions"), 2}},
         QStringLiteral("320x100"), false},
        {{{QStringLiteral("ZQWidth"), 1280}, {QStringLiteral("ZQHeight"), 1280}, {QStringLiteral("ZQScaleOptions"), 1}},
         QStringLiteral("1280x960"), true},
    };
    for (const auto& svgCase : cases) {
        SCOPED_TRACE(svgCase.size.toStdString());
        QVariantMap payload{{QStringLiteral("Format"), 7}};
        // The case without scaling sends no SizeRestriction key at all, not an empty map.
        if (!svgCase.scaling.isEmpty())
            payload.insert(QStringLiteral("SizeRestriction"), svgCase.scaling);
        const QString destination = m_run.path(QStringLiteral("drawing.png"));
        const TalvoTestSupport::RunResult result = m_run.convert(svg, destination, payload);
        ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
        EXPECT_EQ(vipsHeaderSize(destination), svgCase.size) << result.standardOutput.toStdString();
        EXPECT_EQ(result.standardOutput.contains(QStringLiteral("Scaling up SVG first to ")), svgCase.preRendered);
    }
}

// A drawing that is a FIFO, a link to a device or larger than any drawing is
// refused before libvips or QtSvg reads it, with its cause in words.
TEST_F(DocumentSourceTests, SVGDrawingsThatAreNoRegularFileOrTooLargeAreRefused)
{
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so a
    // helper that read either would hang or fill its memory instead of failing.
    const QString fifo = m_run.path(QStringLiteral("pipe.svg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = m_run.path(QStringLiteral("zero.svg"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString large = m_run.path(QStringLiteral("large.svg"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit, reached by resizing, so no content has to be written. The block
        // closes the file before the helper runs.
        ASSERT_TRUE(file.resize(Converter::maximumDrawingSize + 1));
    }
    const struct
    {
        QString path;
        QString cause;
    } cases[] = {
        {fifo, QStringLiteral(" is not a regular file, so it is not read.")},
        {zero, QStringLiteral(" is not a regular file, so it is not read.")},
        {large, QStringLiteral(" is larger than 64 MB, the most a drawing may hold, so it is not read.")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.path.toStdString());
        const QString destination = m_run.path(QStringLiteral("drawing.png"));
        const TalvoTestSupport::RunResult result = m_run.convert(entry.path, destination, {{QStringLiteral("Format"), 7}});
        EXPECT_EQ(result.exitCode, 1) << result.standardOutput.toStdString();
        EXPECT_TRUE(result.outputLines().contains(QStringLiteral("CE: “") + entry.path + QStringLiteral("”") + entry.cause))
            << result.standardOutput.toStdString();
        EXPECT_FALSE(QFileInfo::exists(destination));
    }
}

// The XML path's size: the viewBox with any separators, else width and
// height by their leading numbers; neither fails.
TEST(SVGDocumentSize, ViewBoxOrWidthAndHeight)
{
    // Must exist before the first call, since it gathers what svgDocumentSize prints in this
    // process. It keeps the lines of all cases; they stay apart because each failure line contains
    // its own document text.
    const CapturedHelperOutput output;
    // Two blanks in a row count as one separator, otherwise the third text would have five
    // components. Units are dropped, not converted: 10cm gives 10.
    const struct
    {
        const char* text;
        QSizeF size;
    } sizes[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 640 480\"/>", {640, 480}},
        {"<svg viewBox=\"0,0,640,480\"/>", {640, 480}},
        {"<svg viewBox=\"0  0 640 480\"/>", {640, 480}},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10cm\" height=\"5cm\"/>", {10, 5}},
    };
    for (const auto& size : sizes)
        EXPECT_EQ(Converter::svgDocumentSize(QString::fromLatin1(size.text)), size.size) << size.text;

    // A component that is no number fails just like a missing one, with the same kind and line. A
    // width without a height does not count as a size.
    const struct
    {
        const char* text;
        ImageConversionError::Kind kind;
        const char* line;
    } failures[] = {
        {"<svg viewBox=\"0 0 640\"/>", ImageConversionError::Kind::svgInvalidViewBox, "Invalid number of components in view box: "},
        {"<svg viewBox=\"0 0 wide 480\"/>", ImageConversionError::Kind::svgInvalidViewBox, "Invalid number of components in view box: "},
        {"<svg width=\"10\"/>", ImageConversionError::Kind::svgMissingSizeInformation, "No view box in XML document: "},
    };
    for (const auto& failure : failures) {
        try {
            Converter::svgDocumentSize(QString::fromLatin1(failure.text));
            // Reached only if nothing was thrown. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << failure.text;
        } catch (const ImageConversionError& error) {
            EXPECT_EQ(error.kind(), failure.kind) << failure.text;
        }
        // The printed line is the reason, the whole document text and a full stop.
        EXPECT_TRUE(output.lines().contains(QLatin1String(failure.line) + QLatin1String(failure.text) + QLatin1Char('.')))
            << failure.text;
    }
}
