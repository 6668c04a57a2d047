#pragma once

#include "TalvoKit/PresetRegistry.h"

#include "HVCore/SettingsManager.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

// A settings store of its own and a folder for the previous version's
// settings, per test.
class PresetStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_suite = QStringLiteral("test.presets.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_store = std::make_unique<SettingsManager>(m_suite);
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        m_store.reset();
        QFile::remove(SettingsManager::suiteFilePath(m_suite));
    }

    PresetRegistry::Configuration configuration() const
    {
        PresetRegistry::Configuration configuration;
        configuration.previousVersionContainerPath = m_previous.path();
        return configuration;
    }
    std::unique_ptr<PresetRegistry> makeRegistry() { return makeRegistry(configuration()); }
    std::unique_ptr<PresetRegistry> makeRegistry(const PresetRegistry::Configuration& configuration)
    {
        return std::make_unique<PresetRegistry>(*m_store, configuration);
    }
    // Drops the store object and opens the file again, as a new start does.
    void reopenStore()
    {
        QCoreApplication::processEvents();
        m_store = std::make_unique<SettingsManager>(m_suite);
    }

    QVariant stored(const QString& key) const { return m_store->storedObject(key); }

    QString m_suite;
    std::unique_ptr<SettingsManager> m_store;
    QTemporaryDir m_previous;
};

inline QStringList identifiersOf(const QList<Preset*>& presets)
{
    QStringList identifiers;
    for (const Preset* preset : presets)
        identifiers.append(preset->id());
    return identifiers;
}

inline QStringList namesOf(const QList<Preset*>& presets)
{
    QStringList names;
    for (const Preset* preset : presets)
        names.append(preset->name());
    return names;
}
