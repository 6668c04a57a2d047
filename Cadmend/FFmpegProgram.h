#pragma once

#include <string>
#include <vector>

// The FFmpeg that combines the work files: the program that HV_FFMPEG_PATH
// names in the environment, else an "ffmpeg" beside the tool, else "ffmpeg"
// from the PATH.
namespace FFmpegProgram {

// The status that stands for an FFmpeg that could not be started.
inline constexpr int launchFailureStatus = 127;

std::string path();

// Starts the program with the arguments (never through a shell), in the
// tool's process group and with its environment and outputs, and waits for
// it. Gives its exit status, 128 + the signal when a signal ended it, and
// launchFailureStatus after a log line when it could not be started.
int run(const std::string& program, const std::vector<std::string>& arguments);

} // namespace FFmpegProgram
