/*
 * Reads and writes the options as typed entries of the settings store behind m_store, pairing a
 * persistent key and default with the property name that observers use. Plain switches go through
 * flag and setFlag, while settings whose key is needed elsewhere share a static typed key. Remove
 * actions are stored as JSON, with a custom folder bookmarked beside them in the same store; the
 * fixed destination instead lives in the shared bookmarks manager. Two further helpers judge a
 * locale's video region and recognise keys that concern external programs.
 */
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/System/AppScopeBookmarksManager.h"

#include <QLocale>

namespace {

using DataKey = SettingsManager::TypedKey<std::optional<QByteArray>>;
using TextKey = SettingsManager::TypedKey<std::optional<QString>>;

// Getter, setter and removal of the fixed destination must use this same key, or a stored folder
// would not be found again.
const QString fixedDestinationKey = QStringLiteral("ZQFixedDestinationURL");

// Bookmarks of the custom-move folders, kept in the same store as the
// actions.
AppScopeBookmarksManager bookmarksManager(SettingsManager& store)
{
    // Both callbacks hold the store by reference, so the manager must not outlive it. The callers
    // below use it as a temporary within one expression.
    return AppScopeBookmarksManager(AppScopeBookmarksManager::Store {
        [&store](const QString& key) -> std::optional<QString> {
            const QVariant stored = store.storedObject(key);
            // An entry of another type is reported as absent instead of being converted to text.
            if (stored.typeId() != QMetaType::QString)
                return std::nullopt;
            return stored.toString();
        },
        [&store](const QString& key, const std::optional<QString>& value) {
            // An absent value is handed to the store as an invalid QVariant.
            store.storeObject(value ? QVariant(*value) : QVariant(), key);
        }});
}

// Translates a stored code through the table of known languages. No code and an unknown code give
// the same empty result, and each caller picks its own fallback: unspecified for subtitles, none
// for audio.
std::optional<Language> language(const std::optional<QString>& code)
{
    if (!code)
        return std::nullopt;
    const auto& map = Language::allLanguagesCodeMap();
    const auto found = map.constFind(*code);
    if (found == map.constEnd())
        return std::nullopt;
    return found.value();
}

} // namespace

// The key names the stored entry and the property names what observers watch; the two often
// differ. The typed key is built anew on each call, so a getter and its setter have to pass the
// same key, default and property.
bool TalvoKitSettings::flag(const char* key, bool defaultValue, const char* property) const
{
    return m_store->value(SettingsManager::TypedKey<bool>(QString::fromLatin1(key), defaultValue),
                          SettingsProperty {QString::fromLatin1(property)});
}

void TalvoKitSettings::setFlag(const char* key, bool defaultValue, const char* property, bool value)
{
    m_store->setValue(SettingsManager::TypedKey<bool>(QString::fromLatin1(key), defaultValue), value,
                      SettingsProperty {QString::fromLatin1(property)});
}

// The typical pair: false is returned until a value is stored, and the setter repeats the same
// three arguments.
bool TalvoKitSettings::lowPowerMode() const { return flag("HVLowPowerMode", false, "lowPowerMode"); }
void TalvoKitSettings::setLowPowerMode(bool value) { setFlag("HVLowPowerMode", false, "lowPowerMode", value); }

const SettingsManager::TypedKey<bool>& TalvoKitSettings::saveFilesToSourceFolderKey()
{
    // Built on the first call and kept for the life of the process, so the build type is consulted
    // once. This default is computed, which is why the key has its own function shared by getter,
    // setter and observers.
    static const SettingsManager::TypedKey<bool> key(QStringLiteral("ZQSaveFilesToSourceFolder"),
                                                     !(AppSetup().buildType() == ApplicationSetup::BuildType::appStore()));
    return key;
}

bool TalvoKitSettings::saveFilesToSourceFolder() const
{
    return m_store->value(saveFilesToSourceFolderKey(), SettingsProperty {QStringLiteral("saveFilesToSourceFolder")});
}

