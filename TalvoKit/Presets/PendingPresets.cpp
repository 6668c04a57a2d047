/*
 * Constructs the presets that rest entirely on RetainedSettingsPreset and gives each its default
 * name. Every constructor passes the identifier, the name and a Traits value to the base, and
 * those values are the same for all classes here: video as the first entry and as the sole member
 * of the list. What tells the classes apart is thus their type, their name and the strings given
 * in the header.
 */
#include "TalvoKit/Presets/PendingPresets.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"

// Traits is filled by position, so a change to the order of its fields affects every constructor
// in this file. The inner braces make a list, which leaves room for further media types.
GIFAnimation::Preset::Preset(QString identifier, QString name)
    : RetainedSettingsPreset(std::move(identifier), std::move(name),
                             Traits{MediaFile::FileType::video, {MediaFile::FileType::video}, std::nullopt, false, {}})
{
}

// Looked up in the kit's bundle, so the name can differ by language; the string given here is the
// lookup key.
QString GIFAnimation::Preset::staticDefaultName()
{
    return Localized(QStringLiteral("GIF Animation"), HV::Bundle::talvoKit());
}

TALVO_PRESET_CLASS_DEFINITION(GIFAnimation::Preset)

APNG::Preset::Preset(QString identifier, QString name)
    : RetainedSettingsPreset(std::move(identifier), std::move(name),
                             Traits{MediaFile::FileType::video, {MediaFile::FileType::video}, std::nullopt, false, {}})
{
}

// A plain literal, because the abbreviation is not translated.
QString APNG::Preset::staticDefaultName()
{
    return QStringLiteral("APNG");
}

TALVO_PRESET_CLASS_DEFINITION(APNG::Preset)

WebPAnimation::Preset::Preset(QString identifier, QString name)
    : RetainedSettingsPreset(std::move(identifier), std::move(name),
                             Traits{MediaFile::FileType::video, {MediaFile::FileType::video}, std::nullopt, false, {}})
{
}

QString WebPAnimation::Preset::staticDefaultName()
{
    return Localized(QStringLiteral("WebP Animation"), HV::Bundle::talvoKit());
}

// The macro needs the qualified name: four namespaces here have a class called Preset, and this
// line stands outside all of them.
TALVO_PRESET_CLASS_DEFINITION(WebPAnimation::Preset)

AVIFAnimation::Preset::Preset(QString identifier, QString name)
    : RetainedSettingsPreset(std::move(identifier), std::move(name),
                             Traits{MediaFile::FileType::video, {MediaFile::FileType::video}, std::nullopt, false, {}})
{
}

QString AVIFAnimation::Preset::staticDefaultName()
{
    return Localized(QStringLiteral("AVIF Animation"), HV::Bundle::talvoKit());
}

TALVO_PRESET_CLASS_DEFINITION(AVIFAnimation::Preset)

VideoToImagesPreset::VideoToImagesPreset(QString identifier, QString name)
    : RetainedSettingsPreset(std::move(identifier), std::move(name),
                             Traits{MediaFile::FileType::video, {MediaFile::FileType::video}, std::nullopt, false, {}})
{
}

QString VideoToImagesPreset::staticDefaultName()
{
    // Not passed through Localized, unlike the animation names above that contain an ordinary
    // word, so it stays in English in every language.
    return QStringLiteral("Video to Images");
}

TALVO_PRESET_CLASS_DEFINITION(VideoToImagesPreset)

HLSStreamPreset::HLSStreamPreset(QString identifier, QString name)
    : RetainedSettingsPreset(std::move(identifier), std::move(name),
                             Traits{MediaFile::FileType::video, {MediaFile::FileType::video}, std::nullopt, false, {}})
{
}

// The same in every language, like the names of the presets that follow.
QString HLSStreamPreset::staticDefaultName()
{
    return QStringLiteral("HLS Stream");
}

TALVO_PRESET_CLASS_DEFINITION(HLSStreamPreset)

ColorReplacementPreset::ColorReplacementPreset(QString identifier, QString name)
    : RetainedSettingsPreset(std::move(identifier), std::move(name),
                             Traits{MediaFile::FileType::video, {MediaFile::FileType::video}, std::nullopt, false, {}})
{
}

QString ColorReplacementPreset::staticDefaultName()
{
    return QStringLiteral("Color Replacement");
}

// Expanded once for this class, outside any function, as for each class in this file.
TALVO_PRESET_CLASS_DEFINITION(ColorReplacementPreset)

HAPPreset::HAPPreset(QString identifier, QString name)
    : RetainedSettingsPreset(std::move(identifier), std::move(name),
                             Traits{MediaFile::FileType::video, {MediaFile::FileType::video}, std::nullopt, false, {}})
{
}

QString HAPPreset::staticDefaultName()
{
    return QStringLiteral("HAP");
}

TALVO_PRESET_CLASS_DEFINITION(HAPPreset)

AVIUncompressedPreset::AVIUncompressedPreset(QString identifier, QString name)
    : RetainedSettingsPreset(std::move(identifier), std::move(name),
                             Traits{MediaFile::FileType::video, {MediaFile::FileType::video}, std::nullopt, false, {}})
{
}

// The brackets are part of the default name; the class string and the identifier in the header are
// separate literals, so changing this text does not alter them.
QString AVIUncompressedPreset::staticDefaultName()
{
    return QStringLiteral("AVI (Uncompressed)");
}

TALVO_PRESET_CLASS_DEFINITION(AVIUncompressedPreset)
