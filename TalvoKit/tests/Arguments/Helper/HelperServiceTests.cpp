// The helper's service as the kit uses it, with the built helper and client:
// off until it is turned on, then every helper run starts the client, which
// hands the run to the service or, without one, runs the helper itself; a
// service slow to start is used once it listens, one that ends is started
// again, one that never listens is given up once, and the shut-down ends it.

#include "TalvoKit/Arguments/Helper/HelperService.h"
#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/tests/AwaitTask.h"

#include "Spawnery/Spawnery.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>
#include <optional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Waits (at most a minute) until the condition holds.
bool eventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 60000);
}

// The process ids of the services serving at the socket.
QList<pid_t> servicesAt(const QString& socket)
{
    QList<pid_t> found;
    const QByteArray words = QByteArray("serve\0", 6) + QFile::encodeName(socket);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (number && commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(words))
            found.append(pid);
    }
    return found;
}

// Runs a helper run of an unknown action to its end: the helper's answer.
void expectTheHelpersAnswer(TalvoToolsConversion& task)
{
    task.setQueue(nullptr);
    const TaskOutcome<Spawnery::TaskResult> outcome =
        awaitTask(task.run(Spawnery::OutputFormattingOptions{}), 60000);
    ASSERT_TRUE(outcome.finished);
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(outcome.value->terminationStatus, 1);
    EXPECT_EQ(outcome.value->output, QStringLiteral("Unknown action: noSuchAction"));
}

// Whether a socket listens at the path (the kernel's table of Unix sockets).
// The table names a socket by the path it was bound at: the service binds
// its socket beside its name ("~" added), through its folder's descriptor
// (so the table's path ends with its name), and moves it onto the name once
// it listens, so the socket must also be at the name.
bool listensAt(const QString& socket)
{
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray name = '/' + QFile::encodeName(QFileInfo(socket).fileName());
    const QFileInfo named(socket);
    if (!named.exists() || named.isFile() || named.isDir())
        return false;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Num RefCount Protocol Flags Type St Inode Path; a listener's flags
        // carry 00010000.
        if (fields.size() >= 8 && (fields.at(7).endsWith(name) || fields.at(7).endsWith(name + '~'))
            && (fields.at(3).toUInt(nullptr, 16) & 0x10000) != 0)
            return true;
    }
    return false;
}

// The one service serving at the socket, once there is one: its process.
std::optional<pid_t> servingAt(const QString& socket, pid_t other = 0)
{
    std::optional<pid_t> found;
    if (!eventually([&] {
            const QList<pid_t> services = servicesAt(socket);
            if (services.size() != 1 || services.first() == other || !listensAt(socket))
                return false;
            found = services.first();
            return true;
        }))
        return std::nullopt;
    return found;
}

pid_t parentOf(pid_t process)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("PPid:"))
            return pid_t(line.mid(5).trimmed().toInt());
    }
    return 0;
}

// Runs a helper run that waits for the end of its standard input (a PDF
// merge whose password follows there) and gives the process that took it:
// the service its worker came from, or 0 when the client ran the helper
// itself.
std::optional<pid_t> takerOf(TalvoToolsConversion& task)
{
    task.setQueue(nullptr);
    task.setKeepsStandardInputOpen(true);
    task.start();
    std::optional<pid_t> taker;
    const bool seen = eventually([&] {
        if (task.state() != Spawnery::State::running || !task.processIdentifier())
            return false;
        const pid_t client = pid_t(*task.processIdentifier());
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(client)).symLinkTarget().endsWith(
                QLatin1Char('/') + TalvoToolsConversion::executableName())) {
            taker = 0;
            return true;
        }
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t member = pid_t(entry.toInt(&number));
            if (number && member != client && ::getpgid(member) == client) {
                taker = parentOf(member);
                return taker != 0;
            }
        }
        return false;
    });
    task.closeStandardInput();
    eventually([&] { return task.state() == Spawnery::State::finished || task.state() == Spawnery::State::cancelled; });
    if (!seen)
        return std::nullopt;
    return taker;
}

