/*
 * Checks the URL helpers and the file manager functions against real files in temporary folders.
 * Pure URL work, such as building, queries and paths, compares texts; the attribute tests write
 * through one helper and read back through another. Log output is captured in narrow scopes,
 * because much of the contract lies in which failures are logged and which quietly give a default.
 * Tests that depend on permissions or extended attributes skip themselves where the system cannot
 * show the effect.
 */
#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Foundation/FileManagerAdditions.h"
#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include "LogCapture.h"
#include "QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value. The
// file closes as the function returns, so its bytes are on disk before a caller looks at them. Any
// subfolder in the name must already exist.
QUrl writeFile(const QTemporaryDir& directory, const QString& name, const QByteArray& contents)
{
    QFile file(directory.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return QUrl::fromLocalFile(file.fileName());
}

} // namespace

TEST(URLExtensions, ConstructionNeverFails)
{
    EXPECT_EQ(HV::URL::invalidURL().toString(), QStringLiteral("invalid://"));
    {
        // Each case captures in its own scope, so a message from one does not count in the next.
        LogCapture capture;
        const QUrl url = HV::URL::makeSafely("https://example.com/a?b=1");
        EXPECT_EQ(url.toString(), QStringLiteral("https://example.com/a?b=1"));
        EXPECT_TRUE(capture.text().isEmpty());
    }
    {
        LogCapture capture;
        const QUrl url = HV::URL::makeSafely("");
        // The rejected text travels in the fallback URL's query, here as an empty value.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QStringLiteral("invalid://?original="));
        EXPECT_TRUE(capture.text().contains(QStringLiteral("Cannot create URL from: ")));
    }
    {
        LogCapture capture;
        const QUrl url = HV::URL::makeSafely("http://exa mple.com/a&b");
        // The original is escaped in full; a bare & would split it into two query entries, and the
        // next check could not read it back whole.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QStringLiteral("invalid://?original=http%3A%2F%2Fexa%20mple.com%2Fa%26b"));
        EXPECT_EQ(HV::URL::queryDictionary(url).value("original"), QStringLiteral("http://exa mple.com/a&b"));
        EXPECT_TRUE(capture.text().contains(QStringLiteral("Cannot create URL from: http://exa mple.com/a&b")));
    }
    // This form reports failure as an absent value instead of a fallback URL.
    EXPECT_FALSE(HV::URL::make(""));
    EXPECT_FALSE(HV::URL::make("http://exa mple.com"));
    EXPECT_TRUE(HV::URL::make("file:///tmp/a%20b.mov"));
}

TEST(URLExtensions, QueriesAreReplacedWholeAndEscaped)
{
    // Carries an old query and a fragment, so each case shows the first replaced and the second
    // kept.
    const QUrl base("talvo://convert?old=1#part");
    struct Case
    {
        QVariantMap query;
        QString expected;
    };
    // A list becomes one entry per element under the key with brackets added. An empty map leaves
    // a bare question mark, so the URL still has a query, though an empty one. Characters such as
    // + / : and the space are escaped inside values.
    const Case cases[] = {
        {{{"q", "a&b"}}, "talvo://convert?q=a%26b#part"},
        {{{"files", QStringList {"x", "y"}}}, "talvo://convert?files[]=x&files[]=y#part"},
        {{}, "talvo://convert?#part"},
        {{{"p", "a+b/c:d e"}}, "talvo://convert?p=a%2Bb%2Fc%3Ad%20e#part"},
    };
    for (const Case& test : cases) {
        const QUrl updated = HV::URL::updatingQuery(base, test.query);
        EXPECT_EQ(updated.toString(QUrl::FullyEncoded), test.expected);
        EXPECT_TRUE(updated.hasQuery());
    }
    // Separators and a non-ASCII letter inside values survive the trip through escaping and back.
    EXPECT_EQ(HV::URL::queryDictionary(HV::URL::updatingQuery(base, {{"q", "a&b=c"}, {"n", "é"}})),
              (QMap<QString, QString> {{"q", "a&b=c"}, {"n", "é"}}));

    QUrl changed = base;
    // The in-place form of the same replacement.
    HV::URL::setQueryDictionary(changed, {{"k", "v w"}});
    EXPECT_EQ(changed.toString(QUrl::FullyEncoded), QStringLiteral("talvo://convert?k=v%20w#part"));
    EXPECT_TRUE(HV::URL::queryDictionary(QUrl("file:///a")).isEmpty());
    // A malformed escape stays as written, and a plus sign remains a plus instead of turning into
    // a space.
    EXPECT_EQ(HV::URL::queryDictionary(QUrl("http://x/?a=%zz&b=1+2")),
              (QMap<QString, QString> {{"a", "%zz"}, {"b", "1+2"}}));
}

