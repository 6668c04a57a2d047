#pragma once

// The address of the service's socket, for the service and its client alike
// (the client is a C++ program without Qt): its name in its folder, held
// open at `folder`, reached through this process's /proc/self/fd, which is
// short whatever the folder's path; the whole path where that cannot be
// used and the path fits. False when neither can.

#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace SocketAddress {

inline bool of(const char* socketPath, int folder, const std::string& name, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const std::string throughFolder = "/proc/self/fd/" + std::to_string(folder);
    struct stat seen {};
    struct stat held {};
    if (folder >= 0 && !name.empty() && ::stat(throughFolder.c_str(), &seen) == 0 && ::fstat(folder, &held) == 0
        && seen.st_dev == held.st_dev && seen.st_ino == held.st_ino
        && throughFolder.size() + 1 + name.size() < sizeof address.sun_path) {
        std::strcpy(address.sun_path, (throughFolder + '/' + name).c_str());
        return true;
    }
    if (std::strlen(socketPath) >= sizeof address.sun_path)
        return false;
    std::strcpy(address.sun_path, socketPath);
    return true;
}

} // namespace SocketAddress
