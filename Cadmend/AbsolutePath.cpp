/*
 * Joins a relative path to the current folder as text alone; ".." stays in the result.
 */
#include "Cadmend/AbsolutePath.h"

#include <climits>
#include <vector>

#include <unistd.h>

std::string absolutePath(const char* path)
{
    const std::string given(path);
    if (!given.empty() && given.front() == '/')
        return given;
    std::vector<char> folder(PATH_MAX);
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        // Past 1 MiB the "./" prefix still keeps a leading dash from reading as an option.
        if (folder.size() > 1 << 20)
            return "./" + given;
        folder.resize(folder.size() * 2);
    }
    std::string result(folder.data());
    if (result.empty() || result.back() != '/')
        result += '/';
    return result + given;
}
