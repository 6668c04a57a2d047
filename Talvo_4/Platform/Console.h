#pragma once

#include <QString>

#include <optional>

// The terminal or pipes the program was started with. The core library's
// log, when it is on, takes over the process's standard output and standard
// error; the command line keeps its own copies of both, taken before
// anything starts, so that its results and messages always reach the caller.
class Console final
{
public:
    Console() = delete;

    // Keeps copies of standard output and standard error. Called first.
    static void capture();

    // Writes the text as it is (UTF-8) and flushes. Standard output tells
    // when the text could not be written (a full disk, a closed pipe): the
    // cause in words.
    [[nodiscard]] static std::optional<QString> writeOutput(const QString& text);
    static void writeError(const QString& text);

    // Whether standard error is a terminal (then progress updates one line).
    static bool errorIsTerminal();
    // The width of that terminal in characters; 80 when unknown.
    static int errorTerminalWidth();
};
