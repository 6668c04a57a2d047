#include "Talvo_4/Platform/ChildProcesses.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <unistd.h>

namespace ChildProcesses {

namespace {

// The parent's identifier from /proc/<pid>/stat: the fourth field, after the
// command name in parentheses (which may itself hold spaces and parentheses).
std::optional<pid_t> parentOf(const QString& pid)
{
    QFile file(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readAll();
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    // fields[0] is the state, fields[1] the parent; a zombie has ended.
    if (fields[0] == "Z")
        return std::nullopt;
    bool ok = false;
    const pid_t parent = pid_t(fields[1].toLongLong(&ok));
    return ok ? std::optional<pid_t>(parent) : std::nullopt;
}

} // namespace

QList<pid_t> running()
{
    QList<pid_t> children;
    const pid_t self = ::getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const pid_t pid = pid_t(entry.toLongLong(&isNumber));
        if (!isNumber)
            continue;
        if (parentOf(entry) == self)
            children.append(pid);
    }
    return children;
}

int signalAll(int signalNumber)
{
    const QList<pid_t> children = running();
    const pid_t ownGroup = ::getpgrp();
    for (const pid_t child : children) {
        const pid_t group = ::getpgid(child);
        if (group > 0 && group != ownGroup)
            ::kill(-group, signalNumber);
        else
            ::kill(child, signalNumber);
    }
    return int(children.size());
}

} // namespace ChildProcesses
