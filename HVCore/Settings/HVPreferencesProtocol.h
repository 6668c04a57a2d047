#pragma once

#include "HVCore/Settings/TypedKey.h"

#include <QDateTime>

#include <optional>

// The typed-key surface that SettingsManager and HVPreferences share, with
// the two values every store of them offers: the launch count and the first
// installation date. Only the core library's start-up writes them.
template<typename Store>
class HVPreferencesProtocol
{
public:
    static const TypedKey<qint64>& launchCountKey()
    {
        static const TypedKey<qint64> key(QStringLiteral("HVLaunchCount"), 0);
        return key;
    }
    static const TypedKey<std::optional<QDateTime>>& firstInstallationDateKey()
    {
        static const TypedKey<std::optional<QDateTime>> key(QStringLiteral("HVFirstInstallationDate"), std::nullopt);
        return key;
    }

    qint64 launchCount() const { return store().value(launchCountKey()); }
    void setLaunchCount(qint64 count) { store().setValue(launchCountKey(), count); }
    std::optional<QDateTime> firstInstallationDate() const { return store().value(firstInstallationDateKey()); }
    void setFirstInstallationDate(const std::optional<QDateTime>& date) { store().setValue(firstInstallationDateKey(), date); }

protected:
    ~HVPreferencesProtocol() = default;

private:
    const Store& store() const { return static_cast<const Store&>(*this); }
    Store& store() { return static_cast<Store&>(*this); }
};
