/*
 * Merges pictures into one PDF, optionally scaled and encrypted. The constructor checks the words
 * and stores resolution, scaling, password and locations; run then turns each picture into a page,
 * draws all pages in memory, saves that PDF to a temporary file, reopens it and writes the
 * destination with the encryption. Sizes are in points throughout, 72 to the inch, and only the
 * chosen resolution links them to pixels. Unusable pictures are skipped with a message, while
 * failures of the output end the run as CreationError.
 */
#include "TalvoTools/PDF/PDFCreation.h"

#include "TalvoTools/CleanupHandlers.h"
#include "TalvoTools/FailureCause.h"
#include "TalvoTools/FileLocations.h"
#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/PDF/PasswordInput.h"
#include "TalvoTools/Platform/PDFDocument.h"
#include "TalvoTools/Platform/PictureReader.h"
#include "TalvoTools/PrintedForms.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

#include "HVCore/Foundation/FileSaving.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <cmath>

#include <unistd.h>

namespace {

// The words are the resolution, the scaling, the password word, the pictures and the destination,
// in this order.
constexpr qsizetype passwordIndex = 2;
constexpr int jpegQuality = 90;

// Keeps the password word out of the error, whose description prints the whole list. Five words
// come back as four; with two or fewer there is nothing to remove.
QStringList withoutPassword(QStringList arguments)
{
    if (arguments.size() > passwordIndex)
        arguments.removeAt(passwordIndex);
    return arguments;
}

std::optional<qint64> dpiValue(const QString& word)
{
    // The pattern comes first because toLongLong alone would tolerate surrounding blanks. "+300"
    // passes as 300, "300.5" does not, and a number too large for 64 bits fails in the conversion.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(word).hasMatch())
        return std::nullopt;
    bool valid = false;
    const qint64 value = word.toLongLong(&valid);
    return valid ? std::optional<qint64>(value) : std::nullopt;
}

QString scaleOptionsName(ResolutionScaling::ScaleOptions options)
{
    switch (options) {
    case ResolutionScaling::ScaleOptions::scaleDownToFit:
        return QStringLiteral("scaleDownToFit");
    case ResolutionScaling::ScaleOptions::scaleUpOrDownToFit:
        return QStringLiteral("scaleUpOrDownToFit");
    case ResolutionScaling::ScaleOptions::fixed:
        return QStringLiteral("fixed");
    case ResolutionScaling::ScaleOptions::fixedWithLetterBox:
        return QStringLiteral("fixedWithLetterBox");
    }
    return QString::number(options.rawValue());
}

bool isIntegral(double value)
{
    // The finite test is needed because truncating an infinity gives the same infinity, which
    // would pass as integral.
    return std::isfinite(value) && std::trunc(value) == value;
}

void unlinkLater(const QString& path)
{
    // The path is captured by value, since the handler may run after the caller's string is gone.
    CleanupHandlers::append([path] { QFile::remove(path); });
}

// The pages into a PDF of QPdfWriter's, one picture each over its whole page.
// Drawn in memory: the writer says nothing of a file it cannot write.
bool writePages(const QList<PDFCreation::Page>& pages, QIODevice& output)
{
    QPdfWriter writer(&output);
    // At 72 units to the inch one painter unit is one point, so the page sizes can be used for
    // drawing without conversion.
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("Talvo"));
    // The exact match keeps an odd size as it is instead of snapping it to a nearby standard
    // format.
    const auto pageSize = [](const QSizeF& size) { return QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch); };
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // Beginning the painter opens the first page, so its size has to be set before that. The list
    // must not be empty.
    writer.setPageSize(pageSize(pages.constFirst().size));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (qsizetype index = 0; index < pages.size(); ++index) {
        const PDFCreation::Page& page = pages.at(index);
        // The first page is already open; asking for a new one here would put a blank page in
        // front. For the others the size must be set before newPage, as it applies to the page
        // being opened.
        if (index > 0) {
            writer.setPageSize(pageSize(page.size));
            if (!writer.newPage())
                return false;
        }
        // The picture is stretched over the rectangle whatever its pixel count, so page size and
        // pixel density are independent.
        painter.drawImage(QRectF(QPointF(0, 0), page.size), page.image);
    }
    return painter.end();
}

} // namespace

PDFCreation::CreationError PDFCreation::CreationError::invalidArguments(QStringList arguments)
{
    return CreationError(Kind::invalidArguments, std::move(arguments));
}

QString PDFCreation::CreationError::errorDescription() const
{
    switch (m_kind) {
    case Kind::invalidArguments:
        return PrintedForms::errorCase(QStringLiteral("invalidArguments"), PrintedForms::list(m_arguments));
    case Kind::outputError:
        return QStringLiteral("outputError");
    }
    return QString();
}

