/*
 * Makes the input files of the PDF tests and reads results back through programs and libraries
 * other than the helper. The makers write a file and return its path, so a test can create a
 * fixture and name it in one expression. The readers turn an answer into plain values for
 * comparison: pageCount() and pageSizes() go through programOutput() to qpdf and pdfinfo, while
 * catalogue() opens the file with libqpdf in the test's own process. Nothing is shared between
 * calls but the files on disk, which the caller's folder owns.
 */
#pragma once

#include "TalvoTools/tests/HelperTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <ostream>

// GoogleTest finds this by the argument's type, so it has to stand in the namespace of QSizeF and
// not in PDFTestSupport. A failed comparison of page sizes then prints “300 x 200” instead of raw
// bytes.
inline void PrintTo(const QSizeF& size, std::ostream* stream)
{
    *stream << size.width() << " x " << size.height();
}

// Fixtures of the PDF actions, made at test time, and the answers of
// qpdf and poppler's tools about the results.
namespace PDFTestSupport {

// The helper run with the bytes on its standard input.
inline TalvoTestSupport::RunResult runHelperWithInput(const QStringList& arguments, const QByteArray& input)
{
    return TalvoTestSupport::runProgram(helperPath(), arguments, input);
}

// A PNG of the pixel size in one colour that stores the resolution.
inline QString makePNG(const QString& path, int width, int height, double dotsPerInch = 72, QColor color = Qt::darkCyan)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    // QImage takes whole dots per metre, and an inch is 0.0254 m: 72 / 0.0254 is 2834.6, rounded
    // to 2835. A resolution read back can therefore differ slightly from the one asked for.
    const int dotsPerMeter = int(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.save(path, "PNG");
    return path;
}

inline QString writeFile(const QString& path, const QByteArray& bytes)
{
    // WriteOnly empties an existing file first, so the file holds just these bytes afterwards.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

inline QByteArray readFile(const QString& path)
{
    // A file that cannot be opened gives the same empty array as an empty file. A test that must
    // tell them apart has to check that the file exists.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pixels of a "photo": a pattern that no lossless filter packs well.
inline std::string photoPixels(int width, int height)
{
    // Three bytes for each pixel: red, green, blue. The factors are widened before they are
    // multiplied, so a large picture does not overflow int.
    std::string pixels(size_t(width) * size_t(height) * 3, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows follow each other without padding: in a picture 10 wide, the pixel at x = 2, y
            // = 1 starts at (10 + 2) * 3 = 36.
            const size_t offset = (size_t(y) * size_t(width) + size_t(x)) * 3;
            pixels[offset] = char((x * 255) / width);
            // Red and blue are smooth ramps across and down the picture; green supplies the noise.
            // At x = 3, y = 2 it is 21 ^ 26 = 15, and the mask keeps larger values within one
            // byte.
            pixels[offset + 1] = char(((x * 7) ^ (y * 13)) & 0xFF);
            pixels[offset + 2] = char((y * 255) / height);
        }
    }
    return pixels;
}

// The order of the members matters: tests write {300, 200} for width and height and leave the rest
// at its defaults.
struct PageContent final
{
    double width = 200;  // points
    double height = 100; // points
    // An RGB photo of this many pixels over the whole page; none without.
    int imageWidth = 0;
    // Set it together with imageWidth, which alone decides whether a photo is drawn.
    int imageHeight = 0;
    // Red text ("RED") in Helvetica.
    bool redText = false;
};

// A PDF with one page for each entry, written with libqpdf.
inline QString makePDF(const QString& path, const std::vector<PageContent>& pages)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper document(pdf);
    for (const PageContent& content : pages) {
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        // Each page has a blue square of 40 points near its lower left corner, so that even a page
        // without photo and text has content.
        std::string stream = "0 0 1 rg 10 10 40 40 re f\n";
        if (content.imageWidth > 0) {
            // The stream holds the bare pixels with no /Filter, so the dictionary has to describe
            // them exactly: width * height * 3 bytes, 8 bits for each of the three RGB components.
            QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf, photoPixels(content.imageWidth, content.imageHeight));
            QPDFObjectHandle dictionary = image.getDict();
            dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
            dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(content.imageWidth));
            dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(content.imageHeight));
            dictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
            dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
            QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
            xobjects.replaceKey("/Im0", image);
            resources.replaceKey("/XObject", xobjects);
            // PDF draws an image into a square of one unit, and the matrix stretches it to the
            // page, for example “200 0 0 100 0 0 cm”. The q and Q around it undo the scaling,
            // which would otherwise also apply to the text added below.
            stream += "q " + std::to_string(content.width) + " 0 0 " + std::to_string(content.height) + " 0 0 cm /Im0 Do Q\n";
        }
        // Comes after the photo because later operators paint over earlier ones; the other way
        // round the photo would hide the text.
        if (content.redText) {
            QPDFObjectHandle font = QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
            QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
            fonts.replaceKey("/F1", pdf.makeIndirectObject(font));
            resources.replaceKey("/Font", fonts);
            stream += "BT /F1 36 Tf 1 0 0 rg 20 20 Td (RED) Tj ET\n";
        }
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        // This is the only page box set, so it is also the size that pdfinfo reports and
        // pageSizes() returns.
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, content.width, content.height)));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, stream));
        // The false means “not first”: the page goes to the end, which keeps the pages in the
        // order of the entries.
        document.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    // The writer keeps the name and opens the file only when it writes.
    const QByteArray fileName = QFile::encodeName(path);
    QPDFWriter writer(pdf, fileName.constData());
    writer.write();
    return path;
}

