/*
 * Keeps the ordered preset list in memory and in step with the settings store. Construction
 * imports, loads and then repairs replaced identifiers; afterwards the methods that add or remove
 * a preset change the list, signal, and write the store, while setAvailablePresets() leaves saving
 * to its caller. The store holds the identifier list and one dictionary for each identifier, so
 * both have to agree for a preset to be found at the next start. Dictionaries with unreadable
 * entries are a special case: m_keptStoredDictionaries makes save() pass over them until the
 * preset changes.
 */
#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QPointer>

#include <algorithm>

namespace {

// Set only by shared(). Registries built directly over another store leave it alone, and the
// destructor clears it only for the object it points to.
PresetRegistry* s_shared = nullptr;

const SettingsManager::ArrayKey<QString>& identifiersKey()
{
    static const SettingsManager::ArrayKey<QString> key(QStringLiteral("ZQPresetIdentifiers"));
    return key;
}

SettingsManager::OptionalDictionaryKey<QVariant> dictionaryKey(const QString& identifier)
{
    // The optional kind of key lets the loader tell a missing dictionary from an empty one.
    return SettingsManager::OptionalDictionaryKey<QVariant>(PresetRegistry::persistenceKey(identifier));
}

QString defaultPresetKey(MediaFile::FileType type)
{
    return QStringLiteral("ZQDefaultPreset_") + MediaFile::caseName(type);
}

const QList<MediaFile::FileType>& allMediaKinds()
{
    using enum MediaFile::FileType;
    // Replacing and removing identifiers walk this list to correct the default-preset keys, so a
    // media kind added to the enumeration has to be added here too, or its key would go on naming
    // an old identifier.
    static const QList<MediaFile::FileType> kinds{none, audio, video, picture, pdf, text};
    return kinds;
}

} // namespace

PresetRegistry& PresetRegistry::shared()
{
    if (!s_shared) {
        // Lives for the rest of the run.
        s_shared = new PresetRegistry(SettingsManager::talvoKit(), Configuration::standard());
    }
    return *s_shared;
}

PresetRegistry* PresetRegistry::sharedIfCreated()
{
    return s_shared;
}

PresetRegistry::PresetRegistry(SettingsManager& store, Configuration configuration, QObject* parent)
    : QObject(parent), m_store(store), m_configuration(std::move(configuration))
{
    // A first start stores every built-in preset: in one rewrite of the
    // file, not one for each.
    const SettingsManager::WriteBatch batch(m_store);
    // The body has to use m_configuration, because the parameter was moved from in the initializer
    // list.
    const SettingsManager::TypedKey<std::optional<qint64>> versionKey(QStringLiteral("ZQRegistryVersion"));
    if (!m_configuration.isReadOnly && !m_store.value(versionKey))
        importPreviousVersionSettings();
    // Must follow the import, which may have filled in the identifier list and version read here,
    // and must precede the version check below: with the current version already recorded,
    // presetsForVersionUpgrade() would see no step to make.
    m_availablePresets = createAvailablePresets();
    if (m_configuration.isReadOnly)
        return;
    // A first launch and an import that brought no version record the
    // current one, so that the previous version's settings are taken over
    // once, not at every start.
    if (!m_store.value(versionKey))
        m_store.setValue(versionKey, qint64(Version::current().rawValue));
    // Presets whose stored identifier was replaced while loading are saved
    // under the new one at once, and default-preset keys that named the old
    // identifier follow it, so that the next start finds the same presets.
    if (!m_rewrittenIdentifiers.isEmpty()) {
        // If "A" was replaced by "B" and the PDF default names "A", that key is changed to "B".
        // Left alone, it would match no preset, and defaultPreset() would fall back to the first
        // one that handles PDF.
        for (const auto& [oldIdentifier, newIdentifier] : std::as_const(m_rewrittenIdentifiers)) {
            for (MediaFile::FileType type : allMediaKinds()) {
                if (presetIdentifier(type) == oldIdentifier)
                    setPresetIdentifier(newIdentifier, type);
            }
        }
        save();
    }
}

PresetRegistry::~PresetRegistry()
{
    if (s_shared == this)
        s_shared = nullptr;
}

QString PresetRegistry::persistenceKey(const QString& identifier)
{
    // A settings key treats "/" and "\" as group separators; such identifiers
    // are stored percent-escaped ("%" escaped too, so the form stays unique).
    QString suffix = identifier;
    if (suffix.contains(QLatin1Char('/')) || suffix.contains(QLatin1Char('\\'))) {
        // The percent sign has to be replaced first, or the escapes added below would be escaped
        // again: "a/b%" becomes "a%2Fb%25", not "a%252Fb%25". Identifiers without a separator,
        // such as "50%", are used unchanged, so they keep the key they have.
        suffix.replace(QLatin1Char('%'), QStringLiteral("%25"));
        suffix.replace(QLatin1Char('/'), QStringLiteral("%2F"));
        suffix.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    }
    return QStringLiteral("ZQPresetPersistence_") + suffix;
}