std::optional<QString> PDFCreation::CreationError::failureReason() const
{
    if (m_kind == Kind::outputError)
        return m_cause.isEmpty() ? QStringLiteral("The PDF document couldn’t be written.") : m_cause;
    return std::nullopt;
}

PDFCreation::PDFCreation(const QStringList& arguments)
{
    // Every refusal goes through this, so no error carries the password word.
    const auto refuse = [&arguments] { return CreationError::invalidArguments(withoutPassword(arguments)); };
    if (arguments.isEmpty())
        throw refuse();
    // The pages' resolution: below one dot per inch no page has a size.
    const std::optional<qint64> dpi = dpiValue(arguments.at(0));
    // The value later divides the pixel counts, so zero must not get through.
    if (!dpi || *dpi < 1)
        throw refuse();
    m_dpi = *dpi;
    if (arguments.size() < 2)
        throw refuse();
    if (arguments.at(1) != QStringLiteral("nil"))
        m_scaling = Scaling::fromJSONPayload(arguments.at(1));
    // Printed before the password word is looked at, so the line also appears when the words are
    // refused after this point.
    HelperOutput::writeLine(m_scaling ? QStringLiteral("Size restriction - ") + scalingDescription(*m_scaling)
                                      : QStringLiteral("No size restriction"));
    if (arguments.size() < 3)
        throw refuse();
    const std::optional<QString> password = PasswordInput::password(arguments.at(passwordIndex));
    if (!password)
        throw refuse();
    m_password = *password;
    // With three words there is no picture and no destination; the run fails.
    if (arguments.size() > 3) {
        // With five words the picture is at 3 and the destination at 4. Four words give a
        // destination but no picture, and the run then fails for lack of pages.
        m_destinationURL = FileLocations::fromPath(arguments.last());
        for (qsizetype index = 3; index < arguments.size() - 1; ++index)
            m_sourceURLs.append(FileLocations::fromPath(arguments.at(index)));
    }
}

// A size of 612×792 points at 50 percent becomes 306×396. The fixed modes return the box itself,
// so the proportions may change; the two fitting modes start from the source size and differ only
// in the flag.
Resolution PDFCreation::targetSize(const QSizeF& pointSize, const Scaling& scaling)
{
    const Resolution source = Resolution::fromSize(pointSize);
    if (const std::optional<qint64> percentage = scaling.percentage())
        return source * (double(*percentage) / 100.0);
    // A scaling without a percentage must hold a resolution, as it is dereferenced without a test.
    const ResolutionScaling resolution = *scaling.resolutionScaling();
    const Resolution box(resolution.width(), resolution.height());
    switch (resolution.scaleOptions()) {
    case ResolutionScaling::ScaleOptions::fixed:
    case ResolutionScaling::ScaleOptions::fixedWithLetterBox:
        return box;
    case ResolutionScaling::ScaleOptions::scaleDownToFit:
        return source.fitting(box, false);
    case ResolutionScaling::ScaleOptions::scaleUpOrDownToFit:
        return source.fitting(box, true);
    }
    return source;
}

QString PDFCreation::scalingDescription(const Scaling& scaling)
{
    if (const std::optional<qint64> percentage = scaling.percentage())
        return QStringLiteral("percentual(") + QString::number(*percentage) + QLatin1Char(')');
    const ResolutionScaling resolution = *scaling.resolutionScaling();
    return QStringLiteral("resolution(") + QString::number(resolution.width()) + QStringLiteral("×")
           + QString::number(resolution.height()) + QStringLiteral(", ") + scaleOptionsName(resolution.scaleOptions())
           + QLatin1Char(')');
}

std::optional<PDFCreation::Page> PDFCreation::page(const QUrl& source, int pictureIndex) const
{
    const std::optional<PictureReader> picture = PictureReader::read(source.toLocalFile(), pictureIndex);
    if (!picture)
        return std::nullopt;
    // The pixels at the chosen resolution, whatever the file stores.
    const QSizeF size(picture->pixelSize().width() * 72.0 / double(m_dpi),
                      picture->pixelSize().height() * 72.0 / double(m_dpi));
    if (!m_scaling) {
        // A null result means there is no re-encoded picture, and the decoded image is used
        // instead.
        QImage image = picture->jpegReencoded(jpegQuality);
        if (image.isNull())
            image = picture->image();
        return Page{std::move(image), size};
    }
    const Resolution target = targetSize(size, *m_scaling);
    if (target.width() <= 0 || target.height() <= 0)
        return std::nullopt;
    // Leaves the pixels untouched when scaling changes nothing. This holds for whole sizes only:
    // one of 595.2 points goes through the resizing below even if the target is equal.
    if (isIntegral(size.width()) && isIntegral(size.height()) && target == size)
        return Page{picture->image(), size};
    // Stretched over the target, at the picture's own pixel density.
    const QSize pixels(int(std::max<double>(1, std::round(picture->pixelSize().width() * target.width() / size.width()))),
                       int(std::max<double>(1, std::round(picture->pixelSize().height() * target.height() / size.height()))));
    const std::optional<PictureReader> resized = picture->resized(pixels);
    if (!resized)
        return std::nullopt;
    return Page{resized->image(), target.size()};
}

