#pragma once

#include <QString>

class QMessageBox;

namespace HV {

// How many lines of its message an alert shows at most.
inline constexpr int alertMessageLines = 6;

// The message an alert shows of a longer one: its first lines (one fewer
// than the limit) and a line that says how many more there are. A message
// within the limit comes back as it is.
QString foldedAlertMessage(const QString& message, int lines = alertMessageLines);

// Sets the alert's message (its informative text, as plain text), folded as
// above: a folded message is given whole in the alert's details, a
// scrollable area the user opens, so no listing makes the alert taller than
// the screen. A message within the limit has no details.
void setAlertMessage(QMessageBox* alert, const QString& message);

} // namespace HV
