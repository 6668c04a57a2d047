/*
 * Gives the chapter file readers their shared steps: load the bytes, decode them strictly, and
 * wrap the parsed chapters as one chapter file. Loading and decoding happen while a reader is
 * being made, so their errors surface before any parsing starts.
 */
#include "Talvo_4/FileIntake/ChapterParser.h"

#include "TalvoKit/Recognition/EncodingManager.h"
#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/FileOperationError.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QFile>
#include <QFileInfo>

QList<ChapterFile> ChapterParser::parseFiles() const
{
    return {ChapterFile(std::nullopt, parseChapters())};
}

QByteArray ChapterParser::readContents(const QUrl& url)
{
    const QString path = url.toLocalFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A URL that is no local file gives an empty path, which cannot be opened, so it ends here
        // too, with a reason of its own.
        const QString reason = path.isEmpty() ? QStringLiteral("The location is not a local file.") : file.errorString();
        throw FileOperationError(
            Localized(QStringLiteral("The chapter file '%@' could not be read."), {QFileInfo(path).fileName()},
                      HVBundle::main()),
            path, reason);
    }
    QByteArray contents = file.readAll();
    // readAll() returns what it got even after an error, so without this check a half-read file
    // would pass for a complete one.
    if (file.error() != QFileDevice::NoError)
        throw FileOperationError(
            Localized(QStringLiteral("The chapter file '%@' could not be read."), {QFileInfo(path).fileName()},
                      HVBundle::main()),
            path, file.errorString());
    return contents;
}

QString ChapterParser::decodedText(const QByteArray& contents, StringEncoding encoding, const QUrl& url)
{
    std::optional<QString> text = EncodingManager::decodeForReading(contents, encoding);
    if (!text)
        throw CodingError(CodingError::Kind::dataCorrupted, {},
                          QStringLiteral("The chapter file ") + url.toLocalFile()
                              + QStringLiteral(" is not valid text in the encoding ")
                              + EncodingManager::localizedName(encoding) + QLatin1Char('.'));
    return *std::move(text);
}

QString ChapterParser::readUTF8Text(const QUrl& url)
{
    return decodedText(readContents(url), StringEncoding::utf8(), url);
}