// Writes an executable script at the path.
bool writeScript(const QString& path, const QByteArray& text)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly) || script.write(text) != text.size())
        return false;
    script.close();
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The service's program replaced for a scope (HelperService's stand-in);
// the service it started is shut down and turned off when the scope ends.
class ScopedServiceProgram final
{
public:
    explicit ScopedServiceProgram(const QString& program) : m_earlier(HelperService::setProgramOverride(program)) {}
    ~ScopedServiceProgram()
    {
        QCoro::waitFor(HelperService::shared().shutDown());
        HelperService::setEnabled(false);
        HelperService::setProgramOverride(m_earlier);
    }
    ScopedServiceProgram(const ScopedServiceProgram&) = delete;
    ScopedServiceProgram& operator=(const ScopedServiceProgram&) = delete;

    // The program it replaced.
    const std::optional<QString>& earlier() const { return m_earlier; }

private:
    std::optional<QString> m_earlier;
};

class HelperServiceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        QCoro::waitFor(HelperService::shared().shutDown());
        HelperService::setEnabled(false);
    }
};

} // namespace

TEST_F(HelperServiceTest, RunsGoThroughItsClientOnceItIsOn)
{
    {
        TalvoToolsConversion off({QStringLiteral("noSuchAction")});
        EXPECT_EQ(off.executableURL().fileName(), TalvoToolsConversion::executableName());
        EXPECT_FALSE(off.environment()->contains(HelperService::socketVariable()));
    }
    HelperService::setEnabled(true);
    // A stand-in helper's folder keeps the helper's own runs.
    {
        QTemporaryDir standIn;
        const std::optional<QString> earlier = TalvoToolsConversion::setApplicationFolderOverride(standIn.path());
        TalvoToolsConversion task({QStringLiteral("noSuchAction")});
        TalvoToolsConversion::setApplicationFolderOverride(earlier);
        EXPECT_EQ(task.executableURL().fileName(), TalvoToolsConversion::executableName());
    }

    // The first run starts the service, and its client may find it still
    // starting: either way the run ends as the helper's own.
    TalvoToolsConversion first({QStringLiteral("noSuchAction")});
    EXPECT_EQ(first.executableURL().fileName(), HelperService::clientName());
    const QString socket = first.environment()->value(HelperService::socketVariable());
    ASSERT_FALSE(socket.isEmpty());
    EXPECT_TRUE(QFileInfo(socket).absolutePath().startsWith(TemporaryDirectoryManager::temporaryDirectoryPath()));
    expectTheHelpersAnswer(first);
    ASSERT_TRUE(eventually([&] { return QFileInfo::exists(socket); }));
    const QList<pid_t> services = servicesAt(socket);
    ASSERT_EQ(services.size(), 1);
    {
        TalvoToolsConversion served({QStringLiteral("noSuchAction")});
        expectTheHelpersAnswer(served);
    }

    // A service that ended: the next run goes on without it, and brings
    // another one up at the same socket.
    // Gone once the process itself is gone: a killed process gives up its
    // words before its socket, which may still take a client in between.
    ASSERT_EQ(::kill(services.first(), SIGKILL), 0);
    const QString killed = QStringLiteral("/proc/%1").arg(services.first());
    ASSERT_TRUE(eventually([&] { return !QFileInfo::exists(killed); }));
    {
        TalvoToolsConversion afterwards({QStringLiteral("noSuchAction")});
        expectTheHelpersAnswer(afterwards);
    }
    ASSERT_TRUE(eventually([&] {
        const TalvoToolsConversion asking({QStringLiteral("noSuchAction")});
        return servicesAt(socket).size() == 1 && QFileInfo::exists(socket);
    }));
    {
        TalvoToolsConversion again({QStringLiteral("noSuchAction")});
        EXPECT_EQ(again.environment()->value(HelperService::socketVariable()), socket);
        expectTheHelpersAnswer(again);
    }

    // The shut-down ends it and takes its socket away; runs made later start
    // the helper themselves.
    QCoro::waitFor(HelperService::shared().shutDown());
    EXPECT_TRUE(eventually([&] { return servicesAt(socket).isEmpty() && !QFileInfo::exists(socket); }));
    TalvoToolsConversion later({QStringLiteral("noSuchAction")});
    EXPECT_EQ(later.executableURL().fileName(), TalvoToolsConversion::executableName());
    expectTheHelpersAnswer(later);
}

