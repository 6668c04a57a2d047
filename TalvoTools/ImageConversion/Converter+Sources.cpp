/*
 * Gets the source file into memory as a Picture, choosing the way by the file's extension. A PDF
 * page is rendered to a temporary PNG and an SFW file rebuilt as a temporary JPEG; both are then
 * read like any other picture, but errors name the original source. An SVG is drawn by libvips,
 * enlarged at once if the scaling asks for it, or by QtSvg if libvips cannot read it. Temporary
 * files are left to the cleanup handlers, and failures end in a thrown error.
 */
#include "TalvoTools/ImageConversion/Converter.h"

#include "TalvoTools/CleanupHandlers.h"
#include "TalvoTools/FailureCause.h"
#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/ImageConversion/ImageConversionError.h"
#include "TalvoTools/ImageConversion/PictureLimits.h"
#include "TalvoTools/ImageConversion/SFWParser.h"
#include "TalvoTools/Platform/PDFDocument.h"
#include "TalvoTools/PrintedForms.h"

#include "TalvoKit/Imaging/VipsImaging.h"
#include "TalvoKit/Media/PDFPages.h"
#include "TalvoKit/Platform/FileThumbnailer.h"
#include "TalvoKit/Values/ImagePayloadKeys.h"
#include "TalvoKit/Values/SVGViewBox.h"
#include "TalvoKit/Values/ValueConversions.h"

#include "HVCore/Foundation/RegularFileReading.h"
#include "HVCore/Foundation/XMLAdditions.h"
#include "HVCore/Platform/XMLDocument.h"
#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <climits>
#include <cmath>

namespace {

void print(const QString& line)
{
    HelperOutput::writeLine(line);
}

QString rectangle(double x, double y, double width, double height)
{
    return QLatin1Char('(') + PrintedForms::number(x) + QStringLiteral(", ") + PrintedForms::number(y)
           + QStringLiteral(", ") + PrintedForms::number(width) + QStringLiteral(", ") + PrintedForms::number(height)
           + QLatin1Char(')');
}

QString resolutionText(const Resolution& resolution)
{
    return QString::number(resolution.width()) + QLatin1Char('x') + QString::number(resolution.height());
}

// An empty array stands for a failed save, which callers have to check, as no error is thrown
// here.
QByteArray pngData(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return data;
}

// The page on white paper: QtPdf leaves what the page does not paint
// transparent, which a JPEG shows as black and a PNG as no page at all.
QImage onPaper(const QImage& page)
{
    // The premultiplied format matters: its channels are already weighted by alpha, so laying the
    // pixel on white takes only an addition.
    QImage paper = page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < paper.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(paper.scanLine(y));
        for (int x = 0; x < paper.width(); ++x) {
            const QRgb pixel = line[x];
            // The share of white that shows through. Half-covered red is stored as 128, 0, 0 with
            // alpha 128, so 127 is added and the result is 255, 127, 127. A channel never exceeds
            // its alpha, so the sum stays within 255.
            const int uncovered = 255 - qAlpha(pixel);
            line[x] = qRgb(qRed(pixel) + uncovered, qGreen(pixel) + uncovered, qBlue(pixel) + uncovered);
        }
    }
    // This format has no alpha, so the PNG made from it is opaque.
    return paper.convertToFormat(QImage::Format_RGB32);
}

[[noreturn]] void failPDF(const QString& reason, ImageConversionError::Kind kind)
{
    print(QStringLiteral("Failed to convert PDF to intermediary PNG (") + reason + QStringLiteral(")."));
    throwConversionError(ImageConversionError(kind));
}

} // namespace

Picture Converter::_readSource(const QUrl& url)
{
    // Lower-casing makes “PDF” and “pdf” equal. Only the extension decides here, not the file's
    // content.
    const QString extension = QFileInfo(url.toLocalFile()).suffix().toLower();
    if (extension == QLatin1String("pdf")) {
        m_intermediateFile = _createPNGFromPDF();
        // The temporary PNG is read, but the source is passed along so that a failure is reported
        // for the file the user gave.
        return _readPicture(*m_intermediateFile, m_sourceURL);
    }
    if (extension == QLatin1String("svg"))
        return _pictureFromSVG();
    if (extension == QLatin1String("sfw")) {
        // The rebuilt JPEG is read in the source's place.
        const QByteArray jpeg = SFWParser(url).parse();
        m_intermediateFile = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("jpeg"));
        const QUrl rebuilt = *m_intermediateFile;
        // Registered before the write, so that the file is covered even if a later step throws.
        // The handler holds a copy of the location and does not depend on the member.
        CleanupHandlers::append([rebuilt] { QFile::remove(rebuilt.toLocalFile()); });
        writeAtomically(rebuilt, jpeg);
        return _readPicture(rebuilt, m_sourceURL);
    }
    return _readPicture(url, url);
}

