#pragma once

// TODO(core1): stand-in for the application setup and the settings store,
// which land with their own work. Each function names what it replaces;
// swap the bodies for the real calls when they are merged.

#include <QDateTime>
#include <QString>

#include <optional>

namespace HV::CoreFactsStandIn {

// ApplicationSetup::applicationVersionNumber() / applicationBuildNumber().
QString applicationVersionNumber();
QString applicationBuildNumber();
// ApplicationSetup::buildType().rawValue.
QString buildTypeRawValue();
// SettingsManager::shared().launchCount() / firstInstallationDate().
qint64 launchCount();
std::optional<QDateTime> firstInstallationDate();
// The stored object under a key of SettingsManager::shared().
QVariant storedObject(const QString& key);
// ReflectablePreferences::installedForSharedStore()->preferencesStateItem(),
// when the store has one: its value.
std::optional<QString> preferencesDump();

} // namespace HV::CoreFactsStandIn
