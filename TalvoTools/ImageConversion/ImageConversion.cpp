#include "TalvoTools/ImageConversion/ImageConversion.h"

#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/ImageConversion/Converter.h"
#include "TalvoTools/PrintedForms.h"

#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/ValueConversions.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

QString ImageConversion::ImageConversionError::errorDescription() const
{
    return PrintedForms::errorCase(QStringLiteral("arugmentParsing"), PrintedForms::list(m_arguments));
}

ImageConversion::ImageConversion(const QStringList& arguments)
{
    qputenv("CGBITMAP_CONTEXT_LOG_ERRORS", "1");
    if (arguments.size() < 3)
        throw ImageConversionError(arguments);
    // The words are plain paths, taken as they stand.
    m_sourceURL = QUrl::fromLocalFile(arguments[0]);
    m_destinationURL = QUrl::fromLocalFile(arguments[1]);
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(arguments[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A character outside Latin-1 becomes "?", which is no base64 either.
    if (!decoded) {
        HelperOutput::writeLine(QStringLiteral("Invalid payload."));
        throw ImageConversionError(arguments);
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(decoded.decoded, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw CodingError(CodingError::Kind::dataCorrupted, {},
                          QStringLiteral("The given data was not valid JSON: ") + parseError.errorString());
    if (!document.isObject())
        throw ImageConversionError(arguments);
    m_payload = document.object().toVariantMap();
}

QCoro::Task<> ImageConversion::run()
{
    HelperOutput::writeLine(QStringLiteral("Should be converting ") + m_sourceURL.toString() + QStringLiteral(" to ")
                            + m_destinationURL.toString() + QStringLiteral(" with ")
                            + TalvoKit::Internal::describe(QVariant(m_payload)));
    Converter converter(m_sourceURL, m_destinationURL, m_payload);
    auto converting = converter.convert();
    co_await converting;
}
