#pragma once

#include "TalvoKit/Presets/Preset.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class SettingsManager;

// Every preset of the application in one ordered list, persisted preset by
// preset in the kit's settings store: the identifiers under
// "ZQPresetIdentifiers", each preset's dictionary under
// "ZQPresetPersistence_" + its identifier (escaped where the identifier holds
// a "/" or "\", which would otherwise split the settings key), the registry
// version under "ZQRegistryVersion" and the default preset of each media kind
// under "ZQDefaultPreset_" + the kind's case name.
//
// At start it imports the previous major version's settings once, loads the
// stored presets or, on a first launch, makes the built-in ones, and adds the
// presets that later registry versions introduced. A read-only kit only
// loads. Main thread only. The registry owns its presets.
class PresetRegistry final : public QObject
{
    Q_OBJECT

public:
    struct Version final
    {
        int rawValue = 0;
        static Version current() { return Version{16}; }
        bool operator==(const Version&) const = default;
    };

    // Where the registry keeps its presets and what it may do at start.
    struct Configuration final
    {
        // Loads only: no built-in presets, no import, no version step, no
        // writes at start.
        bool isReadOnly = false;
        // Only the main application imports a previous version's settings.
        bool isRunningAsMainApplication = true;
        // The running application's identifier, and that of the separately
        // distributed edition, which takes over the application's own
        // settings store instead of the previous version's file.
        QString applicationIdentifier;
        QString separateEditionApplicationIdentifier;
        // The application's own store (the separate edition's source).
        SettingsManager* applicationStore = nullptr;
        // The folder of the previous major version's group container; its
        // settings are "Library/Preferences/com.halvard.Talvo-3.plist" inside
        // it. Empty: there is none.
        QString previousVersionContainerPath;

        // The configuration of the shared registry: the kit's read-only flag,
        // the application set-up and the default container folder
        // (~/.config/halvard/group.halvard.Talvo-3).
        static Configuration standard();
    };

    // Made and loaded on first use over the kit's store.
    static PresetRegistry& shared();
    // The shared registry when it exists already, else none.
    static PresetRegistry* sharedIfCreated();

    // A registry over a store, loaded at once (tests and tools).
    PresetRegistry(SettingsManager& store, Configuration configuration, QObject* parent = nullptr);
    ~PresetRegistry() override;

    const QList<Preset*>& availablePresets() const { return m_availablePresets; }
    // Replaces the list (saves nothing). The registry takes over presets it
    // did not own and deletes, later, the ones that left the list. The same
    // objects in the same order change nothing and signal nothing.
    void setAvailablePresets(const QList<Preset*>& presets);
    // The presets ordered by name, case-insensitively.
    QList<Preset*> sortedPresets() const { return sortedByName(m_availablePresets); }
    static QList<Preset*> sortedByName(QList<Preset*> presets);

    // A new preset of the class under that name, appended and saved.
    Preset* addPreset(const PresetClass& presetClass, const QString& name);
    // Appends the preset, saves the list and writes its dictionary.
    Preset* addPreset(std::unique_ptr<Preset> preset);
    // A copy under a bare UUID identifier and the name, appended and saved;
    // none when the copy cannot be made (nothing changes then).
    Preset* duplicatePreset(Preset& preset, const QString& name);
    // Removes the preset, saves, deletes its dictionary, its stored secrets
    // and the default-preset keys that named it. A preset that is not in the
    // list changes nothing.
    void removePreset(Preset& preset);

    QList<Preset*> availablePresets(MediaFile::FileType type) const;
    // The stored default of the kind when a preset has that id, else the
    // first preset that handles the kind; none for the kind none.
    Preset* defaultPreset(MediaFile::FileType type) const;
    // The first preset whose name equals the text exactly.
    Preset* presetNamed(const QString& name) const;
    // The name proposed for a new preset: the base when no preset bears it,
    // else the first of "<base> 1", "<base> 2", ... that none bears (exact
    // names, every kind of output).
    QString freeName(const QString& base) const;
    // The same rule over names that a caller counts as taken.
    static QString freeName(const QString& base, const std::function<bool(const QString&)>& isTaken);

