/*
 * Checks the helper's applyPDFFilter command by its exit code, its printed lines and the document
 * it writes. A test builds a source PDF, packs the path of a filter into a Base64 JSON payload and
 * passes source, destination and payload on in that order. The result is then examined with
 * poppler's pdfimages and pdftoppm, which tell the colour space and resolution of the pictures and
 * how the page really looks. The source's own properties are mostly checked first, because a gray
 * or small result means something only if the source was not so already.
 */
#include "TalvoTools/tests/PDF/PDFTestSupport.h"

#include "TalvoKit/Platform/QuartzFilter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QTemporaryDir>

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>

#include <vips/vips8>

#include <gtest/gtest.h>

using namespace PDFTestSupport;

namespace {

// Gives the whole result back without judging it, since the same call serves the runs that must
// succeed and those that must fail.
TalvoTestSupport::RunResult applyFilter(const QStringList& words)
{
    return runHelper(QStringList{QStringLiteral("applyPDFFilter")} + words);
}

// Packs the JSON compactly and codes it as Base64, so it travels as one plain word. An array is
// kept as an array to allow a payload of the wrong shape; any value that is neither array nor
// object would end up as an empty object.
QString payload(const QJsonValue& document)
{
    const QByteArray json = document.isArray() ? QJsonDocument(document.toArray()).toJson(QJsonDocument::Compact)
                                               : QJsonDocument(document.toObject()).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(json.toBase64());
}

// The filter is named by its plain file path. The second key goes along in each payload built
// here, so the runs that succeed also show that an unknown key does no harm.
QString filterPayload(const QString& path)
{
    return payload(QJsonObject{{QStringLiteral("QuartFilterURLForPDF"), path}, {QStringLiteral("Other"), 1}});
}

// The path of a shipped filter, as the PDF filter preset lists it.
QString shippedFilter(const QString& name)
{
    // The name must match exactly. If no filter has it the path is empty, which a test should rule
    // out before it trusts the run that follows.
    for (const QuartzFilter& filter : QuartzFilterManager::availableFilters()) {
        if (filter.name() == name)
            return filter.path();
    }
    return {};
}

// One row of the table printed by pdfimages, cut down to what the tests compare.
struct ImageEntry final
{
    // The colour space in the words of pdfimages, such as "rgb" or "gray".
    QString color;
    int width = 0;
    // The horizontal resolution as placed on the page, not one stored in the picture: 1200 pixels
    // drawn 4 inches wide give 300.
    int xPPI = 0;
};

// The images pdfimages lists.
QList<ImageEntry> images(const QString& path)
{
    // If pdfimages prints nothing the list stays empty. Callers that read value(0) then get an
    // entry with an empty colour and fail their comparison instead of reaching past the end.
    const QStringList lines = programOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QList<ImageEntry> entries;
    // The first two lines are the table's heading and its rule of dashes.
    for (const QString& line : lines.mid(2)) {
        // The columns are padded with runs of blanks, which simplified() reduces to one so that
        // the split gives fixed places: 2 is the type, 3 the width, 5 the colour and 12 the
        // horizontal resolution. Asking for the type "image" leaves out other rows such as soft
        // masks.
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        if (columns.size() >= 14 && columns.at(2) == QStringLiteral("image"))
            entries.append({columns.at(5), columns.at(3).toInt(), columns.at(12).toInt()});
    }
    return entries;
}

// A PDF whose last page shows one black RGB picture of the size, in a
// stream of the filter (Flate or DCT), after a page without pictures: the
// stream is small, its pixels decoded are not.
QString blackPicturePDF(const QString& path, int width, int height, const std::string& filter)
{
    std::string stream;
    if (filter == "/DCTDecode") {
        void* buffer = nullptr;
        size_t length = 0;
        // Black starts with one band, so three are asked for to get RGB, and the cast fixes 8 bits
        // a channel to match the dictionary written below.
        vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3))
            .cast(VIPS_FORMAT_UCHAR)
            .write_to_buffer(".jpg", &buffer, &length);
        stream.assign(static_cast<const char*>(buffer), length);
        // libvips allocates the buffer with GLib, so it is released with g_free once the bytes are
        // copied into the string.
        g_free(buffer);
    } else {
        Pl_Buffer compressed("compressed");
        Pl_Flate deflate("deflate", &compressed, Pl_Flate::a_deflate);
        // One row of zeros is written again for each line, so the full picture is not held in
        // memory: at 8000 pixels a row has 24 000 bytes, while all 6000 rows have 144 000 000.
        const std::string row(size_t(width) * 3, '\0');
        for (int y = 0; y < height; ++y)
            deflate.write(reinterpret_cast<const unsigned char*>(row.data()), row.size());
        // Finishing flushes what the compressor still holds and passes the end on to the buffer,
        // which must have seen it before its bytes may be taken.
        deflate.finish();
        const std::shared_ptr<Buffer> bytes = compressed.getBufferSharedPointer();
        stream.assign(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
    }
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper document(pdf);
    // Appends a page of 200 × 150 points; the false puts it after the pages already there, so the
    // order of the calls is the order of the pages.
    const auto addPage = [&](QPDFObjectHandle resources, const std::string& content) {
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 200, 150)));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
        document.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    };
    // The first page has just a blue rectangle and empty resources. It pushes the picture to page
    // 2, so that a message naming the page shows the number was really worked out.
    addPage(QPDFObjectHandle::newDictionary(), "0 0 1 rg 10 10 40 40 re f\n");
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf);
    // The bytes are already coded, so they are stored together with the name of their filter and
    // without decode parameters.
    image.replaceStreamData(stream, QPDFObjectHandle::newName(filter), QPDFObjectHandle::newNull());
    // The handle refers to the stream's own dictionary, so the keys set through it describe the
    // image itself. A reader can work out the decoded size from these keys alone: width × height ×
    // 3 channels of 8 bits.
    QPDFObjectHandle dictionary = image.getDict();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
    dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
    dictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
    dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/Im0", image);
    resources.replaceKey("/XObject", xobjects);
    // An image is drawn into a square of one unit; the matrix stretches that to 200 × 150 and so
    // fills the page.
    addPage(resources, "q 200 0 0 150 0 0 cm /Im0 Do Q\n");
    const QByteArray fileName = QFile::encodeName(path);
    QPDFWriter writer(pdf, fileName.constData());
    writer.setCompressStreams(false);
    writer.write();
    return path;
}

} // namespace

