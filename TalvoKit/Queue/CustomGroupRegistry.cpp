/*
 * Loads the custom groups from the settings store once, on construction, and owns them from then
 * on. addGroup() and removeGroup() change the list, signal, then have save() rewrite the whole
 * array. Nothing here listens to a group's own signals, so an edit made on a group is written when
 * save() is next called. The pointers handed out are borrowed.
 */
#include "TalvoKit/Queue/CustomGroupRegistry.h"

#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/Text/String+Compare.h"

#include <algorithm>

namespace {

const QString customGroupsKey = QStringLiteral("ZQCustomGroups");

} // namespace

CustomGroupRegistry& CustomGroupRegistry::shared()
{
    // Allocated and not deleted, so the registry takes no part in the destruction of statics at
    // exit.
    static CustomGroupRegistry* const registry = new CustomGroupRegistry(SettingsManager::talvoKit());
    return *registry;
}

CustomGroupRegistry::CustomGroupRegistry(SettingsManager& store, QObject* parent) : QObject(parent), m_store(store)
{
    const QVariant stored = m_store.storedObject(customGroupsKey);
    if (stored.typeId() != QMetaType::QVariantList)
        return;
    for (const QVariant& entry : stored.toList()) {
        std::unique_ptr<CustomGroup> group;
        // An entry that is no map leaves the group null and so joins the unreadable ones.
        if (entry.typeId() == QMetaType::QVariantMap)
            group = CustomGroup::fromDictionary(entry.toMap());
        if (group)
            m_customGroups.push_back(std::move(group));
        else
            m_unreadableEntries.append(entry);
    }
}

CustomGroupRegistry::~CustomGroupRegistry() = default;

QList<CustomGroup*> CustomGroupRegistry::customGroups() const
{
    QList<CustomGroup*> groups;
    for (const std::unique_ptr<CustomGroup>& group : m_customGroups)
        groups.append(group.get());
    return groups;
}

QList<CustomGroup*> CustomGroupRegistry::sortedGroups() const
{
    QList<CustomGroup*> groups = customGroups();
    const HV::String::Comparator comparator{HV::String::CompareOptions(HV::String::CompareOption::caseInsensitive)};
    // The stable sort keeps names that differ only in case in the order added: "b", "A", "a"
    // becomes "A", "a", "b".
    std::stable_sort(groups.begin(), groups.end(), [&](const CustomGroup* left, const CustomGroup* right) {
        return comparator.compare(left->name(), right->name()) < 0;
    });
    return groups;
}

CustomGroup* CustomGroupRegistry::addGroup(std::unique_ptr<CustomGroup> group)
{
    // Taken before the move, which leaves the parameter null.
    CustomGroup* const added = group.get();
    m_customGroups.push_back(std::move(group));
    Q_EMIT customGroupsChanged();
    save();
    return added;
}

CustomGroup* CustomGroupRegistry::duplicate(const CustomGroup& group, const QString& name)
{
    // Copies by way of the stored form; without the "id" entry fromDictionary() makes a new id. It
    // fails when the group's preset is no longer registered.
    QVariantMap dictionary = group.dictionaryRepresentation();
    dictionary.remove(QStringLiteral("id"));
    dictionary.insert(QStringLiteral("name"), name);
    std::unique_ptr<CustomGroup> copy = CustomGroup::fromDictionary(dictionary);
    if (!copy)
        return nullptr;
    return addGroup(std::move(copy));
}

void CustomGroupRegistry::removeGroup(const CustomGroup& group)
{
    const auto found = std::find_if(m_customGroups.begin(), m_customGroups.end(),
                                    [&](const std::unique_ptr<CustomGroup>& candidate) { return candidate.get() == &group; });
    if (found == m_customGroups.end())
        return;
    // The object lives on until the current work is done.
    found->release()->deleteLater();
    // The released slot is null by now, so erasing it deletes nothing, and the caller's reference
    // stays valid until the deferred deletion.
    m_customGroups.erase(found);
    Q_EMIT customGroupsChanged();
    save();
}

void CustomGroupRegistry::save()
{
    QVariantList entries;
    for (const std::unique_ptr<CustomGroup>& group : m_customGroups)
        entries.append(group->dictionaryRepresentation());
    // Appends the entries one by one, not as a nested list. Unreadable entries move behind the
    // readable ones: stored A, X, B with X unreadable is saved as A, B, X.
    entries.append(m_unreadableEntries);
    m_store.storeObject(entries, customGroupsKey);
}
