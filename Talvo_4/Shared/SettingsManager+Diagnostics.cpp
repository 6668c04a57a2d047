/*
 * Renders the settings in two forms, a fenced text and a map keyed by label, which share the small
 * formatters at the top. Both take a store but read most kit values from
 * `TalvoKitSettings::kit()`, so another store changes only what is read through it: the options
 * list, the e-mail address and, in the map, the application's settings and the conversion count.
 * `Reflection` runs the map form on the shared store. Neither form keeps a result between calls.
 * The labels are spelled out separately in each form, so a renamed setting has to be changed in
 * both.
 */
#include "Talvo_4/Shared/SettingsManager+Diagnostics.h"

#include "Talvo_4/Shared/HVPreferences+Talvo.h"

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Recognition/EncodingManager.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "Spawnery/SettingsManager+Spawnery.h"

#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/Text/StringExtensions.h"

#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"

namespace SettingsDiagnostics {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Takes no store: the URL comes from the kit's settings, whatever store the caller was given. An
// unset URL becomes the text "nil"; a set one is percent-encoded, so a space in a folder name
// shows as %20.
QString fixedDestinationText()
{
    const std::optional<QUrl> url = TalvoKitSettings::kit().fixedDestinationURL();
    return url ? url->toString(QUrl::FullyEncoded) : QStringLiteral("nil");
}

QString encodingText(quint64 code)
{
    return EncodingManager::localizedName(StringEncoding{code});
}

} // namespace

// A custom move without a folder falls back to an empty URL, whose text is empty, and so reads
// "customMove()".
QString removeActionText(const RemoveAction& action)
{
    switch (action.kind()) {
    case RemoveAction::Kind::moveToTrash:
        return QStringLiteral("moveToTrash");
    case RemoveAction::Kind::deleteFile:
        return QStringLiteral("delete");
    case RemoveAction::Kind::customMove:
        return QStringLiteral("customMove(") + action.folder().value_or(QUrl()).toString(QUrl::FullyEncoded) + QLatin1Char(')');
    }
    // Reached only by a kind outside the three cases. With no default label in the switch,
    // compilers can warn here when a kind is added.
    return QString();
}

QString shortenedLogString(SettingsManager& store)
{
    const TalvoKitSettings kit = TalvoKitSettings::kit();
    // An unset limit prints as "nil" and a limit of 4 as "4"; the map form leaves the entry out
    // instead of writing "nil".
    const std::optional<qint64> limit = kit.maxNumberOfConcurrentConversions();
    // Equal checksum values give equal digests, so reports from the same binaries can be matched
    // by this one short line.
    const QString digest
        = HV::String::md5Digest(BasicApplicationStateProvider::createBinaryMD5sApplicationStateItem().value);
    const QStringList lines = {
        QStringLiteral("```"),
        QStringLiteral("==================== ") + digest + QStringLiteral(" =========================="),
        QStringLiteral("automaticallyDetectExternalSubtitles: ") + boolText(kit.automaticallyDetectExternalSubtitles()),
        QStringLiteral("clearsFinishedItemsRightAway: ") + boolText(kit.clearsFinishedItemsRightAway()),
        QStringLiteral("defaultSubtitlesEncoding: ") + encodingText(kit.defaultSubtitlesEncoding()),
        QStringLiteral("fixedDestinationURL: ") + fixedDestinationText(),
        QStringLiteral("lastEmailAddressUsed: ") + HVCoreUISettings(store).lastEmailAddressUsedInformation(),
        QStringLiteral("lowPowerMode: ") + boolText(kit.lowPowerMode()),
        QStringLiteral("maxNumberOfConcurrentConversions: ")
            + (limit ? QString::number(*limit) : QStringLiteral("nil")),
        QStringLiteral("saveFilesToSourceFolder: ") + boolText(kit.saveFilesToSourceFolder()),
        QStringLiteral("-----"),
    };
    // join() puts newlines only between lines, so one more is added for whatever follows "-----"
    // to start on a line of its own.
    QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    QStringList changed;
    // Options keep the order of the options list, and those at their default are passed over, so a
    // name that is absent from the text means the default value.
    for (const TalvoSettings::Option& option : TalvoSettings(store).options()) {
        if (!option.isDefault())
            changed.append(option.name + QStringLiteral(": ") + option.value());
    }
    // Without this test an empty list would still add its newline and leave a blank line before
    // the closing fence. With nothing changed the text ends in "-----", newline, fence; with two
    // changed options, their two lines stand between.
    if (!changed.isEmpty())
        text += changed.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return text + QStringLiteral("```");
}

