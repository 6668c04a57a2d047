/*
 * Rewrites a PDF through a filter recipe and turns each failure into an error that carries the
 * file concerned. The constructor only parses words: it decodes the payload to find the recipe's
 * path and fills the three URLs. The run then opens the source, reads the recipe, alters the
 * document in memory and writes it last, so a failure before the write leaves the destination
 * untouched by this code. Lower-level exceptions are caught there, printed to the helper's output
 * and thrown again as a QuartzFilterError, whose two text methods serve the log and the user.
 */
#include "TalvoTools/PDF/PDFFilterApplier.h"

#include "TalvoTools/FailureCause.h"
#include "TalvoTools/FileLocations.h"
#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/PDF/PDFFilterRecipe.h"
#include "TalvoTools/PayloadArgumentError.h"
#include "TalvoTools/Platform/PDFDocument.h"
#include "TalvoTools/Platform/PDFPageRewriter.h"
#include "TalvoTools/PrintedForms.h"

#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/ImagePayloadKeys.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <exception>

namespace {

// The filter's path of a payload word; throws as the action documents.
QString filterPath(const QStringList& arguments)
{
    // Builds the exception and prints the line, but leaves the throw to the caller, so the
    // compiler still sees each failing branch end in a throw. CodingError does not pass through
    // here and so comes without that line.
    const auto invalid = [&arguments] {
        HelperOutput::writeLine(QStringLiteral("Invalid payload."));
        return PayloadArgumentError::arugmentParsing(arguments);
    };
    // Index 2 exists because the constructor checks the word count before calling this. Decoding
    // is strict: one character outside the base64 alphabet fails the whole word, where Qt's
    // default would skip it.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(arguments.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw invalid();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(decoded.decoded, &parseError);
    // An empty word gets this far, since it decodes to no bytes, and fails here as a CodingError.
    // The word "e30=" decodes to "{}", passes this check and is refused below for lacking the
    // path.
    if (parseError.error != QJsonParseError::NoError)
        throw CodingError(CodingError::Kind::dataCorrupted, {},
                          QStringLiteral("The given data was not valid JSON: ") + parseError.errorString());
    // Looking up the key before the isObject test is harmless: object() of an array document gives
    // an empty object, and the value is then undefined.
    const QJsonValue path = document.object().value(ImagePayloadKeys::quartFilterURLForPDF);
    if (!document.isObject() || !path.isString())
        throw invalid();
    return path.toString();
}

} // namespace

QString PDFFilterApplier::QuartzFilterError::errorDescription() const
{
    QString name;
    switch (m_kind) {
    case Kind::cannotReadPDF:
        name = QStringLiteral("cannotReadPDF");
        break;
    case Kind::cannotReadQuartzFilter:
        name = QStringLiteral("cannotReadQuartzFilter");
        break;
    case Kind::cannotWritePDF:
        name = QStringLiteral("cannotWritePDF");
        break;
    case Kind::pictureTooLarge:
        name = QStringLiteral("pictureTooLarge");
        break;
    }
    return PrintedForms::errorCase(name, FileLocations::text(m_url));
}

std::optional<QString> PDFFilterApplier::QuartzFilterError::failureReason() const
{
    // Only the last component of the location is shown to the user, while errorDescription prints
    // the location through FileLocations::text.
    const QString name = QStringLiteral("“") + m_url.fileName() + QStringLiteral("”");
    switch (m_kind) {
    case Kind::cannotReadPDF:
        // With an empty cause for "a.pdf" the text ends in "couldn’t be read: it is damaged or no
        // PDF at all." The full stop is added here, so a cause must come without one.
        return QStringLiteral("The PDF document ") + name + QStringLiteral(" couldn’t be read: ")
               + (m_cause.isEmpty() ? QStringLiteral("it is damaged or no PDF at all") : m_cause) + QLatin1Char('.');
    case Kind::cannotReadQuartzFilter:
        return QStringLiteral("The PDF filter ") + name + QStringLiteral(" couldn’t be read.");
    case Kind::cannotWritePDF:
        return FailureCause::writeFailure(QStringLiteral("The filtered PDF document ") + name
                                              + QStringLiteral(" couldn’t be written"),
                                          m_url.toLocalFile(), m_cause);
    case Kind::pictureTooLarge:
        return QStringLiteral("The PDF document ") + name + QStringLiteral(" couldn’t be filtered: ") + m_cause
               + QLatin1Char('.');
    }
    return std::nullopt;
}

