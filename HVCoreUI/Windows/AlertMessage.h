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

// The text with a zero-width break opportunity (U+200B) after each
// character (grapheme cluster) of every word longer than `longWord`
// characters, so that a long file name wraps inside an alert's width, on the
// line it starts on, rather than running past its edge. Shorter words, and
// the text's look, stay as they are.
QString breakableAlertText(const QString& text, int longWord = 20);

// Sets the alert's text (as plain text, breakable as above).
void setAlertText(QMessageBox* alert, const QString& text);

// Sets the alert's message (its informative text, as plain text), folded as
// above and breakable: a folded message is given whole in the alert's
// details, a scrollable area the user opens, so no listing makes the alert
// taller than the screen. A message within the limit has no details.
void setAlertMessage(QMessageBox* alert, const QString& message);

} // namespace HV
