#include "HVCore/System/AvailableMemory.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <algorithm>
#include <functional>
#include <cmath>

namespace AvailableMemory {

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The files of /proc and of the control groups report no size: read to
    // their end, a few kilobytes at most.
    return file.read(64 * 1024);
}

std::optional<qint64> number(const QByteArray& text)
{
    bool valid = false;
    const qint64 value = text.trimmed().toLongLong(&valid);
    if (!valid || value < 0)
        return std::nullopt;
    return value;
}

// The value of a "key value" line of a memory.stat file.
std::optional<qint64> statValue(const QByteArray& stat, const QByteArray& key)
{
    for (const QByteArray& line : stat.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 2 && fields[0] == key)
            return number(fields[1]);
    }
    return std::nullopt;
}

// One group's limit, its usage and the key of its inactive file cache:
// v2 files (memory.max, memory.current) first, then v1's; no limit where
// none applies.
struct GroupMemory
{
    std::optional<qint64> limit;
    std::optional<qint64> usage;
    QByteArray inactiveKey;
};

GroupMemory groupMemory(const QDir& group)
{
    GroupMemory memory;
    if (const QByteArray max = contents(group.filePath(QStringLiteral("memory.max"))); !max.isEmpty()) {
        memory.limit = number(max); // "max" reads as none
        memory.usage = number(contents(group.filePath(QStringLiteral("memory.current"))));
        memory.inactiveKey = "inactive_file";
    } else if (const QByteArray v1 = contents(group.filePath(QStringLiteral("memory.limit_in_bytes"))); !v1.isEmpty()) {
        memory.limit = number(v1);
        memory.usage = number(contents(group.filePath(QStringLiteral("memory.usage_in_bytes"))));
        memory.inactiveKey = "total_inactive_file";
    }
    // v1 writes "no limit" as the largest page-aligned number.
    if (memory.limit && *memory.limit >= (qint64(1) << 60))
        memory.limit.reset();
    return memory;
}

// The room under one group's limit, none without a limit.
std::optional<qint64> roomInGroup(const QString& folder)
{
    const QDir group(folder);
    const GroupMemory memory = groupMemory(group);
    if (!memory.limit || !memory.usage)
        return std::nullopt;
    const qint64 inactive =
        statValue(contents(group.filePath(QStringLiteral("memory.stat"))), memory.inactiveKey).value_or(0);
    return std::max<qint64>(0, *memory.limit - std::max<qint64>(0, *memory.usage - inactive));
}

// The least of a value of the group at the path and of every group above it
// down to the root; none where no group gives one.
std::optional<qint64> leastUpTheGroups(const QString& groupFolder, const QString& rootFolder,
                                       const std::function<std::optional<qint64>(const QString&)>& value)
{
    std::optional<qint64> least;
    QString folder = QDir::cleanPath(groupFolder);
    const QString root = QDir::cleanPath(rootFolder);
    for (int depth = 0; depth < 64; ++depth) {
        if (const std::optional<qint64> here = value(folder))
            least = least ? std::min(*least, *here) : *here;
        if (folder.size() <= root.size() || !folder.startsWith(root))
            break;
        folder = QDir::cleanPath(folder + QStringLiteral("/.."));
    }
    return least;
}

// The folder of the process's memory group under each hierarchy that
// /proc/self/cgroup names: the v1 "memory" one, then the v2 one.
QList<std::pair<QString, QString>> groupFolders()
{
    QList<std::pair<QString, QString>> folders;
    for (const QByteArray& line : contents(QStringLiteral("/proc/self/cgroup")).split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < 3)
            continue;
        const QString path = QString::fromUtf8(fields.mid(2).join(':'));
        if (fields[1].split(',').contains("memory")) {
            folders.append({QStringLiteral("/sys/fs/cgroup/memory") + path, QStringLiteral("/sys/fs/cgroup/memory")});
        } else if (fields[0] == "0" && fields[1].isEmpty()) {
            folders.append({QStringLiteral("/sys/fs/cgroup") + path, QStringLiteral("/sys/fs/cgroup")});
            folders.append({QStringLiteral("/sys/fs/cgroup/unified") + path, QStringLiteral("/sys/fs/cgroup/unified")});
        }
    }
    return folders;
}

