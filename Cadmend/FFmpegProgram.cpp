/*
 * Picks the FFmpeg executable and runs it as a child process, turning the way it ends into one
 * number the tool can exit with. The choice may come out as a bare name; the missing slash tells
 * the launch to search the PATH.
 */
#include "Cadmend/FFmpegProgram.h"

#include "Cadmend/CadmendLog.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The folder of the running tool, from the link the kernel keeps for it.
std::string toolFolder()
{
    char target[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target - 1);
    if (length <= 0)
        return {};
    const std::string path(target, std::size_t(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

std::string FFmpegProgram::path()
{
    const char* chosen = std::getenv("HV_FFMPEG_PATH");
    // A variable set to nothing counts as unset.
    if (chosen != nullptr && *chosen != '\0')
        return chosen;
    const std::string folder = toolFolder();
    if (!folder.empty()) {
        const std::string beside = folder + "/ffmpeg";
        if (::access(beside.c_str(), X_OK) == 0)
            return beside;
    }
    return "ffmpeg";
}

int FFmpegProgram::run(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    // Two more slots than arguments: the program's name in front and the null that ends the list.
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = 0;
    // A bare name is looked up on the PATH; a path is run as it is.
    const bool isBareName = program.find('/') == std::string::npos;
    const int failure = isBareName ? ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ)
                                   : ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // The spawn calls return the error number instead of setting errno.
    if (failure != 0) {
        CadmendLog::write("Can't start FFmpeg - %s: %s.", program.c_str(), std::strerror(failure));
        return launchFailureStatus;
    }
    int status = 0;
    // EINTR means that a signal broke off the wait while the child may still run, so the wait
    // starts again.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            CadmendLog::write("Can't wait for FFmpeg - %s: %s.", program.c_str(), std::strerror(errno));
            return launchFailureStatus;
        }
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child ended by signal 9 gives 128 + 9 = 137, as a shell would report it.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return launchFailureStatus;
}