void TalvoKitSettings::setSaveFilesToSourceFolder(bool value)
{
    m_store->setValue(saveFilesToSourceFolderKey(), value, SettingsProperty {QStringLiteral("saveFilesToSourceFolder")});
}

bool TalvoKitSettings::removeOriginalFiles() const
{
    // The stored key differs from the property name. Changing the key would orphan values already
    // saved, while changing the property would cut off its observers.
    return flag("ZQMoveOriginalFilesToTrash", false, "removeOriginalFiles");
}
void TalvoKitSettings::setRemoveOriginalFiles(bool value)
{
    setFlag("ZQMoveOriginalFilesToTrash", false, "removeOriginalFiles", value);
}

bool TalvoKitSettings::disableThumbnails() const { return flag("ZQDisableThumbnails", false, "disableThumbnails"); }
void TalvoKitSettings::setDisableThumbnails(bool value)
{
    setFlag("ZQDisableThumbnails", false, "disableThumbnails", value);
}

const TextKey& TalvoKitSettings::defaultSubtitlesLanguageKey()
{
    // The default is an absent text, which lets the reader tell "nothing stored" from a stored
    // code.
    static const TextKey key(QStringLiteral("ZQDefaultSubtitlesLanguage"), std::nullopt);
    return key;
}

Language TalvoKitSettings::defaultSubtitlesLanguage() const
{
    // No SettingsProperty is passed, because this setting is observed under its key. An absent or
    // unknown code becomes Language::unspecified(), so callers need not handle an empty result.
    return language(m_store->value(defaultSubtitlesLanguageKey())).value_or(Language::unspecified());
}

void TalvoKitSettings::setDefaultSubtitlesLanguage(const Language& language)
{
    m_store->setValue(defaultSubtitlesLanguageKey(), language.code());
}

bool TalvoKitSettings::automaticallyDetectExternalSubtitles() const
{
    // True until the user stores a choice. The default appears again in the setter and has to
    // change in both places.
    return flag("ZQAutomaticallyAddSubtitles", true, "automaticallyDetectExternalSubtitles");
}
void TalvoKitSettings::setAutomaticallyDetectExternalSubtitles(bool value)
{
    setFlag("ZQAutomaticallyAddSubtitles", true, "automaticallyDetectExternalSubtitles", value);
}

bool TalvoKitSettings::processDirectoriesRecursively() const
{
    // Also on by default, so folders are searched in depth unless false has been stored.
    return flag("ZQProcessDirectoriesRecursively", true, "processDirectoriesRecursively");
}
void TalvoKitSettings::setProcessDirectoriesRecursively(bool value)
{
    setFlag("ZQProcessDirectoriesRecursively", true, "processDirectoriesRecursively", value);
}

bool TalvoKitSettings::includeRootFolderInSubpath() const
{
    return flag("HVIncludeRootFolderInSubpath", false, "includeRootFolderInSubpath");
}
void TalvoKitSettings::setIncludeRootFolderInSubpath(bool value)
{
    setFlag("HVIncludeRootFolderInSubpath", false, "includeRootFolderInSubpath", value);
}

bool TalvoKitSettings::preservesCreationDate() const
{
    return flag("ZQPreserveCreationDate", false, "preservesCreationDate");
}
void TalvoKitSettings::setPreservesCreationDate(bool value)
{
    setFlag("ZQPreserveCreationDate", false, "preservesCreationDate", value);
}

bool TalvoKitSettings::preservesModificationDate() const
{
    return flag("ZQPreserveModificationDate", false, "preservesModificationDate");
}
void TalvoKitSettings::setPreservesModificationDate(bool value)
{
    setFlag("ZQPreserveModificationDate", false, "preservesModificationDate", value);
}

