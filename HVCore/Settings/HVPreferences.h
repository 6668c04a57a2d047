#pragma once

#include "HVCore/Settings/HVPreferencesProtocol.h"
#include "HVCore/Settings/TypedKey.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

// The older settings store: the same files, keys and storage rules as
// SettingsManager, usable from any thread, observed through willChange().
// Two stores over the same suite and key modifier see each other's values,
// so HVPreferences::shared() and SettingsManager::shared() agree.
class HVPreferences final : public QObject, public HVPreferencesProtocol<HVPreferences>
{
    Q_OBJECT

public:
    using Key = SettingsPersistenceKey;
    using KeyModifier = std::function<QString(const QString&)>;

    // The process-wide store over the application's suite, made on first
    // use (from the main thread).
    static HVPreferences& shared();
    // True once shared() has made the process-wide store.
    static bool isApplicationUsingPreferences();

    explicit HVPreferences(const QString& suiteName, KeyModifier keyModifier = {}, QObject* parent = nullptr);
    static std::unique_ptr<HVPreferences> withGroupIdentifier(const QString& groupIdentifier);
    // A read-only store over a property-list file; a file that cannot be
    // read or whose root is not a dictionary stops the process.
    static std::unique_ptr<HVPreferences> withFileBacking(const QString& filePath);
    ~HVPreferences() override;

    const KeyModifier& keyModifier() const { return m_keyModifier; }
    // Runs the block once, at once, with this store.
    void perform(const std::function<void(HVPreferences&)>& block) { block(*this); }

    // Reads; none of them writes or notifies.
    bool boolean(const Key& key, bool defaultValue) const;
    qint64 integer(const Key& key, qint64 defaultValue) const;
    template<RawValueSettingsValue T>
    std::optional<T> rawRepresentable(const Key& key) const
    {
        return HV::SettingsValues::readRawValue<T>(storedObject(key.rawValue));
    }
    template<RawValueSettingsValue T, typename Default>
    T rawRepresentable(const Key& key, Default&& defaultValue) const
    {
        if (std::optional<T> value = rawRepresentable<T>(key))
            return *value;
        return T(std::forward<Default>(defaultValue));
    }
    template<CodableSettingsValue T>
    std::optional<T> decode(const Key& key) const
    {
        return HV::SettingsValues::decodeCodable<T>(storedObject(key.rawValue), key.rawValue);
    }
    template<CodableSettingsValue T>
    T decode(const Key& key, const T& defaultValue) const
    {
        return decode<T>(key).value_or(defaultValue);
    }
    template<PrimitiveSettingsValue T>
    std::optional<T> value(const Key& key) const
    {
        return HV::SettingsValues::PrimitiveTraits<T>::fromStored(storedObject(key.rawValue));
    }
    template<PrimitiveSettingsValue T>
    T value(const Key& key, const T& defaultValue) const
    {
        return value<T>(key).value_or(defaultValue);
    }

    // Writes; each schedules one willChange() on the main thread, then writes
    // at once.
    void set(bool flag, const Key& key) { setPrimitiveObject(QVariant(flag), key); }
    void set(qint64 number, const Key& key) { setPrimitiveObject(QVariant(qlonglong(number)), key); }
    template<PrimitiveSettingsValue T>
        requires(!std::is_same_v<T, bool> && !HV::SettingsValues::isIntegerKind<T>)
    void set(const T& newValue, const Key& key)
    {
        setPrimitiveObject(HV::SettingsValues::PrimitiveTraits<T>::toStored(newValue), key);
    }
    template<PrimitiveSettingsValue T>
    void set(const std::optional<T>& newValue, const Key& key)
    {
        setPrimitiveObject(newValue ? HV::SettingsValues::PrimitiveTraits<T>::toStored(*newValue) : QVariant(), key);
    }
    template<RawValueSettingsValue T>
    void set(const T& newValue, const Key& key)
    {
        scheduleNotification();
        set(SettingsRawValueTraits<T>::rawValue(newValue), key);
    }
    template<RawValueSettingsValue T>
    void set(const std::optional<T>& newValue, const Key& key)
    {
        scheduleNotification();
        if (newValue)
            set(SettingsRawValueTraits<T>::rawValue(*newValue), key);
        else
            setPrimitiveObject(QVariant(), key);
    }
    // Throws PropertyListEncodingError when the value cannot be encoded;
    // nothing is written then.
    template<CodableSettingsValue T>
    void encode(const T& newValue, const Key& key)
    {
        const std::optional<QByteArray> data = HV::SettingsValues::encodeCodable(newValue.encodedPropertyList());
        if (!data)
            throw PropertyListEncodingError(QStringLiteral("The value of %1 is not a property-list value.").arg(key.rawValue));
        scheduleNotification();
        set(*data, key);
    }

    // The typed-key accessors, with the rules of SettingsManager's keys.
    template<HV::SettingsValues::SupportedTypedValue T>
    T value(const TypedKey<T>& key) const
    {
        return HV::SettingsValues::KindRules<T>::read(storedObject(key.persistenceKey.rawValue), key);
    }
    template<HV::SettingsValues::SupportedTypedValue T>
    void setValue(const TypedKey<T>& key, const std::type_identity_t<T>& newValue)
    {
        const HV::SettingsValues::StoreInstruction instruction = HV::SettingsValues::KindRules<T>::store(newValue);
        if (!instruction.canStore)
            return;
        // Raw values and codable values pass through the primitive write.
        if constexpr (!isPrimitiveKind<T>())
            scheduleNotification();
        setPrimitiveObject(instruction.object, key.persistenceKey.rawValue);
    }

    // The raw read: the stored object, invalid when there is none.
    QVariant storedObject(const QString& key) const;

Q_SIGNALS:
    // Sent on the main thread after a write, once for each notification job.
    void willChange();

private:
    template<typename T>
    static constexpr bool isPrimitiveKind()
    {
        if constexpr (HV::SettingsValues::IsOptional<T>::value)
            return PrimitiveSettingsValue<typename HV::SettingsValues::IsOptional<T>::Wrapped>;
        else
            return PrimitiveSettingsValue<T>;
    }

    struct FileBacking
    {
    };
    HVPreferences(FileBacking, QVariantMap contents);

    void setPrimitiveObject(const QVariant& object, const Key& key);
    void scheduleNotification();

    qint64 m_changeCounter = 0;
    KeyModifier m_keyModifier;
    std::optional<QVariantMap> m_fileBackingContents;
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};