// QVariantMap sorts by key, so the order of the inserts has no effect on the result, and a second
// insert under the same label would silently replace the first. Switches such as `lowPowerMode` go
// in as booleans and the limit as a number, where the text form writes words and digits.
QVariantMap dictionaryRepresentation(SettingsManager& store)
{
    const TalvoKitSettings kit = TalvoKitSettings::kit();
    // Bound to the given store, unlike `kit`; only the conversion count is read through it.
    const TalvoKitSettings onStore(store);
    const TalvoSettings application(store);
    QVariantMap entries;
    entries.insert(QStringLiteral("automaticallyDetectSubtitlesLanguage"), kit.automaticallyDetectSubtitlesLanguage());
    entries.insert(QStringLiteral("automaticallyStartConversionsFromExternalSources"),
                   kit.automaticallyStartConversionsFromExternalSources());
    // The label differs from the accessor's name: the text form prints this same value as
    // "automaticallyDetectExternalSubtitles".
    entries.insert(QStringLiteral("automaticallyAddSubtitles"), kit.automaticallyDetectExternalSubtitles());
    entries.insert(QStringLiteral("bouncesDockIconWhenDone"), application.bounceDockIconWhenDone());
    entries.insert(QStringLiteral("clearsFinishedItemsRightAway"), kit.clearsFinishedItemsRightAway());
    // The key is present only when a custom path is set. Neither this call nor the FFmpeg one
    // below is handed `store`, so the paths do not follow the caller's choice of store.
    if (const std::optional<QString> path = MetadataManager::customExifToolPath())
        entries.insert(QStringLiteral("customExifToolPath"), *path);
    if (const std::optional<QString> path = HV::SettingsManager::customFFmpegPath(SettingsManager::talvoKit()))
        entries.insert(QStringLiteral("customFFmpegPath"), *path);
    entries.insert(QStringLiteral("defaultSubtitlesEncoding"), encodingText(kit.defaultSubtitlesEncoding()));
    entries.insert(QStringLiteral("defaultSubtitlesLanguage"), kit.defaultSubtitlesLanguage().description());
    entries.insert(QStringLiteral("disableThumbnails"), kit.disableThumbnails());
    entries.insert(QStringLiteral("fixedDestinationURL"), fixedDestinationText());
    entries.insert(QStringLiteral("includePresetNameInFileName"), kit.includePresetNameInFileName());
    // The map holds the address itself, while the text form prints
    // `lastEmailAddressUsedInformation()`.
    if (const std::optional<QString> address = HVCoreUISettings(store).lastEmailAddressUsed())
        entries.insert(QStringLiteral("lastEmailAddressUsed"), *address);
    // The types are listed by hand, so a new file type gets no entry until it is added here. Each
    // listed type has its own key, the prefix followed by its case name, and keeps it with "nil"
    // when no preset is recorded.
    for (const MediaFile::FileType type : {MediaFile::FileType::none, MediaFile::FileType::audio,
                                           MediaFile::FileType::video, MediaFile::FileType::picture,
                                           MediaFile::FileType::pdf, MediaFile::FileType::text}) {
        const std::optional<QString> identifier = PresetRegistry::shared().presetIdentifier(type);
        entries.insert(QStringLiteral("lastUsedPresetNameForMediaType_") + MediaFile::caseName(type),
                       identifier.value_or(QStringLiteral("nil")));
    }
    entries.insert(QStringLiteral("lowPowerMode"), kit.lowPowerMode());
    if (const std::optional<qint64> limit = kit.maxNumberOfConcurrentConversions())
        entries.insert(QStringLiteral("maxNumberOfConcurrentConversions"), *limit);
    entries.insert(QStringLiteral("numberOfConversionsPerformed"), onStore.numberOfConversionsPerformed());
    entries.insert(QStringLiteral("playsSoundsWhenDone"), application.playSoundWhenDone());
    entries.insert(QStringLiteral("preservesCreationDate"), kit.preservesCreationDate());
    entries.insert(QStringLiteral("preservesModificationDate"), kit.preservesModificationDate());
    entries.insert(QStringLiteral("preserveRelativeDirectoryStructure"), kit.preserveRelativeDirectoryStructure());
    entries.insert(QStringLiteral("processDirectoriesRecursively"), kit.processDirectoriesRecursively());
    entries.insert(QStringLiteral("putsComputerToSleepWhenDone"), application.putComputerToSleepWhenDone());
    entries.insert(QStringLiteral("quitsWhenDone"), application.quitWhenDone());
    entries.insert(QStringLiteral("removeOriginalFiles"), kit.removeOriginalFiles());
    // Recorded even while `removeOriginalFiles` is false, so the two entries have to be read
    // together. The subtitle pair below works the same way.
    entries.insert(QStringLiteral("removeOriginalFilesAction"), removeActionText(kit.removeOriginalFilesAction()));
    entries.insert(QStringLiteral("removeOriginalSubtitleFiles"), kit.removeOriginalSubtitleFiles());
    entries.insert(QStringLiteral("removeOriginalSubtitleFilesAction"),
                   removeActionText(kit.removeOriginalSubtitleFilesAction()));
    entries.insert(QStringLiteral("saveFilesToSourceFolder"), kit.saveFilesToSourceFolder());
    entries.insert(QStringLiteral("usesNTSCFormat"), TalvoKitSettings::usesNTSC());
    return entries;
}

QVariantMap Reflection::dictionaryRepresentation() const
{
    // The namespace has to be spelled out: inside the class the plain name finds this member,
    // which takes no argument, and hides the free function.
    return SettingsDiagnostics::dictionaryRepresentation(SettingsManager::shared());
}

} // namespace SettingsDiagnostics
