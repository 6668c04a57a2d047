/*
 * Checks a lock on a library folder that is kept as a property list naming its holder. Tests write
 * such a file by hand, let acquire() judge it and read the file back from disk, so the lock's own
 * state and the file are compared separately. The serial number tells whether the holder is on
 * this computer; if so, its pid tells whether it still runs. The last two tests belong together:
 * one starts this same binary twice as child processes, and the other is what those children run.
 */
#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/HardwareInformation.h"
#include "HVCore/System/LibraryLock.h"
#include "HVCore/tests/DeepPropertyLists.h"
#include "HVCore/tests/LogCapture.h"
#include "HVCore/tests/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

using Result = LibraryLock::AcquisitionResult;
using Kind = LibraryLock::AcquisitionResult::Kind;

// What a lock of this process is expected to write. The default name equals the one most tests
// give their lock; another name shows whether an existing file was kept or rewritten.
LibraryLock::LockInfo ourInfo(const QString& deviceName = QStringLiteral("This Computer"))
{
    return {deviceName, HardwareInformation::shared().serialNumber(), qint32(::getpid()),
            AppSetup().applicationIdentifier()};
}

// A holder that is not this program. With the default serial number it counts as local, so the pid
// decides; with another it counts as a different computer.
LibraryLock::LockInfo infoOf(qint64 pid, const QString& serialNumber = HardwareInformation::shared().serialNumber())
{
    return {QStringLiteral("Elsewhere"), serialNumber, qint32(pid), QStringLiteral("com.halvard.Other")};
}

// A missing file reads as empty, which lockFileContent() then turns into nullopt.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content; the file is closed, and so flushed, when the helper returns. A
// failing ASSERT ends this helper but not the calling test.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

std::optional<LibraryLock::LockInfo> lockFileContent(const LibraryLock& lock)
{
    return LibraryLock::LockInfo::decoded(readAll(lock.lockFileURL().toLocalFile()));
}

// A child process that runs until the test ends it.
struct LiveChild
{
    QProcess process;
    LiveChild()
    {
        // Waiting for the start makes sure that processId() gives a real pid to the test that
        // writes it into a lock file.
        process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        process.waitForStarted();
    }
    ~LiveChild()
    {
        // Waiting after the kill reaps the child, so it does not linger as a zombie.
        process.kill();
        process.waitForFinished();
    }
};

// The identifier of a process that has ended and been reaped.
qint64 pidOfEndedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForStarted();
    // Has to be read before the wait below, as QProcess gives 0 once the process has finished.
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

} // namespace

