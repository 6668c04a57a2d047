/*
 * Answers the pane's questions about groups from the lists it is handed, keeping no state and
 * changing no group.
 */
#include "Talvo_4/SettingsPanes/CustomGroupsModel.h"

#include "TalvoKit/Queue/CustomGroup.h"

QList<CustomGroup*> CustomGroupsModel::filtered(const QList<CustomGroup*>& sortedGroups, const QString& search)
{
    if (search.isEmpty())
        return sortedGroups;
    QList<CustomGroup*> shown;
    for (CustomGroup* group : sortedGroups) {
        if (group->name().contains(search, Qt::CaseInsensitive))
            shown.append(group);
    }
    return shown;
}

QString CustomGroupsModel::duplicateName(const QString& name, const QList<CustomGroup*>& storedGroups)
{
    QList<QString> names;
    for (const CustomGroup* group : storedGroups)
        names.append(group->name());
    return duplicateName(name, names);
}

QString CustomGroupsModel::duplicateName(const QString& name, const QList<QString>& storedNames)
{
    QString candidate = name + QStringLiteral(" (Copy)");
    qint64 counter = 0;
    while (storedNames.contains(candidate)) {
        ++counter;
        // arg() applies to the literal alone, so a "%1" inside the name stays as it is. With "A
        // (Copy)" and "A (Copy 1)" stored, "A" gives "A (Copy 2)".
        candidate = name + QStringLiteral(" (Copy %1)").arg(counter);
    }
    return candidate;
}

CustomGroup* CustomGroupsModel::selection(CustomGroup* chosen, const QList<CustomGroup*>& storedGroups)
{
    // Only addresses are compared; the chosen group itself is not read.
    if (chosen && storedGroups.contains(chosen))
        return chosen;
    return storedGroups.isEmpty() ? nullptr : storedGroups.first();
}
