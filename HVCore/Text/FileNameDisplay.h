#pragma once

#include <QString>

// How a file name is shown on screen, in a row, a header or inside a
// sentence. Only the shown text changes: stored names and paths stay as they
// are.
namespace HV {

// The name with each control character as a visible mark: a line break
// (line feed, next line, line and paragraph separator) as "⏎" (U+23CE), the
// other C0 controls and DEL as their Control Pictures (U+2400–U+2421), any
// other C1 control as "�" (U+FFFD), and each direction control (see
// isDirectionControl) as its abbreviation in angle brackets, "⟨RLO⟩", so
// that none reorders what is shown and the name reads in the order it is
// stored. Everything else stands as it is.
QString displayedFileName(const QString& name);

// Whether the character changes the direction of the text around it: the
// embeddings, overrides and their pop (U+202A–U+202E), the isolates and
// their pop (U+2066–U+2069), and the marks (U+200E, U+200F, U+061C).
bool isDirectionControl(char16_t unit);

// The displayed name set apart as a direction run of its own, for a place
// inside a sentence: between FIRST STRONG ISOLATE (U+2068) and POP
// DIRECTIONAL ISOLATE (U+2069), so that a right-to-left name keeps its own
// order without turning the sentence around it, and the sentence's
// direction is taken from the sentence alone. The name's own direction
// controls are marks by then, so nothing inside ends the run early or
// reaches past it.
QString isolatedFileName(const QString& name);

// The characters that set the run apart.
inline constexpr char16_t firstStrongIsolate = u'\u2068';
inline constexpr char16_t popDirectionalIsolate = u'\u2069';

} // namespace HV
