#pragma once

#include "TalvoKit/Arguments/ArgumentBuilder.h"
#include "TalvoKit/Arguments/OutputFolder.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Presets/PresetClass.h"
#include "TalvoKit/Values/GroupCustomizations.h"
#include "TalvoKit/Values/PersistenceKey.h"

#include "HVCore/Concurrency/PointerEquatable.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

// An output recipe that a conversion group applies to its files: identifier,
// user-visible name, enabled flag and metadata flag, the media kinds it
// accepts and produces, and the argument builder of a conversion. Persisted
// as one flat dictionary that names its class under "TypeIdentifier"; each
// subclass adds its own keys and nests the dictionaries of the formats it
// owns.
//
// Presets belong to the main thread and are owned by the preset registry;
// groups and drop zones refer to them by id(). Two presets are equal only
// when they are the same object.
//
// Every write of the name or of the enabled flag, whether or not it changes
// the value, schedules one save of the registry on the main thread (after the
// current work); writes of the metadata flag and the initializers schedule
// nothing. Signals are emitted only when a value really changes.
class Preset : public QObject, public PointerEquatable<Preset>
{
    Q_OBJECT

public:
    using Feature = GroupCustomizations::Feature;
    using FeatureSet = QSet<Feature>;
    using MediaFiles = QList<std::shared_ptr<MediaFile>>;

    ~Preset() override;

    // The class of the preset; an abstract class stops the process.
    virtual const PresetClass& presetClass() const;
    // Class-level facts, through the preset's class.
    QString defaultName() const { return presetClass().defaultName(); }
    QString presetTypeIdentifier() const { return presetClass().presetTypeIdentifier(); }
    // The media kind the preset produces; the abstract bases stop the process.
    virtual MediaFile::FileType outputFileType() const;

    const QString& id() const { return m_id; }
    const QString& name() const { return m_name; }
    void setName(const QString& name);
    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled);
    bool copyMetadata() const { return m_copyMetadata; }
    void setCopyMetadata(bool copyMetadata);

    // True when the identifier does not begin "com.halvard." (duplicates).
    bool isCustom() const;
    // The label of the output kind, then "Custom" for a custom preset.
    virtual QStringList tags();
    // The fixed extension of the output file; none in the base.
    virtual std::optional<QString> pathExtension();
    virtual bool supportsStitching() const { return false; }
    // Whether a conversion writes its result over its one input instead of a
    // new file at a destination; false in the base.
    virtual bool overwritesInput() const { return false; }
    // The entries of the preset's output when it is a folder (frames, an HLS
    // package), so that a failed or cancelled conversion removes its folder
    // and nothing else; none for a file output.
    virtual OutputFolder::OwnEntry outputFolderEntries() const { return {}; }
    // The group customizations that apply with this preset; abstract.
    virtual FeatureSet customizableFeatureSet();

    // Whether the preset converts the file: canHandleMedia of its kind.
    virtual bool canHandleFile(const MediaFile& file);
    virtual bool canHandleMedia(MediaFile::FileType type) const;

    // The builder of one conversion's command line or payload; abstract. The
    // builder holds a copy of the customizations, the destination and the
    // files, and this preset. Throws ArgumentBuilderError when no builder can
    // be made.
    virtual std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                                   const GroupCustomizations& customizations,
                                                                   const QUrl& destination);

    // The preset's dictionary: "TypeIdentifier", "ZQIdentifier",
    // "ZQIsEnabled", "ZQName", "CopyMetadata", then each subclass's keys.
    virtual PersistedDictionary dictionaryRepresentation();

    // Returns the settings to their defaults; the base sets copyMetadata.
    virtual void reset();

    // Removes what the preset keeps outside its dictionary (a password in the
    // secret store); the registry calls it when it removes the preset.
    // Nothing in the base.
    virtual void removeStoredSecrets() {}

    // A new identifier for a preset of a class: the type identifier, "_" and
    // a new UUID in upper-case 8-4-4-4-12 form.
    static QString newIdentifier(const QString& presetTypeIdentifier);
    static QString newUUIDText();

    // The plain initializer of T (init()): new identifier and default name.
    template<typename T>
    static std::unique_ptr<Preset> makeDefault()
    {
        return std::make_unique<T>(newIdentifier(T::staticPresetTypeIdentifier()), T::staticDefaultName());
    }

Q_SIGNALS:
    void nameChanged();
    void isEnabledChanged();
    void copyMetadataChanged();

protected:
    // init(identifier:name:): enabled, copying metadata.
    Preset(QString identifier, QString name);

    // init(dictionary:): a subclass gives its own fields their values, calls
    // its base's restore and fails when that fails, then restores the objects
    // it owns from their nested dictionaries. The base reads the identifier
    // and name (both required; an identifier equal to the type identifier
    // gets "_" and a new UUID), the enabled flag and the metadata flag.
    // Schedules no save.
    virtual bool restore(const PersistedDictionary& dictionary);

    // A programming error: an abstract operation that the class does not
    // supply. Stops the process.
    [[noreturn]] static void abstractOperation(const char* operation);

    // One save of the owning registry (else the shared one), after the
    // current work on the main thread.
    void scheduleRegistrySave();

private:
    friend class PresetClass;

    bool m_copyMetadata = true;
    QString m_id;
    bool m_isEnabled = true;
    QString m_name;
};

template<typename T>
const PresetClass& PresetClass::of()
{
    static const PresetClass descriptor(
        T::staticPresetTypeIdentifier(), T::staticClassName(), &T::staticDefaultName,
        []() -> std::unique_ptr<Preset> {
            if constexpr (requires { T::makeNew(); })
                return T::makeNew();
            else
                return Preset::makeDefault<T>();
        },
        [](const QString& identifier, const QString& name) -> std::unique_ptr<Preset> {
            return std::make_unique<T>(identifier, name);
        },
        [](const PersistedDictionary& dictionary) -> std::unique_ptr<Preset> {
            std::unique_ptr<Preset> preset = std::make_unique<T>(QString(), QString());
            if (!preset->restore(dictionary))
                return nullptr;
            return preset;
        },
        [](const Preset& preset) { return typeid(preset) == typeid(T); });
    return descriptor;
}

template<typename T>
const PresetClass& PresetClass::transientOf()
{
    static const PresetClass descriptor(
        T::staticPresetTypeIdentifier(), T::staticClassName(), &T::staticDefaultName,
        []() -> std::unique_ptr<Preset> { return nullptr; },
        [](const QString&, const QString&) -> std::unique_ptr<Preset> { return nullptr; },
        [](const PersistedDictionary&) -> std::unique_ptr<Preset> { return nullptr; },
        [](const Preset& preset) { return typeid(preset) == typeid(T); });
    return descriptor;
}

// The keys of the base dictionary.
namespace PresetKeys {
inline const PersistenceKey<QString> typeIdentifier{QStringLiteral("TypeIdentifier")};
inline const PersistenceKey<QString> identifier{QStringLiteral("ZQIdentifier")};
inline const PersistenceKey<bool> isEnabled{QStringLiteral("ZQIsEnabled")};
inline const PersistenceKey<QString> name{QStringLiteral("ZQName")};
inline const PersistenceKey<bool> copyMetadata{QStringLiteral("CopyMetadata")};
inline const PersistenceKey<bool> doNotCopyMetadata{QStringLiteral("ZQDoNotCopyMetadata")};
inline const PersistenceKey<QString> className{QStringLiteral("ZQClassName")};
} // namespace PresetKeys
