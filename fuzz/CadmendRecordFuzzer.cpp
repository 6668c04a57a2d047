// The repair tool's walk over an IP-camera recording's records, linked
// apart from the tool: the recording is the input, its two work files are
// written to a private folder and removed again.

#include "Cadmend/ZQPerformFixup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <syslog.h>
#include <unistd.h>

namespace {

const std::string& workFolder()
{
    static const std::string folder = [] {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/cadmend-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        // The walk's log lines would go to the system log: none is sent.
        ::setlogmask(LOG_MASK(LOG_DEBUG));
        // The walk writes a line a record to standard output.
        if (!std::getenv("TALVO_FUZZ_LOG")) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::close(null);
        }
        return pattern;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string recording = workFolder() + "/recording.zq";
    std::FILE* file = std::fopen(recording.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    const ZQOutputFiles outputs = ZQPerformFixup(recording.c_str(), workFolder().c_str());
    std::remove(outputs.videoFilePath.c_str());
    std::remove(outputs.audioFilePath.c_str());
    std::remove(recording.c_str());
    return 0;
}
