#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/tests/ChildProgram.h"
#include "HVCore/tests/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>
#include <utility>

#include <fcntl.h>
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

// A descriptor a test was handed, closed when the test's scope ends.
class HeldFolder final
{
public:
    explicit HeldFolder(int descriptor) : m_descriptor(descriptor) {}
    ~HeldFolder()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

private:
    int m_descriptor;
};

// The folders a choice made: the shared folder and the run folder in it,
// both closed when the test's scope ends.
class ChosenFolders final
{
public:
    using Folders = TemporaryDirectoryManager::Internals::Folders;
    explicit ChosenFolders(std::optional<Folders> folders) : m_folders(std::move(folders)) {}
    ~ChosenFolders()
    {
        if (!m_folders)
            return;
        if (m_folders->run)
            ::close(m_folders->run->descriptor);
        ::close(m_folders->shared.descriptor);
    }
    ChosenFolders(const ChosenFolders&) = delete;
    ChosenFolders& operator=(const ChosenFolders&) = delete;

    explicit operator bool() const { return m_folders.has_value(); }
    const Folders* operator->() const { return &*m_folders; }

private:
    std::optional<Folders> m_folders;
};

// Whether the chosen folders hold a run folder of this process in the
// shared one: a real folder of the user's own, closed to others, named as a
// run folder, at its path.
void expectRunFolderIn(const ChosenFolders& chosen)
{
    using Internals = TemporaryDirectoryManager::Internals;
    ASSERT_TRUE(chosen->run) << "no run folder in " << chosen->shared.path.toStdString();
    const QFileInfo run(chosen->run->path);
    EXPECT_EQ(run.absolutePath(), chosen->shared.path);
    EXPECT_TRUE(run.fileName().startsWith(QString::fromLatin1(Internals::runFolderPrefix()))) << run.fileName().toStdString();
    EXPECT_TRUE(Internals::isNamedPrivateFolder(chosen->run->descriptor, chosen->run->path));
}

// Another user, for the folders that root hands over.
constexpr uid_t nobody = 65534;

void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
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
    // Held open, and still at its path.
    struct stat held = {};
    struct stat named = {};
    ASSERT_EQ(::fstat(TemporaryDirectoryManager::temporaryDirectoryDescriptor(), &held), 0);
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &named), 0);
    EXPECT_TRUE(held.st_dev == named.st_dev && held.st_ino == named.st_ino);
    EXPECT_TRUE(TemporaryDirectoryManager::isAtItsPath());
    // The run's own folder inside the shared one, held locked: a clean-up
    // of the shared folder leaves it.
    const QString shared = TemporaryDirectoryManager::privateFolderPath();
    EXPECT_EQ(info.path(), shared);
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("run-"))) << folder.toStdString();
    EXPECT_EQ(modeOf(shared), mode_t(0700));
    const int sharedFolder = ::open(QFile::encodeName(shared).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(sharedFolder, 0);
    const HeldFolder heldShared(sharedFolder);
    EXPECT_EQ(TemporaryDirectoryManager::Internals::removeIfEndedRun(sharedFolder, QFile::encodeName(info.fileName())),
              TemporaryDirectoryManager::Internals::RunFolderState::live);
    EXPECT_TRUE(info.isDir());
    const QString identifier = AppSetup().applicationIdentifier();
    EXPECT_TRUE(shared.endsWith(QLatin1Char('/') + identifier) || shared.contains(QLatin1Char('/') + identifier + QLatin1Char('-')))
        << shared.toStdString();
}

