#pragma once

#include "HVCore/Localization/HVBundle.h"

class QMenu;
class QWidget;

// Translates the texts of a widget tree built in its design language: each
// text is its own key, looked up with Localized() in the bundle's tables in
// the language chosen for the bundle; a text without an entry stays.
//
// What a widget gets, by its most specific kind:
// - a window: its title, the texts of its tool bars' actions and its menu
//   bar's menus, then its children;
// - a button: its menu, then its text, unless it is a tool button that
//   shows only its icon and has no menu;
// - a label: its text; a line edit: its text and a placeholder when set;
// - a tab widget: each tab's label, then that tab's page; a lone tab bar
//   (segments): each labelled tab;
// - a table or tree view: its column headers, never its cells;
// - a menu: its title and its actions' texts, submenus at any depth;
// - any other widget: nothing, then each child in order.
// Buttons, labels, line edits, tables, tab bars, combo boxes and spin boxes
// do not go into their own children. Tooltips, group box titles, shortcuts,
// icons and accessible texts keep their values. Main thread.
namespace HV {

void localize(QWidget* widget, const HVBundle& bundle);
void localize(QMenu* menu, const HVBundle& bundle);

} // namespace HV
