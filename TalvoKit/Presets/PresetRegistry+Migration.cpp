/*
 * Supplies what a starting registry takes besides its own stored presets: settings copied from an
 * earlier source, the built-in set, and the presets that a version step brings. The constructor
 * runs the import first, because the identifiers and version number it copies are what loading
 * reads next. With an empty identifier list loading makes the built-in set; otherwise a stored
 * version other than the current one adds presets behind the loaded ones. The presets made here go
 * through adopt(), so the returned lists hold plain pointers to objects that the registry owns.
 */
#include "TalvoKit/Presets/PresetRegistry.h"

#include "TalvoKit/Presets/AudioPresets.h"
#include "TalvoKit/Presets/DeviceBasedPreset.h"
#include "TalvoKit/Presets/ImagePresets.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Presets/PDFPresets.h"
#include "TalvoKit/Presets/PendingPresets.h"
#include "TalvoKit/Presets/RingtonePreset.h"
#include "TalvoKit/Presets/SpeechPresets.h"
#include "TalvoKit/Presets/TextPresets.h"
#include "TalvoKit/Presets/VideoCodecPresets.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"
#include "TalvoKit/Values/TalvoKitState.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/PropertyList.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

PresetRegistry::Configuration PresetRegistry::Configuration::standard()
{
    Configuration configuration;
    configuration.isReadOnly = TalvoKitState::isReadOnly();
    // exists() is asked before shared() here and below. Without an application set-up the flag
    // becomes false, although the struct's default is true, so importPreviousVersionSettings()
    // returns at once, and the application identifier stays empty.
    configuration.isRunningAsMainApplication =
        ApplicationSetup::exists() && ApplicationSetup::shared().isRunningAsMainApplication();
    if (ApplicationSetup::exists())
        configuration.applicationIdentifier = ApplicationSetup::shared().applicationIdentifier();
    configuration.separateEditionApplicationIdentifier = QStringLiteral("com.halvard.Talvo.Edition");
    configuration.applicationStore = nullptr;
    configuration.previousVersionContainerPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                                 + QStringLiteral("/halvard/group.halvard.Talvo-3");
    return configuration;
}

QList<Preset*> PresetRegistry::createMP4Presets()
{
    auto smallFile = Preset::makeDefault<MP4Preset>();
    auto highQuality = Preset::makeDefault<MP4Preset>();
    smallFile->setName(Localized(QStringLiteral("Small File"), HVBundle::main()));
    // The static_cast is unchecked; it holds because makeDefault was asked for an MP4Preset. It
    // has to come before adopt(), as the pointer is moved away there.
    static_cast<MP4Preset&>(*smallFile).configureForSmallFile();
    highQuality->setName(Localized(QStringLiteral("High Quality"), HVBundle::main()));
    static_cast<MP4Preset&>(*highQuality).configureForHighQuality();
    return {adopt(std::move(smallFile)), adopt(std::move(highQuality))};
}

QList<Preset*> PresetRegistry::createBuiltInPresets()
{
    // The two named MP4 presets come first, followed by one preset for each class below, in this
    // order. MP4Preset is in that list as well, so a first launch gets three MP4 presets. The
    // order matters beyond display: defaultPreset() falls back to the first preset in the list
    // that handles a media kind.
    QList<Preset*> presets = createMP4Presets();
    const QList<const PresetClass*> classes{
        &PresetClass::of<MP4Preset>(),          &PresetClass::of<HEVCPreset>(),
        &PresetClass::of<MP3Preset>(),          &PresetClass::of<M4APreset>(),
        &PresetClass::of<AACPreset>(),          &PresetClass::of<RingtonePreset>(),
        &PresetClass::of<GIFAnimation::Preset>(), &PresetClass::of<JPEGPreset>(),
        &PresetClass::of<PNGPreset>(),          &PresetClass::of<HEICPreset>(),
        &PresetClass::of<TextPreset>(),         &PresetClass::of<PDFFilterPreset>(),
        &PresetClass::of<PDFPreset>(),          &PresetClass::of<TextEncodingPreset>(),
        &PresetClass::of<TextToSpeechPreset>(), &PresetClass::of<VideoToImagesPreset>(),
        &PresetClass::of<AudioBookPreset>(),    &PresetClass::of<iPhonePreset>(),
        &PresetClass::of<iPadPreset>(),
    };
    for (const PresetClass* presetClass : classes)
        presets.append(adopt(presetClass->make()));
    return presets;
}

