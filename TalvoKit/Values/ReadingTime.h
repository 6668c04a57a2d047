#pragma once

#include <QString>

#include <chrono>

// How long a program is given for a run that reads (and may rewrite) one
// file, such as FFmpeg's probe of a source or of an output, or a metadata
// pass over an output: a base of 120 s, and a second more for each 10 MB of
// the file, which even a slow disk moves in that time. A program that takes
// longer is stopped (Spawnery::setTimeLimit()): it does not answer.
namespace ReadingTime {

std::chrono::milliseconds limitFor(qint64 fileBytes);
// The same from another base (a caller with a base of its own).
std::chrono::milliseconds limitFor(qint64 fileBytes, std::chrono::milliseconds base);
// For the file at the path (a folder or a missing file: the base alone).
std::chrono::milliseconds limitForFile(const QString& path);
// The base; tests set a short one. Hands back the one it replaces.
std::chrono::milliseconds setBase(std::chrono::milliseconds base);

} // namespace ReadingTime