// Runs acquire() and release() against each state the lock file or its folder can be in, comparing
// result, holder, file, held state and log.
TEST(LibraryLock, AcquisitionCases)
{
    struct Case
    {
        const char* description;
        // Prepares the library folder; gives the folder to lock (by default the one made).
        std::function<QString(const QString& folder)> prepare;
        Kind expected;
        std::optional<LibraryLock::LockInfo> expectedHolder;
        std::optional<LibraryLock::LockInfo> fileAfterwards; // nullopt: no readable lock file
        bool heldAfterwards;
        // A part of the line expected once in the log; empty when nothing about a library lock may
        // be logged.
        QString logLine;
    };

    // Has to outlive the loop over the cases: if the child ended earlier, its lock would turn from
    // a conflict into a stale one.
    LiveChild child;
    const qint64 endedPid = pidOfEndedProcess();
    const LibraryLock::LockInfo liveHolder = infoOf(child.process.processId());
    // Carries this process's own pid with another serial number: an equal pid on another computer
    // is a conflict, not our own lock.
    const LibraryLock::LockInfo foreignHolder = infoOf(::getpid(), QStringLiteral("ANOTHER-MACHINE"));
    // Makes a prepare function. The content is captured by value because the function runs long
    // after the argument has gone.
    const auto withFile = [](const QByteArray& content) {
        return [content](const QString& folder) {
            writeAll(folder + QStringLiteral("/lock.plist"), content);
            return folder;
        };
    };
    const auto noChange = [](const QString& folder) { return folder; };

    // An unreadable file, or one with pid missing or of the wrong type, names no holder and is
    // replaced without a log line; a file left by an ended process is replaced with one. Where the
    // file already names this process it is left alone, so Old Name is still in it afterwards.
    const Case cases[] = {
        {"empty folder", noChange, Kind::acquired, std::nullopt, ourInfo(), true, {}},
        {"missing folder", [](const QString& folder) { return folder + QStringLiteral("/new/library"); },
         Kind::acquired, std::nullopt, ourInfo(), true, {}},
        {"this process already", withFile(ourInfo(QStringLiteral("Old Name")).encoded()), Kind::acquired,
         std::nullopt, ourInfo(QStringLiteral("Old Name")), true, {}},
        {"live process here", withFile(liveHolder.encoded()), Kind::conflict, liveHolder, liveHolder, false, {}},
        {"ended process here", withFile(infoOf(endedPid).encoded()), Kind::acquired, std::nullopt, ourInfo(), true,
         QStringLiteral("Removing stale library lock left by pid %1 at ").arg(endedPid)},
        {"another computer", withFile(foreignHolder.encoded()), Kind::conflict, foreignHolder, foreignHolder, false,
         {}},
        {"not a property list", withFile("garbage\x01\x02"), Kind::acquired, std::nullopt, ourInfo(), true, {}},
        {"empty file", withFile(QByteArray()), Kind::acquired, std::nullopt, ourInfo(), true, {}},
        {"nested too deep for the parser", withFile(deepBinaryPropertyList(100000)), Kind::acquired, std::nullopt,
         ourInfo(), true, {}},
        {"no pid", withFile(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
            <key>deviceName</key><string>X</string><key>serialNumber</key><string>S</string>
            <key>bundleIdentifier</key><string>B</string></dict></plist>)"),
         Kind::acquired, std::nullopt, ourInfo(), true, {}},
        {"pid as text", withFile(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
            <key>deviceName</key><string>X</string><key>serialNumber</key><string>S</string><key>pid</key>
            <string>12</string><key>bundleIdentifier</key><string>B</string></dict></plist>)"),
         Kind::acquired, std::nullopt, ourInfo(), true, {}},
        {"folder that cannot be written",
         [](const QString& folder) {
             // A plain file in the place of a folder: nothing can be created below it.
             writeAll(folder + QStringLiteral("/file"), "x");
             // No folder can be made below a plain file, for root either, whom permission bits
             // would not stop. The result is unprotected: the lock is not held and there is no
             // lock file.
             return folder + QStringLiteral("/file/library");
         },
         Kind::unprotected, std::nullopt, std::nullopt, false, QStringLiteral("; proceeding without one.")},
    };

    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.description);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString library = entry.prepare(folder.path());
        LibraryLock lock(QUrl::fromLocalFile(library), QStringLiteral("This Computer"));
        // cleanPath() settles the spelling of the path, so both sides compare equal as URLs.
        EXPECT_EQ(lock.lockFileURL(), QUrl::fromLocalFile(QDir::cleanPath(library + QStringLiteral("/lock.plist"))));
        // Constructing a lock claims nothing; that is left to acquire().
        EXPECT_FALSE(lock.isHeld());

        LogCapture log;
        const Result result = lock.acquire();
        EXPECT_EQ(result.kind(), entry.expected);
        EXPECT_EQ(result.holder(), entry.expectedHolder);
        // Read from disk rather than taken from the lock, so a claim without a matching file would
        // show.
        EXPECT_EQ(lockFileContent(lock), entry.fileAfterwards);
        EXPECT_EQ(lock.isHeld(), entry.heldAfterwards);
        const QString logText = log.text();
        if (entry.logLine.isEmpty()) {
            EXPECT_FALSE(logText.contains(QStringLiteral("library lock"))) << logText.toStdString();
        } else {
            // One mention exactly, and with the path of the lock file, so that a reader of the log
            // can find it.
            EXPECT_EQ(logText.count(entry.logLine), 1) << logText.toStdString();
            EXPECT_TRUE(logText.contains(lock.lockFileURL().toLocalFile())) << logText.toStdString();
        }
        // No scratch files are left behind.
        EXPECT_TRUE(QDir(library).entryList({QStringLiteral(".lock.plist.*")}, QDir::Hidden | QDir::Files).isEmpty());

        // Giving it back deletes only a file of our own.
        lock.release();
        EXPECT_FALSE(lock.isHeld());
        // After a conflict the holder's file must survive our release. In the other cases no file
        // may remain: our own is deleted, and the unprotected case had none.
        if (entry.expected == Kind::conflict)
            EXPECT_EQ(lockFileContent(lock), entry.fileAfterwards);
        else
            EXPECT_FALSE(QFile::exists(lock.lockFileURL().toLocalFile()));
    }
}

