#pragma once

#include <QList>
#include <QString>

class CustomGroup;

// What the Custom Groups pane decides, without its widgets: the rows a
// search shows, the name of a copy, and which group the editor shows.
class CustomGroupsModel final
{
public:
    // The groups whose name contains the search text, ignoring case, in
    // their order; all of them for an empty search.
    static QList<CustomGroup*> filtered(const QList<CustomGroup*>& sortedGroups, const QString& search);
    // "<name> (Copy)", else "<name> (Copy 1)", "<name> (Copy 2)", ...: the
    // first that no stored group bears (compared exactly).
    static QString duplicateName(const QString& name, const QList<CustomGroup*>& storedGroups);
    static QString duplicateName(const QString& name, const QList<QString>& storedNames);
    // The group the editor shows: the chosen one while it is stored, else
    // the first stored group (none for no groups).
    static CustomGroup* selection(CustomGroup* chosen, const QList<CustomGroup*>& storedGroups);
};
