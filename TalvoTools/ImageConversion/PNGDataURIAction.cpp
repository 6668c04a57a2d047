/*
 * Turns one picture file into a text file holding a PNG data URI. The constructor checks and
 * decodes the three arguments, and run converts the source into a temporary PNG, reads it back and
 * writes the encoded text to the destination. Failures leave both as exceptions.
 */
#include "TalvoTools/ImageConversion/PNGDataURIAction.h"

#include "TalvoTools/CleanupHandlers.h"
#include "TalvoTools/ImageConversion/Converter.h"
#include "TalvoTools/ImageConversion/ImageConversion.h"

#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QFile>

QString PNGDataURIAction::PNGDataURIActionError::errorDescription() const
{
    switch (m_kind) {
    case Kind::failedToReadImage:
        return QStringLiteral("failedToReadImage");
    case Kind::failedToGetPNGData:
        return QStringLiteral("failedToGetPNGData");
    case Kind::invalidArguments:
        break;
    }
    return QStringLiteral("invalidArguments");
}

PNGDataURIAction::PNGDataURIAction(const QStringList& arguments)
{
    // The count is checked before the arguments are indexed below.
    if (arguments.size() != 3)
        throw PNGDataURIActionError(PNGDataURIActionError::Kind::invalidArguments);
    m_inputURL = QUrl::fromLocalFile(arguments[0]);
    m_destinationURL = QUrl::fromLocalFile(arguments[1]);
    const std::optional<QVariantMap> payload = ImageConversion::decodedPayload(arguments[2]);
    if (!payload)
        throw PNGDataURIActionError(PNGDataURIActionError::Kind::invalidArguments);
    m_payload = *payload;
}

QByteArray PNGDataURIAction::dataURI(const QByteArray& png)
{
    // Base64 turns three bytes into four characters, without line breaks: the PNG signature's
    // first bytes 89 50 4E become "iVBO".
    return QByteArrayLiteral("data:image/png;base64,") + png.toBase64();
}

QCoro::Task<> PNGDataURIAction::run()
{
    const QUrl temporary = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("png"));
    // Registered before the conversion starts, so a conversion that throws has its file covered
    // too. The URL is captured by value because the handler may outlive this coroutine.
    CleanupHandlers::append([temporary] { QFile::remove(temporary.toLocalFile()); });
    Converter converter(m_inputURL, temporary, m_payload);
    auto converting = converter.convert();
    co_await converting;

    QFile file(temporary.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        throw HVError(QStringLiteral("The file “") + temporary.toLocalFile() + QStringLiteral("” couldn’t be opened: ")
                      + file.errorString());
    Converter::writeAtomically(m_destinationURL, dataURI(file.readAll()));
}
