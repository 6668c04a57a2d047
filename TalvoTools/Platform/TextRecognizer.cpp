/*
 * Wraps a recogniser of the text recognition library in an object that ends it when destroyed.
 * Every call goes through the library's function table, which recognition() fetches on first use
 * and keeps.
 */
#include "TalvoTools/Platform/TextRecognizer.h"

#include "TalvoTools/Platform/HelperLibrary.h"
#include "TalvoTools/Platform/TextRecognitionEntry.h"

#include "HVCore/Logging/HVLog.h"

namespace {

const TextRecognitionEntry::Functions* recognition()
{
    static HelperLibrary<TextRecognitionEntry::Functions> library(
        QStringLiteral(TALVOTOOLS_TEXT_RECOGNITION_LIBRARY), TextRecognitionEntry::symbol,
        reinterpret_cast<const void*>(&recognition));
    return library.functions();
}

} // namespace

TextRecognizer::~TextRecognizer()
{
    // The table is there without a check because the recogniser held here came from it.
    recognition()->destroy(m_recognizer);
}

bool TextRecognizer::isAvailable(const QString& code)
{
    // "+" joins codes for Tesseract, so "eng+deu" would ask about two languages at once.
    if (code.isEmpty() || code.contains(QLatin1Char('+')))
        return false;
    const TextRecognitionEntry::Functions* functions = recognition();
    return functions && functions->isAvailable(code);
}

std::unique_ptr<TextRecognizer> TextRecognizer::make(const QStringList& codes)
{
    for (const QString& code : codes) {
        // Each code is tried alone first, so that one missing language refuses the whole list and
        // is named in the log.
        if (!isAvailable(code)) {
            HVLog([&] { return QStringLiteral("No recognition data for ") + code; });
            return nullptr;
        }
    }
    TextRecognitionEntry::Recognizer* recognizer = recognition()->make(codes.join(QLatin1Char('+')));
    if (!recognizer)
        return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<TextRecognizer>(new TextRecognizer(recognizer));
}

QStringList TextRecognizer::lines(const QImage& grayImage, int dotsPerInch)
{
    return recognition()->lines(*m_recognizer, grayImage, dotsPerInch);
}
