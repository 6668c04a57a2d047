#pragma once

#include "HVCore/Settings/HVPreferencesProtocol.h"
#include "HVCore/Settings/TypedKey.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <type_traits>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

// A name under which a caller exposes one setting as a property of the store.
// Reads and writes through a property tell the observers of that property
// instead of those of the key.
struct SettingsProperty final
{
    QString name;
};

// The one settings store of the system: a typed property-list file per suite
// (~/.config/halvard/<suite>.plist, XDG_CONFIG_HOME honoured), or a read-only
// property-list file given on the command line.
//
// Main thread only, except read() and write(), which any thread may call.
// Every write tells the observers of the written key (or property) and, for
// a writable store, raises changeCounter.
class SettingsManager final : public QObject, public HVPreferencesProtocol<SettingsManager>
{
    Q_OBJECT

public:
    using Key = SettingsPersistenceKey;
    template<typename T>
    using TypedKey = ::TypedKey<T>;
    template<typename E>
    using ArrayKey = ::ArrayKey<E>;
    template<typename E>
    using OptionalArrayKey = ::OptionalArrayKey<E>;
    template<typename V>
    using DictionaryKey = ::DictionaryKey<V>;
    template<typename V>
    using OptionalDictionaryKey = ::OptionalDictionaryKey<V>;
    using KeyModifier = std::function<QString(const QString&)>;

    // The application's store over the suite named after the application
    // identifier. Made on first use, on the main thread.
    static SettingsManager& shared();
    // The kit's store over the suite "group.halvard.TalvoKit", or, when the
    // process was started with "--debug-settings-plist=<path>", a read-only
    // store over that property-list file. Made on first use, on the main thread.
    static SettingsManager& talvoKit();

    // A store over the suite of that name; every persistence key passes
    // through the key modifier first.
    explicit SettingsManager(const QString& suiteName, KeyModifier keyModifier = {}, QObject* parent = nullptr);
    // A store over the suite of an application group.
    static std::unique_ptr<SettingsManager> withGroupIdentifier(const QString& groupIdentifier);
    // A read-only store over a property-list file, read once now. A file that
    // cannot be read, is not a property list or whose root is not a
    // dictionary stops the process.
    static std::unique_ptr<SettingsManager> withFileBacking(const QString& filePath);
    ~SettingsManager() override;

    // The file that holds the suite of a store: ~/.config/halvard/<suite>.plist.
    static QString suiteFilePath(const QString& suiteName);

    // Where a store tells, besides the log, that it could not use its file
    // and starts empty: one line that names the file and where it was kept.
    // The program sets it first, before any store is made; none (the
    // default): the log alone. Main thread.
    using LoadProblemReporter = std::function<void(const QString& line)>;
    static void setLoadProblemReporter(LoadProblemReporter reporter);
    static const LoadProblemReporter& loadProblemReporter();
    // Every such line of this run's stores, in the order they were told
    // (also those told before a reporter was set), for a window that comes
    // later to show. Main thread.
    static const QStringList& reportedLoadProblems();

    // The user's switch for usage events, "YRAnalyticsEnabled": on by
    // default, off by default in store builds. The key is made on first use
    // from the application set-up's build type.
    static const TypedKey<bool>& areAnalyticsEnabledKey();
    bool areAnalyticsEnabled() const { return value(areAnalyticsEnabledKey()); }
    void setAreAnalyticsEnabled(bool enabled) { setValue(areAnalyticsEnabledKey(), enabled); }

    // The number of writes through this store object; not persisted.
    qint64 changeCounter() const { return m_changeCounter; }
    const KeyModifier& keyModifier() const { return m_keyModifier; }
    bool isFileBacked() const { return m_fileBackingContents.has_value(); }
    // The file behind the store.
    QString filePath() const { return m_filePath; }