TEST(LibraryLock, AcquiringTwiceWritesOnce)
{
    QTemporaryDir folder;
    LibraryLock lock(QUrl::fromLocalFile(folder.path()), QStringLiteral("This Computer"));
    ASSERT_EQ(lock.acquire(), Result::acquired());
    const QString path = lock.lockFileURL().toLocalFile();
    const QByteArray written = readAll(path);
    const auto modified = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
    // Gives the clock time to move on, so that a second write would show as a different
    // modification time even with equal bytes.
    QThread::msleep(20);
    EXPECT_EQ(lock.acquire(), Result::acquired());
    // Another lock object of the same process finds its own pid in the file and succeeds. The name
    // it was given is not written; the file keeps the first one.
    LibraryLock second(QUrl::fromLocalFile(folder.path()), QStringLiteral("Other Name"));
    EXPECT_EQ(second.acquire(), Result::acquired());
    EXPECT_EQ(readAll(path), written);
    EXPECT_EQ(QFileInfo(path).fileTime(QFileDevice::FileModificationTime), modified);
    // The signature at the start of a binary property list; an XML one would begin with text.
    EXPECT_TRUE(written.startsWith("bplist00"));
}

TEST(LibraryLock, TakeOverAndReleaseAfterATakeOverElsewhere)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lock.plist"));
    const LibraryLock::LockInfo foreignHolder = infoOf(4242, QStringLiteral("ANOTHER-MACHINE"));
    writeAll(path, foreignHolder.encoded());

    LibraryLock lock(QUrl::fromLocalFile(folder.path()), QStringLiteral("This Computer"));
    EXPECT_EQ(lock.acquire(), Result::conflict(foreignHolder));
    // Replaces the file in spite of the conflict just reported, after which the lock counts as
    // held.
    lock.takeOver();
    EXPECT_TRUE(lock.isHeld());
    EXPECT_EQ(lockFileContent(lock), ourInfo());

    // Another computer takes the library over; our release leaves its file.
    writeAll(path, foreignHolder.encoded());
    // release() goes by what the file says now, not by what this lock once wrote: it gives up the
    // held state but leaves a file naming another holder.
    lock.release();
    EXPECT_FALSE(lock.isHeld());
    EXPECT_EQ(lockFileContent(lock), foreignHolder);
    // A release without a held lock must not touch the file either.
    lock.release();
    EXPECT_EQ(lockFileContent(lock), foreignHolder);
}

TEST(LibraryLock, LockFileIsABinaryPropertyListWithFourTypedKeys)
{
    QTemporaryDir folder;
    // A letter outside ASCII and a slash show that the name is stored unchanged.
    LibraryLock lock(QUrl::fromLocalFile(folder.path()), QStringLiteral("Büro / Mac"));
    ASSERT_EQ(lock.acquire(), Result::acquired());
    QProcess plistutil;
    // A separate reader of property lists turns the file into XML, so a mistake shared by the
    // encoder and decoder here would still show. The tool has to be installed: if it cannot start,
    // the wait returns false and the test stops.
    plistutil.start(QStringLiteral("plistutil"),
                    {QStringLiteral("-i"), lock.lockFileURL().toLocalFile(), QStringLiteral("-o"), QStringLiteral("-")});
    ASSERT_TRUE(plistutil.waitForFinished(10000));
    // Without the indentation and line breaks a key and its value stand side by side and can be
    // searched for as one string.
    const QString xml = QString::fromUtf8(plistutil.readAllStandardOutput()).remove(QLatin1Char('\t')).remove(QLatin1Char('\n'));
    EXPECT_TRUE(xml.contains(QStringLiteral("<key>deviceName</key><string>Büro / Mac</string>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<key>serialNumber</key><string>%1</string>")
                                 .arg(HardwareInformation::shared().serialNumber())))
        << xml.toStdString();
    // The element must be an integer; a pid stored as text is treated as unreadable by acquire().
    EXPECT_TRUE(xml.contains(QStringLiteral("<key>pid</key><integer>%1</integer>").arg(::getpid()))) << xml.toStdString();
    // The identifier of the running program: the test binary's own.
    EXPECT_TRUE(xml.contains(QStringLiteral("<key>bundleIdentifier</key><string>com.halvard.HVCoreTests</string>")))
        << xml.toStdString();
    EXPECT_EQ(xml.count(QStringLiteral("<key>")), 4);
}

