#pragma once

#include "TalvoKit/Queue/CustomGroup.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

class SettingsManager;

// Every custom group of the user, in the order added, stored under
// "ZQCustomGroups" in the kit's store as an array of dictionaries. Entries
// that cannot be read (a preset that is gone, a damaged dictionary) are kept
// as they were and written back at every save, so that nothing the user
// saved is lost. Every change saves. Main thread.
class CustomGroupRegistry final : public QObject
{
    Q_OBJECT

public:
    static CustomGroupRegistry& shared();
    // A registry over a store, loaded at once (tests).
    explicit CustomGroupRegistry(SettingsManager& store, QObject* parent = nullptr);
    ~CustomGroupRegistry() override;

    QList<CustomGroup*> customGroups() const;
    // Ordered by name, case-insensitively.
    QList<CustomGroup*> sortedGroups() const;
    CustomGroup* addGroup(std::unique_ptr<CustomGroup> group);
    // A copy under a new name and id, appended; none when it cannot be rebuilt.
    CustomGroup* duplicate(const CustomGroup& group, const QString& name);
    void removeGroup(const CustomGroup& group);
    void save();
    // The stored entries that could not be read.
    const QVariantList& unreadableEntries() const { return m_unreadableEntries; }

Q_SIGNALS:
    void customGroupsChanged();

private:
    SettingsManager& m_store;
    std::vector<std::unique_ptr<CustomGroup>> m_customGroups;
    QVariantList m_unreadableEntries;
};
