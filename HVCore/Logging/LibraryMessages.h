#pragma once

#include <QString>

// What the libraries the program runs on print of their own (Qt's
// categories such as "qt.svg" and "qt.gui.imageio.jpeg", libtiff's errors
// and warnings, GLib's and libvips' warnings) goes to the log (HVLog) and no
// longer to standard error, where it would reach the user's terminal
// between the program's own messages; so do Qt's own messages of the
// default category, which name no source file. The program's own Qt
// messages (of the default category, built to name their source file) and
// fatal ones keep the handler they had.
namespace LibraryMessages {

// Installs the handlers, once for the process (later calls do nothing).
// Main thread, before the libraries' first use.
void install();

// The log entry of a library's message: "<source>: <text>", the text
// without its trailing line breaks.
QString entry(const QString& source, const QString& text);

} // namespace LibraryMessages