TEST(URLExtensions, DeletingQueryAndFragment)
{
    const QUrl url("https://example.com/path?a=1#top");
    EXPECT_EQ(HV::URL::deletingQuery(url).toString(), QStringLiteral("https://example.com/path#top"));
    EXPECT_EQ(HV::URL::deletingFragment(url).toString(), QStringLiteral("https://example.com/path?a=1"));
    const QUrl plain("https://example.com/path");
    // With nothing to delete, the URL comes back equal.
    EXPECT_EQ(HV::URL::deletingQuery(plain), plain);
    EXPECT_EQ(HV::URL::deletingFragment(plain), plain);
}

TEST(URLExtensions, PathHelpers)
{
    const QUrl movie = QUrl::fromLocalFile("/media/films/movie.mov");
    // No components to add, or a count of zero to delete, leaves the URL as it was.
    EXPECT_EQ(HV::URL::appendingPathComponents(movie, {}), movie);
    EXPECT_EQ(HV::URL::deletingLastPathComponents(movie, 0), movie);
    // Components are file names and not URL text, so the space and # become part of the path; #
    // does not start a fragment.
    EXPECT_EQ(HV::URL::appendingPathComponents(QUrl::fromLocalFile("/out"), {"2024", "a b#1.mp4"}).toLocalFile(),
              QStringLiteral("/out/2024/a b#1.mp4"));
    // A base that already ends in a slash does not get a second one.
    EXPECT_EQ(HV::URL::appendingPathComponents(QUrl::fromLocalFile("/out/"), {"x"}).toLocalFile(),
              QStringLiteral("/out/x"));
    // What remains is a folder, and its path keeps the trailing slash.
    EXPECT_EQ(HV::URL::deletingLastPathComponents(movie, 1).toLocalFile(), QStringLiteral("/media/films/"));
    EXPECT_EQ(HV::URL::deletingLastPathComponents(movie, 2).toLocalFile(), QStringLiteral("/media/"));
    // Asking for more levels than the path has stops at the root.
    EXPECT_EQ(HV::URL::deletingLastPathComponents(movie, 9).toLocalFile(), QStringLiteral("/"));
    // The path comes out decoded: %20 is a space and %25 a single percent sign.
    EXPECT_EQ(HV::URL::filePath(QUrl("file:///tmp/a%20b%25.mov")), QStringLiteral("/tmp/a b%.mov"));

    EXPECT_EQ(HV::URL::updatingName(movie, "clip").toLocalFile(), QStringLiteral("/media/films/clip.mov"));
    EXPECT_EQ(HV::URL::updatingName(QUrl::fromLocalFile("/p/photo.jpeg"), "x").toLocalFile(), QStringLiteral("/p/x.jpeg"));
    // The closure gets the name without its last extension, here "archive.tar", and .gz is put
    // back after its result.
    EXPECT_EQ(HV::URL::updatingName(QUrl::fromLocalFile("/p/archive.tar.gz"), [](const QString& name) {
                  return name + QStringLiteral("-1");
              }).toLocalFile(),
              QStringLiteral("/p/archive.tar-1.gz"));
    EXPECT_EQ(HV::URL::updatingName(QUrl::fromLocalFile("/p/README"), "notes").toLocalFile(), QStringLiteral("/p/notes"));
    // A leading dot belongs to the name and starts no extension, so the whole of ".hidden" is
    // replaced.
    EXPECT_EQ(HV::URL::updatingName(QUrl::fromLocalFile("/p/.hidden"), "shown").toLocalFile(), QStringLiteral("/p/shown"));
}