Preset* PresetRegistry::adopt(std::unique_ptr<Preset> preset)
{
    if (!preset)
        return nullptr;
    // As a child of the registry the preset is deleted along with it. The parent is set before
    // release(), so the object is at no point without an owner.
    preset->setParent(this);
    return preset.release();
}

void PresetRegistry::setAvailablePresets(const QList<Preset*>& presets)
{
    if (presets == m_availablePresets)
        return;
    // The old list is copied before it is overwritten, to find the presets that dropped out. Going
    // from [A, B] to [B, C], C becomes a child of the registry and A is scheduled for deletion.
    const QList<Preset*> previous = m_availablePresets;
    for (Preset* preset : presets) {
        if (preset && preset->parent() != this)
            preset->setParent(this);
    }
    m_availablePresets = presets;
    for (Preset* preset : previous) {
        if (!presets.contains(preset))
            preset->deleteLater();
    }
    Q_EMIT availablePresetsChanged();
}

QList<Preset*> PresetRegistry::sortedByName(QList<Preset*> presets)
{
    // A stable sort keeps presets whose names differ only in case in their list order: "b", "A",
    // "a" becomes "A", "a", "b". The list was passed by value, so the registry's own order is
    // untouched.
    std::stable_sort(presets.begin(), presets.end(), [](const Preset* left, const Preset* right) {
        return QString::compare(left->name(), right->name(), Qt::CaseInsensitive) < 0;
    });
    return presets;
}

Preset* PresetRegistry::addPreset(const PresetClass& presetClass, const QString& name)
{
    return addPreset(presetClass.make(Preset::newIdentifier(presetClass.presetTypeIdentifier()), name));
}

Preset* PresetRegistry::addPreset(std::unique_ptr<Preset> preset)
{
    Preset* added = adopt(std::move(preset));
    if (!added)
        return nullptr;
    m_availablePresets.append(added);
    // Slots run before anything is written: they find the preset in the list, but not yet in the
    // store.
    Q_EMIT availablePresetsChanged();
    save();
    // save() passes over a preset that matches a kept stored dictionary under the same identifier;
    // this call writes the new one regardless and drops such a record.
    writeDictionary(*added);
    return added;
}

Preset* PresetRegistry::duplicatePreset(Preset& preset, const QString& name)
{
    PersistedDictionary dictionary = preset.dictionaryRepresentation();
    // The new identifier goes in before the copy is made. With the original's identifier, both
    // presets would share one settings key and overwrite each other. The dictionary comes from the
    // preset as it is now, so unsaved changes are copied too.
    PersistedValue::write(dictionary, PresetKeys::identifier, Preset::newUUIDText());
    std::unique_ptr<Preset> copy = preset.presetClass().make(dictionary);
    if (!copy)
        return nullptr;
    copy->setName(name);
    return addPreset(std::move(copy));
}

void PresetRegistry::removePreset(Preset& preset)
{
    const qsizetype index = m_availablePresets.indexOf(&preset);
    if (index < 0)
        return;
    // Taking the preset off the list comes before save(), which would otherwise list it again and
    // write its dictionary back. The object itself is deleted last and deferred, because its
    // identifier is still needed below and slots may still hold the pointer.
    m_availablePresets.removeAt(index);
    Q_EMIT availablePresetsChanged();
    save();
    m_store.storeObject(QVariant(), persistenceKey(preset.id()));
    preset.removeStoredSecrets();
    // No default-preset key is left naming a preset that is gone.
    for (MediaFile::FileType type : allMediaKinds()) {
        if (presetIdentifier(type) == preset.id())
            setPresetIdentifier(std::nullopt, type);
    }
    preset.deleteLater();
}

QList<Preset*> PresetRegistry::availablePresets(MediaFile::FileType type) const
{
    QList<Preset*> result;
    for (Preset* preset : m_availablePresets) {
        if (preset->canHandleMedia(type))
            result.append(preset);
    }
    return result;
}

Preset* PresetRegistry::defaultPreset(MediaFile::FileType type) const
{
    if (type == MediaFile::FileType::none)
        return nullptr;
    // A stored choice is returned without asking whether the preset handles the kind. If its
    // identifier matches no preset, the search below takes over, and its result is not stored.
    if (std::optional<QString> identifier = presetIdentifier(type)) {
        for (Preset* preset : m_availablePresets) {
            if (preset->id() == *identifier)
                return preset;
        }
    }
    for (Preset* preset : m_availablePresets) {
        if (preset->canHandleMedia(type))
            return preset;
    }
    return nullptr;
}

Preset* PresetRegistry::presetNamed(const QString& name) const
{
    for (Preset* preset : m_availablePresets) {
        if (preset->name() == name)
            return preset;
    }
    return nullptr;
}

