/*
 * Chooses the settings view for a document preset by its run-time class. One function answers
 * whether such a view exists and the other builds it, so a caller can ask without creating a
 * widget.
 */
#include "TalvoUIKit/DocumentEditors/DocumentPresetEditors.h"

#include "TalvoUIKit/DocumentEditors/PDFFilterPresetView.h"
#include "TalvoUIKit/DocumentEditors/PDFPresetView.h"
#include "TalvoUIKit/DocumentEditors/SpeechToTextPresetView.h"
#include "TalvoUIKit/DocumentEditors/TextEncodingPresetView.h"
#include "TalvoUIKit/DocumentEditors/TextPresetView.h"
#include "TalvoUIKit/DocumentEditors/TextToSpeechPresetView.h"

namespace TalvoUIKit {

bool hasDocumentEditor(const Preset& preset)
{
    // Names the same six classes as makeDocumentEditor(). A class added here alone would be
    // promised an editor and then get null.
    return dynamic_cast<const PDFFilterPreset*>(&preset) || dynamic_cast<const PDFPreset*>(&preset)
        || dynamic_cast<const TextEncodingPreset*>(&preset) || dynamic_cast<const TextPreset*>(&preset)
        || dynamic_cast<const TextToSpeechPreset*>(&preset) || dynamic_cast<const SpeechToTextPreset*>(&preset);
}

// Without a parent the new widget belongs to the caller.
QWidget* makeDocumentEditor(Preset& preset, QWidget* parent)
{
    // The first match wins, so a class derived from another one listed here must be tested before
    // its base.
    if (auto* filter = dynamic_cast<PDFFilterPreset*>(&preset))
        return new PDFFilterPresetView(*filter, parent);
    if (auto* pdf = dynamic_cast<PDFPreset*>(&preset))
        return new PDFPresetView(*pdf, parent);
    if (auto* encoding = dynamic_cast<TextEncodingPreset*>(&preset))
        return new TextEncodingPresetView(*encoding, parent);
    if (auto* text = dynamic_cast<TextPreset*>(&preset))
        return new TextPresetView(*text, parent);
    if (auto* speech = dynamic_cast<TextToSpeechPreset*>(&preset))
        return new TextToSpeechPresetView(*speech, parent);
    if (auto* transcription = dynamic_cast<SpeechToTextPreset*>(&preset))
        return new SpeechToTextPresetView(*transcription, parent);
    return nullptr;
}

} // namespace TalvoUIKit