    // Writes the id list, then every preset's dictionary. A preset made
    // with defaults for stored entries that could not be read keeps its
    // stored dictionary, as it was, until the preset changes.
    void save();
    // Writes the preset's dictionary: the user changed it (or reset it).
    void savePreset(Preset& preset);

    // The stored default-preset identifier of a media kind; writing none
    // removes the key.
    std::optional<QString> presetIdentifier(MediaFile::FileType type) const;
    void setPresetIdentifier(const std::optional<QString>& identifier, MediaFile::FileType type);

    // The preset a dictionary describes, not added to any registry (preset
    // import, backup restore). A fully custom video preset made here waits
    // for the user's confirmation before its first run.
    static std::unique_ptr<Preset> createPreset(const PersistedDictionary& dictionary);
    // The class of a stored dictionary: by "ZQClassName" when present, else
    // by "TypeIdentifier".
    static const PresetClass* classIn(const PersistedDictionary& dictionary);
    // The class an older stored class name stands for.
    static const PresetClass* presetClass(const QString& storedClassName);
    // A dictionary as log lines show it: "[key: value, ...]", nested
    // dictionaries alike, data and lists by their size, a password hidden.
    static QString dictionaryDescription(const PersistedDictionary& dictionary);

    static const QList<const PresetClass*>& audioPresetTypes();
    static const QList<const PresetClass*>& imagePresetTypes();
    static const QList<const PresetClass*>& pdfPresetTypes();
    static const QList<const PresetClass*>& textPresetTypes();
    static const QList<const PresetClass*>& videoPresetTypes();
    static const QList<const PresetClass*>& allPresetTypes();

    // The settings key of a preset's dictionary.
    static QString persistenceKey(const QString& identifier);

    // A stored preset with entries that could not be read (of another kind
    // than their key takes): left out of the list when it could not be made,
    // else made with those entries' defaults. Either way its stored entry
    // stays as it is; a left-out preset keeps its place in the stored list
    // of identifiers when the list is saved.
    struct ReadingProblem final
    {
        QString identifier;
        // The stored name, when it could be read.
        std::optional<QString> name;
        bool isLeftOut = false;
        // Each entry by its path in the stored dictionary
        // ("ZQImageFormat/ZQJPEGCompression").
        QList<PersistedValue::UnreadableEntry> entries;

        // In words, naming the preset and each entry.
        QString description() const;
    };
    // The problems of the stored presets met while loading, in stored order;
    // each was logged once then.
    const QList<ReadingProblem>& readingProblems() const { return m_readingProblems; }

    SettingsManager& store() const { return m_store; }

Q_SIGNALS:
    void availablePresetsChanged();

private:
    QList<Preset*> createAvailablePresets();
    QList<Preset*> createBuiltInPresets();
    QList<Preset*> presetsForVersionUpgrade();
    QList<Preset*> presets(Version addedSince);
    QList<Preset*> createMP4Presets();
    void importPreviousVersionSettings();
    void copyPrefixedEntries(const QVariantMap& entries);
    Preset* adopt(std::unique_ptr<Preset> preset);
    void writeDictionary(Preset& preset);
    // Whether the preset is one whose stored dictionary is kept (see save())
    // and has not changed since it was made.
    bool keepsStoredDictionary(Preset& preset) const;
    // Notes and logs the problem of the stored dictionary, when the entries
    // name any.
    void noteReadingProblem(const QString& identifier, const QVariantMap& dictionary,
                            QList<PersistedValue::UnreadableEntry> entries, bool isLeftOut);

    SettingsManager& m_store;
    Configuration m_configuration;
    QList<Preset*> m_availablePresets;
    QList<std::pair<QString, QString>> m_rewrittenIdentifiers;
    QList<ReadingProblem> m_readingProblems;
    // By identifier: what a preset made with defaults for unreadable stored
    // entries gave as its dictionary when it was made.
    QHash<QString, PersistedDictionary> m_keptStoredDictionaries;
};
