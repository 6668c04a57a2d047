#include "TalvoKit/Recognition/SideFileNames.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

QStringList names(const std::optional<QList<QUrl>>& entries)
{
    QStringList result;
    for (const QUrl& url : entries.value_or(QList<QUrl>()))
        result.append(url.fileName());
    return result;
}

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Dates the folder's last change back, as for a folder nobody touched for
// a while (the case in which a listing is kept).
void ageFolder(const QString& path)
{
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 60;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    // Setting the time is itself a change of the folder's status.
    QThread::msleep(50);
}

} // namespace

// A kept listing never hides a change: an entry added, removed or renamed
// after the listing shows in the next one, whether the folder had been still
// for a while or had just changed.
TEST(SideFileNames, FolderEntriesFollowEveryChangeOfTheFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QUrl video = QUrl::fromLocalFile(folder.filePath(QStringLiteral("clip.mp4")));
    touch(video.toLocalFile());
    touch(folder.filePath(QStringLiteral("clip.en.srt")));

    for (const bool aged : {true, false}) {
        SCOPED_TRACE(aged ? "a still folder" : "a folder that just changed");
        if (aged)
            ageFolder(folder.path());
        const QStringList before = names(SideFileNames::folderEntries(video));
        EXPECT_TRUE(before.contains(QStringLiteral("clip.mp4")));
        EXPECT_EQ(names(SideFileNames::folderEntries(video)), before);

        const QString added = folder.filePath(aged ? QStringLiteral("clip.de.srt") : QStringLiteral("clip.fr.srt"));
        touch(added);
        EXPECT_TRUE(names(SideFileNames::folderEntries(video)).contains(QFileInfo(added).fileName()));

        if (aged)
            ageFolder(folder.path());
        ASSERT_TRUE(QFile::rename(added, added + QStringLiteral(".old")));
        const QStringList renamed = names(SideFileNames::folderEntries(video));
        EXPECT_FALSE(renamed.contains(QFileInfo(added).fileName()));
        EXPECT_TRUE(renamed.contains(QFileInfo(added).fileName() + QStringLiteral(".old")));

        ASSERT_TRUE(QFile::remove(added + QStringLiteral(".old")));
        EXPECT_EQ(names(SideFileNames::folderEntries(video)), before);
    }
    EXPECT_FALSE(SideFileNames::folderEntries(QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone/clip.mp4")))));
}
