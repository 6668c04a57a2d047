#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace TextRecognitionEntry {
struct Recognizer;
}

// Text recognition over Tesseract: the lines of a picture, in reading
// order, its columns one after the other (automatic page segmentation, with
// orientation detection where Tesseract's "osd" data is installed). Tesseract
// is called in a library of the helper's own (TextRecognition/), loaded on
// first use; when it cannot be loaded, no language is available. Main
// thread.
class TextRecognizer final
{
public:
    // A recogniser for the Tesseract language codes ("eng", "deu"), in
    // order; none when the data of one is not installed, Tesseract cannot
    // start or its library cannot be loaded.
    static std::unique_ptr<TextRecognizer> make(const QStringList& codes);
    // Whether Tesseract's data for the code is installed.
    static bool isAvailable(const QString& code);

    ~TextRecognizer();

    // The text lines of a grey picture at its resolution, each without its
    // line break, blank ones left out.
    QStringList lines(const QImage& grayImage, int dotsPerInch);

private:
    explicit TextRecognizer(TextRecognitionEntry::Recognizer* recognizer) : m_recognizer(recognizer) {}
    TextRecognizer(const TextRecognizer&) = delete;
    TextRecognizer& operator=(const TextRecognizer&) = delete;

    TextRecognitionEntry::Recognizer* m_recognizer; // owned, ended through the library
};
