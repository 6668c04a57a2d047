#pragma once

#include "HVCore/Settings/SettingsManager.h"
#include "TalvoKit/Values/Language.h"
#include "TalvoKit/Values/RemoveAction.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The media kit's user options, read and written on one settings store:
// normally the kit's shared suite SettingsManager::talvoKit(), which the
// application and the helper executable both read; a few are also used on
// the application's store (SettingsManager::shared()). A view over the
// store, cheap to make; reads of absent or mistyped entries give the
// defaults. Each property is observed under its own name
// (SettingsProperty{"lowPowerMode"}, ...) or, for the language and remove-
// action settings, under its key.
class TalvoKitSettings final
{
public:
    // The numeric code of the UTF-8 text encoding, the default of
    // defaultSubtitlesEncoding.
    static constexpr quint64 utf8EncodingCode = 4;

    explicit TalvoKitSettings(SettingsManager& store) : m_store(&store) {}
    // Over SettingsManager::talvoKit().
    static TalvoKitSettings kit() { return TalvoKitSettings(SettingsManager::talvoKit()); }

    SettingsManager& store() const { return *m_store; }

    bool lowPowerMode() const;
    void setLowPowerMode(bool value);
    // True, except in an App Store build.
    bool saveFilesToSourceFolder() const;
    void setSaveFilesToSourceFolder(bool value);
    bool removeOriginalFiles() const;
    void setRemoveOriginalFiles(bool value);
    bool disableThumbnails() const;
    void setDisableThumbnails(bool value);
    // Language::unspecified() when the stored code names no language.
    Language defaultSubtitlesLanguage() const;
    void setDefaultSubtitlesLanguage(const Language& language);
    bool automaticallyDetectExternalSubtitles() const;
    void setAutomaticallyDetectExternalSubtitles(bool value);
    bool processDirectoriesRecursively() const;
    void setProcessDirectoriesRecursively(bool value);
    bool includeRootFolderInSubpath() const;
    void setIncludeRootFolderInSubpath(bool value);
    bool preservesCreationDate() const;
    void setPreservesCreationDate(bool value);
    bool preservesModificationDate() const;
    void setPreservesModificationDate(bool value);
    bool removeOriginalSubtitleFiles() const;
    void setRemoveOriginalSubtitleFiles(bool value);
    // The remove actions are kept as their JSON form; the folder of a custom
    // move is also kept as a bookmark under the key + ".url.bookmark".
    // Unreadable data reads as moveToTrash.
    RemoveAction removeOriginalSubtitleFilesAction() const;
    void setRemoveOriginalSubtitleFilesAction(const RemoveAction& action);
    RemoveAction removeOriginalFilesAction() const;
    void setRemoveOriginalFilesAction(const RemoveAction& action);
    bool includePresetNameInFileName() const;
    void setIncludePresetNameInFileName(bool value);
    qint64 numberOfConversionsPerformed() const;
    void setNumberOfConversionsPerformed(qint64 value);
    bool automaticallyStartConversionsFromExternalSources() const;
    void setAutomaticallyStartConversionsFromExternalSources(bool value);
    bool clearsFinishedItemsRightAway() const;
    void setClearsFinishedItemsRightAway(bool value);
    // Absent: the conversion queue derives its own limit.
    std::optional<qint64> maxNumberOfConcurrentConversions() const;
    void setMaxNumberOfConcurrentConversions(std::optional<qint64> value);
    // Absent when nothing or an unknown code is stored; absent removes it.
    std::optional<Language> defaultAudioLanguage() const;
    void setDefaultAudioLanguage(const std::optional<Language>& language);
    bool automaticallyDetectSubtitlesLanguage() const;
    void setAutomaticallyDetectSubtitlesLanguage(bool value);
    // The numeric code of a text encoding.
    quint64 defaultSubtitlesEncoding() const;
    void setDefaultSubtitlesEncoding(quint64 encoding);
    // A bookmark in the application's store, whatever store this view is on.
    std::optional<QUrl> fixedDestinationURL() const;
    void setFixedDestinationURL(const std::optional<QUrl>& url);
    bool preserveRelativeDirectoryStructure() const;
    void setPreserveRelativeDirectoryStructure(bool value);

    // Whether the user's region customarily uses NTSC video, from the
    // current locale's identifier ("en_US", "ja_JP", ...).
    static bool usesNTSC();
    static bool usesNTSC(const QString& localeIdentifier);

    // Whether the key holds a program to run or where one lies: the custom
    // FFmpeg and ExifTool paths (the older FFmpeg key and the remembered
    // one included) and the stored places of a chosen FFmpeg or ExifTool;
    // and the application's permission for automation URLs to remove
    // originals and call back without asking. These are set only by the user
    // in the settings window, never taken from a backup, the settings mirror
    // or another copy of the settings.
    static bool namesProgram(const QString& key);

    // Copies every entry whose key begins with "ZQ" or "HV" (case-sensitive)
    // into the store as it is, without typed keys; other entries are
    // skipped. A read-only store drops the copies.
    void copyPrefixedEntries(const QVariantMap& entries);

    // The typed keys, for observation and tests.
    static const SettingsManager::TypedKey<bool>& saveFilesToSourceFolderKey();
    static const SettingsManager::TypedKey<std::optional<QString>>& defaultSubtitlesLanguageKey();
    static const SettingsManager::TypedKey<std::optional<QString>>& defaultAudioLanguageKey();
    static const SettingsManager::TypedKey<std::optional<QByteArray>>& removeOriginalFilesActionKey();
    static const SettingsManager::TypedKey<std::optional<QByteArray>>& removeOriginalSubtitleFilesActionKey();
    static const SettingsManager::TypedKey<quint64>& defaultSubtitlesEncodingKey();
    static QString bookmarkKey(const SettingsManager::TypedKey<std::optional<QByteArray>>& actionKey);

private:
    bool flag(const char* key, bool defaultValue, const char* property) const;
    void setFlag(const char* key, bool defaultValue, const char* property, bool value);
    RemoveAction bookmarkedValue(const SettingsManager::TypedKey<std::optional<QByteArray>>& key) const;
    void setBookmarkedValue(const RemoveAction& action, const SettingsManager::TypedKey<std::optional<QByteArray>>& key);

    SettingsManager* m_store;
};
