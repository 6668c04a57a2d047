#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

// How much memory a new process can take before the kernel reclaims from
// others or ends one: the system's MemAvailable (/proc/meminfo), and where
// the process's control group (v2 or v1) or one above it has a memory limit,
// the least room left under those limits (the limit less what the group
// uses, its inactive file cache counted as free, as the kernel reclaims it
// first).
namespace AvailableMemory {

// The bytes available now; none when /proc/meminfo gives no MemAvailable.
std::optional<qint64> bytes();
// The most memory the process and its children may ever have: the
// machine's (MemTotal) or, where less, the least limit of the process's
// control groups and those above them; none when /proc/meminfo gives no
// MemTotal.
std::optional<qint64> totalBytes();
// The kernel's count of the processes it ended for lack of memory, in the
// whole system or under a control group's limit ("oom_kill" of
// /proc/vmstat); none where it cannot be read.
std::optional<qint64> outOfMemoryKills();

// The parts, each on its own text (for tests): MemAvailable of a
// /proc/meminfo text, in bytes.
std::optional<qint64> memAvailable(const QByteArray& meminfo);
// The room under the limits of the group at the path (a folder of the
// control-group file system, e.g. /sys/fs/cgroup/memory/x/y) and of every
// folder above it down to the root; none where no limit applies.
std::optional<qint64> roomUnderGroupLimits(const QString& groupFolder, const QString& rootFolder);
// MemTotal of a /proc/meminfo text, in bytes.
std::optional<qint64> memTotal(const QByteArray& meminfo);
// The least memory limit of the group at the path and of every folder above
// it down to the root; none where no limit applies.
std::optional<qint64> leastGroupLimit(const QString& groupFolder, const QString& rootFolder);
// "12 GB", "1.5 GB", "9 GB", "800 MB": bytes in decimal units, whole from
// 10 GB, else to a tenth of a gigabyte, and in megabytes below one.
QString sizeText(qint64 bytes);
// A need and what there is, each as sizeText() says it unless the two
// would then read alike while they differ: both are then said in one unit
// with as many decimals as it takes to tell them apart ("24.31 GB",
// "23.97 GB"), in megabytes at the finest.
std::pair<QString, QString> sizeTextsApart(qint64 needed, qint64 available);

} // namespace AvailableMemory