TEST(URLExtensions, TemporaryFileNamesAreNewUUIDsAndCreateNothing)
{
    QTemporaryDir directory;
    const QUrl folder = QUrl::fromLocalFile(directory.path());
    // Upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12, then the extension asked for.
    const QRegularExpression form("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$");
    QSet<QString> names;
    for (int index = 0; index < 3; ++index) {
        const QUrl url = HV::URL::temporaryFileURL("png", folder);
        EXPECT_EQ(QFileInfo(url.toLocalFile()).path(), directory.path());
        const QString name = QFileInfo(url.toLocalFile()).fileName();
        EXPECT_TRUE(form.match(name).hasMatch()) << name.toStdString();
        // The set drops repeats, so a size of three after the loop proves that the names differ.
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 3);
    // Only names were made; creating the file is left to the caller.
    EXPECT_TRUE(QDir(directory.path()).isEmpty());
}

TEST(URLExtensions, FileSizes)
{
    QTemporaryDir directory;
    const QUrl file = writeFile(directory, "five.bin", "12345");
    EXPECT_EQ(HV::URL::fileSize(file), 5);
    {
        LogCapture capture;
        // A folder counts as 0 without a message, while the missing file below also gives 0 but is
        // logged.
        EXPECT_EQ(HV::URL::fileSize(QUrl::fromLocalFile(directory.path())), 0);
        EXPECT_TRUE(capture.text().isEmpty());
    }
    {
        LogCapture capture;
        EXPECT_EQ(HV::URL::fileSize(QUrl::fromLocalFile(directory.filePath("missing"))), 0);
        const QString logged = capture.text();
        EXPECT_TRUE(logged.contains(QStringLiteral("Failed to get files size for file://"))) << logged.toStdString();
        // One line break means exactly one message for the failed read.
        EXPECT_EQ(logged.count(QLatin1Char('\n')), 1);
    }
    LogCapture web;
    // A URL that is not a local file fails in the same way: 0 and a message.
    EXPECT_EQ(HV::URL::fileSize(QUrl("https://example.com/a")), 0);
    EXPECT_TRUE(web.text().contains(QStringLiteral("Failed to get files size for https://example.com/a")));
}

TEST(URLExtensions, AttributeReadsGiveDefaultsForMissingPaths)
{
    QTemporaryDir directory;
    const QUrl missing = QUrl::fromLocalFile(directory.filePath("missing"));
    // Covers all the reads below, which must give their defaults silently, unlike the file size.
    LogCapture capture;
    EXPECT_FALSE(HV::URL::isDirectory(missing));
    EXPECT_FALSE(HV::URL::creationDate(missing));
    EXPECT_FALSE(HV::URL::modificationDate(missing));
    EXPECT_FALSE(HV::URL::isReadable(missing));
    EXPECT_FALSE(HV::URL::isWritable(missing));
    EXPECT_FALSE(HV::URL::isExcludedFromBackup(missing));
    EXPECT_FALSE(HV::URL::localizedName(missing));
    EXPECT_FALSE(HV::URL::isDirectory(QUrl()));
    EXPECT_FALSE(HV::URL::localizedName(QUrl("https://example.com/a")));
    EXPECT_TRUE(capture.text().isEmpty());

    // The same reads on paths that exist, to show that the defaults above do not come from readers
    // that always say no.
    const QUrl file = writeFile(directory, "clip.mov", "x");
    EXPECT_TRUE(HV::URL::isDirectory(QUrl::fromLocalFile(directory.path())));
    EXPECT_FALSE(HV::URL::isDirectory(file));
    EXPECT_TRUE(HV::URL::isReadable(file));
    EXPECT_TRUE(HV::URL::isWritable(file));
    EXPECT_EQ(HV::URL::localizedName(file), QStringLiteral("clip.mov"));
    EXPECT_TRUE(HV::URL::modificationDate(file));
}

