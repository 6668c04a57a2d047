/*
 * Defines the keys under which the application's settings are stored, and the options list built
 * on them. Each key is a function-local static, made on first use and then returned by reference,
 * so callers may hold on to it. The options don't hold values: they hold closures that read the
 * stores when asked, so a list made earlier still reports the current settings.
 */
#include "Talvo_4/Shared/HVPreferences+Talvo.h"

#include "Talvo_4/Shared/SettingsManager+Diagnostics.h"

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

namespace {

// Defines one whole accessor for a bool key, body included, so its uses take no semicolon. The key
// must be a string literal, because QStringLiteral is applied to it.
#define TALVO_BOOL_KEY(function, key, defaultValue)                                                          \
    const SettingsManager::TypedKey<bool>& TalvoSettings::function()                                         \
    {                                                                                                        \
        static const SettingsManager::TypedKey<bool> typedKey(SettingsPersistenceKey(QStringLiteral(key)),  \
                                                              defaultValue);                                 \
        return typedKey;                                                                                     \
    }

// Fixed words, not translated, so the summary reads the same in every language.
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Both closures get their own copy of the reader and call it anew each time. The default is passed
// by hand and must match the one of the setting's key, or isDefault() misreports. With
// quitWhenDone stored as true and a default of false, isDefault() gives false and value() gives
// "true".
TalvoSettings::Option boolOption(QString name, std::function<bool()> read, bool defaultValue)
{
    return {std::move(name), [read, defaultValue] { return read() == defaultValue; },
            [read] { return boolText(read()); }};
}

// Takes no default as boolOption() does: moving to the trash counts as the default for every
// remove action listed.
TalvoSettings::Option removeActionOption(QString name, std::function<RemoveAction()> read)
{
    return {std::move(name), [read] { return read() == RemoveAction::moveToTrash(); },
            [read] { return SettingsDiagnostics::removeActionText(read()); }};
}

} // namespace

TALVO_BOOL_KEY(pdfPageExportCreateFolderKey, "PDFPageExport.CreateFolder", false)

const SettingsManager::TypedKey<qint64>& TalvoSettings::defaultAudioBitrateForCombineAudioAndImageKey()
{
    // Written out because the macro covers bool keys only.
    static const SettingsManager::TypedKey<qint64> key(
        SettingsPersistenceKey(QStringLiteral("DefaultAudioBitrateForCombineAudioAndImage")), 256);
    return key;
}

const SettingsManager::TypedKey<qint64>& TalvoSettings::pdfPageExportMagnificationKey()
{
    static const SettingsManager::TypedKey<qint64> key(SettingsPersistenceKey(QStringLiteral("PDFPageExport.Magnification")),
                                                       100);
    return key;
}

const SettingsManager::TypedKey<std::optional<QString>>& TalvoSettings::combineAudioFolderKey()
{
    // No default is passed; the optional type lets a reader tell that no folder is remembered.
    static const SettingsManager::TypedKey<std::optional<QString>> key(
        SettingsPersistenceKey(QStringLiteral("com.halvard.talvo.av.combine.audio")));
    return key;
}

const SettingsManager::TypedKey<std::optional<QString>>& TalvoSettings::combineImageFolderKey()
{
    static const SettingsManager::TypedKey<std::optional<QString>> key(
        SettingsPersistenceKey(QStringLiteral("com.halvard.talvo.av.combine.image")));
    return key;
}

const SettingsManager::TypedKey<std::optional<QString>>& TalvoSettings::pdfPageExportPresetIdentifierKey()
{
    static const SettingsManager::TypedKey<std::optional<QString>> key(
        SettingsPersistenceKey(QStringLiteral("PDFPageExport.PresetIdentifier")));
    return key;
}

const SettingsManager::TypedKey<std::optional<QString>>& TalvoSettings::dropZonesWindowFrameStringKey()
{
    static const SettingsManager::TypedKey<std::optional<QString>> key(
        SettingsPersistenceKey(QStringLiteral("HVDropZonesWindowFrameString")));
    return key;
}

