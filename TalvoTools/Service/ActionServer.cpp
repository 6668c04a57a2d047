#include "TalvoTools/Service/ActionServer.h"
#include "TalvoTools/Service/SocketAddress.h"
#include "TalvoTools/Service/WholeTransfer.h"

#include "TalvoKit/Arguments/Helper/HelperServiceProtocol.h"

#include "HVCore/Foundation/FolderFlags.h"
#include "HVCore/Foundation/HeldFileName.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int threadCount()
{
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] != '.')
                ++count;
        }
        ::closedir(tasks);
    }
    return count;
}

void say(const char* format, const char* detail)
{
    std::fprintf(stderr, format, detail);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// The socket's folder and its name in it: the folder is opened once and kept,
// and is used only when it is a real folder of this user's own that no one
// else may enter or write, so that no one else can put anything at the
// socket's name or take it away.
struct SocketFolder
{
    int descriptor = -1;
    std::string path;
    std::string name;

    // None (-1) with the reason in words when the folder is not such a one.
    static SocketFolder open(const char* socketPath, const char*& refusal)
    {
        SocketFolder folder;
        const std::string whole(socketPath);
        const std::size_t slash = whole.rfind('/');
        folder.path = slash == std::string::npos ? "." : slash == 0 ? "/" : whole.substr(0, slash);
        folder.name = slash == std::string::npos ? whole : whole.substr(slash + 1);
        refusal = "its folder is not a private folder of this user's.";
        if (folder.name.empty() || folder.name == "." || folder.name == "..")
            return folder;
        folder.descriptor = ::open(folder.path.c_str(), HV::folderFlags);
        struct stat status {};
        if (folder.descriptor >= 0
            && (::fstat(folder.descriptor, &status) != 0 || status.st_uid != ::geteuid()
                || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)) {
            ::close(std::exchange(folder.descriptor, -1));
        }
        return folder;
    }

    // Whether the folder's path still names the folder held: checked right
    // before the socket is bound by its path.
    bool isAtItsPath() const
    {
        return HV::HeldFileName::isAt(descriptor, AT_FDCWD, QByteArray::fromStdString(path));
    }

    // The socket bound at the path is the one in the folder held: the path
    // names it, and it is a socket.
    bool holdsSocketAt(const char* socketPath) const
    {
        struct stat inFolder {};
        struct stat named {};
        return ::fstatat(descriptor, name.c_str(), &inFolder, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(inFolder.st_mode)
               && ::lstat(socketPath, &named) == 0 && HV::HeldFileName::isSameFile(inFolder, named);
    }

    // Removes an earlier service's socket at the name (or the given one);
    // anything else there stays (and the bind fails).
    void removeSocket() const { removeSocketNamed(name); }
    void removeSocketNamed(const std::string& named) const
    {
        struct stat earlier {};
        if (::fstatat(descriptor, named.c_str(), &earlier, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(earlier.st_mode))
            ::unlinkat(descriptor, named.c_str(), 0);
    }
};

void sendEnding(int connection, ServiceProtocol::Ending::Kind kind, int value)
{
    const ServiceProtocol::Ending ending{ServiceProtocol::endingMagic, kind, value};
    // A client that went away hears nothing; the service goes on.
    WholeTransfer::send(connection, &ending, sizeof ending);
}

// The request's header and its descriptors (the four, then the handed
// ones), which arrive with its first bytes. False, with every descriptor
// that arrived closed, when the request is cut short or carries other
// descriptors than it says.
bool receiveHeader(int connection, ServiceProtocol::RequestHeader& header, std::vector<int>& descriptors)
{
    constexpr std::size_t most = ServiceProtocol::descriptorCount + ServiceProtocol::largestHandedCount;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * most)];
    iovec part{&header, sizeof header};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received;
    do {
        received = ::recvmsg(connection, &message, MSG_CMSG_CLOEXEC);
    } while (received < 0 && errno == EINTR);
    for (cmsghdr* entry = CMSG_FIRSTHDR(&message); entry; entry = CMSG_NXTHDR(&message, entry)) {
        if (entry->cmsg_level != SOL_SOCKET || entry->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t arrived = (entry->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t index = 0; index < arrived; ++index) {
            int descriptor;
            std::memcpy(&descriptor, CMSG_DATA(entry) + index * sizeof(int), sizeof descriptor);
            descriptors.push_back(descriptor);
        }
    }
    const auto closeArrived = [&] {
        for (const int descriptor : descriptors)
            ::close(descriptor);
        descriptors.clear();
        return false;
    };
    if ((message.msg_flags & MSG_CTRUNC) || received <= 0)
        return closeArrived();
    if (std::size_t(received) < sizeof header
        && !WholeTransfer::read(connection, reinterpret_cast<char*>(&header) + received,
                                sizeof header - std::size_t(received)))
        return closeArrived();
    if (header.magic != ServiceProtocol::requestMagic || header.argumentBytes > ServiceProtocol::largestArgumentBytes
        || header.environmentBytes > ServiceProtocol::largestEnvironmentBytes
        || header.handedCount > std::uint32_t(ServiceProtocol::largestHandedCount)
        || descriptors.size() != ServiceProtocol::descriptorCount + header.handedCount)
        return closeArrived();
    return true;
}

// Puts each handed descriptor at the number the client had it at, as a
// helper started in the client's place would have it, open across an exec
// (the run's own programs reach it as their /dev/fd/N). The connection and
// the arrived descriptors are moved above those numbers first. A
// descriptor of this worker's own may stand at a number only where it is
// the same file (one that the service and the client inherited alike, at
// the same number); false where another stands there (nothing of the
// worker's is put aside for a handed file).
bool placeHanded(int& connection, std::vector<int>& arrived, const std::vector<std::int32_t>& numbers)
{
    int above = STDERR_FILENO + 1;
    for (const std::int32_t number : numbers) {
        if (number <= STDERR_FILENO)
            return false;
        above = std::max(above, int(number) + 1);
    }
    if (numbers.empty())
        return true;
    const auto moveAbove = [above](int& descriptor) {
        const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, above);
        if (moved < 0)
            return false;
        ::close(std::exchange(descriptor, moved));
        return true;
    };
    if (!moveAbove(connection))
        return false;
    for (int& descriptor : arrived) {
        if (!moveAbove(descriptor))
            return false;
    }
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        struct stat own {};
        struct stat handed {};
        if (::fcntl(numbers[index], F_GETFD) >= 0
            && (::fstat(numbers[index], &own) != 0
                || ::fstat(arrived[ServiceProtocol::descriptorCount + index], &handed) != 0
                || !HV::HeldFileName::isSameFile(own, handed)))
            return false;
    }
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        const int handed = arrived[ServiceProtocol::descriptorCount + index];
        if (::dup2(handed, numbers[index]) < 0)
            return false;
        ::close(handed);
        arrived[ServiceProtocol::descriptorCount + index] = numbers[index];
    }
    return true;
}

