#include "TalvoTools/Platform/TextRecognizer.h"

#include "HVCore/Logging/HVLog.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <QDir>
#include <QFileInfo>

#include <clocale>

namespace {

std::unique_ptr<tesseract::TessBaseAPI> startedAPI(const QString& languages)
{
    // Tesseract reads its data files with the C library's number format.
    std::setlocale(LC_NUMERIC, "C");
    auto api = std::make_unique<tesseract::TessBaseAPI>();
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
    const QDir folder(QString::fromUtf8(api.GetDatapath()));
    return QFileInfo::exists(folder.filePath(QStringLiteral("osd.traineddata"))) ? tesseract::PSM_AUTO_OSD
                                                                          : tesseract::PSM_AUTO;
}

} // namespace

TextRecognizer::TextRecognizer(std::unique_ptr<tesseract::TessBaseAPI> api) : m_api(std::move(api)) {}

TextRecognizer::~TextRecognizer()
{
    if (m_api)
        m_api->End();
}

bool TextRecognizer::isAvailable(const QString& code)
{
    if (code.isEmpty() || code.contains(QLatin1Char('+')))
        return false;
    const std::unique_ptr<tesseract::TessBaseAPI> api = startedAPI(code);
    if (!api)
        return false;
    const std::string loaded = api->GetInitLanguagesAsString();
    api->End();
    return loaded == code.toStdString();
}

std::unique_ptr<TextRecognizer> TextRecognizer::make(const QStringList& codes)
{
    for (const QString& code : codes) {
        if (!isAvailable(code)) {
            HVLog([&] { return QStringLiteral("No recognition data for ") + code; });
            return nullptr;
        }
    }
    std::unique_ptr<tesseract::TessBaseAPI> api = startedAPI(codes.join(QLatin1Char('+')));
    if (!api)
        return nullptr;
    const tesseract::PageSegMode mode = pageSegmentation(*api);
    HVLog([&] {
        return mode == tesseract::PSM_AUTO_OSD ? QStringLiteral("Recognizing pages with orientation detection")
                                               : QStringLiteral("Recognizing pages without orientation detection (no osd data)");
    });
    api->SetPageSegMode(mode);
    return std::unique_ptr<TextRecognizer>(new TextRecognizer(std::move(api)));
}

QStringList TextRecognizer::lines(const QImage& grayImage, int dotsPerInch)
{
    const QImage image = grayImage.convertToFormat(QImage::Format_Grayscale8);
    m_api->SetImage(image.constBits(), image.width(), image.height(), 1, int(image.bytesPerLine()));
    m_api->SetSourceResolution(dotsPerInch);
    QStringList lines;
    if (m_api->Recognize(nullptr) != 0) {
        m_api->Clear();
        return lines;
    }
    std::unique_ptr<tesseract::ResultIterator> iterator(m_api->GetIterator());
    if (iterator) {
        do {
            const std::unique_ptr<char[]> text(iterator->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text)
                continue;
            const QString line = QString::fromUtf8(text.get()).trimmed();
            if (!line.isEmpty())
                lines.append(line);
        } while (iterator->Next(tesseract::RIL_TEXTLINE));
    }
    m_api->Clear();
    return lines;
}
