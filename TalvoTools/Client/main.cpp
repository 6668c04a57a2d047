// TalvoToolsClient: the conversion helper's door to its service. Started in
// the helper's place with the helper's words, it hands them, with its
// standard input, outputs, working folder, file-mode mask and environment,
// to the service whose socket TALVO_TOOLS_SERVICE names, waits for the run
// and ends as it ended: with its exit status, or by its signal. Its process
// group is the run's, so pausing, resuming or stopping the group reaches the
// run. A service that is starting (its socket not at its name yet) is waited
// for only until the time the kit names (TALVO_TOOLS_SERVICE_WAIT_UNTIL,
// shortly after the service's start). Without a service to take the request
// (none named, none there by then, none listening, or one that could not
// start the run) it runs the helper beside it itself,
// and so it does when the one listening at the socket is another user, to
// whom it sends nothing (it says so on its standard error). The descriptors
// it was handed (open across its exec) go with the run, at their numbers.
// The socket is reached through its folder's descriptor, so that the
// length of the folder's path does not matter.
//
// A C++ program without Qt, on the standard libraries alone: it starts in a
// fraction of the helper's time, which is what the service is for.

#include "TalvoKit/Arguments/Helper/HelperServiceProtocol.h"
#include "TalvoTools/Service/SocketAddress.h"
#include "TalvoTools/Service/WholeTransfer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

extern char** environ;

namespace {

void appendString(std::string& bytes, const char* text)
{
    bytes.append(text);
    bytes.push_back('\0');
}

// Ends this process as the run ended.
[[noreturn]] void endAs(const ServiceProtocol::Ending& ending)
{
    if (ending.kind == ServiceProtocol::Ending::signaled && ending.value > 0 && ending.value < NSIG) {
        // The same signal, without a core file of this program.
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        std::signal(ending.value, SIG_DFL);
        sigset_t only;
        ::sigemptyset(&only);
        ::sigaddset(&only, ending.value);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::kill(::getpid(), ending.value);
        ::_exit(128 + ending.value);
    }
    ::_exit(ending.value & 0xff);
}

// The descriptors this program inherited open across its exec beyond the
// standard three: those handed to it for the helper (none of its own is).
// False when they are more than a request carries.
bool findHandedDescriptors(std::vector<int>& found)
{
    DIR* const listing = ::opendir("/proc/self/fd");
    if (!listing)
        return true;
    const int own = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        char* end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || number <= STDERR_FILENO || number == own || number > INT_MAX)
            continue;
        const int flags = ::fcntl(int(number), F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0)
            found.push_back(int(number));
    }
    ::closedir(listing);
    return found.size() <= std::size_t(ServiceProtocol::largestHandedCount);
}

// The folder of the socket's path.
std::string folderOf(const char* socketPath)
{
    std::string folder(socketPath);
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
}

int connectTo(const sockaddr_un& address)
{
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0)
        return -1;
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(connection);
        errno = error;
        return -1;
    }
    return connection;
}

// A connection to the service at the socket; -1 when none takes one. While
// there is no socket at the name the service may be starting (it puts its
// socket there once it listens): the socket's folder is watched for it until
// `waitUntil`, and never longer than ServiceProtocol::startWaitMilliseconds
// from now. Past that time the run goes on without a service that is slow
// to start.
int connectToService(const sockaddr_un& address, const char* socketPath, std::int64_t waitUntil)
{
    using ServiceProtocol::monotonicMilliseconds;
    int connection = connectTo(address);
    if (connection >= 0 || errno != ENOENT)
        return connection;
    const std::int64_t deadline =
        std::min(waitUntil, monotonicMilliseconds() + ServiceProtocol::startWaitMilliseconds);
    if (deadline <= monotonicMilliseconds())
        return -1;
    const std::string folder = folderOf(socketPath);
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0)
        return -1;
    if (::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR) < 0) {
        ::close(watch);
        return -1;
    }
    for (;;) {
        // Tried again once the folder is watched: a socket put there before
        // is found now, one put there after wakes the wait.
        connection = connectTo(address);
        if (connection >= 0 || errno != ENOENT)
            break;
        const std::int64_t left = deadline - monotonicMilliseconds();
        if (left <= 0)
            break;
        pollfd watched{watch, POLLIN, 0};
        if (::poll(&watched, 1, int(left)) < 0 && errno != EINTR)
            break;
        char events[4096];
        while (::read(watch, events, sizeof events) > 0) {
        }
    }
    ::close(watch);
    return connection;
}

