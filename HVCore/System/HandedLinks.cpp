/*
 * Keeps a process-wide table from a link's path to its twin path and descriptor, and rewrites
 * argument lists through it. add, remove and handedArguments take the same mutex, so a rewrite
 * sees one unchanging table.
 */
#include "HVCore/System/HandedLinks.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Twin
{
    QString handedPath;
    int descriptor = -1;
};

QMutex& lock()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, Twin>& links()
{
    static QHash<QString, Twin> byPath;
    return byPath;
}

} // namespace

namespace HandedLinks {

void add(const QString& path, const QString& handedPath, int descriptor)
{
    const QMutexLocker locker(&lock());
    links().insert(path, Twin{handedPath, descriptor});
}

void remove(const QString& path)
{
    const QMutexLocker locker(&lock());
    links().remove(path);
}

HandedArguments handedArguments(const QStringList& arguments)
{
    HandedArguments handed{arguments, {}};
    const QMutexLocker locker(&lock());
    if (links().isEmpty())
        return handed;
    for (QString& argument : handed.arguments) {
        // The link itself, or the nearest folder above the path that is one.
        QString rest;
        QString path = argument;
        auto twin = links().constFind(path);
        // Cuts one trailing component per turn and gathers it in `rest`, so the nearest link wins.
        // With a link "/w/out" and its twin "/dev/fd/7", "/w/out/a/b" becomes "/dev/fd/7/a/b". A
        // plain word or an unknown path ends the walk at the slash test and stays as it was.
        while (twin == links().cend()) {
            const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
            if (slash <= 0)
                break;
            rest.prepend(path.mid(slash));
            path.truncate(slash);
            twin = links().constFind(path);
        }
        if (twin == links().cend())
            continue;
        argument = twin->handedPath + rest;
        if (!handed.descriptors.contains(twin->descriptor))
            handed.descriptors.append(twin->descriptor);
    }
    return handed;
}

} // namespace HandedLinks