    // The raw read: the stored object, invalid when there is none.
    QVariant storedObject(const QString& key) const;
    // The raw write: stores the object, or removes the entry when it is
    // invalid. A file-backed store writes nothing and logs the attempt.
    // Outside a write batch the file is rewritten at once.
    void storeObject(const QVariant& object, const QString& key);

    // While a batch of a store is open, its writes are read back from memory
    // and reach the file together, in one locked rewrite, when the last open
    // batch ends (in place of a rewrite of the whole file for each write).
    // On the store's thread.
    class WriteBatch final
    {
    public:
        explicit WriteBatch(SettingsManager& store);
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;

    private:
        SettingsManager& m_store;
    };

    // Typed reads and writes, one rule per kind of key (see TypedKey.h).
    template<HV::SettingsValues::SupportedTypedValue T>
    T value(const TypedKey<T>& key) const
    {
        return HV::SettingsValues::KindRules<T>::read(storedObject(key.persistenceKey.rawValue), key);
    }
    template<HV::SettingsValues::SupportedTypedValue T>
    T value(const TypedKey<T>& key, const SettingsProperty&) const
    {
        return value(key);
    }
    template<HV::SettingsValues::SupportedTypedValue T>
    void setValue(const TypedKey<T>& key, const std::type_identity_t<T>& newValue)
    {
        writeThrough(identity(key), key.persistenceKey.rawValue, HV::SettingsValues::KindRules<T>::store(newValue));
    }
    template<HV::SettingsValues::SupportedTypedValue T>
    void setValue(const TypedKey<T>& key, const std::type_identity_t<T>& newValue, const SettingsProperty& property)
    {
        writeThrough(identity(property), key.persistenceKey.rawValue, HV::SettingsValues::KindRules<T>::store(newValue));
    }
    // Reads, lets the change run on the value and writes the result back
    // (also when the change left it as it was).
    template<HV::SettingsValues::SupportedTypedValue T, typename Change>
    void modify(const TypedKey<T>& key, Change&& change)
    {
        T current = value(key);
        change(current);
        setValue(key, current);
    }

    template<typename E>
    QList<E> value(const ArrayKey<E>& key) const
    {
        return HV::SettingsValues::PrimitiveTraits<QList<E>>::fromStored(storedObject(key.persistenceKey.rawValue))
            .value_or(key.defaultValue);
    }
    template<typename E>
    void setValue(const ArrayKey<E>& key, const std::type_identity_t<QList<E>>& newValue)
    {
        writeThrough(identity(key), key.persistenceKey.rawValue,
                     {HV::SettingsValues::PrimitiveTraits<QList<E>>::toStored(newValue)});
    }
    template<typename E>
    std::optional<QList<E>> value(const OptionalArrayKey<E>& key) const
    {
        const QVariant object = storedObject(key.persistenceKey.rawValue);
        if (!object.isValid())
            return std::nullopt;
        if (auto list = HV::SettingsValues::PrimitiveTraits<QList<E>>::fromStored(object))
            return list;
        return key.defaultValue;
    }
    template<typename E>
    void setValue(const OptionalArrayKey<E>& key, const std::type_identity_t<std::optional<QList<E>>>& newValue)
    {
        writeThrough(identity(key), key.persistenceKey.rawValue,
                     {newValue ? HV::SettingsValues::PrimitiveTraits<QList<E>>::toStored(*newValue) : QVariant()});
    }
    template<typename V>
    QMap<QString, V> value(const DictionaryKey<V>& key) const
    {
        return HV::SettingsValues::PrimitiveTraits<QMap<QString, V>>::fromStored(storedObject(key.persistenceKey.rawValue))
            .value_or(key.defaultValue);
    }
    template<typename V>
    void setValue(const DictionaryKey<V>& key, const std::type_identity_t<QMap<QString, V>>& newValue)
    {
        writeThrough(identity(key), key.persistenceKey.rawValue,
                     {HV::SettingsValues::PrimitiveTraits<QMap<QString, V>>::toStored(newValue)});
    }
    template<typename V>
    std::optional<QMap<QString, V>> value(const OptionalDictionaryKey<V>& key) const
    {
        return HV::SettingsValues::PrimitiveTraits<QMap<QString, V>>::fromStored(storedObject(key.persistenceKey.rawValue));
    }
    template<typename V>
    void setValue(const OptionalDictionaryKey<V>& key, const std::type_identity_t<std::optional<QMap<QString, V>>>& newValue)
    {
        writeThrough(identity(key), key.persistenceKey.rawValue,
                     {newValue ? HV::SettingsValues::PrimitiveTraits<QMap<QString, V>>::toStored(*newValue) : QVariant()});
    }

