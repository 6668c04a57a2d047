#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// The entry of the library that recognises text with Tesseract
// (TextRecognition/), which TextRecognizer loads on first use
// (HelperLibrary): Tesseract and Leptonica stay out of every other action.
namespace TextRecognitionEntry {

// A started Tesseract of the library's, made by `make`, ended by `destroy`.
struct Recognizer;

struct Functions final
{
    // Whether Tesseract's data for the one code is installed.
    bool (*isAvailable)(const QString& code);
    // A recogniser for the codes joined with "+", with automatic page
    // segmentation (and orientation detection where "osd" is installed);
    // null when Tesseract cannot start with them.
    Recognizer* (*make)(const QString& languages);
    void (*destroy)(Recognizer* recognizer);
    // The text lines of an 8-bit grey picture at the resolution, each
    // trimmed, blank ones left out.
    QStringList (*lines)(Recognizer& recognizer, const QImage& grayImage, int dotsPerInch);
};

inline constexpr const char* symbol = "talvotools_text_recognition";

} // namespace TextRecognitionEntry