TEST(PDFFilterApplierTests, TheGrayToneMakesImagesAndTextGray)
{
    QTemporaryDir folder;
    const QString source = makePDF(folder.filePath(QStringLiteral("colour.pdf")), {{300, 200, 300, 200, true}});
    // The source has to be in colour, or the gray found afterwards would prove nothing.
    ASSERT_EQ(images(source).value(0).color, QStringLiteral("rgb"));
    const QString destination = folder.filePath(QStringLiteral("gray.pdf"));
    const QString filter = shippedFilter(QStringLiteral("Gray Tone"));
    // Stops here if the filter is not shipped, rather than letting an empty path fail later for a
    // less obvious reason.
    ASSERT_FALSE(filter.isEmpty());

    // A fourth word and further payload keys are ignored.
    const TalvoTestSupport::RunResult result = applyFilter({source, destination, filterPayload(filter), QStringLiteral("extra")});
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    EXPECT_TRUE(result.standardOutput.contains(QStringLiteral("Should be applying filter on ") + QUrl::fromLocalFile(source).toString()
                                               + QStringLiteral(" to ") + QUrl::fromLocalFile(destination).toString()
                                               + QStringLiteral(" with ")))
        << result.standardOutput.toStdString();
    const QList<ImageEntry> filtered = images(destination);
    ASSERT_EQ(filtered.size(), 1);
    EXPECT_EQ(filtered.first().color, QStringLiteral("gray"));

    // Pixels whose channels differ, in the page rendered by poppler.
    const auto colouredPixels = [&folder](const QString& pdf) {
        // The stem carries the document's base name, so the renderings of colour.pdf and gray.pdf
        // lie side by side and cannot be mistaken for each other.
        const QString stem = folder.filePath(QFileInfo(pdf).completeBaseName() + QStringLiteral("-rendered"));
        programOutput(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
        const QImage rendered(stem + QStringLiteral(".png"));
        // A rendering that is missing counts as -1. A null picture has no rows, so the loops are
        // skipped and the -1 survives to fail the check for 0; starting at 0 would let a failed
        // rendering pass as perfectly gray.
        int coloured = rendered.isNull() ? -1 : 0;
        for (int y = 0; y < rendered.height(); ++y) {
            for (int x = 0; x < rendered.width(); ++x) {
                const QColor pixel = rendered.pixelColor(x, y);
                // The spread between the strongest and the weakest channel must pass 8 to count as
                // colour: (200, 200, 205) has 5 and passes for gray, pure red has 255.
                if (std::max({pixel.red(), pixel.green(), pixel.blue()}) - std::min({pixel.red(), pixel.green(), pixel.blue()}) > 8)
                    ++coloured;
            }
        }
        return coloured;
    };
    // The source is counted by the same measure, which shows that the counting does find colour
    // where there is some. The gray page must then have none at all, text included.
    EXPECT_GT(colouredPixels(source), 1000);
    EXPECT_EQ(colouredPixels(destination), 0);
}

// JPEG-coded images (as QPdfWriter writes them) are decoded by libvips.
TEST(PDFFilterApplierTests, JPEGImagesOfAWrittenPDFBecomeGray)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("bars.png"));
    // The test pattern gives one frame of many colours, 320 × 240 pixels.
    ASSERT_TRUE(TalvoTestSupport::runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                             QStringLiteral("testsrc=s=320x240"), QStringLiteral("-frames:v"),
                                             QStringLiteral("1"), picture}));
    const QString source = folder.filePath(QStringLiteral("bars.pdf"));
    // The source comes from the helper's own createPDF, so this covers the pair of commands in the
    // order in which a user may chain them.
    ASSERT_EQ(runHelper({QStringLiteral("createPDF"), QStringLiteral("72"), QStringLiteral("nil"), QString(), picture, source})
                  .exitCode,
              0);
    ASSERT_EQ(images(source).value(0).color, QStringLiteral("rgb"));
    const QString destination = folder.filePath(QStringLiteral("gray.pdf"));
    const TalvoTestSupport::RunResult result =
        applyFilter({source, destination, filterPayload(shippedFilter(QStringLiteral("Gray Tone")))});
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    EXPECT_EQ(images(destination).value(0).color, QStringLiteral("gray"));
}