    // Reads and writes from any thread; the access itself runs on the
    // store's thread, the calling thread waits for it.
    template<HV::SettingsValues::SupportedTypedValue T>
    QCoro::Task<T> read(TypedKey<T> key)
    {
        T result = key.defaultValue;
        runOnStoreThread([&] { result = value(key); });
        co_return result;
    }
    template<HV::SettingsValues::SupportedTypedValue T>
    QCoro::Task<void> write(T newValue, TypedKey<T> key)
    {
        runOnStoreThread([&] { setValue(key, newValue); });
        co_return;
    }

    // Observation identities: equal keys give equal identities.
    template<typename T>
    static QString identity(const TypedKey<T>& key)
    {
        return QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(HV::SettingsValues::KindRules<T>::name),
                                              key.persistenceKey.rawValue, HV::SettingsValues::defaultFingerprint(key));
    }
    template<typename E>
    static QString identity(const ArrayKey<E>& key) { return QStringLiteral("Array|") + key.persistenceKey.rawValue; }
    template<typename E>
    static QString identity(const OptionalArrayKey<E>& key)
    {
        return QStringLiteral("OptionalArray|") + key.persistenceKey.rawValue;
    }
    template<typename V>
    static QString identity(const DictionaryKey<V>& key)
    {
        return QStringLiteral("Dictionary|") + key.persistenceKey.rawValue;
    }
    template<typename V>
    static QString identity(const OptionalDictionaryKey<V>& key)
    {
        return QStringLiteral("OptionalDictionary|") + key.persistenceKey.rawValue;
    }
    static QString identity(const SettingsProperty& property) { return QStringLiteral("Property|") + property.name; }

    // Calls the observer after every write through the key (or property);
    // writes to other keys do not call it. The connection ends with context.
    template<typename K, typename Observer>
    QMetaObject::Connection observe(const K& key, const QObject* context, Observer observer)
    {
        return connect(this, &SettingsManager::didChange, context,
                       [identity = identity(key), observer = std::move(observer)](const QString& changed) mutable {
                           if (changed == identity)
                               observer();
                       });
    }

Q_SIGNALS:
    // Sent before and after every typed write, with the observation identity
    // of the key or property written; also for a file-backed store, whose
    // writes are dropped.
    void willChange(const QString& identity);
    void didChange(const QString& identity);
    // Sent after every write that reached the store, with the new counter.
    void changeCounterChanged(qint64 changeCounter);

private:
    struct FileBacking
    {
    };
    SettingsManager(FileBacking, QString filePath, QVariantMap contents);

    void writeThrough(const QString& identity, const QString& key, const HV::SettingsValues::StoreInstruction& instruction);
    void runOnStoreThread(const std::function<void()>& access);
    QString modifiedKey(const QString& key) const;
    void reportLoadProblem();

    qint64 m_changeCounter = 0;
    int m_openWriteBatches = 0;
    bool m_writtenInBatch = false;
    KeyModifier m_keyModifier;
    std::optional<QVariantMap> m_fileBackingContents;
    std::unique_ptr<QSettings> m_settings;
    QString m_filePath;
    QString m_loadProblem;
};