// A one-page PDF with a form of one text field (named fieldName) and an
// outline of one entry for each title, each pointing at the page.
inline QString makeFormPDF(const QString& path, const std::string& fieldName, const QStringList& outlineTitles)
{
    QPDF pdf;
    pdf.emptyPDF();
    // The page is made an indirect object before the field exists, because the two refer to each
    // other: /Annots names the field and /P names the page.
    QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 200 200] /Resources << >> >>"));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "0 0 1 rg 10 10 40 40 re f\n"));
    // Field and widget share one dictionary, as PDF allows for a field with a single widget. Being
    // indirect, the same object can stand in the page's /Annots and in the form's /Fields.
    QPDFObjectHandle field = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /Rect [20 150 180 180] /F 4 /V (filled) /DA (/Helv 12 Tf 0 g) >>"));
    field.replaceKey("/T", QPDFObjectHandle::newString(fieldName));
    field.replaceKey("/P", page);
    page.replaceKey("/Annots", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{field}));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    // Takes the page back from the document's page tree, so that /P and the outline's destinations
    // name the page object the document really holds. This has to follow addPage().
    QPDFObjectHandle added = QPDFPageDocumentHelper(pdf).getAllPages().front().getObjectHandle();
    field.replaceKey("/P", added);

    QPDFObjectHandle root = pdf.getRoot();
    // The form's /DR defines the font /Helv, the name that the /DA strings of the form and the
    // field use.
    root.replaceKey("/AcroForm", pdf.makeIndirectObject(QPDFObjectHandle::parse(
                                     "<< /DR << /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>"
                                     " /DA (/Helv 12 Tf 0 g) >>")));
    root.getKey("/AcroForm").replaceKey("/Fields", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{field}));
    QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    std::vector<QPDFObjectHandle> entries;
    // Outline entries form a doubly linked list under one parent. For One, Two, Three, the round
    // of Two sets its /Prev to One and the /Next of One to Two; the first entry keeps no /Prev and
    // the last no /Next.
    for (const QString& title : outlineTitles) {
        QPDFObjectHandle entry = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        entry.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title.toStdString()));
        entry.replaceKey("/Parent", outlines);
        entry.replaceKey("/Dest", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                      added, QPDFObjectHandle::newName("/Fit")}));
        if (!entries.empty()) {
            entry.replaceKey("/Prev", entries.back());
            entries.back().replaceKey("/Next", entry);
        }
        entries.push_back(entry);
    }
    // Without titles there is no first or last entry to name, and the outline stays an empty
    // dictionary. Otherwise /Count is the number of entries, as none has children: 7 for seven
    // titles.
    if (!entries.empty()) {
        outlines.replaceKey("/First", entries.front());
        outlines.replaceKey("/Last", entries.back());
        outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(qint64(entries.size())));
    }
    root.replaceKey("/Outlines", outlines);
    const QByteArray fileName = QFile::encodeName(path);
    QPDFWriter writer(pdf, fileName.constData());
    writer.write();
    return path;
}

