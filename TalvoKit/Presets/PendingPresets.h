#pragma once

#include "TalvoKit/Presets/RetainedSettingsPreset.h"

// The preset kinds whose full classes come later: each has its identity,
// its media kinds and keeps its stored settings (RetainedSettingsPreset).

class TextPreset final : public RetainedSettingsPreset
{
    TALVO_PRESET_CLASS("TextPreset", "com.halvard.text")
public:
    TextPreset(QString identifier, QString name);
};

class PDFFilterPreset final : public RetainedSettingsPreset
{
    TALVO_PRESET_CLASS("PDFFilterPreset", "com.halvard.pdf.filter")
public:
    PDFFilterPreset(QString identifier, QString name);
};

class PDFPreset final : public RetainedSettingsPreset
{
    TALVO_PRESET_CLASS("PDFPreset", "com.halvard.pdf")
public:
    PDFPreset(QString identifier, QString name);
};

class TextEncodingPreset final : public RetainedSettingsPreset
{
    TALVO_PRESET_CLASS("TextEncodingPreset", "com.halvard.text.encoding")
public:
    TextEncodingPreset(QString identifier, QString name);
};

class TextToSpeechPreset final : public RetainedSettingsPreset
{
    TALVO_PRESET_CLASS("TextToSpeechPreset", "com.halvard.text.to.speech")
public:
    TextToSpeechPreset(QString identifier, QString name);
};

class SpeechToTextPreset final : public RetainedSettingsPreset
{
    TALVO_PRESET_CLASS("SpeechToTextPreset", "com.halvard.talvo.speech.to.text")
public:
    SpeechToTextPreset(QString identifier, QString name);
};