// A batch makes its runs before they start, so they carry the socket of the
// service that runs then. A service killed mid-batch is started again at
// once at that socket, without a run made later, and the runs made before
// go through the new one; it is started again at most three times.
TEST_F(HelperServiceTest, AServiceThatEndsIsStartedAgainForTheRunsMadeBefore)
{
    HelperService::setEnabled(true);
    const QStringList waiting{QStringLiteral("mergePDF"), QStringLiteral("-"), QStringLiteral("none.pdf"),
                              QStringLiteral("merged.pdf")};
    std::vector<std::unique_ptr<TalvoToolsConversion>> batch;
    for (int index = 0; index <= HelperService::largestRestartCount + 1; ++index)
        batch.push_back(std::make_unique<TalvoToolsConversion>(waiting));
    const QString socket = batch.front()->environment()->value(HelperService::socketVariable());
    ASSERT_FALSE(socket.isEmpty());
    for (const auto& run : batch) {
        EXPECT_EQ(run->executableURL().fileName(), HelperService::clientName());
        EXPECT_EQ(run->environment()->value(HelperService::socketVariable()), socket);
    }

    std::optional<pid_t> service = servingAt(socket);
    ASSERT_TRUE(service);
    EXPECT_EQ(takerOf(*batch.at(0)), *service);
    for (int restart = 1; restart <= HelperService::largestRestartCount; ++restart) {
        SCOPED_TRACE(restart);
        ASSERT_EQ(::kill(*service, SIGKILL), 0);
        const std::optional<pid_t> next = servingAt(socket, *service);
        ASSERT_TRUE(next) << "no service was started again";
        service = next;
        EXPECT_EQ(takerOf(*batch.at(std::size_t(restart))), *service);
    }

    // The last one ended, none follows: runs made from now on start the
    // helper themselves, and one made before has its client run it.
    ASSERT_EQ(::kill(*service, SIGKILL), 0);
    EXPECT_TRUE(eventually([&] {
        const TalvoToolsConversion later(waiting);
        return later.executableURL().fileName() == TalvoToolsConversion::executableName();
    }));
    EXPECT_TRUE(servicesAt(socket).isEmpty());
    EXPECT_EQ(takerOf(*batch.back()), pid_t(0));
}

