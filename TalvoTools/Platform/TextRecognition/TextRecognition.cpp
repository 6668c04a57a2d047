/*
 * Reads the text lines of pictures with Tesseract and offers this as a table of four functions
 * behind an exported C symbol. A recogniser is made once for its languages and can then read one
 * picture after another, each call clearing its picture and results at the end. It must be given
 * back to destroy(), since its type is complete only here.
 */
#include "TalvoTools/Platform/TextRecognitionEntry.h"

#include "HVCore/Logging/HVLog.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <QDir>
#include <QFileInfo>

#include <clocale>
#include <memory>

using TextRecognitionEntry::Functions;

struct TextRecognitionEntry::Recognizer final
{
    std::unique_ptr<tesseract::TessBaseAPI> api;
};

namespace {

// The number format is set before each start, for the whole process, and stays so afterwards. With
// a decimal comma, a number such as "0.5" would be read wrongly.
std::unique_ptr<tesseract::TessBaseAPI> startedAPI(const QString& languages)
{
    // Tesseract reads its data files with the C library's number format.
    std::setlocale(LC_NUMERIC, "C");
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    // A null data path leaves Tesseract to find its data folder itself; 0 means success.
    if (api->Init(nullptr, languages.toUtf8().constData(), tesseract::OEM_DEFAULT) != 0)
        return nullptr;
    return api;
}

// Tesseract's automatic page segmentation, so that columns are read one
// after the other; with its orientation and script detection when that data
// ("osd") is installed beside the languages, so that a page lying on its side
// is turned first. The library's own default reads the page as one block.
tesseract::PageSegMode pageSegmentation(tesseract::TessBaseAPI& api)
{
    // The data path is known only after Init, so this needs a started API.
    const QDir folder(QString::fromUtf8(api.GetDatapath()));
    return QFileInfo::exists(folder.filePath(QStringLiteral("osd.traineddata"))) ? tesseract::PSM_AUTO_OSD
                                                                          : tesseract::PSM_AUTO;
}

bool isAvailable(const QString& code)
{
    const std::unique_ptr<tesseract::TessBaseAPI> api = startedAPI(code);
    if (!api)
        return false;
    const std::string loaded = api->GetInitLanguagesAsString();
    api->End();
    // A successful start is not enough: the languages that Tesseract reports must be exactly the
    // code asked for.
    return loaded == code.toStdString();
}

TextRecognitionEntry::Recognizer* make(const QString& languages)
{
    std::unique_ptr<tesseract::TessBaseAPI> api = startedAPI(languages);
    if (!api)
        return nullptr;
    const tesseract::PageSegMode mode = pageSegmentation(*api);
    HVLog([&] {
        return mode == tesseract::PSM_AUTO_OSD ? QStringLiteral("Recognizing pages with orientation detection")
                                               : QStringLiteral("Recognizing pages without orientation detection (no osd data)");
    });
    api->SetPageSegMode(mode);
    // Ownership passes to the caller as a plain pointer, to be ended by destroy().
    return new TextRecognitionEntry::Recognizer{std::move(api)};
}

void destroy(TextRecognitionEntry::Recognizer* recognizer)
{
    if (recognizer && recognizer->api)
        recognizer->api->End();
    delete recognizer;
}

QStringList lines(TextRecognitionEntry::Recognizer& recognizer, const QImage& grayImage, int dotsPerInch)
{
    tesseract::TessBaseAPI& api = *recognizer.api;
    // One byte per pixel, as the 1 passed to SetImage says. The line length is passed separately
    // because QImage pads its lines to 4 bytes: a width of 10 takes 12.
    const QImage image = grayImage.convertToFormat(QImage::Format_Grayscale8);
    api.SetImage(image.constBits(), image.width(), image.height(), 1, int(image.bytesPerLine()));
    // Must follow SetImage, as it applies to the picture that was set.
    api.SetSourceResolution(dotsPerInch);
    QStringList lines;
    // A failed recognition gives an empty list, the same answer as for a page without text.
    if (api.Recognize(nullptr) != 0) {
        api.Clear();
        return lines;
    }
    std::unique_ptr<tesseract::ResultIterator> iterator(api.GetIterator());
    if (iterator) {
        do {
            // Tesseract allocates the text with new[], hence the array form. The `continue` below
            // still advances the iterator, as it jumps to the loop's condition.
            const std::unique_ptr<char[]> text(iterator->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text)
                continue;
            const QString line = QString::fromUtf8(text.get()).trimmed();
            if (!line.isEmpty())
                lines.append(line);
        } while (iterator->Next(tesseract::RIL_TEXTLINE));
    }
    // Drops the picture and its results but keeps the languages loaded for the next call.
    api.Clear();
    return lines;
}

} // namespace

extern "C" __attribute__((visibility("default"))) const Functions* talvotools_text_recognition()
{
    static const Functions functions{isAvailable, make, destroy, lines};
    return &functions;
}