// What a document holds besides its pages: the names of its form's fields
// and the titles of its outline's top entries, in order.
struct Catalogue final
{
    // Fully qualified names: a field inside another would appear with its parent's name before it,
    // joined by a dot.
    QStringList fieldNames;
    QStringList outlineTitles;
};

inline Catalogue catalogue(const QString& path)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    // No password is passed, and libqpdf throws when it cannot open the file. Use this only on
    // results that open without one.
    pdf.processFile(QFile::encodeName(path).constData());
    Catalogue result;
    for (QPDFFormFieldObjectHelper& field : QPDFAcroFormDocumentHelper(pdf).getFormFields())
        result.fieldNames.append(QString::fromStdString(field.getFullyQualifiedName()));
    // Follows the chain from /First through /Next, so a broken link shows as missing titles.
    // Children of an entry are not collected.
    for (QPDFOutlineObjectHelper& entry : QPDFOutlineDocumentHelper(pdf).getTopLevelOutlines())
        result.outlineTitles.append(QString::fromStdString(entry.getTitle()));
    return result;
}

// A program's standard output (its exit status through the pointer).
inline QString programOutput(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    // If the program is not found, its bare name is still handed to runProgram(), so both cases
    // take the same way.
    const QString found = QStandardPaths::findExecutable(program);
    const TalvoTestSupport::RunResult result = TalvoTestSupport::runProgram(found.isEmpty() ? program : found, arguments);
    if (exitCode)
        *exitCode = result.exitCode;
    return result.standardOutput;
}

// The page count qpdf reads (with the password when given); -1 when it
// cannot read the file.
inline int pageCount(const QString& path, const QString& password = {})
{
    QStringList arguments{QStringLiteral("--show-npages"), path};
    if (!password.isEmpty())
        arguments.prepend(QStringLiteral("--password=") + password);
    int status = 0;
    const QString output = programOutput(QStringLiteral("qpdf"), arguments, &status);
    // Only status 0 counts. qpdf ends with 3 when it read a file but had warnings, so such a file
    // gives -1 too.
    return status == 0 ? output.trimmed().toInt() : -1;
}

// The page sizes pdfinfo gives, in points, in page order.
inline QList<QSizeF> pageSizes(const QString& path, const QString& password = {})
{
    // The page range makes pdfinfo print one size line for each page; without it there is a single
    // line with no page number, which the expression below does not match. Pages after 9999 would
    // be left out.
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999")};
    if (!password.isEmpty())
        arguments << QStringLiteral("-upw") << password;
    arguments.append(path);
    // The exit status is not asked for: when pdfinfo cannot open the file, no line matches and the
    // list is empty.
    const QString output = programOutput(QStringLiteral("pdfinfo"), arguments);
    // Matches “Page    1 size:  300 x 200 pts” and captures 300 and 200. A paper name after “pts”
    // does no harm.
    static const QRegularExpression line(QStringLiteral("Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    QList<QSizeF> sizes;
    for (auto match = line.globalMatch(output); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        sizes.append(QSizeF(found.captured(1).toDouble(), found.captured(2).toDouble()));
    }
    return sizes;
}

} // namespace PDFTestSupport