QList<PDFCreation::Page> PDFCreation::pages() const
{
    QList<Page> pages;
    for (const QUrl& source : m_sourceURLs) {
        // Every page of a scan of several pages becomes a page.
        const int count = PictureReader::documentPageCount(source.toLocalFile());
        // A page that fails is reported and left out while the rest go on, so the result keeps the
        // order of the sources but may hold fewer pages. The page number is printed only for files
        // of several pages, counted from 1.
        for (int index = 0; index < count; ++index) {
            std::optional<Page> made = page(source, index);
            if (!made || made->image.isNull()) {
                HelperOutput::writeLine(QStringLiteral("Skipping ") + FileLocations::text(source)
                                        + (count > 1 ? QStringLiteral(", page ") + QString::number(index + 1)
                                                     : QString())
                                        + QStringLiteral(": no page can be made of it."));
                continue;
            }
            pages.append(std::move(*made));
        }
    }
    return pages;
}

QCoro::Task<> PDFCreation::run()
{
    HelperOutput::writeLine(QStringLiteral("Merging following files: ") + FileLocations::listText(m_sourceURLs));
    const QList<Page> pages = this->pages();
    // Must come before the drawing, as writePages takes the first page for granted.
    if (pages.isEmpty()) {
        throw CreationError::outputError(QStringLiteral("None of the pictures could be read."));
    }
    // Counts down, so three pages print 3, 2, 1. These lines only announce the pages; the drawing
    // happens later and in forward order.
    for (qsizetype number = pages.size(); number >= 1; --number)
        HelperOutput::writeLine(QStringLiteral("Adding page ") + QString::number(number));

    PDFDocument::WriteOptions options;
    QStringList optionNames;
    // An empty password means no encryption. Only the names of the options are printed, not their
    // values.
    if (!m_password.isEmpty()) {
        // The password opens the document (and, as its owner's, changes it).
        const QByteArray password = m_password.toUtf8();
        options.encryption = PDFDocument::Encryption{password, password, false};
        optionNames << QStringLiteral("userPassword") << QStringLiteral("ownerPassword");
    }
    HelperOutput::writeLine(QStringLiteral("Saving PDF with options: ") + QLatin1Char('[')
                            + optionNames.join(QStringLiteral(", ")) + QLatin1Char(']'));
    // The helper's own buffer has to be emptied first, because fsync only concerns what has
    // already been passed to the descriptor.
    HelperOutput::flush();
    ::fsync(STDOUT_FILENO); // fails on a pipe, which is fine

    const QString unencrypted = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("pdf")).toLocalFile();
    // Registered before the file is written, so that the removal is arranged on every way out that
    // follows. This copy holds the pages without the password.
    unlinkLater(unencrypted);
    const auto fail = [] {
        HelperOutput::writeLine(QStringLiteral("Could not save PDF."));
        return CreationError::outputError();
    };
    QBuffer drawn;
    drawn.open(QIODevice::WriteOnly);
    if (!writePages(pages, drawn))
        throw fail();
    // A returned value is the cause of a failure; none means the file was saved.
    if (const std::optional<QString> cause = HV::FileSaving::saveAtomically(unencrypted, drawn.data())) {
        HelperOutput::writeLine(QStringLiteral("The pages could not be written to ") + unencrypted + QStringLiteral(": ")
                                + *cause);
        throw CreationError::outputError(FailureCause::writeFailure(
            QStringLiteral("The PDF document “") + m_destinationURL.fileName() + QStringLiteral("” couldn’t be written"),
            unencrypted, *cause));
    }
    // The pages are read back because the encryption is applied by PDFDocument when it writes, not
    // by the writer that drew them.
    const std::optional<PDFDocument> document = PDFDocument::open(unencrypted);
    if (!document)
        throw fail();
    try {
        document->write(m_destinationURL.toLocalFile(), options);
    } catch (const PDFDocumentError& error) {
        // The detailed cause goes out ahead of the general line, and both the description and the
        // destination go into the error. Exceptions of other types are not caught here.
        HelperOutput::writeLine(QStringLiteral("The PDF could not be written: ") + error.errorDescription());
        HelperOutput::writeLine(QStringLiteral("Could not save PDF."));
        throw CreationError::outputError(FailureCause::writeFailure(QStringLiteral("The PDF document “")
                                                                         + m_destinationURL.fileName()
                                                                         + QStringLiteral("” couldn’t be written"),
                                                                     m_destinationURL.toLocalFile(),
                                                                     error.errorDescription()));
    }
    // With nothing awaited above, this is what makes the function a coroutine.
    co_return;
}
