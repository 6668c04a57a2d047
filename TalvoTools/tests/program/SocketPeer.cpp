// A program the helper's tests start, often as another user, at the other
// end of the service's socket:
//   SocketPeer listen PATH   listens at PATH (a socket anyone may reach),
//                            says "listening", takes every connection until
//                            its standard input ends (each until the first
//                            bytes it brings), then says what came:
//                            "received B bytes, D descriptors, C connections".
//   SocketPeer request PATH  sends one request for the helper's words
//                            "noSuchAction", as a client that trusts whoever
//                            listens would, with its standard input, outputs
//                            and working folder, then says how the run ended
//                            ("exited N", "signaled N", "not run N") or
//                            "closed" when no ending came.
// Without Qt, on the standard libraries alone.

#include "TalvoKit/Arguments/Helper/HelperServiceProtocol.h"
#include "TalvoTools/Service/WholeTransfer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool addressOf(const char* path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof address.sun_path)
        return false;
    std::strcpy(address.sun_path, path);
    return true;
}

// What a connection brings until its peer closes it, or the first bytes it
// brings: the connection is then closed, so that a sender waiting for an
// answer goes on.
void drain(int connection, long& bytes, long& descriptors)
{
    for (;;) {
        char data[4096];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
        iovec part{data, sizeof data};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t received = ::recvmsg(connection, &message, MSG_CMSG_CLOEXEC);
        if (received <= 0)
            return;
        bytes += received;
        for (cmsghdr* entry = CMSG_FIRSTHDR(&message); entry; entry = CMSG_NXTHDR(&message, entry)) {
            if (entry->cmsg_level == SOL_SOCKET && entry->cmsg_type == SCM_RIGHTS)
                descriptors += long((entry->cmsg_len - CMSG_LEN(0)) / sizeof(int));
        }
        return;
    }
}

int listen(const char* path)
{
    sockaddr_un address;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!addressOf(path, address) || listener < 0
        || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(path, 0777) != 0 || ::listen(listener, 16) != 0) {
        std::perror("listen");
        return 1;
    }
    std::puts("listening");
    std::fflush(stdout);
    long bytes = 0;
    long descriptors = 0;
    long connections = 0;
    for (;;) {
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {listener, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0)
            continue;
        if (watched[1].revents & POLLIN) {
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                ++connections;
                drain(connection, bytes, descriptors);
                ::close(connection);
            }
            continue;
        }
        if (watched[0].revents) {
            char ignored[64];
            if (::read(STDIN_FILENO, ignored, sizeof ignored) <= 0)
                break;
        }
    }
    ::unlink(path);
    std::printf("received %ld bytes, %ld descriptors, %ld connections\n", bytes, descriptors, connections);
    return 0;
}

int request(const char* path)
{
    sockaddr_un address;
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!addressOf(path, address) || connection < 0
        || ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("connect");
        return 1;
    }
    const std::string words("noSuchAction", sizeof "noSuchAction");
    const std::string environment("PATH=/usr/bin:/bin", sizeof "PATH=/usr/bin:/bin");
    const ServiceProtocol::RequestHeader header{ServiceProtocol::requestMagic, 022, std::uint32_t(words.size()),
                                                std::uint32_t(environment.size()), 0};
    const int folder = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int descriptors[ServiceProtocol::descriptorCount] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO, folder};
    const bool headerSent = WholeTransfer::sendWithDescriptors(connection, &header, sizeof header, descriptors);
    ServiceProtocol::Ending ending{};
    if (headerSent && WholeTransfer::send(connection, words.data(), words.size())
        && WholeTransfer::send(connection, environment.data(), environment.size())
        && WholeTransfer::read(connection, &ending, sizeof ending) && ending.magic == ServiceProtocol::endingMagic) {
        const char* kinds[] = {"exited", "signaled", "not run"};
        std::printf("%s %d\n", ending.kind <= 2 ? kinds[ending.kind] : "unknown", int(ending.value));
        return 0;
    }
    std::puts("closed");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "listen") == 0)
        return listen(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "request") == 0)
        return request(argv[2]);
    std::fputs("usage: SocketPeer listen|request PATH\n", stderr);
    return 2;
}
