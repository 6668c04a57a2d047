#pragma once

#include <string>

// The path made absolute against the current folder, so that FFmpeg never
// reads a path given to it as an option ("-x") or a protocol ("pipe:1").
// An absolute path is returned as it is; nothing is resolved on disk.
std::string absolutePath(const char* path);