// A run removes its folder when it ends; where the shared folder's name was
// taken, the folder it made beside it goes too, and what took the name stays:
// no run adds a folder, nor a lock named after one.
TEST(TemporaryDirectoryManager, ARunRemovesItsFoldersWhenItEnds)
{
    struct Case
    {
        const char* what;
        bool nameTaken;
    };
    for (const Case c : {Case{"the shared folder at its name", false}, Case{"its name taken by a file", true}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir runtime;
        ASSERT_TRUE(runtime.isValid());
        const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path());
        const QString name = QStringLiteral("com.halvard.Talvo");
        if (c.nameTaken)
            writeFile(runtime.filePath(name), "taken");
        const ChildProgram program;
        const ChildProgram::Result result = program.run({QStringLiteral("temporary-folder"), QStringLiteral("exit")});
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        const QStringList printed = result.standardOutput.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(printed.size(), 3) << result.standardOutput.toStdString();
        EXPECT_EQ(QFileInfo(printed.at(0)).path(), printed.at(1));
        // The instances' shared files are named after the name, wherever
        // the folder is.
        EXPECT_EQ(printed.at(2), name);
        EXPECT_FALSE(QFileInfo::exists(printed.at(0)));
        if (c.nameTaken) {
            EXPECT_TRUE(printed.at(1).startsWith(runtime.filePath(name) + QLatin1Char('-'))) << printed.at(1).toStdString();
            EXPECT_EQ(entriesOf(runtime.path()), QStringList{name});
            EXPECT_TRUE(QFileInfo(runtime.filePath(name)).isFile());
        } else {
            EXPECT_EQ(printed.at(1), runtime.filePath(name));
            EXPECT_EQ(entriesOf(runtime.filePath(name)), QStringList());
        }
    }
}

// A place whose volume locks nothing (flock fails with ENOLCK) or takes no
// links (FAT answers ENOSYS) holds no run folder: the run goes on to the
// next place and works in a locked folder of its own there, and no run
// leaves a folder behind in either place. Where no place takes one, the
// run works in the first shared folder itself, still leaving nothing.
TEST(TemporaryDirectoryManager, APlaceWithoutLocksOrLinksIsPassedOver)
{
    const QString stub = QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libHVCoreFailingCalls.so");
    ASSERT_TRUE(QFileInfo::exists(stub)) << stub.toStdString();
    const QString name = QStringLiteral("com.halvard.Talvo");
    struct Case
    {
        const char* what;
        const char* call;
        bool everywhere;
    };
    for (const Case c : {Case{"no locks in the runtime folder", "flock", false},
                         Case{"no links in the runtime folder", "symlinkat", false},
                         Case{"no locks anywhere", "flock", true}, Case{"no links anywhere", "symlinkat", true}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString runtime = base.filePath(QStringLiteral("run"));
        const QString temporary = base.filePath(QStringLiteral("tmp"));
        const QString cache = base.filePath(QStringLiteral("cache"));
        for (const QString& folder : {runtime, temporary, cache}) {
            ASSERT_TRUE(QDir().mkdir(folder));
            setMode(folder, 0700);
        }
        const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime);
        const ScopedEnvironment temporaryFolder("TMPDIR", temporary);
        const ScopedEnvironment cacheFolder("XDG_CACHE_HOME", cache);
        const ScopedEnvironment preloaded("LD_PRELOAD", stub);
        const ScopedEnvironment failing("HVCORE_TEST_FAILING_CALL", QString::fromLatin1(c.call));
        const ScopedEnvironment under("HVCORE_TEST_FAILING_UNDER", c.everywhere ? base.path() : runtime);
        const QString usedShared =
            c.everywhere ? QDir(runtime).filePath(name)
                         : QDir(temporary).filePath(name + QLatin1Char('-') + QString::number(::getuid()));
        const ChildProgram program;
        for (int run = 0; run < 3; ++run) {
            const ChildProgram::Result result = program.run({QStringLiteral("temporary-folder"), QStringLiteral("exit")});
            ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
            const QStringList printed = result.standardOutput.split(u'\n', Qt::SkipEmptyParts);
            ASSERT_EQ(printed.size(), 3) << result.standardOutput.toStdString();
            EXPECT_EQ(printed.at(1).toStdString(), usedShared.toStdString());
            if (c.everywhere) {
                EXPECT_EQ(printed.at(0).toStdString(), usedShared.toStdString());
            } else {
                EXPECT_EQ(QFileInfo(printed.at(0)).path().toStdString(), usedShared.toStdString());
                EXPECT_TRUE(QFileInfo(printed.at(0)).fileName().startsWith(QStringLiteral("run-")))
                    << printed.at(0).toStdString();
                EXPECT_FALSE(QFileInfo::exists(printed.at(0)));
            }
        }
        // No run folder stays anywhere: in the place passed over the runs
        // made none that lasted, in the one used each removed its own.
        for (const QString& shared : {QDir(runtime).filePath(name), usedShared}) {
            const QStringList left = entriesOf(shared).filter(QRegularExpression(QStringLiteral("^run-")));
            EXPECT_TRUE(left.isEmpty()) << shared.toStdString() << ": " << left.join(u' ').toStdString();
        }
        EXPECT_EQ(entriesOf(runtime), QStringList{name}) << entriesOf(runtime).join(u' ').toStdString();
    }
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
        const HeldFolder held(prepared->descriptor);
        EXPECT_NE(prepared->path, taken);
        EXPECT_TRUE(prepared->path.startsWith(taken + QLatin1Char('-')));
        EXPECT_FALSE(QFileInfo(prepared->path).isSymLink());
        EXPECT_EQ(modeOf(prepared->path), mode_t(0700));
        EXPECT_TRUE(Internals::isNamedPrivateFolder(prepared->descriptor, prepared->path));
    }

    // An existing folder of our own is reused and made private.
    const QString own = base.filePath(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkdir(own));
    writeFile(own + QStringLiteral("/old"));
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0755), 0);
    const auto reused = Internals::preparePrivateFolder(own);
    ASSERT_TRUE(reused.has_value());
    const HeldFolder held(reused->descriptor);
    EXPECT_EQ(reused->path, own);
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
    const ChosenFolders fallback(
        Internals::folders(runtime + QStringLiteral("/user/1000"), system, QString(), 1000, identifier));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->shared.path, system + QStringLiteral("/com.example.Test-1000"));
    EXPECT_EQ(modeOf(fallback->shared.path), mode_t(0700));
    expectRunFolderIn(fallback);

    // A runtime folder that exists keeps it.
    ASSERT_TRUE(QDir().mkdir(runtime));
    const ChosenFolders inRuntime(Internals::folders(runtime, system, QString(), 1000, identifier));
    ASSERT_TRUE(inRuntime);
    EXPECT_EQ(inRuntime->shared.path, runtime + QStringLiteral("/com.example.Test"));
    expectRunFolderIn(inRuntime);

    // Neither usable: nothing.
    EXPECT_FALSE(ChosenFolders(Internals::folders(base.filePath(QStringLiteral("none/a")),
                                                  base.filePath(QStringLiteral("none/b")), QString(), 1000, identifier)));
}

