#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Keeps a library folder (shared data that several processes, possibly on
// several computers, can reach) to one process at a time, with the lock file
// "lock.plist" in the folder. The file names the holder: the computer's
// serial number and display name, the process identifier and the
// application's identifier. The same computer is recognised by its serial
// number and the same process by its identifier; names are for display only.
//
// No lock of its own: the owner serializes its calls. Exclusion between
// processes rests on the exclusive creation of the lock file. The object does
// not release the lock when it goes away.
class LibraryLock final
{
public:
    // The content of the lock file: a property-list dictionary with exactly
    // these keys, three texts and the integer "pid", written in the binary
    // form; reading takes any property-list form and ignores other keys.
    struct LockInfo final
    {
        QString deviceName;
        QString serialNumber;
        qint32 pid = 0;
        QString bundleIdentifier;

        QByteArray encoded() const;
        // Nothing when the data is no property list, or a key is missing or
        // of another type.
        static std::optional<LockInfo> decoded(const QByteArray& data);

        bool operator==(const LockInfo&) const = default;
    };

    class AcquisitionResult final
    {
    public:
        enum class Kind {
            acquired,    // this process may use the library, and holds the lock
            conflict,    // another live process, here or on another computer, holds it
            unprotected, // no lock file could be written; the library is not protected
        };

        static AcquisitionResult acquired() { return AcquisitionResult(Kind::acquired, std::nullopt); }
        static AcquisitionResult conflict(LockInfo holder) { return AcquisitionResult(Kind::conflict, std::move(holder)); }
        static AcquisitionResult unprotected() { return AcquisitionResult(Kind::unprotected, std::nullopt); }

        Kind kind() const { return m_kind; }
        // The holder's lock-file content of a conflict.
        const std::optional<LockInfo>& holder() const { return m_holder; }

        bool operator==(const AcquisitionResult&) const = default;

    private:
        AcquisitionResult(Kind kind, std::optional<LockInfo> holder) : m_kind(kind), m_holder(std::move(holder)) {}

        Kind m_kind;
        std::optional<LockInfo> m_holder;
    };

    // Touches nothing on disk.
    LibraryLock(const QUrl& libraryURL, QString deviceName);

    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;

    // Creates the folder when missing, then makes up to three attempts to
    // write this process's lock file. A damaged file is replaced, a stale one
    // of this computer (its process is gone) is replaced with a log entry, a
    // live holder is a conflict. When no attempt could write the file it logs
    // "Unable to create library lock at <path>; proceeding without one." and
    // gives unprotected, leaving isHeld() false.
    AcquisitionResult acquire();

    // Removes whatever lock file exists and acquires the lock; isHeld() tells
    // the outcome.
    void takeOver();

    // Gives the lock back when this object holds it: the file is deleted when
    // it still names this process on this computer, and left alone when
    // another process has taken the library over.
    void release();

    const QString& deviceName() const { return m_deviceName; }
    const QUrl& lockFileURL() const { return m_lockFileURL; }
    bool isHeld() const { return m_isHeld; }

private:
    LockInfo currentLockInfo() const;
    // Creates the lock file with the whole content at once; false when a file
    // is there already or nothing could be written.
    bool writeLockFileExclusively(const QByteArray& content) const;
    void removeLockFile() const;

    QString m_deviceName;
    QUrl m_lockFileURL;
    bool m_isHeld = false;
};
