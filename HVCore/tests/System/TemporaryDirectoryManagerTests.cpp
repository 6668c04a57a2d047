#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Points the private folder at a runtime folder of the test's own, so that a
// test run never empties the scratch folder of a running application. Takes
// effect when it comes before the first use in the process.
void useTestRuntimeFolder()
{
    static QTemporaryDir runtimeFolder;
    static const bool set = [] {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder.path()));
        return true;
    }();
    Q_UNUSED(set);
}

void writeFile(const QString& path, const QByteArray& content = "data")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

mode_t modeOf(const QString& path)
{
    struct stat status = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

QStringList entriesOf(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(TemporaryDirectoryManager, FolderLocation)
{
    using Internals = TemporaryDirectoryManager::Internals;
    const QString identifier = QStringLiteral("com.halvard.Talvo");
    struct Case
    {
        QString runtimeDirectory;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("/run/user/1000"), QStringLiteral("/run/user/1000/com.halvard.Talvo")},
        {QStringLiteral("/run/user/1000/"), QStringLiteral("/run/user/1000/com.halvard.Talvo")},
        {QString(), QStringLiteral("/tmp/com.halvard.Talvo-1000")},
        {QStringLiteral("relative/run"), QStringLiteral("/tmp/com.halvard.Talvo-1000")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Internals::folderLocation(c.runtimeDirectory, QStringLiteral("/tmp"), 1000, identifier), c.expected)
            << c.runtimeDirectory.toStdString();
}

// The process keeps the working directory it was started in: choosers and
// relative paths of the command line start there, not in the scratch folder.
TEST(TemporaryDirectoryManager, FolderIsPrivateAndLeavesTheWorkingDirectory)
{
    useTestRuntimeFolder();
    const QString workingDirectory = QDir::currentPath();
    const QString folder = TemporaryDirectoryManager::temporaryDirectoryPath();
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    EXPECT_FALSE(info.isSymLink());
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(info.ownerId(), ::getuid());
    EXPECT_EQ(QDir::currentPath(), workingDirectory);
    EXPECT_NE(QDir::currentPath(), QFileInfo(folder).canonicalFilePath());
    EXPECT_EQ(TemporaryDirectoryManager::temporaryDirectoryURL(), QUrl::fromLocalFile(folder));
    const QString identifier = AppSetup().applicationIdentifier();
    EXPECT_TRUE(folder.endsWith(QLatin1Char('/') + identifier) || folder.contains(QLatin1Char('/') + identifier + QLatin1Char('-')))
        << folder.toStdString();
}

TEST(TemporaryDirectoryManager, FileURLsAreUniqueNamesInsideTheFolder)
{
    useTestRuntimeFolder();
    const QUrl first = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("mp4"));
    const QUrl second = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("mp4"));
    EXPECT_NE(first, second);
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.mp4$"));
    for (const QUrl& url : {first, second}) {
        ASSERT_TRUE(url.isLocalFile());
        const QFileInfo info(url.toLocalFile());
        EXPECT_EQ(info.path(), TemporaryDirectoryManager::temporaryDirectoryPath());
        EXPECT_TRUE(form.match(info.fileName()).hasMatch()) << info.fileName().toStdString();
        EXPECT_FALSE(info.exists());
    }
}

TEST(TemporaryDirectoryManager, CleaningEmptiesOnlyThePrivateFolder)
{
    useTestRuntimeFolder();
    const QString folder = TemporaryDirectoryManager::temporaryDirectoryPath();
    QTemporaryDir outside; // in the system temp folder, beside the private one
    ASSERT_TRUE(outside.isValid());
    const QString sentinel = outside.filePath(QStringLiteral("sentinel.txt"));
    writeFile(sentinel);
    const QString linkedFolder = outside.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QDir().mkdir(linkedFolder));
    writeFile(linkedFolder + QStringLiteral("/kept.txt"));

    writeFile(TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("wav")).toLocalFile());
    writeFile(folder + QStringLiteral("/.hidden"));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("nested/deeper")));
    writeFile(folder + QStringLiteral("/nested/deeper/.part"));
    ASSERT_TRUE(QFile::link(linkedFolder, folder + QStringLiteral("/link-to-folder")));
    ASSERT_TRUE(QFile::link(sentinel, folder + QStringLiteral("/nested/link-to-file")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/missing"), folder + QStringLiteral("/dangling")));

    TemporaryDirectoryManager::cleanTemporaryDirectory();

    EXPECT_TRUE(entriesOf(folder).isEmpty()) << entriesOf(folder).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFile::exists(sentinel));
    EXPECT_TRUE(QFile::exists(linkedFolder + QStringLiteral("/kept.txt")));

    // A second clean of an empty folder is harmless.
    TemporaryDirectoryManager::cleanTemporaryDirectory();
    EXPECT_TRUE(QFile::exists(sentinel));
}

TEST(TemporaryDirectoryManager, FolderTakenBySomethingElseIsNotUsed)
{
    using Internals = TemporaryDirectoryManager::Internals;
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString elsewhere = base.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkdir(elsewhere));

    const QString linked = base.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(elsewhere, linked));
    const QString file = base.filePath(QStringLiteral("file"));
    writeFile(file);
    for (const QString& taken : {linked, file}) {
        const auto prepared = Internals::preparePrivateFolder(taken);
        ASSERT_TRUE(prepared.has_value());
        EXPECT_NE(*prepared, taken);
        EXPECT_TRUE(prepared->startsWith(taken + QLatin1Char('-')));
        EXPECT_FALSE(QFileInfo(*prepared).isSymLink());
        EXPECT_EQ(modeOf(*prepared), mode_t(0700));
    }

    // An existing folder of our own is reused and made private.
    const QString own = base.filePath(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkdir(own));
    writeFile(own + QStringLiteral("/old"));
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0755), 0);
    EXPECT_EQ(Internals::preparePrivateFolder(own), own);
    EXPECT_EQ(modeOf(own), mode_t(0700));
    EXPECT_TRUE(QFile::exists(own + QStringLiteral("/old")));
}

TEST(TemporaryDirectoryManager, MissingRuntimeFolderFallsBackToTheSystemTemporaryFolder)
{
    using Internals = TemporaryDirectoryManager::Internals;
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString system = base.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkdir(system));
    const QString runtime = base.filePath(QStringLiteral("run"));
    const QString identifier = QStringLiteral("com.example.Test");

    // A runtime folder that is named but missing: the system temp folder
    // holds the private folder, and it is usable.
    const auto fallback = Internals::privateFolder(runtime + QStringLiteral("/user/1000"), system, 1000, identifier);
    ASSERT_TRUE(fallback.has_value());
    EXPECT_EQ(*fallback, system + QStringLiteral("/com.example.Test-1000"));
    EXPECT_EQ(modeOf(*fallback), mode_t(0700));

    // A runtime folder that exists keeps it.
    ASSERT_TRUE(QDir().mkdir(runtime));
    EXPECT_EQ(Internals::privateFolder(runtime, system, 1000, identifier), runtime + QStringLiteral("/com.example.Test"));

    // Neither usable: nothing.
    EXPECT_FALSE(Internals::privateFolder(base.filePath(QStringLiteral("none/a")), base.filePath(QStringLiteral("none/b")),
                                          1000, identifier)
                     .has_value());
}