// Run as a child by the race below: acquires the folder named in the
// environment when the start signal file appears, reports, and holds the
// lock until its standard input closes.
TEST(LibraryLockRaceChild, AcquiresForItsParent)
{
    // In an ordinary run of the tests the variable is not set, and the test passes without doing
    // anything.
    const QString library = qEnvironmentVariable("HV_LIBRARY_LOCK_RACE");
    if (library.isEmpty())
        return;
    const QString startSignal = qEnvironmentVariable("HV_LIBRARY_LOCK_RACE_START");
    // Both children wait here for the same file, so they reach acquire() within a fraction of a
    // millisecond or so and not at the mercy of their start-up times.
    while (!QFile::exists(startSignal))
        QThread::usleep(200);
    LibraryLock lock(QUrl::fromLocalFile(library), QStringLiteral("Racer"));
    const Result result = lock.acquire();
    std::printf("RESULT %d\n", int(result.kind()));
    // Output to a pipe is held back until the buffer fills or the process ends. Without the flush
    // the parent would wait for the result while this child waits for the parent.
    std::fflush(stdout);
    // Keeps the process alive, and with it the lock valid. If the winner ended at once, the other
    // child could find a stale lock and acquire it as well.
    while (std::getchar() != EOF) {
    }
    lock.release();
}

TEST(LibraryLock, OfTwoRacingProcessesExactlyOneAcquires)
{
    // A race may turn out well by chance, so it is run several times, each time in a fresh folder.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir folder;
        // Not created here, so the children also race to make the folder itself.
        const QString library = folder.filePath(QStringLiteral("library"));
        const QString startSignal = folder.filePath(QStringLiteral("start"));
        // QProcess can be neither copied nor moved, hence the pointers.
        std::unique_ptr<QProcess> racers[2];
        for (auto& racer : racers) {
            racer = std::make_unique<QProcess>();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("HV_LIBRARY_LOCK_RACE"), library);
            environment.insert(QStringLiteral("HV_LIBRARY_LOCK_RACE_START"), startSignal);
            racer->setProcessEnvironment(environment);
            // Starts this same test binary, limited by the filter to the one test that plays the
            // child.
            racer->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_filter=LibraryLockRaceChild.AcquiresForItsParent")});
            ASSERT_TRUE(racer->waitForStarted());
        }
        // Gives both children time to reach their wait for the signal; a late one would start its
        // attempt after the other had finished.
        QThread::msleep(100);
        writeAll(startSignal, "go");

        int acquired = 0;
        int conflicts = 0;
        for (auto& racer : racers) {
            QByteArray output;
            // The test framework prints lines of its own first and output may arrive in pieces.
            // Reading goes on until the marker is there and the text ends with a newline, so the
            // number after it is complete.
            while (!output.contains("RESULT ") || !output.endsWith('\n')) {
                if (!racer->waitForReadyRead(10000))
                    break;
                output += racer->readAllStandardOutput();
            }
            const qsizetype at = output.indexOf("RESULT ");
            ASSERT_GE(at, 0) << output.toStdString();
            // Seven is the length of the marker with its space. One character is read, which
            // suffices while the kinds have one-digit values: "RESULT 1" gives 1.
            const int kind = output.mid(at + 7, 1).toInt();
            acquired += kind == int(Kind::acquired);
            conflicts += kind == int(Kind::conflict);
        }
        // Counted while both children are still alive, as their input is open until the loop
        // below.
        EXPECT_EQ(acquired, 1);
        EXPECT_EQ(conflicts, 1);
        for (auto& racer : racers) {
            // Closing the channel gives the child end of file, which lets it release the lock and
            // exit.
            racer->closeWriteChannel();
            EXPECT_TRUE(racer->waitForFinished(10000));
        }
        // The winner has deleted its file, and the loser's release has left nothing behind.
        EXPECT_FALSE(QFile::exists(library + QStringLiteral("/lock.plist")));
    }
}
