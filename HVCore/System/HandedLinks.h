#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The links of the process's own that lead to a descriptor it holds through
// /proc/<pid>/fd, each with its twin that leads there through /dev/fd for a
// program handed the descriptor at its number (a file's DescriptorLink, an
// output's work folder). A program that cannot see this process (in a PID
// namespace of its own) cannot open the first; handed the descriptors, it
// opens the second. Any thread.
namespace HandedLinks {

// The link at `path` (a file, or a folder whose entries are reached through
// it) and its twin at `handedPath`, both leading to the descriptor, until
// remove() is called with the path.
void add(const QString& path, const QString& handedPath, int descriptor);
void remove(const QString& path);

// The arguments for a program that is handed the descriptors: each argument
// that is the path of a link added here, or a path inside a folder's link,
// becomes the same path through the twin, and its descriptor is among those
// to hand (each once, in the order met). No descriptors when no argument is
// such a path.
struct HandedArguments
{
    QStringList arguments;
    QList<int> descriptors;
};
HandedArguments handedArguments(const QStringList& arguments);

} // namespace HandedLinks
