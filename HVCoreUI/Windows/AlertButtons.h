#pragma once

class QMessageBox;
class QPushButton;

namespace HV {

// Adds the standard buttons to an alert, titled with the core library's
// "Cancel" and "OK", as its next buttons. Cancel takes the reject role, so
// Escape presses it; OK the accept role.
QPushButton* addCancelButton(QMessageBox* alert);
QPushButton* addOKButton(QMessageBox* alert);

} // namespace HV
