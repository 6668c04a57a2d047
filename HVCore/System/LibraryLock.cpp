/*
 * Guards a library folder with a property-list file that names its holder. acquire() tries to
 * create the file exclusively; when that fails it reads the file there and either reports a
 * conflict, accepts it as its own, or deletes it and tries again. LockInfo converts between the
 * file's bytes and the holder's fields, and a file that doesn't decode counts as damaged.
 * release() reads the file again before deleting it, because another process may have replaced it
 * meanwhile.
 */
#include "HVCore/System/LibraryLock.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/HardwareInformation.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <plist/plist.h>

#include <cerrno>
#include <limits>
#include <memory>

#include <signal.h>
#include <unistd.h>

namespace {

// Freeing the root frees the whole tree, so nodes taken from it must not outlive the pointer.
struct PlistDeleter final
{
    void operator()(void* node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

std::optional<QString> stringValue(plist_t dictionary, const char* key)
{
    plist_t node = plist_dict_get_item(dictionary, key);
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    const char* value = plist_get_string_ptr(node, &length);
    if (!value)
        return std::nullopt;
    // Copies the text, because `value` points into the node and goes away with the tree.
    return QString::fromUtf8(value, qsizetype(length));
}

std::optional<qint32> integerValue(plist_t dictionary, const char* key)
{
    plist_t node = plist_dict_get_item(dictionary, key);
    if (!node || plist_get_node_type(node) != PLIST_UINT)
        return std::nullopt;
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    // Property-list integers are signed 64-bit values kept in this field.
    const auto signedValue = static_cast<int64_t>(value);
    // Refuses a number that does not fit instead of cutting it: 4294967297 would otherwise turn
    // into process 1.
    if (signedValue < std::numeric_limits<qint32>::min() || signedValue > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(signedValue);
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    // readAll() returns what it got even after an error, so the error state is what tells a
    // partial read from a complete one.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

// Whether a process with this identifier runs on this computer. A process
// that we may not signal exists too. Identifiers of 0 and below name groups
// of processes, never one holder.
bool processExists(qint32 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QByteArray LibraryLock::LockInfo::encoded() const
{
    const PlistPointer dictionary(plist_new_dict());
    // The dictionary takes over each node set into it, so only the root needs an owner.
    plist_dict_set_item(dictionary.get(), "deviceName", plist_new_string(deviceName.toUtf8().constData()));
    plist_dict_set_item(dictionary.get(), "serialNumber", plist_new_string(serialNumber.toUtf8().constData()));
    // Widens with the sign before the unsigned cast, the form integerValue() turns back: -1 is
    // stored as 64 set bits and read as -1.
    plist_dict_set_item(dictionary.get(), "pid", plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(pid))));
    plist_dict_set_item(dictionary.get(), "bundleIdentifier",
                        plist_new_string(bundleIdentifier.toUtf8().constData()));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(dictionary.get(), &bytes, &length);
    if (!bytes)
        return {};
    QByteArray data(bytes, qsizetype(length));
    // The buffer was allocated by libplist and goes back through its own function, after the bytes
    // are copied.
    plist_to_bin_free(bytes);
    return data;
}

std::optional<LibraryLock::LockInfo> LibraryLock::LockInfo::decoded(const QByteArray& data)
{
    // A lock file of another machine is outside input: libplist must not
    // see a list nested deeper than it can parse.
    if (data.isEmpty() || data.size() > std::numeric_limits<int32_t>::max()
        || !HV::PropertyList::isWithin(data, HV::PropertyList::ShapeLimits()))
        return std::nullopt;
    // Stays null when nothing could be parsed, which the root test below catches.
    plist_t parsed = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &parsed);
    const PlistPointer root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    const std::optional<QString> deviceName = stringValue(root.get(), "deviceName");
    const std::optional<QString> serialNumber = stringValue(root.get(), "serialNumber");
    const std::optional<qint32> pid = integerValue(root.get(), "pid");
    const std::optional<QString> bundleIdentifier = stringValue(root.get(), "bundleIdentifier");
    if (!deviceName || !serialNumber || !pid || !bundleIdentifier)
        return std::nullopt;
    return LockInfo{*deviceName, *serialNumber, *pid, *bundleIdentifier};
}

LibraryLock::LibraryLock(const QUrl& libraryURL, QString deviceName)
    : m_deviceName(std::move(deviceName)),
      m_lockFileURL(QUrl::fromLocalFile(QDir::cleanPath(libraryURL.toLocalFile() + QStringLiteral("/lock.plist"))))
{
}

// Built anew at each call, so the process number is that of the process calling now, also after a
// fork.
LibraryLock::LockInfo LibraryLock::currentLockInfo() const
{
    return LockInfo{m_deviceName, HardwareInformation::shared().serialNumber(), qint32(::getpid()),
                    AppSetup().applicationIdentifier()};
}

bool LibraryLock::writeLockFileExclusively(const QByteArray& content) const
{
    const QString lockPath = m_lockFileURL.toLocalFile();
    // The content goes into a private file first, which is then linked under
    // the lock file's name; the link fails when the name exists. So a
    // competitor never reads a lock file that is still being written, takes
    // it for damaged and deletes it.
    const QString scratchPath = QFileInfo(lockPath).dir().filePath(
        QStringLiteral(".lock.plist.%1.%2").arg(::getpid()).arg(QRandomGenerator::global()->generate64(), 0, 16));
    QFile scratch(scratchPath);
    if (scratch.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // Comparing the size catches a short write, and the flush brings out errors, such as a
        // full disk, that Qt's buffer would still hide.
        const bool written = scratch.write(content) == content.size() && scratch.flush();
        scratch.close();
        if (written) {
            const int linked = ::link(QFile::encodeName(scratchPath).constData(), QFile::encodeName(lockPath).constData());
            // Saved at once, because removing the scratch file may change errno.
            const int linkError = errno;
            QFile::remove(scratchPath);
            if (linked == 0)
                return true;
            // An existing name is a definite answer. Any other error goes on to the direct way
            // below, which is exclusive too but shows the file before its content is complete.
            if (linkError == EEXIST)
                return false;
            // Hard links unsupported here: create the lock file directly.
        } else {
            QFile::remove(scratchPath);
        }
    }

    QFile lockFile(lockPath);
    if (!lockFile.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    if (lockFile.write(content) != content.size() || !lockFile.flush()) {
        lockFile.close();
        // Removes the partial file, which this call created itself; left behind, it would read as
        // a damaged lock.
        lockFile.remove();
        return false;
    }
    return true;
}

void LibraryLock::removeLockFile() const
{
    QFile::remove(m_lockFileURL.toLocalFile());
}

LibraryLock::AcquisitionResult LibraryLock::acquire()
{
    const QString lockPath = m_lockFileURL.toLocalFile();
    QDir().mkpath(QFileInfo(lockPath).path());

    for (int attempt = 0; attempt < 3; ++attempt) {
        const LockInfo current = currentLockInfo();
        const QByteArray content = current.encoded();
        // An empty encoding is never written, as it would make a lock file that no one can decode.
        if (!content.isEmpty() && writeLockFileExclusively(content)) {
            m_isHeld = true;
            return AcquisitionResult::acquired();
        }

        const std::optional<QByteArray> existing = readFile(lockPath);
        // Reached also when the holder deleted its file between the failed creation and this read;
        // the next attempt then finds the name free.
        if (!existing) {
            removeLockFile();
            continue;
        }
        const std::optional<LockInfo> holder = LockInfo::decoded(*existing);
        if (!holder) {
            removeLockFile();
            continue;
        }
        // This test must come before those of the process number, which means something only on
        // its own computer. A holder elsewhere can't be probed, so it always counts as live.
        if (holder->serialNumber != current.serialNumber)
            return AcquisitionResult::conflict(*holder);
        // The file already names this process, for instance through an earlier acquire(), so a
        // repeated call succeeds without writing.
        if (holder->pid == current.pid) {
            m_isHeld = true;
            return AcquisitionResult::acquired();
        }
        if (processExists(holder->pid))
            return AcquisitionResult::conflict(*holder);

        HVLog([&] {
            return QStringLiteral("Removing stale library lock left by pid ") + QString::number(holder->pid)
                   + QStringLiteral(" at ") + lockPath + QLatin1Char('.');
        });
        // Only deletes; the lock is won by the exclusive creation in the next attempt, where
        // another process may still come first.
        removeLockFile();
    }

    HVLog([&] {
        return QStringLiteral("Unable to create library lock at ") + lockPath + QStringLiteral("; proceeding without one.");
    });
    return AcquisitionResult::unprotected();
}

void LibraryLock::takeOver()
{
    removeLockFile();
    acquire();
}

void LibraryLock::release()
{
    if (!m_isHeld)
        return;
    // Cleared before the file is looked at, so a second release() does nothing, whatever the
    // outcome here.
    m_isHeld = false;
    const std::optional<QByteArray> existing = readFile(m_lockFileURL.toLocalFile());
    if (!existing)
        return;
    const std::optional<LockInfo> holder = LockInfo::decoded(*existing);
    if (!holder)
        return;
    const LockInfo current = currentLockInfo();
    // Both must match: process 4021 on another computer is a different holder. The display name is
    // left out, as it does not identify anyone.
    if (holder->pid == current.pid && holder->serialNumber == current.serialNumber)
        removeLockFile();
}
