#include "TalvoKit/Presets/PendingPresets.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"

TextPreset::TextPreset(QString identifier, QString name)
    : RetainedSettingsPreset(std::move(identifier), std::move(name),
                             Traits{MediaFile::FileType::text, {MediaFile::FileType::picture}, QStringLiteral("txt"), false, {}})
{
}

QString TextPreset::staticDefaultName()
{
    return Localized(QStringLiteral("Text"), HV::Bundle::talvoKit());
}

TALVO_PRESET_CLASS_DEFINITION(TextPreset)

PDFFilterPreset::PDFFilterPreset(QString identifier, QString name)
    : RetainedSettingsPreset(std::move(identifier), std::move(name),
                             Traits{MediaFile::FileType::pdf, {MediaFile::FileType::pdf}, QStringLiteral("pdf"), true, {Feature::stitching}})
{
}

QString PDFFilterPreset::staticDefaultName()
{
    return Localized(QStringLiteral("Apply PDF Filter"), HV::Bundle::talvoKit());
}

TALVO_PRESET_CLASS_DEFINITION(PDFFilterPreset)

PDFPreset::PDFPreset(QString identifier, QString name)
    : RetainedSettingsPreset(std::move(identifier), std::move(name),
                             Traits{MediaFile::FileType::pdf, {MediaFile::FileType::pdf, MediaFile::FileType::picture}, QStringLiteral("pdf"), true, {Feature::stitching}})
{
}

QString PDFPreset::staticDefaultName()
{
    return QStringLiteral("PDF");
}

TALVO_PRESET_CLASS_DEFINITION(PDFPreset)

TextEncodingPreset::TextEncodingPreset(QString identifier, QString name)
    : RetainedSettingsPreset(std::move(identifier), std::move(name),
                             Traits{MediaFile::FileType::text, {MediaFile::FileType::text}, std::nullopt, true, {Feature::stitching}})
{
}

QString TextEncodingPreset::staticDefaultName()
{
    return QStringLiteral("Text Encoding");
}

TALVO_PRESET_CLASS_DEFINITION(TextEncodingPreset)

TextToSpeechPreset::TextToSpeechPreset(QString identifier, QString name)
    : RetainedSettingsPreset(std::move(identifier), std::move(name),
                             Traits{MediaFile::FileType::text, {MediaFile::FileType::text}, QStringLiteral("aiff"), true, {Feature::stitching}})
{
}

QString TextToSpeechPreset::staticDefaultName()
{
    return QStringLiteral("Text to Speech");
}

TALVO_PRESET_CLASS_DEFINITION(TextToSpeechPreset)

SpeechToTextPreset::SpeechToTextPreset(QString identifier, QString name)
    : RetainedSettingsPreset(std::move(identifier), std::move(name),
                             Traits{MediaFile::FileType::text, {MediaFile::FileType::audio, MediaFile::FileType::video}, QStringLiteral("txt"), false, {Feature::stitching}})
{
}

QString SpeechToTextPreset::staticDefaultName()
{
    return Localized(QStringLiteral("Transcribe"), HV::Bundle::talvoKit());
}

TALVO_PRESET_CLASS_DEFINITION(SpeechToTextPreset)
