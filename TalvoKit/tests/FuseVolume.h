#pragma once

#include "MountedVolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// A small FAT or NTFS volume in an image file, mounted through FUSE
// (fusefat, ntfs-3g) over a folder while it lives and unmounted at its end;
// the kernels tests run on need no module of their own for either. Where no
// volume can be mounted (no /dev/fuse, a tool missing, a mount refused to
// this user), unavailable() says why, for the test to skip in those words.
class FuseVolume final
{
public:
    enum class Kind { fat, ntfs };

    // The image and the mount point are made in the folder; `options` go to
    // the FUSE program's "-o".
    FuseVolume(Kind kind, const QString& folder, const QStringList& options = {})
        : m_mountPoint(QDir(folder).filePath(QStringLiteral("volume")))
    {
        const QString image = QDir(folder).filePath(QStringLiteral("volume.img"));
        const bool fat = kind == Kind::fat;
        const QString maker = program(fat ? QStringLiteral("mkfs.fat") : QStringLiteral("mkntfs"));
        const QString mounter = program(fat ? QStringLiteral("fusefat") : QStringLiteral("ntfs-3g"));
        m_unmounter = MountedVolumes::fuseUnmounter();
        if (!MountedVolumes::hasFuseDevice()) {
            m_unavailable = QStringLiteral("no /dev/fuse here");
            return;
        }
        for (const auto& [name, path] : {std::pair{QStringLiteral("the volume's maker"), maker},
                                            std::pair{QStringLiteral("the FUSE program"), mounter},
                                            std::pair{QStringLiteral("fusermount"), m_unmounter}}) {
            if (path.isEmpty()) {
                m_unavailable = QStringLiteral("no ") + name + QStringLiteral(" is installed");
                return;
            }
        }
        QFile file(image);
        if (!QDir().mkpath(m_mountPoint) || !file.open(QIODevice::WriteOnly) || !file.resize(32 * 1024 * 1024)) {
            m_unavailable = QStringLiteral("the image cannot be made");
            return;
        }
        file.close();
        const QStringList making = fat ? QStringList{image} : QStringList{QStringLiteral("-F"), QStringLiteral("-Q"), image};
        if (const std::optional<QString> failure = run(maker, making)) {
            m_unavailable = QStringLiteral("the volume cannot be made: ") + *failure;
            return;
        }
        // fusefat writes only when it is told to.
        QStringList allOptions = fat ? QStringList{QStringLiteral("rw+")} : QStringList{};
        allOptions += options;
        QStringList mounting{image, m_mountPoint};
        if (!allOptions.isEmpty())
            mounting += {QStringLiteral("-o"), allOptions.join(u',')};
        // Both programs go to the background once the volume is mounted.
        if (const std::optional<QString> failure = run(mounter, mounting); failure || !isMounted()) {
            m_unavailable = QStringLiteral("the volume cannot be mounted here: ") + failure.value_or(QString());
            return;
        }
        m_mounted = true;
    }

    ~FuseVolume()
    {
        if (!m_mounted)
            return;
        // A volume still busy goes once it is no longer.
        if (run(m_unmounter, {QStringLiteral("-u"), m_mountPoint}))
            run(m_unmounter, {QStringLiteral("-u"), QStringLiteral("-z"), m_mountPoint});
    }
    FuseVolume(const FuseVolume&) = delete;
    FuseVolume& operator=(const FuseVolume&) = delete;

    const std::optional<QString>& unavailable() const { return m_unavailable; }
    const QString& path() const { return m_mountPoint; }

    // The names on the volume's top, sorted.
    QStringList entries() const
    {
        return QDir(m_mountPoint).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name);
    }

private:
    static QString program(const QString& name) { return MountedVolumes::program(name); }
    static std::optional<QString> run(const QString& path, const QStringList& arguments)
    {
        return MountedVolumes::run(path, arguments);
    }

    bool isMounted() const { return MountedVolumes::isMountPoint(m_mountPoint, QByteArrayLiteral("fuse")); }

    QString m_mountPoint;
    QString m_unmounter;
    std::optional<QString> m_unavailable;
    bool m_mounted = false;
};
