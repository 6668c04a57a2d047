#pragma once

#include <QString>

#include <functional>

// The helper's standard output, the one channel the application reads: each
// line is written whole and flushed at once, so that progress reaches the
// application while the action runs. Each call gives exactly one line
// (a line break in the text as "⏎"; a message for the user, the "CE: "
// line, goes through TalvoToolsConversion::printCustomError instead).
namespace HelperOutput {

void writeLine(const QString& line);
void flush();

// Where lines go instead of standard output (none: standard output); hands
// back the writer it replaces. For tests of the helper's parts.
using LineWriter = std::function<void(const QString&)>;
LineWriter setLineWriter(LineWriter writer);

} // namespace HelperOutput