// The least of the value and of the value under the process's group of
// every hierarchy; none without the value.
std::optional<qint64> leastOverOwnGroups(std::optional<qint64> least,
                                         std::optional<qint64> (*underGroup)(const QString&, const QString&))
{
    if (!least)
        return std::nullopt;
    for (const auto& [group, root] : groupFolders()) {
        if (!QDir(group).exists())
            continue;
        if (const std::optional<qint64> value = underGroup(group, root))
            least = std::min(*least, *value);
    }
    return least;
}

// The kilobytes of a "Key: N kB" line of a /proc/meminfo text, in bytes.
std::optional<qint64> meminfoBytes(const QByteArray& meminfo, const QByteArray& key)
{
    for (const QByteArray& line : meminfo.split('\n')) {
        if (!line.startsWith(key))
            continue;
        const QList<QByteArray> fields = line.mid(key.size()).simplified().split(' ');
        const std::optional<qint64> kilobytes = fields.isEmpty() ? std::nullopt : number(fields[0]);
        if (!kilobytes || *kilobytes > (qint64(1) << 50))
            return std::nullopt;
        return *kilobytes * 1024;
    }
    return std::nullopt;
}

} // namespace

std::optional<qint64> memAvailable(const QByteArray& meminfo)
{
    return meminfoBytes(meminfo, "MemAvailable:");
}

std::optional<qint64> memTotal(const QByteArray& meminfo)
{
    return meminfoBytes(meminfo, "MemTotal:");
}

std::optional<qint64> roomUnderGroupLimits(const QString& groupFolder, const QString& rootFolder)
{
    // A group's room is bounded by every group above it too.
    return leastUpTheGroups(groupFolder, rootFolder, roomInGroup);
}

std::optional<qint64> leastGroupLimit(const QString& groupFolder, const QString& rootFolder)
{
    return leastUpTheGroups(groupFolder, rootFolder, [](const QString& folder) { return groupMemory(QDir(folder)).limit; });
}

std::optional<qint64> bytes()
{
    return leastOverOwnGroups(memAvailable(contents(QStringLiteral("/proc/meminfo"))), roomUnderGroupLimits);
}

std::optional<qint64> totalBytes()
{
    return leastOverOwnGroups(memTotal(contents(QStringLiteral("/proc/meminfo"))), leastGroupLimit);
}

std::optional<qint64> outOfMemoryKills()
{
    for (const QByteArray& line : contents(QStringLiteral("/proc/vmstat")).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2 && fields[0] == "oom_kill")
            return number(fields[1]);
    }
    return std::nullopt;
}

QString sizeText(qint64 bytes)
{
    const double gigabytes = double(std::max<qint64>(bytes, 0)) / 1e9;
    if (gigabytes >= 9.95)
        return QString::number(std::round(gigabytes), 'f', 0) + QStringLiteral(" GB");
    if (gigabytes >= 0.995) {
        QString text = QString::number(gigabytes, 'f', 1);
        if (text.endsWith(QStringLiteral(".0")))
            text.chop(2);
        return text + QStringLiteral(" GB");
    }
    const double megabytes = double(std::max<qint64>(bytes, 0)) / 1e6;
    return QString::number(std::max(1.0, std::round(megabytes)), 'f', 0) + QStringLiteral(" MB");
}

std::pair<QString, QString> sizeTextsApart(qint64 needed, qint64 available)
{
    std::pair<QString, QString> texts{sizeText(needed), sizeText(available)};
    if (texts.first != texts.second || needed == available)
        return texts;
    const qint64 larger = std::max<qint64>(std::max(needed, available), 0);
    const bool inGigabytes = double(larger) / 1e9 >= 0.995;
    const double unit = inGigabytes ? 1e9 : 1e6;
    const QString unitName = inGigabytes ? QStringLiteral(" GB") : QStringLiteral(" MB");
    const auto said = [&](qint64 bytes, int decimals) {
        return QString::number(double(std::max<qint64>(bytes, 0)) / unit, 'f', decimals) + unitName;
    };
    for (int decimals = 1; decimals <= 3; ++decimals) {
        texts = {said(needed, decimals), said(available, decimals)};
        if (texts.first != texts.second)
            return texts;
    }
    const auto inMegabytes = [](qint64 bytes) {
        return QString::number(double(std::max<qint64>(bytes, 0)) / 1e6, 'f', 0) + QStringLiteral(" MB");
    };
    return {inMegabytes(needed), inMegabytes(available)};
}

} // namespace AvailableMemory