bool TalvoKitSettings::removeOriginalSubtitleFiles() const
{
    // This switch is separate from the subtitle remove action below: it has its own entry, and
    // setting one does not alter the other.
    return flag("ZQMoveSubtitlesFilesToTrash", false, "removeOriginalSubtitleFiles");
}
void TalvoKitSettings::setRemoveOriginalSubtitleFiles(bool value)
{
    setFlag("ZQMoveSubtitlesFilesToTrash", false, "removeOriginalSubtitleFiles", value);
}

const DataKey& TalvoKitSettings::removeOriginalSubtitleFilesActionKey()
{
    // The action is kept as raw JSON bytes, and an absent entry stands for the default action,
    // which bookmarkedValue supplies.
    static const DataKey key(QStringLiteral("HVRemoveSubtitleFilesAction"), std::nullopt);
    return key;
}

const DataKey& TalvoKitSettings::removeOriginalFilesActionKey()
{
    static const DataKey key(QStringLiteral("HVRemoveOriginalFilesAction"), std::nullopt);
    return key;
}

QString TalvoKitSettings::bookmarkKey(const DataKey& actionKey)
{
    // Derives the bookmark's entry from the action's, so the two remove actions keep separate
    // folders. For original files it gives "HVRemoveOriginalFilesAction.url.bookmark".
    return actionKey.persistenceKey.rawValue + QStringLiteral(".url.bookmark");
}

// Shared reader of both remove actions. Nothing stored gives moveToTrash, and so does an HVError
// thrown while decoding or while opening the bookmark, since both steps lie inside the try block.
// Exceptions of other types reach the caller.
RemoveAction TalvoKitSettings::bookmarkedValue(const DataKey& key) const
{
    const std::optional<QByteArray> data = m_store->value(key);
    if (!data)
        return RemoveAction::moveToTrash();
    try {
        const RemoveAction action = RemoveAction::fromJSONData(*data);
        // Opens the access to the bookmarked folder; the URL itself is the
        // one in the JSON form.
        if (action.kind() == RemoveAction::Kind::customMove)
            bookmarksManager(*m_store).url(bookmarkKey(key), true);
        return action;
    } catch (const HVError&) {
        return RemoveAction::moveToTrash();
    }
}

// Counterpart of bookmarkedValue, using the same two entries. The JSON is written first, then the
// folder's bookmark if the action has one. An action without a folder leaves an earlier bookmark
// untouched, and the reader consults that bookmark only for a customMove.
void TalvoKitSettings::setBookmarkedValue(const RemoveAction& action, const DataKey& key)
{
    m_store->setValue(key, action.jsonData());
    if (const auto folder = action.folder())
        bookmarksManager(*m_store).setURL(*folder, bookmarkKey(key), true);
}

RemoveAction TalvoKitSettings::removeOriginalSubtitleFilesAction() const
{
    return bookmarkedValue(removeOriginalSubtitleFilesActionKey());
}
void TalvoKitSettings::setRemoveOriginalSubtitleFilesAction(const RemoveAction& action)
{
    setBookmarkedValue(action, removeOriginalSubtitleFilesActionKey());
}

RemoveAction TalvoKitSettings::removeOriginalFilesAction() const
{
    return bookmarkedValue(removeOriginalFilesActionKey());
}
void TalvoKitSettings::setRemoveOriginalFilesAction(const RemoveAction& action)
{
    setBookmarkedValue(action, removeOriginalFilesActionKey());
}

bool TalvoKitSettings::includePresetNameInFileName() const
{
    return flag("ZQIncludePresetNameInFileName", false, "includePresetNameInFileName");
}
void TalvoKitSettings::setIncludePresetNameInFileName(bool value)
{
    setFlag("ZQIncludePresetNameInFileName", false, "includePresetNameInFileName", value);
}

