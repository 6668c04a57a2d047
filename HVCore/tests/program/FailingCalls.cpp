// A library the tests preload into a child to stand in for a volume that
// locks nothing or takes no symbolic links: flock() on a descriptor of a
// folder below $HVCORE_TEST_FAILING_UNDER fails with ENOLCK when
// $HVCORE_TEST_FAILING_CALL is "flock", and symlinkat() into such a folder
// fails with ENOSYS when it is "symlinkat" (as FAT through FUSE answers).
// Every other call goes to the C library.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

bool fails(const char* call, int descriptor)
{
    const char* const failing = std::getenv("HVCORE_TEST_FAILING_CALL");
    const char* const under = std::getenv("HVCORE_TEST_FAILING_UNDER");
    if (!failing || !under || std::strcmp(failing, call) != 0)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char path[PATH_MAX];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length < 0)
        return false;
    path[length] = '\0';
    const size_t prefix = std::strlen(under);
    return std::strncmp(path, under, prefix) == 0 && (path[prefix] == '/' || path[prefix] == '\0');
}

template<typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int flock(int descriptor, int operation)
{
    if (fails("flock", descriptor)) {
        errno = ENOLCK;
        return -1;
    }
    static const auto real = next<int (*)(int, int)>("flock");
    return real(descriptor, operation);
}

extern "C" int symlinkat(const char* target, int folder, const char* name)
{
    if (folder >= 0 && fails("symlinkat", folder)) {
        errno = ENOSYS;
        return -1;
    }
    static const auto real = next<int (*)(const char*, int, const char*)>("symlinkat");
    return real(target, folder, name);
}