TEST(PDFFilterApplierTests, TheSizeReductionResamplesDownToTheRecipesResolution)
{
    QTemporaryDir folder;
    // 4 × 3 inches with a 300 dpi photo.
    const QString source = makePDF(folder.filePath(QStringLiteral("photo.pdf")), {{288, 216, 1200, 900, false}});
    // 288 points are 4 inches, and 1200 pixels over 4 inches make 300 dpi. Being above the
    // filter's limit is what makes the resampling necessary.
    ASSERT_EQ(images(source).value(0).xPPI, 300);
    const QString destination = folder.filePath(QStringLiteral("small.pdf"));
    const TalvoTestSupport::RunResult result =
        applyFilter({source, destination, filterPayload(shippedFilter(QStringLiteral("Reduce File Size")))});
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    const QList<ImageEntry> reduced = images(destination);
    ASSERT_EQ(reduced.size(), 1);
    // At 150 dpi the 4 inches need 4 × 150 = 600 pixels. The width is checked exactly, so a
    // picture reduced further than the recipe asks would fail as well.
    EXPECT_LE(reduced.first().xPPI, 150);
    EXPECT_EQ(reduced.first().width, 600);
    EXPECT_EQ(reduced.first().color, QStringLiteral("rgb"));
    // Half the width and half the height leave a quarter of the pixels, 270 000 of 1 080 000, so
    // less than half the file size is a mild demand.
    EXPECT_LT(QFileInfo(destination).size(), QFileInfo(source).size() / 2);
    // The picture loses pixels, but the page and the space it covers stay as they were.
    EXPECT_EQ(pageSizes(destination), QList<QSizeF>{QSizeF(288, 216)});
}