// Where the private folder goes for runtime, temp and cache folders of every
// kind: only into a parent where no one else can rename or remove it (the
// user's or root's, written by its owner alone or sticky); a temp folder open
// to all without the sticky bit, as a TMPDIR may be, gives way to the cache
// folder (made when missing). The folder is held by its descriptor, and a
// folder put at its name after it was moved away is told apart from it.
TEST(TemporaryDirectoryManager, ThePrivateFolderLiesOnlyWhereNoOneElseCanMoveIt)
{
    using Internals = TemporaryDirectoryManager::Internals;
    const QString identifier = QStringLiteral("com.example.Test");
    const QString name = identifier + QStringLiteral("-1000");
    struct Case
    {
        const char* what;
        std::function<void(const QDir&)> prepare; // runtime/, tmp/ and cache/ exist
        bool runtimeIsSet;
        QString cache;    // relative to the test's folder
        QString expected; // relative to the test's folder; empty: none
        bool asRoot = false;
    };
    const Case cases[] = {
        {"a runtime folder of the user's own", [](const QDir& at) { setMode(at.filePath(QStringLiteral("runtime")), 0700); },
         true, QStringLiteral("cache"), QStringLiteral("runtime/") + identifier},
        {"a runtime folder open to all", [](const QDir& at) {
             setMode(at.filePath(QStringLiteral("runtime")), 0777);
             setMode(at.filePath(QStringLiteral("tmp")), 01777);
         }, true, QStringLiteral("cache"), QStringLiteral("tmp/") + name},
        {"a sticky temp folder open to all", [](const QDir& at) { setMode(at.filePath(QStringLiteral("tmp")), 01777); },
         false, QStringLiteral("cache"), QStringLiteral("tmp/") + name},
        {"a temp folder open to all, not sticky", [](const QDir& at) { setMode(at.filePath(QStringLiteral("tmp")), 0777); },
         false, QStringLiteral("cache"), QStringLiteral("cache/") + name},
        {"a temp folder its group may write", [](const QDir& at) { setMode(at.filePath(QStringLiteral("tmp")), 0770); },
         false, QStringLiteral("cache"), QStringLiteral("cache/") + name},
        {"an open temp folder and no cache folder yet", [](const QDir& at) { setMode(at.filePath(QStringLiteral("tmp")), 0777); },
         false, QStringLiteral("home/.cache"), QStringLiteral("home/.cache/") + name},
        {"no folder closed to others", [](const QDir& at) {
             setMode(at.filePath(QStringLiteral("tmp")), 0777);
             setMode(at.filePath(QStringLiteral("cache")), 0777);
         }, false, QStringLiteral("cache"), QString()},
        {"a temp folder of another user", [](const QDir& at) {
             setMode(at.filePath(QStringLiteral("tmp")), 0755);
             ASSERT_EQ(::lchown(QFile::encodeName(at.filePath(QStringLiteral("tmp"))).constData(), nobody, nobody), 0);
         }, false, QStringLiteral("cache"), QStringLiteral("cache/") + name, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asRoot && ::geteuid() != 0) {
            std::cout << "Skipped as not root: " << c.what << '\n';
            continue;
        }
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QDir at(folder.path());
        for (const char* made : {"runtime", "tmp", "cache"})
            ASSERT_TRUE(at.mkdir(QString::fromLatin1(made)));
        c.prepare(at);
        if (::testing::Test::HasFatalFailure())
            return;
        const ChosenFolders chosen(Internals::folders(c.runtimeIsSet ? at.filePath(QStringLiteral("runtime")) : QString(),
                                                      at.filePath(QStringLiteral("tmp")), at.filePath(c.cache), 1000,
                                                      identifier));
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(chosen) << chosen->shared.path.toStdString();
            continue;
        }
        ASSERT_TRUE(chosen);
        const Internals::PrivateFolder& shared = chosen->shared;
        EXPECT_EQ(shared.path, at.filePath(c.expected));
        EXPECT_EQ(modeOf(shared.path), mode_t(0700));
        EXPECT_EQ(QFileInfo(shared.path).ownerId(), ::getuid());
        EXPECT_TRUE(Internals::isNamedPrivateFolder(shared.descriptor, shared.path));
        expectRunFolderIn(chosen);
        // Nothing of the user's is left in a parent that was passed by.
        if (!c.expected.startsWith(QStringLiteral("tmp/"))) {
            EXPECT_EQ(entriesOf(at.filePath(QStringLiteral("tmp"))), QStringList());
        }
    }

    // The folder held is no longer named by its path once it was moved away
    // and another put at its name, or once others may enter it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(name);
    const auto prepared = Internals::preparePrivateFolder(path);
    ASSERT_TRUE(prepared);
    const HeldFolder held(prepared->descriptor);
    EXPECT_TRUE(Internals::isNamedPrivateFolder(prepared->descriptor, path));
    ASSERT_TRUE(QDir().rename(path, path + QStringLiteral(".moved")));
    ASSERT_TRUE(QDir().mkdir(path));
    setMode(path, 0700);
    EXPECT_FALSE(Internals::isNamedPrivateFolder(prepared->descriptor, path));
    EXPECT_FALSE(Internals::isNamedPrivateFolder(prepared->descriptor, folder.filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(Internals::isNamedPrivateFolder(prepared->descriptor, path + QStringLiteral(".moved")));
    setMode(path + QStringLiteral(".moved"), 0750);
    EXPECT_FALSE(Internals::isNamedPrivateFolder(prepared->descriptor, path + QStringLiteral(".moved")));
}
