#include "HVCore/System/TemporaryFolderCleanUp.h"

#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/tests/ChildProgram.h"
#include "HVCore/tests/QtPrinters.h"
#include "HVCore/tests/ScopedEnvironment.h"
#include "HVCore/tests/SignalProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("left over");
}

QStringList entriesOf(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A child playing a run of the application, its shared temporary folder
// in the runtime folder given; it waits on its input until it is told to
// end or killed.
struct ChildRun final
{
    std::unique_ptr<QProcess> process;
    QString folder;       // its run folder
    QString sharedFolder; // the folder every run shares
};

ChildRun startRun(const ChildProgram& program)
{
    ChildRun run;
    run.process = program.start({QStringLiteral("temporary-folder"), QStringLiteral("wait")});
    QString printed;
    while (printed.count(u'\n') < 3 && run.process->waitForReadyRead(30000))
        printed += QString::fromUtf8(run.process->readAllStandardOutput());
    const QStringList lines = printed.split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() >= 2) {
        run.folder = lines.at(0);
        run.sharedFolder = lines.at(1);
    }
    return run;
}

} // namespace

// What was there when the clean-up began goes, folders with what they hold;
// what the running program made afterwards, even inside a folder that goes
// on being used, stays.
TEST(TemporaryFolderCleanUp, RemovesOnlyWhatWasThereAtItsStart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    writeFile(folder.filePath(QStringLiteral("old.wav")));
    writeFile(folder.filePath(QStringLiteral(".old-hidden")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("old-folder/deeper")));
    writeFile(folder.filePath(QStringLiteral("old-folder/deeper/part")));

    TemporaryFolderCleanUp cleanUp(folder.path());
    EXPECT_EQ(cleanUp.entries().size(), 3);
    writeFile(folder.filePath(QStringLiteral("new.wav")));
    cleanUp.wait();

    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("new.wav")});
}

// A clean-up that goes while it still removes stops and is waited for:
// nothing in the folder changes after it has gone.
TEST(TemporaryFolderCleanUp, StopsWhenItGoes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (int index = 0; index < 3000; ++index)
        writeFile(folder.filePath(QStringLiteral("left-%1").arg(index)));
    {
        TemporaryFolderCleanUp cleanUp(folder.path());
        EXPECT_EQ(cleanUp.entries().size(), 3000);
    }
    const QStringList afterwards = entriesOf(folder.path());
    QThread::msleep(50);
    EXPECT_EQ(entriesOf(folder.path()), afterwards);
}

// An empty or missing folder starts nothing.
TEST(TemporaryFolderCleanUp, NothingToRemove)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TemporaryFolderCleanUp empty(folder.path());
    EXPECT_TRUE(empty.entries().isEmpty());
    empty.wait();
    TemporaryFolderCleanUp missing(folder.filePath(QStringLiteral("missing")));
    EXPECT_TRUE(missing.entries().isEmpty());
    missing.wait();
}

// Runs in one shared folder: a run that was killed left its folder, whose
// lock nobody holds any more, and it goes with what it holds; a live run's
// folder (its lock held) stays whole, however the clean-up is told. What lies
// beside the run folders (an older layout's files, a folder of links, a link
// and a file with a run folder's name) stays unless the clean-up is told to
// remove it, and then goes without a link being followed. A run that ends
// removes its own folder.
TEST(TemporaryFolderCleanUp, TakesOnlyTheFoldersOfEndedRuns)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path());
    const ChildProgram program;
    ChildRun killed = startRun(program);
    ChildRun live = startRun(program);
    ASSERT_FALSE(killed.folder.isEmpty() || live.folder.isEmpty());
    ASSERT_EQ(killed.sharedFolder, live.sharedFolder);
    const QString shared = live.sharedFolder;
    EXPECT_EQ(QFileInfo(killed.folder).path(), shared);
    EXPECT_TRUE(QFileInfo(killed.folder).fileName().startsWith(QStringLiteral("run-")));
    ASSERT_TRUE(signalProcess(*killed.process, SIGKILL));
    ASSERT_TRUE(killed.process->waitForFinished(30000));
    ASSERT_TRUE(QFileInfo::exists(killed.folder + QStringLiteral("/work.tmp")));

    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    writeFile(outside.filePath(QStringLiteral("kept")));
    const QDir at(shared);
    writeFile(at.filePath(QStringLiteral("old.wav")));
    writeFile(at.filePath(QStringLiteral("run-file")));
    ASSERT_TRUE(at.mkpath(QStringLiteral("Outputs/key")));
    ASSERT_TRUE(QFile::link(outside.path(), at.filePath(QStringLiteral("Outputs/key/clip.mp4"))));
    ASSERT_TRUE(QFile::link(outside.path(), at.filePath(QStringLiteral("run-link"))));
    const QStringList older = {QStringLiteral("Outputs"), QStringLiteral("old.wav"), QStringLiteral("run-file"),
                               QStringLiteral("run-link")};
    const QString liveName = QFileInfo(live.folder).fileName();

    {
        TemporaryFolderCleanUp cleanUp(shared, TemporaryFolderCleanUp::OtherEntries::kept);
        cleanUp.wait();
    }
    QStringList expected = QStringList(older) << liveName;
    expected.sort();
    EXPECT_EQ(entriesOf(shared), expected);
    EXPECT_EQ(entriesOf(live.folder), (QStringList{QStringLiteral("Outputs"), QStringLiteral("work.tmp")}));

    {
        TemporaryFolderCleanUp cleanUp(shared, TemporaryFolderCleanUp::OtherEntries::removed);
        cleanUp.wait();
    }
    EXPECT_EQ(entriesOf(shared), QStringList{liveName});
    EXPECT_EQ(entriesOf(live.folder), (QStringList{QStringLiteral("Outputs"), QStringLiteral("work.tmp")}));
    EXPECT_EQ(entriesOf(outside.path()), QStringList{QStringLiteral("kept")});

    live.process->write("end\n");
    ASSERT_TRUE(live.process->waitForFinished(30000));
    EXPECT_EQ(live.process->exitCode(), 0);
    EXPECT_EQ(entriesOf(shared), QStringList());
}

// A run folder is the run's only once it holds its lock and is still at its
// name: a clean-up sweeping the shared folder all the while never takes a
// folder from the run that is making it, and takes each once it is let go.
TEST(TemporaryFolderCleanUp, NeverTakesAFolderFromTheRunMakingIt)
{
    using Internals = TemporaryDirectoryManager::Internals;
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const int folder = ::open(QFile::encodeName(shared.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    std::atomic<bool> making = true;
    std::thread sweeping([&] {
        while (making) {
            TemporaryFolderCleanUp cleanUp(shared.path(), TemporaryFolderCleanUp::OtherEntries::kept);
            cleanUp.wait();
        }
    });
    constexpr int count = 300;
    int kept = 0;
    for (int index = 0; index < count; ++index) {
        const std::optional<Internals::PrivateFolder> run = Internals::makeRunFolder(folder, shared.path());
        if (!run)
            continue;
        // What the run makes in it is there, by descriptor and by path.
        const int made = ::openat(run->descriptor, "work", O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (made >= 0 && QFileInfo::exists(run->path + QStringLiteral("/work")))
            ++kept;
        if (made >= 0)
            ::close(made);
        ::close(run->descriptor);
    }
    making = false;
    sweeping.join();
    EXPECT_EQ(kept, count);
    TemporaryFolderCleanUp last(shared.path(), TemporaryFolderCleanUp::OtherEntries::kept);
    last.wait();
    EXPECT_EQ(entriesOf(shared.path()), QStringList());
    ::close(folder);
}
