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

} // namespace HV