const SettingsManager::ArrayKey<QString>& TalvoSettings::savedCropsKey()
{
    static const SettingsManager::ArrayKey<QString> key(SettingsPersistenceKey(QStringLiteral("HVSavedCrops")));
    return key;
}

// The strings are the names in the store, so their differing prefixes must stay: under a new name,
// a value saved earlier would no longer be found. Of these eight settings, only the sound starts
// switched on.
TALVO_BOOL_KEY(bounceDockIconWhenDoneKey, "ZQBouncesDockIconWhenDone", false)
TALVO_BOOL_KEY(playSoundWhenDoneKey, "ZQPlaysSoundsWhenDone", true)
TALVO_BOOL_KEY(putComputerToSleepWhenDoneKey, "ZQPutsComputerToSleepWhenDone", false)
TALVO_BOOL_KEY(quitWhenDoneKey, "ZQQuitsWhenDone", false)
TALVO_BOOL_KEY(didShowIntroKey, "Talvo4.didShowIntro.beta", false)
TALVO_BOOL_KEY(isDropZonesWindowVisibleKey, "HVIsDropZonesWindowVisible", false)
TALVO_BOOL_KEY(automaticallyChecksForUpdatesKey, "HVAutomaticallyChecksForUpdates", false)
TALVO_BOOL_KEY(automaticallyDownloadsUpdatesKey, "HVAutomaticallyDownloadsUpdates", false)

QList<TalvoSettings::Option> TalvoSettings::options() const
{
    // A copy of this view, which is just a pointer to the store. Capturing "this" instead would
    // dangle after a call such as TalvoSettings::application().options(), where the view is a
    // temporary. The store itself must outlive the list.
    const TalvoSettings application = *this;
    // The order here is the order of the list. Only putComputerToSleepWhenDone and quitWhenDone
    // read this view's store; the other rows ask TalvoKitSettings::kit() on each call, so they
    // ignore which store the view was made over.
    return {
        boolOption(QStringLiteral("automaticallyDetectSubtitlesLanguage"),
                   [] { return TalvoKitSettings::kit().automaticallyDetectSubtitlesLanguage(); }, true),
        boolOption(QStringLiteral("automaticallyStartConversionsFromExternalSources"),
                   [] { return TalvoKitSettings::kit().automaticallyStartConversionsFromExternalSources(); }, true),
        boolOption(QStringLiteral("preservesCreationDate"),
                   [] { return TalvoKitSettings::kit().preservesCreationDate(); }, false),
        boolOption(QStringLiteral("preservesModificationDate"),
                   [] { return TalvoKitSettings::kit().preservesModificationDate(); }, false),
        boolOption(QStringLiteral("preserveRelativeDirectoryStructure"),
                   [] { return TalvoKitSettings::kit().preserveRelativeDirectoryStructure(); }, false),
        boolOption(QStringLiteral("processDirectoriesRecursively"),
                   [] { return TalvoKitSettings::kit().processDirectoriesRecursively(); }, true),
        boolOption(QStringLiteral("putComputerToSleepWhenDone"),
                   [application] { return application.putComputerToSleepWhenDone(); }, false),
        boolOption(QStringLiteral("quitWhenDone"), [application] { return application.quitWhenDone(); }, false),
        boolOption(QStringLiteral("removeOriginalFiles"),
                   [] { return TalvoKitSettings::kit().removeOriginalFiles(); }, false),
        removeActionOption(QStringLiteral("removeOriginalFilesAction"),
                           [] { return TalvoKitSettings::kit().removeOriginalFilesAction(); }),
        boolOption(QStringLiteral("removeOriginalSubtitleFiles"),
                   [] { return TalvoKitSettings::kit().removeOriginalSubtitleFiles(); }, false),
        removeActionOption(QStringLiteral("removeOriginalSubtitleFilesAction"),
                           [] { return TalvoKitSettings::kit().removeOriginalSubtitleFilesAction(); }),
    };
}