// Hands the run to the service and ends as it ended; returns only when the
// service did not take it.
void callService(const char* socketPath, std::int64_t waitUntil, int argc, char** argv)
{
    std::vector<int> handed;
    if (!findHandedDescriptors(handed))
        return;
    const int socketFolder = ::open(folderOf(socketPath).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    sockaddr_un address{};
    const char* const slash = std::strrchr(socketPath, '/');
    const bool addressed = SocketAddress::of(socketPath, socketFolder, slash ? slash + 1 : socketPath, address);
    const int connection = addressed ? connectToService(address, socketPath, waitUntil) : -1;
    if (socketFolder >= 0)
        ::close(socketFolder);
    if (connection < 0)
        return;
    // Nothing goes to a peer of another user: whoever listens at the name
    // gets no word of the run, no descriptor and no environment.
    ucred peer{};
    socklen_t length = sizeof peer;
    const bool known =
        ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer;
    if (!known || peer.uid != ::geteuid()) {
        ::close(connection);
        if (known)
            std::fprintf(stderr,
                         "The conversion helper's service at %s is another user's (user %u); the helper runs here "
                         "instead.\n",
                         socketPath, unsigned(peer.uid));
        else
            std::fprintf(stderr,
                         "The conversion helper's service at %s cannot be told to be this user's; the helper runs "
                         "here instead.\n",
                         socketPath);
        return;
    }
    const int folder = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        ::close(connection);
        return;
    }

    std::string arguments;
    for (int index = 1; index < argc; ++index)
        appendString(arguments, argv[index]);
    std::string environment;
    for (char** entry = environ; entry && *entry; ++entry)
        appendString(environment, *entry);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const ServiceProtocol::RequestHeader header{ServiceProtocol::requestMagic, std::uint32_t(mask),
                                                std::uint32_t(arguments.size()), std::uint32_t(environment.size()),
                                                std::uint32_t(handed.size())};
    if (arguments.size() > ServiceProtocol::largestArgumentBytes
        || environment.size() > ServiceProtocol::largestEnvironmentBytes) {
        ::close(folder);
        ::close(connection);
        return;
    }

    // The header carries the descriptors; the handed ones' numbers and the
    // strings follow.
    std::vector<int> descriptors{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO, folder};
    descriptors.insert(descriptors.end(), handed.begin(), handed.end());
    std::vector<std::int32_t> numbers(handed.begin(), handed.end());
    const bool headerSent =
        WholeTransfer::sendWithDescriptors(connection, &header, sizeof header, descriptors.data(), descriptors.size());
    ::close(folder);
    // A request that did not arrive whole is never run: the helper runs it
    // here instead.
    if (!headerSent || !WholeTransfer::send(connection, numbers.data(), numbers.size() * sizeof(std::int32_t))
        || !WholeTransfer::send(connection, arguments.data(), arguments.size())
        || !WholeTransfer::send(connection, environment.data(), environment.size())) {
        ::close(connection);
        return;
    }

    ServiceProtocol::Ending ending{};
    const bool received = WholeTransfer::read(connection, &ending, sizeof ending);
    ::close(connection);
    if (!received || ending.magic != ServiceProtocol::endingMagic) {
        // The service went away during the run, and its worker with it.
        std::fputs("The conversion helper's service ended during the run.\n", stderr);
        endAs({ServiceProtocol::endingMagic, ServiceProtocol::Ending::signaled, SIGKILL});
    }
    if (ending.kind == ServiceProtocol::Ending::notRun)
        return;
    endAs(ending);
}

// The helper beside this program.
std::string helperPath()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "TalvoTools";
    path[length] = '\0';
    std::string folder(path);
    folder.resize(folder.rfind('/') + 1);
    return folder + "TalvoTools";
}

} // namespace

int main(int argc, char** argv)
{
    const char* named = std::getenv(ServiceProtocol::socketVariable);
    const std::string socketPath = named ? named : "";
    // Not a number: no wait.
    const char* until = std::getenv(ServiceProtocol::startWaitVariable);
    char* end = nullptr;
    const long long parsed = until ? std::strtoll(until, &end, 10) : 0;
    const std::int64_t waitUntil = until && *until && end && *end == '\0' ? std::int64_t(parsed) : 0;
    // Neither the service's run nor the helper's passes them on.
    ::unsetenv(ServiceProtocol::socketVariable);
    ::unsetenv(ServiceProtocol::startWaitVariable);
    if (!socketPath.empty())
        callService(socketPath.c_str(), waitUntil, argc, argv);

    const std::string helper = helperPath();
    argv[0] = const_cast<char*>(helper.c_str());
    ::execv(helper.c_str(), argv);
    std::fprintf(stderr, "Cannot start the conversion helper %s: %s\n", helper.c_str(), std::strerror(errno));
    return 127;
}
