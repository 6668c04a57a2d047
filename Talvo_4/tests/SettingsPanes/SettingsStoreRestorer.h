#pragma once

#include "HVCore/Settings/SettingsManager.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// Puts entries of the settings stores back as they were when it was made
// (removing those that were absent): tests of the panes write real
// settings.
class SettingsStoreRestorer final
{
public:
    SettingsStoreRestorer(QList<QPair<SettingsManager*, QString>> entries) : m_entries(std::move(entries))
    {
        for (const auto& [store, key] : m_entries)
            m_before.append(store->storedObject(key));
    }
    ~SettingsStoreRestorer()
    {
        for (qsizetype index = 0; index < m_entries.size(); ++index)
            m_entries.at(index).first->storeObject(m_before.at(index), m_entries.at(index).second);
    }

    // Removes every entry (a fresh installation).
    void clear() const
    {
        for (const auto& [store, key] : m_entries)
            store->storeObject(QVariant(), key);
    }

private:
    QList<QPair<SettingsManager*, QString>> m_entries;
    QList<QVariant> m_before;
};