QList<Preset*> PresetRegistry::presetsForVersionUpgrade()
{
    const SettingsManager::TypedKey<std::optional<qint64>> versionKey(QStringLiteral("ZQRegistryVersion"));
    const std::optional<qint64> stored = m_store.value(versionKey);
    // No stored version means there is nothing to step up from, as on a first launch without an
    // import; the constructor records the current version afterwards.
    if (!stored || *stored == Version::current().rawValue)
        return {};
    // The old number is already held in "stored", so overwriting the key here does not affect the
    // comparison that presets() makes with it.
    m_store.setValue(versionKey, qint64(Version::current().rawValue));
    // Clamping keeps a stored 64-bit number from wrapping when it is narrowed to int: 4294967311
    // could otherwise turn into 15 and pass for a real version, whereas clamped it becomes
    // INT_MAX.
    return presets(Version{int(std::clamp<qint64>(*stored, INT_MIN, INT_MAX))});
}

QList<Preset*> PresetRegistry::presets(Version addedSince)
{
    // Runs from the newest additions to the oldest and stops where the given version already had
    // the rest. From 15 only the speech-to-text preset is new; from 14 the two MP4 presets join
    // it, three in all; from 13 the last three are added too, six in all. A new registry version
    // puts its presets at the front, with a return for the version before it.
    QList<Preset*> presets{adopt(PresetClass::of<SpeechToTextPreset>().make())};
    if (addedSince.rawValue == 15)
        return presets;
    presets.append(createMP4Presets());
    if (addedSince.rawValue == 14)
        return presets;
    presets.append(adopt(PresetClass::of<VideoToImagesPreset>().make()));
    presets.append(adopt(PresetClass::of<PDFFilterPreset>().make()));
    presets.append(adopt(PresetClass::of<TextToSpeechPreset>().make()));
    return presets;
}

void PresetRegistry::importPreviousVersionSettings()
{
    // Besides these two conditions, the constructor calls this only while the store holds no
    // registry version.
    if (!m_configuration.isRunningAsMainApplication || m_configuration.isReadOnly)
        return;
    // An empty identifier must not count as a match, since both identifiers are empty in a
    // default-made Configuration.
    if (!m_configuration.applicationIdentifier.isEmpty()
        && m_configuration.applicationIdentifier == m_configuration.separateEditionApplicationIdentifier) {
        if (m_configuration.applicationStore) {
            // Stays empty when the file cannot be opened or parsed, or when its top level is not a
            // dictionary; copyPrefixedEntries() then copies nothing.
            QVariantMap entries;
            const QString path = m_configuration.applicationStore->filePath();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                if (std::optional<QVariant> contents = HV::PropertyList::value(file.readAll()))
                    entries = contents->toMap();
            }
            copyPrefixedEntries(entries);
        }
        // The separate edition stops here whether or not it found anything, so it does not go on
        // to the previous version's file.
        return;
    }
    if (m_configuration.previousVersionContainerPath.isEmpty())
        return;
    QFile file(QDir(m_configuration.previousVersionContainerPath)
                   .filePath(QStringLiteral("Library/Preferences/com.halvard.Talvo-3.plist")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const std::optional<QVariant> contents = HV::PropertyList::value(file.readAll());
    if (!contents || contents->typeId() != QMetaType::QVariantMap)
        return;
    copyPrefixedEntries(contents->toMap());
}

void PresetRegistry::copyPrefixedEntries(const QVariantMap& entries)
{
    // Keys outside the two prefixes are left behind. The registry's own keys begin with "ZQ", so
    // the identifier list, the default presets and the version number come across here, and the
    // version decides which presets presetsForVersionUpgrade() adds.
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry) {
        const QString& key = entry.key();
        if (!key.startsWith(QStringLiteral("ZQ")) && !key.startsWith(QStringLiteral("HV")))
            continue;
        if (TalvoKitSettings::namesProgram(key))
            continue;
        const QString presetPrefix = QStringLiteral("ZQPresetPersistence_");
        // Preset entries are handled before the separator check below, because persistenceKey()
        // can escape their identifiers: "ZQPresetPersistence_a/b" is stored as
        // "ZQPresetPersistence_a%2Fb" rather than dropped.
        if (key.startsWith(presetPrefix)) {
            // A preset taken over from elsewhere waits for the user's look at
            // any command line it carries; kinds without one ignore the mark.
            QVariant value = entry.value();
            if (value.typeId() == QMetaType::QVariantMap) {
                QVariantMap dictionary = value.toMap();
                // insert() replaces an existing value, so a source dictionary that carries this
                // mark as false still arrives with true.
                dictionary.insert(QStringLiteral("HVArgumentsNeedConfirmation"), true);
                value = dictionary;
            }
            m_store.storeObject(value, persistenceKey(key.mid(presetPrefix.size())));
            continue;
        }
        // A key that a settings key cannot hold whole is not taken over.
        if (key.contains(QLatin1Char('/')) || key.contains(QLatin1Char('\\')))
            continue;
        m_store.storeObject(entry.value(), key);
    }
}
