#pragma once

class Preset;
class QWidget;

// The settings views of the document presets, by the preset's class: PDF
// filter (PDFFilterPresetView), PDF (PDFPresetView), text encoding
// (TextEncodingPresetView), text recognition (TextPresetView), text to speech
// (TextToSpeechPresetView) and speech to text (SpeechToTextPresetView); none
// (null) for any other class. Made anew at each call; PresetEditors'
// makeEditor() hands them out.
namespace TalvoUIKit {

bool hasDocumentEditor(const Preset& preset);
QWidget* makeDocumentEditor(Preset& preset, QWidget* parent = nullptr);

} // namespace TalvoUIKit
