#pragma once

#include <QString>

class QAction;
class QMenu;

// Menu items whose title changes while Alt is held (the desktop's Option
// key), as "Delete" becomes "Delete Immediately". A menu that follows
// alternate titles shows each action's alternate title while Alt is down
// and its own title otherwise, also when it opens with Alt already held.
namespace HV {

void setAlternateTitle(QAction* action, const QString& alternateTitle);
void followAlternateTitles(QMenu* menu);
// Keeps `held` telling whether Alt is down while the menu is open: read
// when it shows, then at each press and release of Alt. The value stays
// after the menu has closed, so the chosen item acts on the title the user
// saw. `held` must outlive the menu.
void trackAlternateKey(QMenu* menu, bool* held);

} // namespace HV
