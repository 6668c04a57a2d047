/*
 * Recognizes the text of pictures and writes it to one file. The constructor only sorts the words;
 * run then settles the languages, reads and recognizes each picture, joins the lines through text
 * and saves them last. Failures leave as OCRError, and because nothing is saved before all
 * pictures are done, an earlier failure leaves the destination alone.
 */
#include "TalvoTools/OCR/OCRAction.h"

#include "TalvoTools/FailureCause.h"
#include "TalvoTools/FileLocations.h"
#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/Platform/PictureReader.h"
#include "TalvoTools/Platform/TextRecognizer.h"
#include "TalvoTools/PrintedForms.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"
#include "TalvoKit/Values/RecognitionLanguage.h"

#include "HVCore/Foundation/FileSaving.h"

#include <cmath>

QString OCRAction::OCRError::errorDescription() const
{
    switch (m_kind) {
    case Kind::invalidArguments:
        return QStringLiteral("invalidArguments");
    case Kind::noText:
        return QStringLiteral("noText");
    case Kind::unavailableLanguage:
        return PrintedForms::errorCase(QStringLiteral("unavailableLanguage"), PrintedForms::quoted(m_payload));
    case Kind::unreadablePicture:
        return PrintedForms::errorCase(QStringLiteral("unreadablePicture"), m_payload);
    case Kind::writeFailed:
        return PrintedForms::errorCase(QStringLiteral("writeFailed"), m_payload);
    }
    return QString();
}

OCRAction::OCRAction(const QStringList& arguments)
{
    // Three words are the least that give languages, one picture and a destination. With four, the
    // words at 1 and 2 are the pictures.
    if (arguments.size() < 3)
        throw OCRError(OCRError::Kind::invalidArguments);
    if (arguments.first() != QStringLiteral("-"))
        m_languages = arguments.first().split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (qsizetype index = 1; index < arguments.size() - 1; ++index)
        m_urls.append(FileLocations::fromPath(arguments.at(index)));
    m_destinationURL = FileLocations::fromPath(arguments.last());
}

QStringList OCRAction::recognizerCodes(const QStringList& languages)
{
    QStringList codes;
    for (const QString& identifier : languages) {
        if (identifier.isEmpty())
            continue;
        const std::optional<RecognitionLanguage> language = RecognitionLanguage::fromIdentifier(identifier);
        if (!language)
            throw OCRError(OCRError::Kind::unavailableLanguage, identifier);
        // Identifiers that share a recognizer code add it once, and the codes keep the order in
        // which the languages were given.
        if (!codes.contains(language->recognizerCode()))
            codes.append(language->recognizerCode());
    }
    if (codes.isEmpty())
        codes.append(RecognitionLanguage::allLanguages().constFirst().recognizerCode());
    return codes;
}

// Lines a, b of one picture and c of the next become "a\nb\n\nc\n": the empty entry after each
// picture yields the separating line, and the last one the final line break. No lines at all give
// an empty string, which run takes as "no text".
QString OCRAction::text(const QList<QStringList>& linesOfPictures)
{
    QStringList lines;
    for (const QStringList& pictureLines : linesOfPictures) {
        if (pictureLines.isEmpty())
            continue;
        lines += pictureLines;
        lines.append(QString());
    }
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<> OCRAction::run()
{
    const QStringList codes = recognizerCodes(m_languages);
    // Walks the identifiers rather than the codes so that the error names the language as it was
    // given. Unknown ones have already thrown in recognizerCodes, so only empty entries lack a
    // language here.
    for (const QString& identifier : m_languages) {
        const std::optional<RecognitionLanguage> language = RecognitionLanguage::fromIdentifier(identifier);
        if (language && !TextRecognizer::isAvailable(language->recognizerCode()))
            throw OCRError(OCRError::Kind::unavailableLanguage, identifier);
    }
    const std::unique_ptr<TextRecognizer> recognizer = TextRecognizer::make(codes);
    // Without given languages the loop above checked nothing, so missing data for the default
    // shows up here and is named by its code.
    if (!recognizer)
        throw OCRError(OCRError::Kind::unavailableLanguage,
                       m_languages.isEmpty() ? codes.join(QLatin1Char('+')) : m_languages.join(QLatin1Char(',')));

    QList<QStringList> linesOfPictures;
    for (const QUrl& url : m_urls) {
        QString reason;
        const std::optional<PictureReader> picture = PictureReader::read(url.toLocalFile(), &reason);
        const QImage gray = picture ? picture->grayImage() : QImage();
        // A picture that could not be read and one without a gray image both end here, so picture
        // is known to be set further down.
        if (gray.isNull()) {
            FailureCause::reportUnreadableInput(url.toLocalFile(), reason);
            throw OCRError(OCRError::Kind::unreadablePicture, FileLocations::text(url));
        }
        const QStringList lines = recognizer->lines(gray, int(std::lround(picture->horizontalDPI())));
        if (lines.isEmpty())
            HelperOutput::writeLine(QStringLiteral("No text recognized at ") + FileLocations::text(url));
        linesOfPictures.append(lines);
    }
    // The class name is needed because the variable being declared hides the method of the same
    // name.
    const QString text = OCRAction::text(linesOfPictures);
    if (text.isEmpty()) {
        TalvoToolsConversion::printCustomError(QStringLiteral("No text detected."));
        throw OCRError(OCRError::Kind::noText);
    }
    if (const std::optional<QString> cause = HV::FileSaving::saveAtomically(m_destinationURL.toLocalFile(), text.toUtf8())) {
        HelperOutput::writeLine(QStringLiteral("Cannot write ") + FileLocations::text(m_destinationURL)
                                + QStringLiteral(": ") + *cause);
        throw OCRError(OCRError::Kind::writeFailed, FileLocations::text(m_destinationURL));
    }
    // Nothing above is awaited, so this statement is what makes the function a coroutine; errors
    // thrown in it reach whoever awaits the task.
    co_return;
}
