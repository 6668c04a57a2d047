/*
 * Recodes text files: the constructor turns the words into URLs and encodings, and run() decodes
 * every input, joins and encodes the texts, and only then touches the target. The static helpers
 * that parse an encoding, read a text and write bytes also serve the speech actions, which
 * therefore share their error messages. Malformed words raise a ConversionError, while a file that
 * is missing, undecodable or not writable raises a plain HVError with a readable sentence.
 */
#include "TalvoTools/TextAndSpeech/TextEncodingConversion.h"

#include "TalvoTools/FileLocations.h"
#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/PrintedForms.h"

#include "TalvoKit/Media/TextFile.h"
#include "TalvoKit/Recognition/EncodingManager.h"

#include "HVCore/Foundation/FileSaving.h"
#include "HVCore/Foundation/RegularFileReading.h"

#include "HVCore/Foundation/ArrayExtensions.h"
#include "HVCore/Text/TextEncodingConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Serves both cases of a wrong count: too few words, and an input path left without its encoding.
[[noreturn]] void failWithArgumentCount(const QStringList& arguments)
{
    HelperOutput::writeLine(QStringLiteral("Invalid argument count ") + PrintedForms::list(arguments));
    throw TextEncodingConversion::ConversionError::invalidArguments(arguments);
}

QString displayedPath(const QUrl& url)
{
    return QDir::toNativeSeparators(url.toLocalFile());
}

} // namespace

TextEncodingConversion::TextEncodingConversion(const QStringList& arguments)
{
    // Five is the least that works: output encoding, overwrite word, destination, and one input's
    // path and encoding.
    if (arguments.size() < 5)
        failWithArgumentCount(arguments);
    // An unset destination is what marks overwriting; run() then falls back to the first input.
    if (arguments[1] != QStringLiteral("1"))
        m_destinationURL = FileLocations::fromPath(arguments[2]);
    m_outputEncoding = encoding(arguments[0]);
    // At least two words remain after the first three, so there is a last chunk to look at. Six
    // words in all leave chunks of two and one, and the short one is refused.
    const QList<QStringList> pairs = HV::Array::splitIntoChunks(arguments.mid(3), 2);
    if (pairs.constLast().size() != 2)
        failWithArgumentCount(arguments);
    for (const QStringList& pair : pairs)
        m_inputURLs.append({FileLocations::fromPath(pair[0]), encoding(pair[1])});
}

QCoro::Task<> TextEncodingConversion::run()
{
    QStringList texts;
    // All inputs are in memory before anything is written, which matters because the target may
    // itself be one of them.
    for (const Input& input : m_inputURLs)
        texts.append(readText(input.url, input.encoding));
    const QString joined = texts.join(QStringLiteral("\n\n"));

    // Stays empty both when the encoding has no converter and when a character cannot be encoded;
    // the two end in the same error.
    std::optional<QByteArray> bytes;
    if (const std::optional<QByteArray> converter = EncodingManager::converterName(m_outputEncoding))
        bytes = HV::Internal::encodeStrictly(joined, converter->constData());
    if (!bytes) {
        HelperOutput::writeLine(QStringLiteral("Can't convert input to ") + EncodingManager::localizedName(m_outputEncoding)
                                + QStringLiteral(": ") + PrintedForms::list(texts));
        throw ConversionError::conversionError();
    }
    // The constructor guarantees at least one input, so constFirst() is valid.
    writeAtomically(m_destinationURL.value_or(m_inputURLs.constFirst().url), *bytes);
    // Nothing here suspends; this statement is what makes the function a coroutine.
    co_return;
}

StringEncoding TextEncodingConversion::encoding(const QString& word)
{
    QStringView digits(word);
    bool negative = false;
    if (digits.startsWith(QLatin1Char('+'))) {
        digits = digits.mid(1);
    } else if (digits.startsWith(QLatin1Char('-'))) {
        digits = digits.mid(1);
        negative = true;
    }
    // Checked by hand, so that surrounding spaces, digits of other scripts and a second sign, as
    // in "+-4", are refused. A sign alone leaves no digits and fails too.
    const bool allDigits = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar character) {
        return character >= QLatin1Char('0') && character <= QLatin1Char('9');
    });
    bool fits = false;
    const quint64 value = allDigits ? digits.toULongLong(&fits) : 0;
    // "-0" is accepted as 0, while "-4" is refused. 18446744073709551616, one past the 64-bit
    // range, fails through fits.
    if (!allDigits || !fits || (negative && value != 0))
        throw ConversionError::invalidEncoding(word);
    return StringEncoding{value};
}

QString TextEncodingConversion::readText(const QUrl& url, StringEncoding encoding)
{
    QFile file(url.toLocalFile());
    // Two tests, so that a missing path and a directory get different messages. Links are
    // followed, so one that leads nowhere counts as missing.
    if (!QFileInfo(file).isFile()) {
        if (!QFileInfo::exists(file.fileName()))
            throw HVError(QStringLiteral("The file “") + displayedPath(url) + QStringLiteral("” doesn’t exist."));
        throw HVError(QStringLiteral("The file “") + displayedPath(url) + QStringLiteral("” isn’t a file."));
    }
    // Only a regular file, and only one a text to convert can sensibly be:
    // a FIFO never blocks the helper, a huge file is refused by its size.
    const QByteArray data =
        HV::RegularFileReading::readAll(file.fileName(), TextFile::maximumSize, QStringLiteral("a text to convert"));
    const std::optional<QString> text = EncodingManager::decodeForReading(data, encoding);
    if (!text)
        throw HVError(QStringLiteral("The file “") + displayedPath(url)
                      + QStringLiteral("” couldn’t be opened using text encoding ")
                      + EncodingManager::localizedName(encoding) + QLatin1Char('.'));
    return *text;
}

void TextEncodingConversion::writeAtomically(const QUrl& url, const QByteArray& bytes)
{
    // The optional holds the cause of a failure; an empty one means the bytes were saved.
    if (const std::optional<QString> cause = HV::FileSaving::saveAtomically(url.toLocalFile(), bytes))
        throw HVError(QStringLiteral("The file “") + displayedPath(url) + QStringLiteral("” couldn’t be saved: ")
                      + *cause + QLatin1Char('.'));
}

// MARK: - ConversionError

TextEncodingConversion::ConversionError TextEncodingConversion::ConversionError::invalidArguments(QStringList arguments)
{
    // The constructor is private, so errors come from these factories, which pair each kind with
    // the detail it prints: words for invalidArguments, one word for invalidEncoding, nothing for
    // conversionError.
    ConversionError error(Kind::invalidArguments);
    error.m_arguments = std::move(arguments);
    return error;
}

TextEncodingConversion::ConversionError TextEncodingConversion::ConversionError::invalidEncoding(QString word)
{
    ConversionError error(Kind::invalidEncoding);
    error.m_word = std::move(word);
    return error;
}

TextEncodingConversion::ConversionError TextEncodingConversion::ConversionError::conversionError()
{
    return ConversionError(Kind::conversionError);
}

QString TextEncodingConversion::ConversionError::errorDescription() const
{
    switch (m_kind) {
    case Kind::invalidArguments:
        return PrintedForms::errorCase(QStringLiteral("invalidArguments"), PrintedForms::list(m_arguments));
    case Kind::invalidEncoding:
        return PrintedForms::errorCase(QStringLiteral("invalidEncoding"), PrintedForms::quoted(m_word));
    case Kind::conversionError:
        return QStringLiteral("conversionError");
    }
    // Reached only for a value outside the enumeration.
    return QString();
}
