#pragma once

// The tool's own messages go to the system log and, through LOG_PERROR, to
// standard error as well, where the application collects them.
namespace CadmendLog {

// Opens the log under the tool's name; called once, first thing.
void open();
// One message, printf-style.
[[gnu::format(printf, 1, 2)]] void write(const char* format, ...);
// Writes the message and ends the process at once with the status; nothing
// is cleaned up.
[[noreturn, gnu::format(printf, 2, 3)]] void fail(int status, const char* format, ...);

} // namespace CadmendLog