qint64 TalvoKitSettings::numberOfConversionsPerformed() const
{
    // Counts from 0 when nothing is stored. Getter and setter merely read and write the number;
    // adding to it is up to the caller.
    return m_store->value(SettingsManager::TypedKey<qint64>(QStringLiteral("HVNumberOfConversionsPerformed"), 0),
                          SettingsProperty {QStringLiteral("numberOfConversionsPerformed")});
}
void TalvoKitSettings::setNumberOfConversionsPerformed(qint64 value)
{
    m_store->setValue(SettingsManager::TypedKey<qint64>(QStringLiteral("HVNumberOfConversionsPerformed"), 0), value,
                      SettingsProperty {QStringLiteral("numberOfConversionsPerformed")});
}

bool TalvoKitSettings::automaticallyStartConversionsFromExternalSources() const
{
    // On by default, as the setter's matching argument repeats.
    return flag("ZQAutomaticallyStartConversionsFromExternalSources", true,
                "automaticallyStartConversionsFromExternalSources");
}
void TalvoKitSettings::setAutomaticallyStartConversionsFromExternalSources(bool value)
{
    setFlag("ZQAutomaticallyStartConversionsFromExternalSources", true,
            "automaticallyStartConversionsFromExternalSources", value);
}

bool TalvoKitSettings::clearsFinishedItemsRightAway() const
{
    return flag("ZQClearsFinishedItemsRightAway", false, "clearsFinishedItemsRightAway");
}
void TalvoKitSettings::setClearsFinishedItemsRightAway(bool value)
{
    setFlag("ZQClearsFinishedItemsRightAway", false, "clearsFinishedItemsRightAway", value);
}

std::optional<qint64> TalvoKitSettings::maxNumberOfConcurrentConversions() const
{
    // The optional type keeps "no limit chosen" apart from a stored number, so a stored 0 is
    // returned as 0 and not as absent. No range check is made here or in the setter.
    return m_store->value(SettingsManager::TypedKey<std::optional<qint64>>(
                              QStringLiteral("HVMaxNumberOfConcurrentConversions"), std::nullopt),
                          SettingsProperty {QStringLiteral("maxNumberOfConcurrentConversions")});
}
void TalvoKitSettings::setMaxNumberOfConcurrentConversions(std::optional<qint64> value)
{
    m_store->setValue(SettingsManager::TypedKey<std::optional<qint64>>(
                          QStringLiteral("HVMaxNumberOfConcurrentConversions"), std::nullopt),
                      value, SettingsProperty {QStringLiteral("maxNumberOfConcurrentConversions")});
}

const TextKey& TalvoKitSettings::defaultAudioLanguageKey()
{
    static const TextKey key(QStringLiteral("HVDefaultAudioLanguage"), std::nullopt);
    return key;
}

std::optional<Language> TalvoKitSettings::defaultAudioLanguage() const
{
    // Unlike the subtitle language, the empty result is passed on, so the caller can tell that no
    // usable language is set.
    return language(m_store->value(defaultAudioLanguageKey()));
}

void TalvoKitSettings::setDefaultAudioLanguage(const std::optional<Language>& language)
{
    // The parameter hides the file's language() helper inside this method. An absent language is
    // written as an absent text, the same as the key's default.
    m_store->setValue(defaultAudioLanguageKey(), language ? std::optional<QString>(language->code()) : std::nullopt);
}

bool TalvoKitSettings::automaticallyDetectSubtitlesLanguage() const
{
    return flag("ZQAutomaticallyDetectSubtitlesLanguage", true, "automaticallyDetectSubtitlesLanguage");
}
void TalvoKitSettings::setAutomaticallyDetectSubtitlesLanguage(bool value)
{
    setFlag("ZQAutomaticallyDetectSubtitlesLanguage", true, "automaticallyDetectSubtitlesLanguage", value);
}

const SettingsManager::TypedKey<quint64>& TalvoKitSettings::defaultSubtitlesEncodingKey()
{
    // The default comes from the header's constant, so a store without this entry yields UTF-8.
    static const SettingsManager::TypedKey<quint64> key(QStringLiteral("ZQDefaultSubtitlesEncoding"), utf8EncodingCode);
    return key;
}