// One request's run, in the forked worker; never returns.
[[noreturn]] void work(int connection, pid_t service, const sigset_t& mask, ActionServer::Runner runner,
                       char* programPath)
{
    // The worker ends with the service, as a helper ends with the
    // application that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != service)
        ::_exit(127);
    std::signal(SIGPIPE, SIG_DFL);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);

    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid()) {
        say("The helper's service refused a request: %s", "its sender is not this user.");
        ::_exit(126);
    }
    ServiceProtocol::RequestHeader header{};
    std::vector<int> descriptors;
    if (!receiveHeader(connection, header, descriptors)) {
        say("The helper's service refused a request: %s", "it is cut short or malformed.");
        ::_exit(126);
    }
    std::vector<std::int32_t> numbers(header.handedCount);
    std::string bytes(std::size_t(header.argumentBytes) + header.environmentBytes, '\0');
    if (!WholeTransfer::read(connection, numbers.data(), numbers.size() * sizeof(std::int32_t))
        || !WholeTransfer::read(connection, bytes.data(), bytes.size())) {
        say("The helper's service refused a request: %s", "it is cut short.");
        ::_exit(126);
    }
    // The client runs the helper itself where the handed files cannot be
    // put at their numbers here.
    if (!placeHanded(connection, descriptors, numbers)) {
        sendEnding(connection, ServiceProtocol::Ending::notRun, 0);
        ::_exit(126);
    }
    const auto words = ActionServer::strings(bytes.data(), header.argumentBytes);
    const auto environment = ActionServer::strings(bytes.data() + header.argumentBytes, header.environmentBytes);
    if (!words || !environment) {
        say("The helper's service refused a request: %s", "its strings are not NUL-terminated.");
        ::_exit(126);
    }
    // The client's process group: its runner pauses, resumes and stops the
    // whole group, this worker with it.
    const pid_t group = ::getpgid(peer.pid);
    if (group < 0 || ::setpgid(0, group) != 0) {
        say("The helper's service cannot join its client's process group: %s", std::strerror(errno));
        ::_exit(126);
    }
    for (int target = 0; target < 3; ++target) {
        if (::dup2(descriptors[target], target) < 0)
            ::_exit(126);
    }
    if (::fchdir(descriptors[3]) != 0) {
        say("The helper's service cannot enter its client's working folder: %s", std::strerror(errno));
        ::_exit(126);
    }
    for (int index = 0; index < ServiceProtocol::descriptorCount; ++index) {
        if (descriptors[std::size_t(index)] > 2)
            ::close(descriptors[std::size_t(index)]);
    }
    ::close(connection);
    ::umask(mode_t(header.umask & 0777));

    ::clearenv();
    for (const std::string& entry : *environment) {
        if (entry.find('=') != std::string::npos)
            ::putenv(::strdup(entry.c_str()));
    }
    // The program name is the helper's own, then the request's words.
    std::vector<char*> arguments;
    arguments.push_back(programPath);
    for (const std::string& word : *words)
        arguments.push_back(::strdup(word.c_str()));
    arguments.push_back(nullptr);
    const int status = runner(int(arguments.size() - 1), arguments.data());
    std::exit(status);
}

} // namespace