// Reads one location and blames another: url is opened, source is the name used in reports. For an
// ordinary file both are the same.
Picture Converter::_readPicture(const QUrl& url, const QUrl& source)
{
    QString reason;
    QString damage;
    std::optional<Picture> picture = Picture::read(url.toLocalFile(), &reason, &damage);
    if (!picture) {
        // A description of damage separates a file that is broken from one that cannot be read at
        // all; the two get different reports but the same error kind.
        if (damage.isEmpty())
            FailureCause::reportUnreadableInput(source.toLocalFile(), reason);
        else
            FailureCause::reportDamagedInput(source.toLocalFile(), damage, reason);
        print(QStringLiteral("Failed to read image from ") + url.toString() + QStringLiteral("."));
        throwConversionError(ImageConversionError(ImageConversionError::Kind::failedToReadInputFile));
    }
    return *picture;
}

// Renders one page and returns the PNG's location. The payload gives the page and the
// magnification, libqpdf the page's size and rotation, and QtPdf the pixels, so both libraries
// have to open the document.
QUrl Converter::_createPNGFromPDF() const
{
    const QUrl location = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("png"));
    const QString path = m_sourceURL.toLocalFile();
    // libqpdf reads the page's geometry; an encrypted document opens in
    // neither.
    const std::optional<PDFDocument> document = PDFDocument::open(path);
    // The renderer is opened only after the document, so one test below covers a failure of
    // either.
    const std::shared_ptr<PDFPages> renderer = document ? PDFPages::open(path) : nullptr;
    if (!document || !renderer)
        failPDF(QStringLiteral("failed to open PDFDocument"), ImageConversionError::Kind::pdfFileInvalid);
    const std::optional<qint64> index = TalvoKit::Internal::exactInteger(m_payload.value(ImagePayloadKeys::pdfPage));
    // The range is checked before the casts to int below, which could otherwise turn a huge index
    // into that of another page.
    if (!index || *index < INT_MIN || *index > INT_MAX)
        failPDF(QStringLiteral("missing page index in ") + TalvoKit::Internal::describe(QVariant(m_payload)),
                ImageConversionError::Kind::pdfFileMissingPage);
    const std::optional<PDFDocument::PageGeometry> page = document->pageGeometry(int(*index));
    // Indices count from zero: three pages end at index 2. Both libraries must know the page, as
    // one gives its size and the other draws it.
    if (!page || *index >= renderer->pageCount())
        failPDF(QStringLiteral("can't find page at index ") + QString::number(*index),
                ImageConversionError::Kind::pdfFileMissingPage);

    print(QStringLiteral("Received bounds for PDF: ") + rectangle(page->x, page->y, page->width, page->height));
    double width = page->width;
    double height = page->height;
    // A quarter turn either way (90, 270, -90) stands the page on its side.
    if (std::abs(page->rotation) % 180 == 90) {
        print(QStringLiteral("Rotating rect - ") + QString::number(page->rotation));
        // A page of 612 × 792 points turned by 90 degrees is rendered as 792 × 612. The absolute
        // value in the test is needed because the remainder of a negative number is negative in
        // C++.
        std::swap(width, height);
    }
    double magnification = 1.0;
    // A missing, infinite, zero or negative magnification is passed over and the page keeps its
    // own size, one pixel per point.
    if (const std::optional<double> factor = TalvoKit::Internal::number(m_payload.value(ImagePayloadKeys::pdfMagnification));
        factor && std::isfinite(*factor) && *factor > 0) {
        magnification = *factor;
        width *= magnification;
        height *= magnification;
        print(QStringLiteral("Applied magnification ") + PrintedForms::number(magnification) + QStringLiteral(": ")
              + rectangle(page->x, page->y, width, height));
    }
    print(QStringLiteral("Will be creating image from PDF page ") + QString::number(*index) + QStringLiteral("."));
    print(QStringLiteral("Using QtPdf's page renderer."));

    // The cap comes before the rounding, so even an enormous magnification cannot overflow the
    // int.
    QSize size(int(std::lround(std::min(width, 30000.0))), int(std::lround(std::min(height, 30000.0))));
    size = PictureLimits::withinBudget(QStringLiteral("the page"), size.width(), size.height(), 4, 1);
    // A side that rounds to zero makes the size empty. The image then stays null and the failure
    // surfaces below as empty data.
    QImage image = size.isEmpty() ? QImage() : renderer->render(int(*index), size);
    if (!image.isNull())
        image = onPaper(image);
    // The page at 72 × magnification dots per inch.
    const int dotsPerMeter = int(std::lround(72.0 * magnification / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    const QByteArray data = image.isNull() ? QByteArray() : pngData(image);
    if (data.isEmpty()) {
        print(QStringLiteral("Failed to create data from bitmap image rep."));
        throwConversionError(ImageConversionError::failedToObtainDataFromBitmapImageRepresentation(BitmapImageFileType::png));
    }
    writeAtomically(location, data);
    CleanupHandlers::append([location] { QFile::remove(location.toLocalFile()); });
    return location;
}

// Finds the drawing's size from its XML. The view box comes first, and an invalid one is an error
// even if width and height are present. Without a view box both attributes are needed.
QSizeF Converter::svgDocumentSize(const QString& text)
{
    const std::optional<XMLDocument> document = XMLDocument::parse(text);
    if (!document) {
        print(QStringLiteral("Failed to read the SVG document as XML."));
        throwConversionError(ImageConversionError(ImageConversionError::Kind::failedToReadInputFile));
    }
    if (const std::optional<QString> viewBox = HV::XMLNode::stringValueOfFirstNode(*document, QStringLiteral("svg/@viewBox"))) {
        const std::optional<QSizeF> size = SVGViewBox::size(*viewBox);
        if (!size) {
            print(QStringLiteral("Invalid number of components in view box: ") + text + QStringLiteral("."));
            throwConversionError(ImageConversionError(ImageConversionError::Kind::svgInvalidViewBox));
        }
        return *size;
    }
    const std::optional<::XMLNode> root = HV::XMLNode::firstNode(*document, QStringLiteral("svg"));
    const std::optional<QString> width = root ? HV::XMLNode::stringValueOfAttribute(*root, QStringLiteral("width")) : std::nullopt;
    const std::optional<QString> height = root ? HV::XMLNode::stringValueOfAttribute(*root, QStringLiteral("height")) : std::nullopt;
    if (!width || !height) {
        print(QStringLiteral("No view box in XML document: ") + text + QStringLiteral("."));
        throwConversionError(ImageConversionError(ImageConversionError::Kind::svgMissingSizeInformation));
    }
    return QSizeF(HV::StringProtocol::doubleValue(*width), HV::StringProtocol::doubleValue(*height));
}

// Tells at which size a drawing should be rendered when it is to grow, since vectors drawn larger
// stay sharp while enlarged pixels blur. An empty result means that the natural size is enough.
std::optional<Resolution> Converter::_svgPreRenderingTarget(const Picture& picture) const
{
    if (!m_scaling)
        return std::nullopt;
    const Resolution current(picture.pixelWidth(), picture.pixelHeight());
    std::optional<Resolution> target;
    if (const std::optional<qint64> percentage = m_scaling->percentage()) {
        // The percentages convert() scales by (up to 1999).
        if (*percentage >= 101 && *percentage <= 1999)
            target = current * (double(*percentage) / 100.0);
    } else if (const std::optional<ResolutionScaling> scaling = m_scaling->resolutionScaling();
               scaling && scaling->scaleOptions() == ResolutionScaling::ScaleOptions::scaleUpOrDownToFit) {
        target = current.fitting(Resolution(scaling->width(), scaling->height()), true);
    }
    // One side larger than now is enough to go on; only a target that grows in neither direction
    // is dropped.
    if (!target || (target->width() <= current.width() && target->height() <= current.height()))
        return std::nullopt;
    const QSize fitted = PictureLimits::withinBudget(QStringLiteral("the enlarged drawing"), target->width(),
                                                     target->height(), 4, 1);
    // Checked again because the memory budget may have brought the target back to the current size
    // or below.
    if (fitted.width() <= current.width() && fitted.height() <= current.height())
        return std::nullopt;
    return Resolution(fitted.width(), fitted.height());
}

// Tries libvips first, at natural size and then again larger if needed, and falls back to QtSvg
// only if that first read fails. A failure of the larger rendering is an error and does not lead
// to the fallback.
Picture Converter::_pictureFromSVG()
{
    const QString path = m_sourceURL.toLocalFile();
    // Throws, naming the file and the limit, before libvips or QtSvg read it.
    HV::RegularFileReading::check(path, maximumDrawingSize, QStringLiteral("a drawing"));
    if (std::optional<Picture> picture = Picture::read(path)) {
        const std::optional<Resolution> target = _svgPreRenderingTarget(*picture);
        if (!target)
            return *picture;
        print(QStringLiteral("Scaling up SVG first to ") + resolutionText(*target));
        std::optional<Picture> scaled;
        try {
            // The larger of the two ratios is used so that rendering does not fall short on either
            // side; going from 100 × 50 to 250 × 125 gives 2.5.
            const double scale = std::max(double(target->width()) / picture->pixelWidth(),
                                          double(target->height()) / picture->pixelHeight());
            // libvips works lazily, so copy_memory forces the rendering here, inside the try
            // block, where its errors are caught.
            scaled = Picture(vips::VImage::svgload(QFile::encodeName(path).constData(),
                                                   vips::VImage::option()->set("scale", scale))
                                 .copy_memory());
            // One factor for both sides can miss the target through rounding, so the exact size is
            // set afterwards.
            if (scaled->pixelSize() != QSize(int(target->width()), int(target->height())))
                scaled = scaled->resized(double(target->width()), double(target->height()));
        } catch (const std::exception& error) {
            print(QStringLiteral("libvips cannot render the drawing: ") + VipsImaging::errorText(error));
            // Drops a rendering that succeeded before the exact resize threw, so that the test
            // below sees a failure.
            scaled.reset();
        }
        if (!scaled) {
            print(QStringLiteral("Failed to get scaled CGImage."));
            throwConversionError(ImageConversionError(ImageConversionError::Kind::failedToObtainCGImage));
        }
        print(QStringLiteral("Scaled up image: ") + rectangle(0, 0, scaled->pixelWidth(), scaled->pixelHeight()));
        // Set only when the enlarged drawing exists; one returned at its natural size leaves the
        // flag alone.
        m_didResizeSVG = true;
        return *scaled;
    }

    // A drawing libvips refuses: its size from the XML, drawn by QtSvg.
    QByteArray drawing;
    try {
        drawing = HV::RegularFileReading::readAll(path, maximumDrawingSize, QStringLiteral("a drawing"));
    } catch (const HV::RegularFileReading::Error& error) {
        print(QStringLiteral("Failed to read image from ") + m_sourceURL.toString() + QStringLiteral(": ")
              + error.errorDescription());
        throwConversionError(ImageConversionError(ImageConversionError::Kind::failedToReadInputFile));
    }
    QSizeF size;
    try {
        // Only the size is taken from the XML here; QtSvg reads the file again when it draws.
        size = svgDocumentSize(QString::fromUtf8(drawing));
    } catch (const ImageConversionError&) {
        // Neither reader can read it (entities that expand without end,
        // groups nested past the XML reader's depth, no size at all).
        FailureCause::reportUnreadableInput(path, QString());
        // The bare throw passes on the original error, so its kind still says what was wrong with
        // the size.
        throw;
    }
    print(QStringLiteral("Preparing SVG with size ") + PrintedForms::size(size.width(), size.height()));
    // Rounding up keeps a fraction of a pixel from being cut off, and the bounds give at least one
    // pixel: 100.2 × 0.4 becomes 101 × 1.
    QSize box(int(std::clamp(std::ceil(size.width()), 1.0, 30000.0)), int(std::clamp(std::ceil(size.height()), 1.0, 30000.0)));
    box = PictureLimits::withinBudget(QStringLiteral("the drawing"), box.width(), box.height(), 4, 1);
    const std::optional<QImage> image = FileThumbnailer::renderSVG(path, box);
    // The image goes through PNG data to become a Picture, so a failed drawing and failed encoding
    // both end as an empty picture. Past the check below the image is therefore known to exist.
    const std::optional<Picture> picture = image ? Picture::fromData(pngData(*image)) : std::nullopt;
    if (!picture) {
        FailureCause::reportUnreadableInput(path, QString());
        print(QStringLiteral("Cannot create PNG from ") + m_sourceURL.toString());
        throwConversionError(ImageConversionError::failedToObtainDataFromBitmapImageRepresentation(BitmapImageFileType::png));
    }
    print(QStringLiteral("Got image from QtSvg for ") + QFileInfo(path).fileName() + QStringLiteral(" - ")
          + PrintedForms::number(image->width()) + QLatin1Char('x') + PrintedForms::number(image->height())
          + QLatin1Char('.'));
    return *picture;
}