TEST(URLExtensions, ReadAndWritePermissionsFollowTheFileMode)
{
    // File modes do not restrain the superuser, so the checks below would fail for that account.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may read and write any file";
    QTemporaryDir directory;
    const QUrl file = writeFile(directory, "locked", "x");
    // Mode 0 takes all permissions away, even the owner's. The folder can still be cleaned up,
    // since deleting an entry depends on the folder's mode.
    ASSERT_EQ(::chmod(QFile::encodeName(file.toLocalFile()).constData(), 0), 0);
    EXPECT_FALSE(HV::URL::isReadable(file));
    EXPECT_FALSE(HV::URL::isWritable(file));
}

TEST(URLExtensions, ModificationDateFollowsContentsNotAttributes)
{
    QTemporaryDir directory;
    const QUrl file = writeFile(directory, "a.txt", "x");
    // A date well in the past, so that a later write is easy to tell from it, with 250
    // milliseconds to show that the part below a second is kept.
    const QDateTime past = QDateTime::fromSecsSinceEpoch(1'600'000'000).addMSecs(250);
    {
        LogCapture capture;
        HV::URL::setModificationDate(file, past);
        EXPECT_TRUE(capture.text().isEmpty());
    }
    EXPECT_EQ(HV::URL::modificationDate(file)->toMSecsSinceEpoch(), past.toMSecsSinceEpoch());
    // Changing an attribute (the mode) leaves the date alone.
    ASSERT_EQ(::chmod(QFile::encodeName(file.toLocalFile()).constData(), 0600), 0);
    // Marks the file without touching its contents, so the date must hold here as well.
    HV::URL::setExcludedFromBackup(file, true);
    EXPECT_EQ(HV::URL::modificationDate(file)->toMSecsSinceEpoch(), past.toMSecsSinceEpoch());
    // Writing the contents moves it.
    QFile writer(file.toLocalFile());
    ASSERT_TRUE(writer.open(QIODevice::Append));
    writer.write("more");
    // Closing pushes the buffered bytes to the file; the date is read only after that.
    writer.close();
    // The write happened now, far more than a minute after the date set above, so the margin
    // leaves no doubt about clock precision.
    EXPECT_GT(*HV::URL::modificationDate(file), past.addSecs(60));
    // An absent date changes nothing.
    HV::URL::setModificationDate(file, std::nullopt);
    EXPECT_GT(*HV::URL::modificationDate(file), past.addSecs(60));
}

TEST(URLExtensions, FailedAttributeWritesAreLoggedAndDropped)
{
    QTemporaryDir directory;
    const QUrl file = writeFile(directory, "a.txt", "x");
    {
        // Linux cannot set a file's birth time.
        LogCapture capture;
        HV::URL::setCreationDate(file, QDateTime::fromSecsSinceEpoch(1'500'000'000));
        const QString logged = capture.text();
        EXPECT_EQ(logged.count(QStringLiteral("Failed to set value on ") + file.toString() + QStringLiteral(" - ")), 1)
            << logged.toStdString();
    }
    {
        LogCapture capture;
        // No date means no write is tried, so there is nothing to log.
        HV::URL::setCreationDate(file, std::nullopt);
        EXPECT_TRUE(capture.text().isEmpty());
    }
    {
        LogCapture capture;
        // The parent folder is missing too, so both setters fail. Each logs once and returns
        // normally, which makes two messages.
        HV::URL::setModificationDate(QUrl::fromLocalFile(directory.filePath("missing/a")), QDateTime::currentDateTime());
        HV::URL::setExcludedFromBackup(QUrl::fromLocalFile(directory.filePath("missing/a")), true);
        EXPECT_EQ(capture.text().count(QStringLiteral("Failed to set value on ")), 2);
    }
}

TEST(URLExtensions, ExcludedFromBackupIsAnExtendedAttribute)
{
    QTemporaryDir directory;
    const QUrl file = writeFile(directory, "a.txt", "x");
    EXPECT_FALSE(HV::URL::isExcludedFromBackup(file));
    LogCapture capture;
    HV::URL::setExcludedFromBackup(file, true);
    const QString logged = capture.text();
    // The setter's own message serves as the probe: if the attribute could not be stored, reading
    // it back would prove nothing.
    if (logged.contains(QStringLiteral("Failed to set value on")))
        GTEST_SKIP() << "this file system keeps no user extended attributes";
    EXPECT_TRUE(HV::URL::isExcludedFromBackup(file));
    HV::URL::setExcludedFromBackup(file, false);
    EXPECT_FALSE(HV::URL::isExcludedFromBackup(file));
    // Clearing a mark that is already gone must leave the file unmarked.
    HV::URL::setExcludedFromBackup(file, false);
    EXPECT_FALSE(HV::URL::isExcludedFromBackup(file));
}

TEST(FileManagerAdditions, DirectoryContentsListsOneLevelWithHiddenEntries)
{
    QTemporaryDir directory;
    // An empty folder, a missing one, a plain file and a web address all give an empty list, so
    // the result alone does not tell them apart.
    EXPECT_TRUE(HV::FileManager::directoryContents(QUrl::fromLocalFile(directory.path())).isEmpty());
    EXPECT_TRUE(HV::FileManager::directoryContents(QUrl::fromLocalFile(directory.filePath("missing"))).isEmpty());
    const QUrl file = writeFile(directory, "plain.txt", "x");
    EXPECT_TRUE(HV::FileManager::directoryContents(file).isEmpty());
    EXPECT_TRUE(HV::FileManager::directoryContents(QUrl("https://example.com/")).isEmpty());

    writeFile(directory, ".hidden", "x");
    // Made before the file inside it, because opening a file for writing does not create its
    // folder.
    ASSERT_TRUE(QDir(directory.path()).mkpath("sub/deeper"));
    writeFile(directory, "sub/inner.txt", "x");
    QStringList names;
    for (const QUrl& entry : HV::FileManager::directoryContents(QUrl::fromLocalFile(directory.path()))) {
        // Each entry's parent must be the listed folder itself, which rules out "deeper" and
        // "inner.txt".
        EXPECT_EQ(QFileInfo(entry.toLocalFile()).path(), directory.path());
        names.append(QFileInfo(entry.toLocalFile()).fileName());
    }
    // Sorted here so that the check does not depend on the order of the listing.
    names.sort();
    EXPECT_EQ(names, (QStringList {".hidden", "plain.txt", "sub"}));
}

TEST(FileManagerAdditions, ApplicationSupportIsTheUserDataFolder)
{
    QTemporaryDir home;
    // The environment belongs to the whole process, so the old value is kept to be put back at the
    // end; otherwise later tests would look in a folder that has been deleted.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    const QUrl folder = HV::FileManager::Directories::applicationSupportDirectory();
    EXPECT_EQ(folder.toLocalFile(), home.filePath("data"));
    // The test never made this folder, so its presence shows that asking for the location creates
    // it.
    EXPECT_TRUE(QFileInfo(home.filePath("data")).isDir());
    // A null value means the variable was not set, which differs from set but empty, so it is
    // removed and not written back as an empty text.
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}

// The folder is the private temporary folder of TemporaryDirectoryManager,
// whose tests cover where it lies and which folders it refuses.
TEST(FileManagerAdditions, TemporaryDirectoryIsThePrivateFolderNamedAfterTheProgram)
{
    const QUrl folder = HV::FileManager::Directories::temporaryDirectory();
    EXPECT_EQ(folder, TemporaryDirectoryManager::temporaryDirectoryURL());
    // Named after the program's identifier, the test binary's own here.
    EXPECT_EQ(ApplicationSetup::mainBundleIdentifier(), QStringLiteral("com.halvard.HVCoreTests"));
    // The run's own folder, inside the folder of that name.
    EXPECT_EQ(QFileInfo(folder.toLocalFile()).path(), TemporaryDirectoryManager::Internals::folderLocation(
                                        qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), ::getuid(),
                                        ApplicationSetup::mainBundleIdentifier()));
    struct stat status {};
    // lstat does not follow links, so a link to a folder in this place would fail the check on the
    // next line.
    ASSERT_EQ(::lstat(QFile::encodeName(folder.toLocalFile()).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The mask strips the file type bits and leaves the permissions: everything for the owner,
    // nothing for anyone else.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // A second read finds the same folder.
    EXPECT_EQ(HV::FileManager::Directories::temporaryDirectory(), folder);
}
