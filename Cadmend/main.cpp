// Cadmend <recording> <output> <work folder>
//
// Repairs an IP-camera recording (".264", ".sec": raw H.264 video and A-law
// audio in tagged records) into a file FFmpeg writes at <output>, whose
// extension chooses the container. The recording is split into two work
// files in <work folder>, which stay there, then FFmpeg re-encodes the video
// as H.264 and the audio as MP3 at 44,100 Hz.
//
// Exit status: 1 wrong number of arguments; 2 the recording cannot be opened
// or its length found; 3 or 4 the video or audio work file cannot be created
// or written; 5 the recording cannot be read completely; 127 FFmpeg cannot
// be started; else FFmpeg's own status (0: repaired).

#include "Cadmend/AbsolutePath.h"
#include "Cadmend/CadmendLog.h"
#include "Cadmend/FFmpegProgram.h"
#include "Cadmend/ZQPerformFixup.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    CadmendLog::open();
    if (argc != 4) {
        CadmendLog::write("Not enough arguments: %i", argc);
        return 1;
    }
    const ZQOutputFiles files = ZQPerformFixup(argv[1], argv[3]);
    const std::vector<std::string> arguments{
        "-y",      "-i",         files.videoFilePath, "-i",    files.audioFilePath, "-vcodec", "h264",
        "-acodec", "libmp3lame", "-ar:a",             "44100", absolutePath(argv[2]),
    };
    const std::string ffmpeg = FFmpegProgram::path();
    CadmendLog::write("%s", ffmpeg.c_str());
    // FFmpeg shares the outputs: what the walk printed comes first.
    std::fflush(stdout);
    std::fflush(stderr);
    return FFmpegProgram::run(ffmpeg, arguments);
}
