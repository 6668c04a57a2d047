/*
 * Turns the helper's words into two file URLs and a payload map, then hands them to a Converter.
 * All parsing happens in the constructor, so an object that exists has a decoded payload and run()
 * only logs and converts.
 */
#include "TalvoTools/ImageConversion/ImageConversion.h"

#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/ImageConversion/Converter.h"
#include "TalvoTools/PayloadArgumentError.h"

#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/ValueConversions.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

ImageConversion::ImageConversion(const QStringList& arguments)
{
    qputenv("CGBITMAP_CONTEXT_LOG_ERRORS", "1");
    if (arguments.size() < 3)
        throw PayloadArgumentError::arugmentParsing(arguments);
    // The words are plain paths, taken as they stand.
    m_sourceURL = QUrl::fromLocalFile(arguments[0]);
    m_destinationURL = QUrl::fromLocalFile(arguments[1]);
    const std::optional<QVariantMap> payload = decodedPayload(arguments[2]);
    // An empty result becomes the argument error here, while the CodingError for broken JSON
    // passes through unchanged.
    if (!payload)
        throw PayloadArgumentError::arugmentParsing(arguments);
    m_payload = *payload;
}

std::optional<QVariantMap> ImageConversion::decodedPayload(const QString& word)
{
    // Without the abort option Qt skips characters that are not base64 and decodes the rest, so a
    // damaged word could pass as a payload.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(word.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A character outside Latin-1 becomes "?", which is no base64 either.
    if (!decoded) {
        HelperOutput::writeLine(QStringLiteral("Invalid payload."));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(decoded.decoded, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw CodingError(CodingError::Kind::dataCorrupted, {},
                          QStringLiteral("The given data was not valid JSON: ") + parseError.errorString());
    // Valid JSON such as [1] ends here without a printed line; {"a":1} goes on.
    if (!document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

QCoro::Task<> ImageConversion::run()
{
    HelperOutput::writeLine(QStringLiteral("Should be converting ") + m_sourceURL.toString() + QStringLiteral(" to ")
                            + m_destinationURL.toString() + QStringLiteral(" with ")
                            + TalvoKit::Internal::describe(QVariant(m_payload)));
    // The converter lives in this coroutine's frame, so it stays alive until the awaited
    // conversion has ended.
    Converter converter(m_sourceURL, m_destinationURL, m_payload);
    auto converting = converter.convert();
    co_await converting;
}