// A service that never listens, or ends before it listens, is not coming:
// the kit learns it once, at the latest when its start's bound is over (it
// is stopped then), and from then on hands runs no socket; a run made before
// finds at the socket's name a file that takes no connection (refused at
// once, not missing), so its client runs the helper without waiting.
TEST_F(HelperServiceTest, AServiceThatNeverListensIsLearnedOnce)
{
    struct Case
    {
        const char* what;
        QByteArray script;
    };
    const Case cases[] = {
        {"a service that never listens", "#!/bin/sh\nexec cat > /dev/null\n"},
        {"a service that ends before it listens", "#!/bin/sh\nexit 1\n"},
    };
    // Bounded as the program bounds it, sooner, so that the test does not
    // wait for the program's own bound.
    const std::optional<std::chrono::milliseconds> earlierLimit =
        HelperService::setStartLimitOverride(std::chrono::milliseconds(3000));
    const auto restoreLimit = qScopeGuard([&] { HelperService::setStartLimitOverride(earlierLimit); });
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString program = folder.filePath(QStringLiteral("silent-service"));
        ASSERT_TRUE(writeScript(program, testCase.script));
        const ScopedServiceProgram standIn(program);
        HelperService::setEnabled(true);

        TalvoToolsConversion first({QStringLiteral("noSuchAction")});
        TalvoToolsConversion madeBefore({QStringLiteral("noSuchAction")});
        const QString socket = first.environment()->value(HelperService::socketVariable());
        ASSERT_FALSE(socket.isEmpty());
        EXPECT_EQ(madeBefore.environment()->value(HelperService::socketVariable()), socket);
        // What an earlier test's killed service left there goes: the
        // service of this one has not started yet.
        QFile::remove(socket);
        expectTheHelpersAnswer(first);

        ASSERT_TRUE(eventually([&] {
            const TalvoToolsConversion later({QStringLiteral("noSuchAction")});
            return later.executableURL().fileName() == TalvoToolsConversion::executableName()
                   && !later.environment()->contains(HelperService::socketVariable());
        }));
        EXPECT_TRUE(eventually([&] { return servicesAt(socket).isEmpty(); })) << "the service was not stopped";
        EXPECT_TRUE(QFileInfo(socket).isFile()) << "no file at the socket's name";
        const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(connection, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(std::size_t(QFile::encodeName(socket).size()), sizeof address.sun_path);
        std::strcpy(address.sun_path, QFile::encodeName(socket).constData());
        EXPECT_NE(::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(errno, ECONNREFUSED);
        ::close(connection);
        expectTheHelpersAnswer(madeBefore);

        // Turned on again, it may start anew: the file goes first.
        QCoro::waitFor(HelperService::shared().shutDown());
        HelperService::setEnabled(false);
        HelperService::setProgramOverride(standIn.earlier());
        HelperService::setEnabled(true);
        const TalvoToolsConversion anew({QStringLiteral("noSuchAction")});
        EXPECT_EQ(anew.environment()->value(HelperService::socketVariable()), socket);
        EXPECT_FALSE(QFileInfo(socket).isFile());
    }
}

// A service slow to start, as on a loaded or cold machine: its start is held
// back past the time clients wait for it (a stand-in that waits for the
// test's word and then starts the helper's service). It is not given up
// meanwhile: runs made then still carry its socket, and those that start go
// on without it, each the helper's own; once it listens, a run made while
// it was held and one made after go through it.
TEST_F(HelperServiceTest, AServiceSlowToStartIsUsedOnceItServes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString word = folder.filePath(QStringLiteral("word"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(word).constData(), 0600), 0);
    const QString helper = Spawnery::toolPath(TalvoToolsConversion::executableName(),
                                              Spawnery::BinaryLocation::libexecFolder,
                                              QCoreApplication::applicationDirPath());
    const QString program = folder.filePath(QStringLiteral("held-service"));
    ASSERT_TRUE(writeScript(program, "#!/bin/sh\nread word < '" + QFile::encodeName(word) + "'\nexec '"
                                         + QFile::encodeName(helper) + "' \"$@\"\n"));
    const ScopedServiceProgram standIn(program);
    HelperService::setEnabled(true);

    const QStringList waiting{QStringLiteral("mergePDF"), QStringLiteral("-"), QStringLiteral("none.pdf"),
                              QStringLiteral("merged.pdf")};
    const qint64 started = ServiceProtocol::monotonicMilliseconds();
    TalvoToolsConversion first({QStringLiteral("noSuchAction")});
    const QString socket = first.environment()->value(HelperService::socketVariable());
    ASSERT_FALSE(socket.isEmpty());
    expectTheHelpersAnswer(first);

    // Held three seconds from its start, past the clients' wait: it still
    // starts, and runs made now carry its socket.
    ASSERT_TRUE(eventually([&] { return ServiceProtocol::monotonicMilliseconds() >= started + 3000; }));
    ASSERT_EQ(servicesAt(socket).size(), 1) << "the service that is starting was stopped";
    EXPECT_FALSE(listensAt(socket));
    TalvoToolsConversion madeWhileHeld(waiting);
    EXPECT_EQ(madeWhileHeld.executableURL().fileName(), HelperService::clientName());
    EXPECT_EQ(madeWhileHeld.environment()->value(HelperService::socketVariable()), socket);
    {
        TalvoToolsConversion meanwhile({QStringLiteral("noSuchAction")});
        EXPECT_EQ(meanwhile.environment()->value(HelperService::socketVariable()), socket);
        expectTheHelpersAnswer(meanwhile);
    }
    EXPECT_FALSE(listensAt(socket));

    // Its start goes on.
    {
        const int held = ::open(QFile::encodeName(word).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(held, 0) << "the stand-in does not wait: " << std::strerror(errno);
        ASSERT_EQ(::write(held, "go\n", 3), 3);
        ::close(held);
    }
    const std::optional<pid_t> service = servingAt(socket);
    ASSERT_TRUE(service);
    EXPECT_EQ(takerOf(madeWhileHeld), *service);
    TalvoToolsConversion later(waiting);
    EXPECT_EQ(later.environment()->value(HelperService::socketVariable()), socket);
    EXPECT_EQ(takerOf(later), *service);
}