QString PresetRegistry::freeName(const QString& base) const
{
    return freeName(base, [this](const QString& name) { return presetNamed(name) != nullptr; });
}

QString PresetRegistry::freeName(const QString& base, const std::function<bool(const QString&)>& isTaken)
{
    if (!isTaken(base))
        return base;
    // Gaps are filled: with "Audio" and "Audio 2" taken, the result is "Audio 1". The loop has no
    // upper limit, so isTaken must turn down some candidate eventually, as it does for a finite
    // set of names.
    for (int counter = 1;; ++counter) {
        const QString candidate = base + QLatin1Char(' ') + QString::number(counter);
        if (!isTaken(candidate))
            return candidate;
    }
}

void PresetRegistry::save()
{
    const SettingsManager::WriteBatch batch(m_store);
    QStringList identifiers;
    for (const Preset* preset : std::as_const(m_availablePresets))
        identifiers.append(preset->id());
    // A stored preset that could not be read stays listed, so that it is
    // there again once it can be.
    for (const ReadingProblem& problem : std::as_const(m_readingProblems)) {
        // Left-out identifiers go behind the loaded ones: a stored list [A, X, B] with X
        // unreadable is written as [A, B, X]. The contains() check prevents a second entry when a
        // preset in the list already uses the identifier.
        if (problem.isLeftOut && !identifiers.contains(problem.identifier))
            identifiers.append(problem.identifier);
    }
    m_store.setValue(identifiersKey(), identifiers);
    for (Preset* preset : std::as_const(m_availablePresets)) {
        // Writing such a dictionary would replace the unreadable entries with the defaults that
        // stand in for them.
        if (!keepsStoredDictionary(*preset))
            writeDictionary(*preset);
    }
}

void PresetRegistry::savePreset(Preset& preset)
{
    writeDictionary(preset);
}

void PresetRegistry::writeDictionary(Preset& preset)
{
    // Once written, the stored dictionary is the preset's own.
    m_keptStoredDictionaries.remove(preset.id());
    m_store.setValue(dictionaryKey(preset.id()), std::optional<QVariantMap>(preset.dictionaryRepresentation()));
}

bool PresetRegistry::keepsStoredDictionary(Preset& preset) const
{
    const auto kept = m_keptStoredDictionaries.constFind(preset.id());
    // Compares with the dictionary the preset gave right after loading, not with the stored one,
    // which differs from it in the unreadable entries.
    return kept != m_keptStoredDictionaries.constEnd() && kept.value() == preset.dictionaryRepresentation();
}

std::optional<QString> PresetRegistry::presetIdentifier(MediaFile::FileType type) const
{
    return m_store.value(SettingsManager::TypedKey<std::optional<QString>>(defaultPresetKey(type)));
}

void PresetRegistry::setPresetIdentifier(const std::optional<QString>& identifier, MediaFile::FileType type)
{
    m_store.setValue(SettingsManager::TypedKey<std::optional<QString>>(defaultPresetKey(type)), identifier);
}

QList<Preset*> PresetRegistry::createAvailablePresets()
{
    QStringList identifiers = m_store.value(identifiersKey());
    // A read-only registry with no identifiers goes on and ends up with an empty list. The early
    // return also skips the version step.
    if (identifiers.isEmpty() && !m_configuration.isReadOnly)
        return createBuiltInPresets();
    // A repeated identifier would give two presets that write to the same settings key.
    identifiers.removeDuplicates();
    QList<Preset*> presets;
    for (const QString& identifier : std::as_const(identifiers)) {
        const std::optional<QVariantMap> dictionary = m_store.value(dictionaryKey(identifier));
        // Made anew for each identifier and before classIn() and make(), so that the entries it
        // reports belong to this dictionary alone.
        const PersistedValue::UnreadableEntries unreadable;
        const PresetClass* presetClass = dictionary ? classIn(*dictionary) : nullptr;
        if (!presetClass) {
            HVLog([&] { return QStringLiteral("Missing preset settings for identifier ") + identifier; });
            // A listed identifier without a dictionary is only logged, as there are no entries to
            // describe.
            if (dictionary)
                noteReadingProblem(identifier, *dictionary, unreadable.entries(), true);
            continue;
        }
        Preset* preset = adopt(presetClass->make(*dictionary));
        noteReadingProblem(identifier, *dictionary, unreadable.entries(), !preset);
        if (!preset)
            continue;
        // The two cases exclude each other: a preset with a replaced identifier has to be written
        // under its new key, so its old dictionary is not kept even when it had unreadable
        // entries.
        if (preset->id() != identifier)
            m_rewrittenIdentifiers.append({identifier, preset->id()});
        else if (!unreadable.entries().isEmpty())
            m_keptStoredDictionaries.insert(identifier, preset->dictionaryRepresentation());
        presets.append(preset);
    }
    if (!m_configuration.isReadOnly)
        presets.append(presetsForVersionUpgrade());
    return presets;
}