std::optional<std::vector<std::string>> ActionServer::strings(const char* bytes, std::size_t size)
{
    std::vector<std::string> found;
    if (size == 0)
        return found;
    if (bytes[size - 1] != '\0')
        return std::nullopt;
    for (std::size_t start = 0; start < size;) {
        const std::size_t end = std::strlen(bytes + start) + start;
        found.emplace_back(bytes + start, end - start);
        start = end + 1;
    }
    return found;
}

int ActionServer::serve(const char* socketPath, Runner runner, void (*prepare)())
{
    if (prepare)
        prepare();
    if (threadCount() != 1) {
        say("The helper's service cannot serve: %s", "its libraries started threads, which a fork would lose.");
        return 1;
    }

    std::signal(SIGPIPE, SIG_IGN);
    sigset_t children;
    sigset_t earlierMask;
    ::sigemptyset(&children);
    ::sigaddset(&children, SIGCHLD);
    ::sigprocmask(SIG_BLOCK, &children, &earlierMask);
    const int endings = ::signalfd(-1, &children, SFD_CLOEXEC | SFD_NONBLOCK);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (endings < 0 || listener < 0) {
        say("The helper's service cannot start: %s", std::strerror(errno));
        return 1;
    }
    // The socket lies in a folder no one else may enter or write, held from
    // here on: the bind goes by the socket's path, so the path is checked to
    // name the folder held right before it, and the socket to lie in that
    // folder right after. What is left at the name is an earlier service's
    // socket. Only this user may connect (a worker refuses anyone else).
    const char* refusal = nullptr;
    const SocketFolder folder = SocketFolder::open(socketPath, refusal);
    if (folder.descriptor < 0) {
        say("The helper's service cannot serve: %s", refusal);
        return 1;
    }
    // The socket is bound in the folder held, through this process's
    // /proc/self/fd, whatever the length of the folder's path (by its path
    // where that cannot be used and the path fits).
    sockaddr_un address{};
    if (!SocketAddress::of(socketPath, folder.descriptor, folder.name, address)) {
        say("The helper's service cannot serve at %s: the path is too long.", socketPath);
        return 1;
    }
    // The socket is bound under a second name beside its own and takes its
    // own name once it listens: a client that finds no socket at the name
    // waits for a service that is starting (TalvoTools/Client), and one
    // that finds it is served. Where the second name does not fit in a
    // socket's address, the socket is bound at its name.
    const std::string startingName = folder.name + "~";
    sockaddr_un startingAddress = address;
    const bool renamed = std::strlen(address.sun_path) + 1 < sizeof startingAddress.sun_path;
    if (renamed)
        std::strcat(startingAddress.sun_path, "~");
    folder.removeSocket();
    folder.removeSocketNamed(startingName);
    if (!folder.isAtItsPath()) {
        say("The helper's service cannot serve: %s", "its folder was moved.");
        return 1;
    }
    const mode_t earlierUmask = ::umask(0077);
    const int bound =
        ::bind(listener, reinterpret_cast<const sockaddr*>(renamed ? &startingAddress : &address), sizeof address);
    ::umask(earlierUmask);
    if (bound != 0 || ::listen(listener, 128) != 0) {
        say("The helper's service cannot listen: %s", std::strerror(errno));
        return 1;
    }
    // Nothing else there is replaced.
    if (renamed
        && ::renameat2(folder.descriptor, startingName.c_str(), folder.descriptor, folder.name.c_str(), RENAME_NOREPLACE)
               != 0) {
        say("The helper's service cannot listen: %s", std::strerror(errno));
        folder.removeSocketNamed(startingName);
        return 1;
    }
    if (!folder.holdsSocketAt(socketPath) || !folder.isAtItsPath()) {
        say("The helper's service cannot serve: %s", "its folder was moved while the socket was made.");
        return 1;
    }
    std::printf("%s\n", ServiceProtocol::servingLine);
    std::fflush(stdout);

    const pid_t service = ::getpid();
    // The helper's own path, each worker's program name.
    static char programPath[4096];
    const ssize_t pathLength = ::readlink("/proc/self/exe", programPath, sizeof programPath - 1);
    programPath[pathLength > 0 ? pathLength : 0] = '\0';
    std::map<pid_t, int> workers; // a worker's process, its connection
    bool accepting = true;
    const auto startWorker = [&](int connection) {
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t worker = ::fork();
        if (worker == 0) {
            // Nothing of the service's own stays open in the worker.
            ::close(listener);
            ::close(endings);
            ::close(folder.descriptor);
            for (const auto& [other, otherConnection] : workers) {
                if (otherConnection >= 0)
                    ::close(otherConnection);
            }
            work(connection, service, earlierMask, runner, programPath);
        }
        if (worker < 0) {
            sendEnding(connection, ServiceProtocol::Ending::notRun, errno);
            ::close(connection);
            return;
        }
        workers.emplace(worker, connection);
    };
    // No client finds the socket from now on; those that reached it already
    // are served.
    const auto stopAccepting = [&] {
        if (!std::exchange(accepting, false))
            return;
        folder.removeSocket();
        ::fcntl(listener, F_SETFL, ::fcntl(listener, F_GETFL) | O_NONBLOCK);
        for (int connection; (connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
            startWorker(connection);
        ::close(listener);
    };
    while (accepting || !workers.empty()) {
        std::vector<pollfd> watched;
        watched.push_back({endings, POLLIN, 0});
        if (accepting) {
            watched.push_back({STDIN_FILENO, POLLIN, 0});
            watched.push_back({listener, POLLIN, 0});
        }
        const std::size_t firstConnection = watched.size();
        std::vector<pid_t> watchedWorkers;
        for (const auto& [worker, connection] : workers) {
            if (connection < 0)
                continue;
            watched.push_back({connection, POLLRDHUP, 0});
            watchedWorkers.push_back(worker);
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            say("The helper's service stops: %s", std::strerror(errno));
            break;
        }
        if (watched[0].revents) {
            signalfd_siginfo information;
            while (::read(endings, &information, sizeof information) > 0) {
            }
            int status = 0;
            pid_t ended;
            while ((ended = ::waitpid(-1, &status, WNOHANG)) > 0) {
                const auto found = workers.find(ended);
                if (found == workers.end())
                    continue;
                if (found->second < 0) {
                    workers.erase(found);
                    continue;
                }
                if (WIFSIGNALED(status))
                    sendEnding(found->second, ServiceProtocol::Ending::signaled, WTERMSIG(status));
                else
                    sendEnding(found->second, ServiceProtocol::Ending::exited, WEXITSTATUS(status));
                ::close(found->second);
                workers.erase(found);
            }
        }
        // A client that went away takes its worker with it.
        for (std::size_t index = firstConnection; index < watched.size(); ++index) {
            const pid_t worker = watchedWorkers[index - firstConnection];
            const auto found = workers.find(worker);
            if ((watched[index].revents & (POLLRDHUP | POLLHUP | POLLERR)) && found != workers.end()) {
                ::kill(worker, SIGKILL);
                // Not watched again: its end is reaped and told to no one.
                ::close(std::exchange(found->second, -1));
            }
        }
        if (accepting && watched[1].revents) {
            char ignored[256];
            const ssize_t read = ::read(STDIN_FILENO, ignored, sizeof ignored);
            if (read == 0 || (read < 0 && errno != EINTR && errno != EAGAIN))
                stopAccepting();
        }
        if (accepting && watched[2].revents & POLLIN) {
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0)
                startWorker(connection);
        }
    }
    stopAccepting();
    ::close(endings);
    ::close(folder.descriptor);
    return 0;
}