TEST(PDFFilterApplierTests, PayloadSourceFilterAndDestinationFailures)
{
    QTemporaryDir folder;
    const QString source = makePDF(folder.filePath(QStringLiteral("source.pdf")), {{100, 100}});
    const QString notPDF = writeFile(folder.filePath(QStringLiteral("text.pdf")), "no PDF");
    // Well-formed XML with an empty property list: it can be opened and parsed as such, but holds
    // nothing that makes it a filter.
    const QString foreign = writeFile(folder.filePath(QStringLiteral("Foreign.qfilter")),
                                      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>");
    // The first step is a known one, so the message has to point at the second. Steps are counted
    // from 1, and the filter is named by the name inside the file, not by the file's own.
    const QString unknownStep = writeFile(
        folder.filePath(QStringLiteral("Unknown.pdffilter")),
        R"({"Name": "Sparkle", "Version": 1, "Steps": [{"Operation": "convertToGray"}, {"Operation": "sparkle"}]})");
    const QString destination = writeFile(folder.filePath(QStringLiteral("existing.pdf")), "keep me");
    const QString unwritable = folder.filePath(QStringLiteral("missing/out.pdf"));
    const QString gray = shippedFilter(QStringLiteral("Gray Tone"));
    const auto url = [](const QString& path) { return QUrl::fromLocalFile(path).toString(); };
    // The right key with a number where a path belongs; the payload after it holds a good path,
    // but in an array instead of an object.
    const QString numberPayload = payload(QJsonObject{{QStringLiteral("QuartFilterURLForPDF"), 4}});
    const QString arrayPayload = payload(QJsonArray{gray});
    // A case lists the lines that must appear, in their order but not necessarily next to each
    // other. The texts are compared letter by letter, the names of the errors included, so
    // changing what the helper prints means changing them here. They follow the stages of a run:
    // payload, source, filter, and last the writing of the destination.
    const struct {
        QStringList words;
        QStringList lines;
    } cases[] = {
        {{source, destination, numberPayload},
         {QStringLiteral("Invalid payload."), QStringLiteral("Failed to run applyPDFFilter: arugmentParsing([\"") + source
          + QStringLiteral("\", \"") + destination + QStringLiteral("\", \"") + numberPayload + QStringLiteral("\"])")}},
        {{source, destination, arrayPayload}, {QStringLiteral("Invalid payload.")}},
        {{source, destination, QStringLiteral("no base64!")}, {QStringLiteral("Invalid payload.")}},
        {{source, destination},
         {QStringLiteral("Failed to run applyPDFFilter: arugmentParsing([\"") + source + QStringLiteral("\", \"") + destination
          + QStringLiteral("\"])")}},
        // The source is read before the filter, which is then never looked at.
        {{notPDF, destination, filterPayload(folder.filePath(QStringLiteral("none.pdffilter")))},
         {QStringLiteral("Can't create document from ") + url(notPDF),
          QStringLiteral("CE: The PDF document “text.pdf” couldn’t be read: it is damaged or no PDF at all."),
          QStringLiteral("Failed to run applyPDFFilter: cannotReadPDF(") + url(notPDF) + QLatin1Char(')')}},
        {{source, destination, filterPayload(foreign)},
         {QStringLiteral("Can't create filter from ") + url(foreign),
          QStringLiteral("Failed to run applyPDFFilter: cannotReadQuartzFilter(") + url(foreign) + QLatin1Char(')')}},
        {{source, destination, filterPayload(unknownStep)},
         {QStringLiteral("The filter “Sparkle”, step 2: unknown operation “sparkle”."),
          QStringLiteral("Can't create filter from ") + url(unknownStep),
          QStringLiteral("Failed to run applyPDFFilter: cannotReadQuartzFilter(") + url(unknownStep) + QLatin1Char(')')}},
        {{source, unwritable, filterPayload(gray)},
         {QStringLiteral("Can't save document to ") + url(unwritable),
          QStringLiteral("Failed to run applyPDFFilter: cannotWritePDF(") + url(unwritable) + QLatin1Char(')')}},
    };
    for (const auto& entry : cases) {
        const TalvoTestSupport::RunResult result = applyFilter(entry.words);
        EXPECT_EQ(result.exitCode, 1);
        const QStringList lines = result.outputLines();
        // Asserted rather than expected, so that a run which printed too little ends the test
        // here.
        ASSERT_GE(lines.size(), entry.lines.size());
        // Each expected line in order, the last one the failure.
        qsizetype position = 0;
        for (const QString& line : entry.lines) {
            // The search goes on from the line found before, which is what enforces the order. The
            // position is not moved past a match, so a case must not list the same line twice.
            position = lines.indexOf(line, position);
            EXPECT_GE(position, 0) << line.toStdString() << "\n" << result.standardOutput.toStdString();
        }
        // Some cases list only "Invalid payload.", so the closing failure line is checked here for
        // all of them.
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Failed to run applyPDFFilter: ")));
        // The destination exists before the first case and must keep its bytes through each
        // failure, also when the run got as far as reading the filter.
        EXPECT_EQ(readFile(destination), QByteArray("keep me"));
        EXPECT_FALSE(QFile::exists(unwritable));
    }
    // A payload that is no JSON fails with the reader's error.
    const TalvoTestSupport::RunResult broken =
        applyFilter({source, destination, QString::fromLatin1(QByteArray("{\"a\":").toBase64())});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.outputLines().last().contains(QStringLiteral("correct format"))) << broken.standardOutput.toStdString();
}

