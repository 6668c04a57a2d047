#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

#include <unistd.h>

// Volumes mounted over a folder while a test lives: a small ext4 image on a
// loop device (root only), and a folder shown through bindfs with every
// permission to everyone and modes that cannot be changed (a chmod succeeds
// and keeps nothing, as on NTFS mounted with ntfs-3g's defaults). Where one
// cannot be mounted, unavailable() says why, for the test to skip in those
// words.
namespace MountedVolumes {

inline QString program(const QString& name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found;
}

// The program that unmounts a FUSE volume (none when neither is installed).
inline QString fuseUnmounter()
{
    const QString found = program(QStringLiteral("fusermount3"));
    return found.isEmpty() ? program(QStringLiteral("fusermount")) : found;
}

// Whether FUSE volumes can be mounted here at all.
inline bool hasFuseDevice()
{
    return QFileInfo(QStringLiteral("/dev/fuse")).exists();
}

// Why the program failed (none when it succeeded).
inline std::optional<QString> run(const QString& path, const QStringList& arguments)
{
    if (path.isEmpty())
        return QStringLiteral("the program is not installed");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return QFileInfo(path).fileName() + QStringLiteral(" did not finish");
    if (process.exitCode() != 0)
        return QFileInfo(path).fileName() + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll()).trimmed();
    return std::nullopt;
}

// Whether a volume is mounted at the path; of a type beginning with
// `typePrefix` where one is given.
inline bool isMountPoint(const QString& path, const QByteArray& typePrefix = {})
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    const QByteArray point = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 2 && fields.at(1) == point && fields.at(2).startsWith(typePrefix))
            return true;
    }
    return false;
}

// An ext4 image of 16 MB on a loop device, mounted at "volume" in the folder.
class LoopVolume final
{
public:
    explicit LoopVolume(const QString& folder) : m_mountPoint(QDir(folder).filePath(QStringLiteral("volume")))
    {
        if (::geteuid() != 0) {
            m_unavailable = QStringLiteral("a loop device is mounted only by root");
            return;
        }
        const QString image = QDir(folder).filePath(QStringLiteral("volume.img"));
        QFile file(image);
        if (!QDir().mkpath(m_mountPoint) || !file.open(QIODevice::WriteOnly) || !file.resize(16 * 1024 * 1024)) {
            m_unavailable = QStringLiteral("the image cannot be made");
            return;
        }
        file.close();
        if (const std::optional<QString> failure = run(program(QStringLiteral("mkfs.ext4")), {QStringLiteral("-q"), image})) {
            m_unavailable = QStringLiteral("the volume cannot be made: ") + *failure;
            return;
        }
        if (const std::optional<QString> failure =
                run(program(QStringLiteral("mount")), {QStringLiteral("-o"), QStringLiteral("loop"), image, m_mountPoint});
            failure || !isMountPoint(m_mountPoint)) {
            m_unavailable = QStringLiteral("the volume cannot be mounted here: ") + failure.value_or(QString());
            return;
        }
        m_mounted = true;
    }
    ~LoopVolume()
    {
        if (m_mounted)
            run(program(QStringLiteral("umount")), {QStringLiteral("-l"), m_mountPoint});
    }
    LoopVolume(const LoopVolume&) = delete;
    LoopVolume& operator=(const LoopVolume&) = delete;

    const std::optional<QString>& unavailable() const { return m_unavailable; }
    const QString& path() const { return m_mountPoint; }

    // Unmounts the volume as a user would; why it failed ("target is busy").
    std::optional<QString> unmount()
    {
        std::optional<QString> failure = run(program(QStringLiteral("umount")), {m_mountPoint});
        m_mounted = failure.has_value();
        return failure;
    }

private:
    QString m_mountPoint;
    std::optional<QString> m_unavailable;
    bool m_mounted = false;
};

// The folder "shared" in the folder, shown at "volume" through bindfs: every
// entry with mode 0777 whatever is asked, each user's entries their own.
class OpenToAllVolume final
{
public:
    explicit OpenToAllVolume(const QString& folder)
        : m_source(QDir(folder).filePath(QStringLiteral("shared"))),
          m_mountPoint(QDir(folder).filePath(QStringLiteral("volume")))
    {
        m_unmounter = fuseUnmounter();
        if (!hasFuseDevice()) {
            m_unavailable = QStringLiteral("no /dev/fuse here");
            return;
        }
        const QString bindfs = program(QStringLiteral("bindfs"));
        if (bindfs.isEmpty() || m_unmounter.isEmpty()) {
            m_unavailable = QStringLiteral("bindfs or fusermount is not installed");
            return;
        }
        if (!QDir().mkpath(m_source) || !QDir().mkpath(m_mountPoint)) {
            m_unavailable = QStringLiteral("the folders cannot be made");
            return;
        }
        if (const std::optional<QString> failure =
                run(bindfs, {QStringLiteral("--perms=a+rwx"), QStringLiteral("--chmod-ignore"), m_source, m_mountPoint});
            failure || !isMountPoint(m_mountPoint)) {
            m_unavailable = QStringLiteral("the volume cannot be mounted here: ") + failure.value_or(QString());
            return;
        }
        m_mounted = true;
    }
    ~OpenToAllVolume()
    {
        if (m_mounted && run(m_unmounter, {QStringLiteral("-u"), m_mountPoint}))
            run(m_unmounter, {QStringLiteral("-u"), QStringLiteral("-z"), m_mountPoint});
    }
    OpenToAllVolume(const OpenToAllVolume&) = delete;
    OpenToAllVolume& operator=(const OpenToAllVolume&) = delete;

    const std::optional<QString>& unavailable() const { return m_unavailable; }
    const QString& path() const { return m_mountPoint; }

private:
    QString m_source;
    QString m_mountPoint;
    QString m_unmounter;
    std::optional<QString> m_unavailable;
    bool m_mounted = false;
};

} // namespace MountedVolumes
