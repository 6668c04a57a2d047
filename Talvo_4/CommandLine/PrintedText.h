#pragma once

#include <QString>

// How the command line prints a name, a path or a message that may hold
// one, on standard output and standard error: so that no name can break a
// line, drive the terminal (set its title, its colours) or reorder the line
// it stands in. Each of these characters is written as a backslash form:
//
//   \\ a backslash;
//   \n \r \t a line feed, carriage return, tab;
//   \xHH the other C0 controls and DEL (two hex digits: \x1b, \x7f);
//   \uHHHH the C1 controls (U+0080–U+009F), the direction controls
//   (U+202A–U+202E, U+2066–U+2069, U+200E, U+200F, U+061C) and the line and
//   paragraph separators (U+2028, U+2029), in four hex digits (\u202e).
//
// Every other character is written as it is, so a text without any of them
// prints byte for byte as it stands. The form reads back unambiguously: a
// backslash always begins one of these escapes, so "a\nb" on standard
// output is a name holding a line feed, and "a\\nb" one holding a backslash
// and an "n".
namespace PrintedText {

QString escaped(const QString& text);

} // namespace PrintedText