// A picture whose pixels would pass the most one picture may take decoded is
// not decoded: the filter is refused, naming the file, the page and the
// limit, and no destination is written. Its stream is small, whatever its
// coding.
TEST(PDFFilterApplierTests, APictureTooLargeToDecodeIsRefused)
{
    QTemporaryDir folder;
    // 144 000 000 bytes of RGB, past the 128 MB.
    const std::string filters[] = {"/FlateDecode", "/DCTDecode"};
    for (const std::string& filter : filters) {
        SCOPED_TRACE(filter);
        // 8000 × 6000 × 3 bytes are 144 000 000, while 128 MB are 134 217 728. Divided by 1 048
        // 576 the picture comes to a little over 137, the number the message gives.
        const QString source = blackPicturePDF(folder.filePath(QStringLiteral("huge.pdf")), 8000, 6000, filter);
        // The file stays below 4 MB, so a refusal cannot be due to its own size; the limit must
        // have been held against the decoded pixels.
        ASSERT_LT(QFileInfo(source).size(), 4 << 20);
        const QString destination = folder.filePath(QStringLiteral("gray.pdf"));
        const TalvoTestSupport::RunResult result =
            applyFilter({source, destination, filterPayload(shippedFilter(QStringLiteral("Gray Tone")))});
        EXPECT_EQ(result.exitCode, 1) << result.standardOutput.toStdString();
        // The message is compared in full. Page 2 is right because the page without pictures comes
        // first, and the numbers must be the same for both codings.
        EXPECT_TRUE(result.outputLines().contains(
            QStringLiteral("CE: The PDF document “huge.pdf” couldn’t be filtered: the picture on page 2 (8000 × 6000 "
                           "pixels) would take 137 MB decoded, more than the 128 MB one picture may take.")))
            << result.standardOutput.toStdString();
        // The file was not there before, and both rounds use the same name, so its absence shows
        // that neither refusal wrote one.
        EXPECT_FALSE(QFile::exists(destination));
    }
}