quint64 TalvoKitSettings::defaultSubtitlesEncoding() const
{
    return m_store->value(defaultSubtitlesEncodingKey(), SettingsProperty {QStringLiteral("defaultSubtitlesEncoding")});
}

void TalvoKitSettings::setDefaultSubtitlesEncoding(quint64 encoding)
{
    m_store->setValue(defaultSubtitlesEncodingKey(), encoding,
                      SettingsProperty {QStringLiteral("defaultSubtitlesEncoding")});
}

std::optional<QUrl> TalvoKitSettings::fixedDestinationURL() const
{
    // Goes through the shared manager and not m_store, so views over different stores see the same
    // destination.
    return AppScopeBookmarksManager::shared().url(fixedDestinationKey, true);
}

void TalvoKitSettings::setFixedDestinationURL(const std::optional<QUrl>& url)
{
    // An absent URL removes the bookmark, after which the choice of a destination is undone.
    if (url)
        AppScopeBookmarksManager::shared().setURL(*url, fixedDestinationKey, true);
    else
        AppScopeBookmarksManager::shared().removeURL(fixedDestinationKey);
}

bool TalvoKitSettings::preserveRelativeDirectoryStructure() const
{
    return flag("ZQPreserveRelativeDirectoryStructure", false, "preserveRelativeDirectoryStructure");
}
void TalvoKitSettings::setPreserveRelativeDirectoryStructure(bool value)
{
    setFlag("ZQPreserveRelativeDirectoryStructure", false, "preserveRelativeDirectoryStructure", value);
}

bool TalvoKitSettings::usesNTSC()
{
    // Uses the default locale at the time of the call; nothing is cached, so a later change of the
    // default locale is followed.
    return usesNTSC(QLocale().name());
}

bool TalvoKitSettings::usesNTSC(const QString& localeIdentifier)
{
    // For the United States the whole identifier is compared, whereas the regions below match on
    // their ending alone, whatever the language.
    if (localeIdentifier == QStringLiteral("en_US"))
        return true;
    static const char* const regions[] = {"CA", "MX", "BB", "CU", "DO", "SV", "GT", "HT", "HN", "NI",
                                          "PA", "BO", "EC", "CO", "GY", "JP", "KR", "PH", "WS"};
    for (const char* region : regions) {
        // "ja_JP" matches through "JP" and "fr_CA" through "CA", while "de_DE" matches none. The
        // region must be upper case and come last: a suffix such as ".UTF-8" after it would
        // prevent the match.
        if (localeIdentifier.endsWith(QLatin1String(region)))
            return true;
    }
    return false;
}

bool TalvoKitSettings::namesProgram(const QString& key)
{
    static const QStringList programKeys{
        QStringLiteral("HVCustomFFmpegPath"),          QStringLiteral("YRCustomFFmpegPath"),
        QStringLiteral("HVCustomExifToolPath"),        QStringLiteral("HVCachedFFmpegPath"),
        QStringLiteral("com.halv.talvokit.ffmpeg.url"), QStringLiteral("com.halv.talvokit.exiftool.url"),
        QStringLiteral("HVAllowAutomationURLsWithoutAsking"),
    };
    // Compares whole keys, case-sensitively, so a key that merely begins like one of these is not
    // recognised. A new setting that names a program has to be added to the list by hand.
    return programKeys.contains(key);
}

void TalvoKitSettings::copyPrefixedEntries(const QVariantMap& entries)
{
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry) {
        // "ZQDisableThumbnails" is copied, while "YRCustomFFmpegPath" and keys starting with
        // "com." are skipped. Entries of the store that the map lacks are left alone.
        if (entry.key().startsWith(QStringLiteral("ZQ")) || entry.key().startsWith(QStringLiteral("HV")))
            m_store->storeObject(entry.value(), entry.key());
    }
}
