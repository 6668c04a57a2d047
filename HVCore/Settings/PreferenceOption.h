#pragma once

#include "HVCore/Settings/ReflectablePreferences.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// A named view of one setting: whether it still has its default and what
// its current value is.
class PreferenceOption
{
public:
    virtual ~PreferenceOption() = default;
    virtual bool isDefault() const = 0;
    virtual QString name() const = 0;
    virtual QVariant value() const = 0;
};

// A setting compared with its default value.
template<typename T>
class EquatablePreferenceOption final : public PreferenceOption
{
public:
    using KeyPath = std::function<T(const SettingsManager&)>;

    EquatablePreferenceOption(QString name, KeyPath keyPath, T defaultValue, SettingsManager& preferences)
        : m_name(std::move(name)), m_keyPath(std::move(keyPath)), m_defaultValue(std::move(defaultValue)),
          m_preferences(preferences)
    {
    }

    bool isDefault() const override { return m_keyPath(m_preferences) == m_defaultValue; }
    QString name() const override { return m_name; }
    QVariant value() const override { return QVariant::fromValue(m_keyPath(m_preferences)); }

private:
    QString m_name;
    KeyPath m_keyPath;
    T m_defaultValue;
    SettingsManager& m_preferences;
};

// A setting whose default is having no value; its value is shown as text,
// "nil" when absent.
template<typename T>
class NullablePreferenceOption final : public PreferenceOption
{
public:
    using KeyPath = std::function<std::optional<T>(const SettingsManager&)>;

    NullablePreferenceOption(QString name, KeyPath keyPath, SettingsManager& preferences)
        : m_name(std::move(name)), m_keyPath(std::move(keyPath)), m_preferences(preferences)
    {
    }

    bool isDefault() const override { return !m_keyPath(m_preferences).has_value(); }
    QString name() const override { return m_name; }
    QVariant value() const override
    {
        const std::optional<T> current = m_keyPath(m_preferences);
        return current ? ReflectablePreferences::describe(QVariant::fromValue(*current)) : QStringLiteral("nil");
    }

private:
    QString m_name;
    KeyPath m_keyPath;
    SettingsManager& m_preferences;
};
