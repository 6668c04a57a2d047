#pragma once

// Reading and sending on the service's socket until every byte has gone, for
// the service and its client alike (the client is a C++ program without Qt).

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace WholeTransfer {

// False when the peer closed or failed before size bytes arrived.
inline bool read(int descriptor, void* bytes, std::size_t size)
{
    char* at = static_cast<char*>(bytes);
    while (size > 0) {
        const ssize_t arrived = ::read(descriptor, at, size);
        if (arrived < 0 && errno == EINTR)
            continue;
        if (arrived <= 0)
            return false;
        at += arrived;
        size -= std::size_t(arrived);
    }
    return true;
}

// False when the peer went away before every byte was sent; never SIGPIPE.
inline bool send(int connection, const void* bytes, std::size_t size)
{
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t sent = ::send(connection, at, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        at += sent;
        size -= std::size_t(sent);
    }
    return true;
}

// Sends the bytes whole with the descriptors riding on their first part:
// false when the peer went away first; never SIGPIPE.
inline bool sendWithDescriptors(int connection, const void* bytes, std::size_t size, const int* descriptors,
                                std::size_t count)
{
    std::vector<cmsghdr> control((CMSG_SPACE(sizeof(int) * count) + sizeof(cmsghdr) - 1) / sizeof(cmsghdr));
    iovec part{const_cast<void*>(bytes), size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = CMSG_SPACE(sizeof(int) * count);
    cmsghdr* entry = CMSG_FIRSTHDR(&message);
    entry->cmsg_level = SOL_SOCKET;
    entry->cmsg_type = SCM_RIGHTS;
    entry->cmsg_len = CMSG_LEN(sizeof(int) * count);
    std::memcpy(CMSG_DATA(entry), descriptors, sizeof(int) * count);
    ssize_t sent;
    do {
        sent = ::sendmsg(connection, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent > 0 && send(connection, static_cast<const char*>(bytes) + sent, size - std::size_t(sent));
}

template<std::size_t count>
bool sendWithDescriptors(int connection, const void* bytes, std::size_t size, const int (&descriptors)[count])
{
    return sendWithDescriptors(connection, bytes, size, descriptors, count);
}

} // namespace WholeTransfer