PDFFilterApplier::PDFFilterApplier(const QStringList& arguments)
{
    qputenv("CGBITMAP_CONTEXT_LOG_ERRORS", "1");
    // This check must precede filterPath, which reads the third word without looking at the count.
    if (arguments.size() < 3)
        throw PayloadArgumentError::arugmentParsing(arguments);
    m_sourceURL = FileLocations::fromPath(arguments.at(0));
    m_destinationURL = FileLocations::fromPath(arguments.at(1));
    m_quartzFilterURL = FileLocations::fromPath(filterPath(arguments));
}

QCoro::Task<> PDFFilterApplier::run()
{
    HelperOutput::writeLine(QStringLiteral("Should be applying filter on ") + FileLocations::text(m_sourceURL)
                            + QStringLiteral(" to ") + FileLocations::text(m_destinationURL) + QStringLiteral(" with ")
                            + FileLocations::text(m_quartzFilterURL));
    QString reason;
    // The source is opened before the recipe is read, so when both are unusable the user hears
    // about the source.
    std::optional<PDFDocument> document = PDFDocument::open(m_sourceURL.toLocalFile(), &reason);
    if (!document) {
        HelperOutput::writeLine(QStringLiteral("Can't create document from ") + FileLocations::text(m_sourceURL));
        throw QuartzFilterError(QuartzFilterError::Kind::cannotReadPDF, m_sourceURL, PDFDocument::unreadableCause(reason));
    }
    // An optional, because the recipe has to outlive the try block in which it is read.
    std::optional<PDFFilterRecipe> recipe;
    try {
        recipe = PDFFilterRecipe::fromFile(m_quartzFilterURL.toLocalFile());
    } catch (const PDFFilterRecipe::ReadError& error) {
        // The detailed reason goes only to the output; the error thrown below carries just the
        // filter's location.
        HelperOutput::writeLine(error.errorDescription());
        HelperOutput::writeLine(QStringLiteral("Can't create filter from ") + FileLocations::text(m_quartzFilterURL));
        throw QuartzFilterError(QuartzFilterError::Kind::cannotReadQuartzFilter, m_quartzFilterURL);
    }
    try {
        PDFPageRewriter::ImageChanges changes;
        changes.convertsToGray = recipe->convertsToGray();
        changes.maximumResolution = recipe->maximumResolution();
        // The quality value is passed on even when the recipe has no recompression step: a recipe
        // that only converts to grey gives recompresses false and jpegQuality 90, for images that
        // are changed for another reason.
        changes.recompresses = recipe->quality().has_value();
        changes.jpegQuality = recipe->jpegQuality();
        const int rewritten = PDFPageRewriter::rewriteImages(*document, changes);
        HelperOutput::writeLine(QStringLiteral("Images rewritten: ") + QString::number(rewritten));
        if (recipe->convertsToGray())
            PDFPageRewriter::convertContentToGray(*document);
        PDFDocument::WriteOptions options;
        options.compactsStreams = recipe->compactsStreams();
        document->write(m_destinationURL.toLocalFile(), options);
    } catch (const PDFPageRewriter::PictureTooLargeError& error) {
        HelperOutput::writeLine(QStringLiteral("The filter is not applied: ") + error.cause());
        throw QuartzFilterError(QuartzFilterError::Kind::pictureTooLarge, m_sourceURL, error.cause());
    } catch (const std::exception& error) {
        // An HVError describes itself through errorDescription; for other exceptions the bytes of
        // what() are read as UTF-8.
        const auto* described = dynamic_cast<const HVError*>(&error);
        const QString reason = described ? described->errorDescription() : QString::fromUtf8(error.what());
        HelperOutput::writeLine(QStringLiteral("The filtered PDF could not be written: ") + reason);
        HelperOutput::writeLine(QStringLiteral("Can't save document to ") + FileLocations::text(m_destinationURL));
        throw QuartzFilterError(QuartzFilterError::Kind::cannotWritePDF, m_destinationURL, reason);
    }
    // Makes the function a coroutine, as nothing in it is awaited. The exceptions thrown above are
    // therefore held by the task and surface where it is awaited.
    co_return;
}
