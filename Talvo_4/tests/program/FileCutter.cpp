// Loaded into talvo by the tests (LD_PRELOAD): the first time the program
// maps or reads by offset a file opened for reading whose path starts with
// FILE_CUTTER_FOLDER and whose name is FILE_CUTTER_NAME, the file is cut to
// FILE_CUTTER_LENGTH bytes before the call goes on, as a volume that goes
// away or another user cutting the file would. Only the program named
// FILE_CUTTER_PROGRAM is touched, never the children it starts. C++ without
// Qt.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<bool> done{false};

std::string linkTarget(const std::string& link)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

// Cuts the file behind the descriptor once, when it is the one named.
void cutWhenNamed(int descriptor)
{
    const char* folder = std::getenv("FILE_CUTTER_FOLDER");
    const char* name = std::getenv("FILE_CUTTER_NAME");
    const char* length = std::getenv("FILE_CUTTER_LENGTH");
    const char* program = std::getenv("FILE_CUTTER_PROGRAM");
    if (done.load() || !folder || !name || !length || !program || descriptor < 0)
        return;
    const std::string executable = linkTarget("/proc/self/exe");
    if (executable.size() < std::strlen(program)
        || executable.compare(executable.size() - std::strlen(program), std::string::npos, program) != 0)
        return;
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) != O_RDONLY)
        return;
    const std::string path = linkTarget("/proc/self/fd/" + std::to_string(descriptor));
    const std::string suffix = std::string("/") + name;
    if (path.rfind(folder, 0) != 0 || path.size() < suffix.size()
        || path.compare(path.size() - suffix.size(), std::string::npos, suffix) != 0)
        return;
    if (!done.exchange(true))
        ::truncate(path.c_str(), off_t(std::atoll(length)));
}

} // namespace

// The calls themselves go straight to the kernel: nothing to look up while
// the C library may be mapping memory for itself.
extern "C" {

void* mmap(void* address, size_t length, int protection, int flags, int descriptor, off_t offset)
{
    cutWhenNamed(descriptor);
    return reinterpret_cast<void*>(::syscall(SYS_mmap, address, length, protection, flags, descriptor, offset));
}

void* mmap64(void* address, size_t length, int protection, int flags, int descriptor, off64_t offset)
{
    cutWhenNamed(descriptor);
    return reinterpret_cast<void*>(::syscall(SYS_mmap, address, length, protection, flags, descriptor, offset));
}

ssize_t pread(int descriptor, void* into, size_t length, off_t offset)
{
    cutWhenNamed(descriptor);
    return ssize_t(::syscall(SYS_pread64, descriptor, into, length, offset));
}

ssize_t pread64(int descriptor, void* into, size_t length, off64_t offset)
{
    cutWhenNamed(descriptor);
    return ssize_t(::syscall(SYS_pread64, descriptor, into, length, offset));
}

} // extern "C"
