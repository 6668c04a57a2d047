/*
 * Lists the preset classes the registry knows and turns a stored dictionary into a preset.
 * createPreset() asks classIn() for the class, which goes by the stored class name if there is one
 * and else by the type identifier, and then lets that class restore the object. Both lookups walk
 * allPresetTypes() and take the first match, so a class outside these lists cannot be restored,
 * except where presetClass() names it directly. Failures end in a null result and a log line in
 * which describe() shortens the values.
 */
#include "TalvoKit/Presets/PresetRegistry.h"

#include "TalvoKit/Presets/AudioPresets.h"
#include "TalvoKit/Presets/CustomVideoPreset.h"
#include "TalvoKit/Presets/DeviceBasedPreset.h"
#include "TalvoKit/Presets/FullyCustomVideoPreset.h"
#include "TalvoKit/Presets/ImagePresets.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Presets/PDFPresets.h"
#include "TalvoKit/Presets/PendingPresets.h"
#include "TalvoKit/Presets/RingtonePreset.h"
#include "TalvoKit/Presets/SpeechPresets.h"
#include "TalvoKit/Presets/TextPresets.h"
#include "TalvoKit/Presets/VideoCodecPresets.h"

#include "HVCore/Logging/HVLog.h"

namespace {

// Gives one line of text, such as [Name: A, Data: <12 bytes>, Items: [3 elements]]. Nested
// dictionaries are written out in full by recursion, while byte arrays and lists show only their
// size.
QString describe(const PersistedDictionary& dictionary)
{
    QStringList entries;
    for (auto entry = dictionary.constBegin(); entry != dictionary.constEnd(); ++entry) {
        const QVariant& value = entry.value();
        QString text;
        // A password that an older dictionary still holds is never logged.
        if (entry.key() == QLatin1String("Password")) {
            // The key is tested before the type of the value, and nested dictionaries pass through
            // here too, so the rule holds at each depth. The match is exact and case-sensitive.
            entries.append(entry.key() + QStringLiteral(": <hidden>"));
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::QVariantMap:
            text = describe(value.toMap());
            break;
        case QMetaType::QByteArray:
            text = QStringLiteral("<%1 bytes>").arg(value.toByteArray().size());
            break;
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            text = QStringLiteral("[%1 elements]").arg(value.toList().size());
            break;
        default:
            text = value.toString();
        }
        entries.append(entry.key() + QStringLiteral(": ") + text);
    }
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Removes the prefix when the name begins with it, then puts the new prefix
// in front unless the rest begins with it already.
QString rewritten(QString name, const QString& oldPrefix, const QString& newPrefix)
{
    if (!name.startsWith(oldPrefix))
        return name;
    // With "TalvoKit.ZQ" as old and "TalvoKit." as new prefix, "TalvoKit.ZQMP4Preset" shrinks to
    // "MP4Preset" and becomes "TalvoKit.MP4Preset". The test below keeps
    // "Talvo.TalvoKit.MP4Preset" from getting the prefix twice.
    name.remove(0, oldPrefix.size());
    if (!name.startsWith(newPrefix))
        name.prepend(newPrefix);
    return name;
}

} // namespace

QString PresetRegistry::dictionaryDescription(const PersistedDictionary& dictionary)
{
    return describe(dictionary);
}

const QList<const PresetClass*>& PresetRegistry::audioPresetTypes()
{
    // The descriptors are function-local statics, one for each class, so these pointers stay valid
    // and can be compared as identities.
    static const QList<const PresetClass*> list{
        &PresetClass::of<AIFFPreset>(),     &PresetClass::of<AppleLosslessPreset>(), &PresetClass::of<FLACPreset>(),
        &PresetClass::of<WAVPreset>(),      &PresetClass::of<PCMALAWPreset>(),       &PresetClass::of<PCMULAWPreset>(),
        &PresetClass::of<AACPreset>(),      &PresetClass::of<M4APreset>(),           &PresetClass::of<MP2Preset>(),
        &PresetClass::of<MP3Preset>(),      &PresetClass::of<VobPreset>(),           &PresetClass::of<WMAPreset>(),
        &PresetClass::of<RingtonePreset>(), &PresetClass::of<AudioBookPreset>(),     &PresetClass::of<CAFPreset>(),
    };
    return list;
}

const QList<const PresetClass*>& PresetRegistry::imagePresetTypes()
{
    // TextPreset belongs to this list and not to textPresetTypes(), so code that walks the text
    // family does not meet it.
    static const QList<const PresetClass*> list{
        &PresetClass::of<JPEGPreset>(), &PresetClass::of<JPEG2000Preset>(), &PresetClass::of<PNGPreset>(),
        &PresetClass::of<TIFFPreset>(), &PresetClass::of<BMPPreset>(),      &PresetClass::of<GIFPreset>(),
        &PresetClass::of<WebPPreset>(), &PresetClass::of<HEICPreset>(),     &PresetClass::of<JPEGXLPreset>(),
        &PresetClass::of<AVIFPreset>(), &PresetClass::of<TextPreset>(),     &PresetClass::of<PNGDataURIPreset>(),
    };
    return list;
}

const QList<const PresetClass*>& PresetRegistry::pdfPresetTypes()
{
    static const QList<const PresetClass*> list{&PresetClass::of<PDFFilterPreset>(), &PresetClass::of<PDFPreset>()};
    return list;
}

const QList<const PresetClass*>& PresetRegistry::textPresetTypes()
{
    static const QList<const PresetClass*> list{&PresetClass::of<TextEncodingPreset>(),
                                                &PresetClass::of<TextToSpeechPreset>(),
                                                &PresetClass::of<SpeechToTextPreset>()};
    return list;
}

const QList<const PresetClass*>& PresetRegistry::videoPresetTypes()
{
    // A new video class has to be entered here, or its stored dictionaries find no class and are
    // refused.
    static const QList<const PresetClass*> list{
        &PresetClass::of<DivXPreset>(),
        &PresetClass::of<FLVPreset>(),
        &PresetClass::of<HEVCPreset>(),
        &PresetClass::of<MPEG1Preset>(),
        &PresetClass::of<XboxPreset>(),
        &PresetClass::of<XvidPreset>(),
        &PresetClass::of<GIFAnimation::Preset>(),
        &PresetClass::of<MPEG2Preset>(),
        &PresetClass::of<ProResPreset>(),
        &PresetClass::of<TheoraPreset>(),
        &PresetClass::of<WebMPreset>(),
        &PresetClass::of<WMVPreset>(),
        &PresetClass::of<MP4Preset>(),
        &PresetClass::of<MKVPreset>(),
        &PresetClass::of<MP4MPEG4BasedPreset>(),
        &PresetClass::of<AppleTVPreset>(),
        &PresetClass::of<iPadPreset>(),
        &PresetClass::of<iPhonePreset>(),
        &PresetClass::of<RokuPreset>(),
        &PresetClass::of<PlexPreset>(),
        &PresetClass::of<AVIUncompressedPreset>(),
        &PresetClass::of<ProResPCMPreset>(),
        &PresetClass::of<APNG::Preset>(),
        &PresetClass::of<DNxHDPreset>(),
        &PresetClass::of<HAPPreset>(),
        &PresetClass::of<WebPAnimation::Preset>(),
        &PresetClass::of<AV1Preset>(),
        &PresetClass::of<AVIFAnimation::Preset>(),
        &PresetClass::of<VideoToImagesPreset>(),
        &PresetClass::of<HLSStreamPreset>(),
        &PresetClass::of<ColorReplacementPreset>(),
    };
    return list;
}

const QList<const PresetClass*>& PresetRegistry::allPresetTypes()
{
    static const QList<const PresetClass*> list = [] {
        // The lists are joined once, at the first call. The two custom video classes are in no
        // family list and are added here, so that their dictionaries can be restored as well.
        QList<const PresetClass*> all;
        all << audioPresetTypes() << imagePresetTypes() << pdfPresetTypes() << textPresetTypes()
            << videoPresetTypes();
        all << &PresetClass::of<FullyCustomVideoPreset>() << &PresetClass::of<CustomVideoPreset>();
        return all;
    }();
    return list;
}

const PresetClass* PresetRegistry::classIn(const PersistedDictionary& dictionary)
{
    // A stored class name decides alone: when it is unknown the result is null, even if the
    // dictionary also has a usable type identifier. Preset::dictionaryRepresentation() writes no
    // class name, so what it writes is found through the identifier below.
    if (std::optional<QString> className = PersistedValue::read(dictionary, PresetKeys::className))
        return presetClass(*className);
    if (std::optional<QString> typeIdentifier = PersistedValue::read(dictionary, PresetKeys::typeIdentifier)) {
        for (const PresetClass* presetClass : allPresetTypes()) {
            if (presetClass->presetTypeIdentifier() == *typeIdentifier)
                return presetClass;
        }
        HVLog([&] { return QStringLiteral("No preset type by identifier ") + *typeIdentifier + QLatin1Char('.'); });
        return nullptr;
    }
    HVLog([&] { return QStringLiteral("Missing class name and identifier: ") + describe(dictionary); });
    return nullptr;
}

const PresetClass* PresetRegistry::presetClass(const QString& storedClassName)
{
    const QString kit = QStringLiteral("TalvoKit.");
    // The order matters. The module prefixes come first because the later steps look for names
    // that already begin "TalvoKit.": "Talvo_3.ZQMP4Preset" becomes "TalvoKit.ZQMP4Preset" and
    // then "TalvoKit.MP4Preset". The ringtone step comes last so that it also catches names that
    // had the ZQ. A name with none of these prefixes passes through unchanged and matches no
    // class, since qualified names carry the module.
    QString name = rewritten(storedClassName, QStringLiteral("Talvo_3."), kit);
    name = rewritten(name, QStringLiteral("Talvo."), kit);
    name = rewritten(name, QStringLiteral("TalvoKit.ZQ"), kit);
    name = rewritten(name, QStringLiteral("TalvoKit.iPhoneRingtone"), QStringLiteral("TalvoKit.Ringtone"));
    // Refused before the search, so this name does not cause the log line about a class that
    // doesn't exist.
    if (name == QStringLiteral("TalvoKit.DVDPreset"))
        return nullptr;
    // The class is nested, so its qualified name has a dot before "Preset" and the search below
    // would not match this spelling.
    if (name == QStringLiteral("TalvoKit.GIFAnimationPreset"))
        return &PresetClass::of<GIFAnimation::Preset>();
    for (const PresetClass* presetClass : allPresetTypes()) {
        if (presetClass->qualifiedName() == name)
            return presetClass;
    }
    // Logs the name as stored, not the rewritten one, so that it can be found in the dictionary.
    HVLog([&] { return QStringLiteral("Class doesn't exist for ") + storedClassName; });
    return nullptr;
}

std::unique_ptr<Preset> PresetRegistry::createPreset(const PersistedDictionary& dictionary)
{
    const PresetClass* presetClass = classIn(dictionary);
    if (!presetClass) {
        HVLog([&] { return QStringLiteral("Missing class in ") + describe(dictionary); });
        return nullptr;
    }
    // Null when the class's restore() fails, for example because "ZQIdentifier" or "ZQName" is
    // absent.
    std::unique_ptr<Preset> preset = presetClass->make(dictionary);
    if (!preset) {
        HVLog([&] {
            return QStringLiteral("Cannot create preset of class ") + presetClass->className() + QStringLiteral(" from ")
                   + describe(dictionary);
        });
        return nullptr;
    }
    // Typed command lines that arrive from outside run only once the user
    // has looked at them.
    if (auto* fullyCustom = dynamic_cast<FullyCustomVideoPreset*>(preset.get()))
        fullyCustom->setNeedsArgumentConfirmation(true);
    return preset;
}
