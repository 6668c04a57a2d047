// The helper's service and its client, as the built programs: a request
// through the service ends as the helper's own run of the same words would,
// in the client's process group, and the client runs the helper itself when
// no service takes the request.

#include "TalvoTools/Service/ActionServer.h"

#include "TalvoTools/tests/HelperTestSupport.h"

#include "TalvoKit/Arguments/Helper/HelperServiceProtocol.h"
#include "HVCore/tests/SignalProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace TalvoTestSupport;

namespace {

QString clientPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/")
           + QString::fromLatin1(ServiceProtocol::clientName);
}

// The other end of the socket, beside the tests.
QString socketPeerPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/SocketPeer");
}

// The processes of a process group, from /proc.
QList<pid_t> groupMembers(pid_t group)
{
    QList<pid_t> members;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (number && ::getpgid(pid) == group)
            members.append(pid);
    }
    return members;
}

// Waits (at most a minute) until the condition holds.
bool eventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 60000);
}

// The lines, without those of a stack trace (their addresses are the
// process's own).
QByteArray withoutStackFrames(const QByteArray& output)
{
    static const QRegularExpression frame(QStringLiteral("^.*\\[0x[0-9a-f]+\\]$"));
    QByteArrayList kept;
    for (const QByteArray& line : output.split('\n')) {
        if (!frame.match(QString::fromUtf8(line)).hasMatch())
            kept.append(line);
    }
    return kept.join('\n');
}

// A JPEG conversion's payload, as the kit writes it.
const QString jpegPayload = QStringLiteral(
    "eyJBZGRpdGlvbmFsUHJvcGVydGllcyI6eyJOU0ltYWdlQ29tcHJlc3Npb25GYWN0b3IiOjAuOTV9LCJDb3B5TWV0YWRhdGEiOnRydWUsIkZpbHRl"
    "cnMiOltdLCJGb3JtYXQiOjQsIlRyYW5zZm9ybSI6MH0=");

class ActionService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        startService(m_folder.path());
    }

    // Starts the service with its socket in the folder (a private one).
    void startService(const QString& socketFolder)
    {
        m_socket = QDir(socketFolder).filePath(QStringLiteral("service.socket"));
        m_service.start(helperPath(), {QStringLiteral("serve"), m_socket});
        ASSERT_TRUE(m_service.waitForStarted(10000));
        QByteArray said;
        while (!said.contains("Serving\n") && m_service.waitForReadyRead(30000))
            said += m_service.readAllStandardOutput();
        ASSERT_TRUE(said.contains("Serving\n")) << m_service.readAllStandardError().toStdString();
    }

    void TearDown() override
    {
        m_service.closeWriteChannel();
        if (!m_service.waitForFinished(30000))
            m_service.kill();
        m_service.waitForFinished(10000);
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // With the time until which the client waits for a service that is
    // starting, when given (none: it does not wait).
    QProcessEnvironment serviceEnvironment(const QString& socket, const QString& waitUntil = QString()) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ServiceProtocol::socketVariable), socket);
        environment.remove(QString::fromLatin1(ServiceProtocol::startWaitVariable));
        if (!waitUntil.isNull())
            environment.insert(QString::fromLatin1(ServiceProtocol::startWaitVariable), waitUntil);
        return environment;
    }
    // A time on the clients' clock, `offset` milliseconds from now.
    static QString fromNow(qint64 offset)
    {
        return QString::number(ServiceProtocol::monotonicMilliseconds() + offset);
    }

    // A client run of the words, in the folder, with the file-mode mask.
    struct Run
    {
        int exitCode = -1;
        bool crashed = false;
        QByteArray output;
        QByteArray errors;
    };
    static Run run(const QString& program, const QStringList& words, const QProcessEnvironment& environment,
                   const QString& folder, mode_t mask)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        process.setChildProcessModifier([mask] { ::umask(mask); });
        process.start(program, words);
        Run result;
        if (!process.waitForStarted(10000) || !process.waitForFinished(120000))
            return result;
        result.crashed = process.exitStatus() == QProcess::CrashExit;
        result.exitCode = process.exitCode();
        result.output = process.readAllStandardOutput();
        result.errors = process.readAllStandardError();
        return result;
    }

    // Starts a client whose run waits for the end of its standard input (a
    // PDF merge whose password follows there), and gives the run's worker:
    // the process of the client's group that is not the client.
    // `handed`: a descriptor of the test's the client inherits at its
    // number, as the process runner hands a held file.
    std::optional<pid_t> startWaitingRun(QProcess& client, int handed = -1)
    {
        client.setProcessEnvironment(serviceEnvironment(m_socket));
        client.setWorkingDirectory(m_folder.path());
        // Its own group, as the process runner gives each run.
        client.setChildProcessModifier([handed] {
            ::setpgid(0, 0);
            if (handed >= 0)
                ::fcntl(handed, F_SETFD, 0);
        });
        client.start(clientPath(), {QStringLiteral("mergePDF"), QStringLiteral("-"), QStringLiteral("none.pdf"),
                                    QStringLiteral("merged.pdf")});
        if (!client.waitForStarted(10000))
            return std::nullopt;
        const pid_t group = pid_t(client.processId());
        pid_t worker = 0;
        if (!eventually([&] {
                for (const pid_t member : groupMembers(group)) {
                    if (member != group)
                        worker = member;
                }
                return worker != 0;
            }))
            return std::nullopt;
        return worker;
    }

    QTemporaryDir m_folder;
    QString m_socket;
    QProcess m_service;
};

// The service with its socket in a private folder whose path is longer than
// a socket's address holds.
class LongPathActionService : public ActionService
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QString folder = m_folder.filePath(QString(60, u'f') + u'/' + QString(60, u'g'));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        startService(folder);
    }
};

// The parent of a process, from /proc.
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

} // namespace

// Whatever the length of its folder's path, the service binds its socket
// and its clients reach it (both through the folder's descriptor): the
// run is the service's worker's, and a file the client was handed is the
// worker's at the same number, where the run's programs open it as their
// /dev/fd/N.
TEST_F(LongPathActionService, TakesRequestsAndPlacesHandedFilesAtTheirNumbers)
{
    ASSERT_GT(QFile::encodeName(m_socket).size(), qsizetype(sizeof(sockaddr_un::sun_path)));
    EXPECT_TRUE(QFileInfo(m_socket).exists());
    const QString heldPath = path(QStringLiteral("held.txt"));
    {
        QFile held(heldPath);
        ASSERT_TRUE(held.open(QIODevice::WriteOnly));
        held.write("held");
    }
    const int opened = ::open(QFile::encodeName(heldPath).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    // Far above the descriptors a worker has of its own.
    const int handed = ::fcntl(opened, F_DUPFD_CLOEXEC, 200);
    ::close(opened);
    ASSERT_GE(handed, 200);
    const auto closeHanded = qScopeGuard([&] { ::close(handed); });

    QProcess client;
    const std::optional<pid_t> worker = startWaitingRun(client, handed);
    ASSERT_TRUE(worker);
    EXPECT_EQ(parentOf(*worker), pid_t(m_service.processId())) << "the client ran the helper itself";
    EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/%2").arg(*worker).arg(handed)), heldPath);
    client.closeWriteChannel();
    ASSERT_TRUE(client.waitForFinished(60000));
}

TEST(ActionServerStrings, AreReadUpToEachNUL)
{
    struct Case
    {
        QByteArray bytes;
        std::optional<std::vector<std::string>> strings;
    };
    const Case cases[] = {
        {QByteArray(), std::vector<std::string>{}},
        {QByteArray("imageConversion\0a b.png\0\0", 25), std::vector<std::string>{"imageConversion", "a b.png", ""}},
        {QByteArray("unterminated"), std::nullopt},
        {QByteArray("one\0two", 7), std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.bytes.toStdString());
        EXPECT_EQ(ActionServer::strings(testCase.bytes.constData(), std::size_t(testCase.bytes.size())),
                  testCase.strings);
    }
}

// The same words give the same status, lines and files through the service
// as from the helper itself: relative paths are the client's, and so is the
// file-mode mask of what the run writes.
TEST_F(ActionService, ARequestEndsAsTheHelpersOwnRunWould)
{
    const QString picture = path(QStringLiteral("in.png"));
    ASSERT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=64x48"), QStringLiteral("-frames:v"), QStringLiteral("1"),
                           picture}));
    struct Case
    {
        const char* what;
        QStringList words;
        int exitCode;
        QString written; // relative to the client's folder
    };
    const Case cases[] = {
        {"an unknown action", {QStringLiteral("noSuchAction")}, 1, {}},
        {"a picture by relative paths",
         {QStringLiteral("imageConversion"), QStringLiteral("in.png"), QStringLiteral("out.jpg"), jpegPayload},
         0,
         QStringLiteral("out.jpg")},
        {"a missing picture",
         {QStringLiteral("imageConversion"), QStringLiteral("missing.png"), QStringLiteral("out.jpg"), jpegPayload},
         1,
         {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        Run runs[2];
        mode_t modes[2] = {0, 0};
        for (int index = 0; index < 2; ++index) {
            QFile::remove(path(QStringLiteral("out.jpg")));
            runs[index] = index == 0 ? run(helperPath(), testCase.words, QProcessEnvironment::systemEnvironment(),
                                           m_folder.path(), 027)
                                     : run(clientPath(), testCase.words, serviceEnvironment(m_socket), m_folder.path(),
                                           027);
            if (!testCase.written.isEmpty()) {
                struct stat status {};
                ASSERT_EQ(::stat(QFile::encodeName(path(testCase.written)).constData(), &status), 0) << index;
                EXPECT_GT(status.st_size, 0) << index;
                modes[index] = status.st_mode & 0777;
            }
        }
        EXPECT_FALSE(runs[1].crashed);
        EXPECT_EQ(runs[1].exitCode, testCase.exitCode) << runs[1].output.toStdString();
        EXPECT_EQ(runs[1].exitCode, runs[0].exitCode);
        EXPECT_EQ(withoutStackFrames(runs[1].output), withoutStackFrames(runs[0].output));
        EXPECT_EQ(modes[1], modes[0]);
    }
}

// The process runner pauses, resumes and stops a run through its process
// group, and the worker is in it; a worker that a signal ends ends its
// client by that signal; a client that goes alone takes its worker along;
// a run whose input ends goes on to its end.
TEST_F(ActionService, TheRunLivesAndEndsWithItsClient)
{
    struct Case
    {
        const char* what;
        std::function<void(QProcess& client, pid_t worker)> act;
        bool crashed;
        int exitCode; // the signal, for a crash
    };
    const Case cases[] = {
        {"the group paused, resumed and ended",
         [](QProcess& client, pid_t worker) {
             const pid_t group = pid_t(client.processId());
             ASSERT_EQ(::kill(-group, SIGSTOP), 0);
             EXPECT_TRUE(eventually([&] {
                 QFile status(QStringLiteral("/proc/%1/stat").arg(worker));
                 return status.open(QIODevice::ReadOnly) && status.readAll().contains(") T ");
             }));
             ASSERT_EQ(::kill(-group, SIGCONT), 0);
             ASSERT_EQ(::kill(-group, SIGTERM), 0);
         },
         true, SIGTERM},
        {"the worker ended by a signal of its own",
         [](QProcess&, pid_t worker) { ASSERT_EQ(::kill(worker, SIGUSR2), 0); }, true, SIGUSR2},
        {"its input ended", [](QProcess& client, pid_t) { client.closeWriteChannel(); }, false, 1},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QProcess client;
        const std::optional<pid_t> worker = startWaitingRun(client);
        ASSERT_TRUE(worker);
        const pid_t group = pid_t(client.processId());
        testCase.act(client, *worker);
        ASSERT_TRUE(client.waitForFinished(60000));
        EXPECT_EQ(client.exitStatus() == QProcess::CrashExit, testCase.crashed);
        EXPECT_EQ(client.exitCode(), testCase.exitCode);
        EXPECT_TRUE(eventually([&] { return groupMembers(group).isEmpty(); }));
    }

    // The client killed alone: the service ends its worker.
    QProcess client;
    const std::optional<pid_t> worker = startWaitingRun(client);
    ASSERT_TRUE(worker);
    ASSERT_TRUE(signalProcess(client, SIGKILL));
    ASSERT_TRUE(client.waitForFinished(60000));
    EXPECT_TRUE(eventually([&] { return ::kill(*worker, 0) != 0; }));
}

// No service named, none listening, one that ended, or none there by the
// time its clients wait for a service that is starting (none named, past,
// or not a time: no wait): the client runs the helper beside it, with the
// same outcome.
TEST_F(ActionService, WithoutAServiceTheClientRunsTheHelper)
{
    const QString gone = path(QStringLiteral("gone.socket"));
    {
        QProcess ended;
        ended.start(helperPath(), {QStringLiteral("serve"), gone});
        ASSERT_TRUE(ended.waitForStarted(10000));
        ASSERT_TRUE(ended.waitForReadyRead(30000));
        ended.kill();
        ASSERT_TRUE(ended.waitForFinished(10000));
    }
    ASSERT_TRUE(QFileInfo::exists(gone));
    QProcessEnvironment unnamed = QProcessEnvironment::systemEnvironment();
    unnamed.remove(QString::fromLatin1(ServiceProtocol::socketVariable));
    const std::pair<const char*, QProcessEnvironment> cases[] = {
        {"no service named", unnamed},
        {"a socket no one listens at", serviceEnvironment(gone)},
        {"no socket, no wait named", serviceEnvironment(path(QStringLiteral("none.socket")))},
        {"no socket, its wait over", serviceEnvironment(path(QStringLiteral("none.socket")), fromNow(-1))},
        {"no socket by the end of its wait", serviceEnvironment(path(QStringLiteral("none.socket")), fromNow(300))},
        {"no socket, a wait that is not a time",
         serviceEnvironment(path(QStringLiteral("none.socket")), QStringLiteral("soon"))},
        {"a path too long for a socket", serviceEnvironment(QString(200, QLatin1Char('x')))},
    };
    for (const auto& [what, environment] : cases) {
        SCOPED_TRACE(what);
        const Run result = run(clientPath(), {QStringLiteral("noSuchAction")}, environment, m_folder.path(), 022);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output, QByteArray("Unknown action: noSuchAction\n"));
    }
}

// Whether the process holds an inotify descriptor: it watches a folder.
bool watchesAFolder(qint64 process)
{
    const QString folder = QStringLiteral("/proc/%1/fd").arg(process);
    for (const QString& descriptor : QDir(folder).entryList(QDir::Files | QDir::System)) {
        char target[256];
        const ssize_t length =
            ::readlink(QFile::encodeName(folder + u'/' + descriptor).constData(), target, sizeof target - 1);
        if (length > 0 && std::string_view(target, std::size_t(length)) == "anon_inode:inotify")
            return true;
    }
    return false;
}

// A client that finds no socket at the name waits for a service that is
// starting, until the time it was given: the socket that comes there once
// it listens, as the service puts it (bound beside the name, then moved
// onto it), takes the request, and the client ends as that run ended. One
// that never comes leaves the client to run the helper itself ("no socket"
// above).
TEST_F(ActionService, AClientWaitsForAServiceThatIsStarting)
{
    const QString later = path(QStringLiteral("later.socket"));
    QProcess client;
    // A time further off than a client waits: it waits its longest.
    client.setProcessEnvironment(serviceEnvironment(later, fromNow(600000)));
    client.setWorkingDirectory(m_folder.path());
    client.start(clientPath(), {QStringLiteral("noSuchAction")});
    ASSERT_TRUE(client.waitForStarted(10000));
    ASSERT_TRUE(eventually([&] { return watchesAFolder(client.processId()); }));

    // The test stands in for the service that now listens.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray starting = QFile::encodeName(later + u'~');
    ASSERT_LT(std::size_t(starting.size()), sizeof address.sun_path);
    std::strcpy(address.sun_path, starting.constData());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::rename(starting.constData(), QFile::encodeName(later).constData()), 0);
    pollfd waiting{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 60000), 1);
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(listener);
    ASSERT_GE(connection, 0);
    ServiceProtocol::RequestHeader header{};
    EXPECT_EQ(::recv(connection, &header, sizeof header, MSG_WAITALL), ssize_t(sizeof header));
    EXPECT_EQ(header.magic, ServiceProtocol::requestMagic);
    const ServiceProtocol::Ending ending{ServiceProtocol::endingMagic, ServiceProtocol::Ending::exited, 7};
    EXPECT_EQ(::send(connection, &ending, sizeof ending, MSG_NOSIGNAL), ssize_t(sizeof ending));
    ASSERT_TRUE(client.waitForFinished(60000));
    ::close(connection);
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 7);
    EXPECT_EQ(client.readAllStandardOutput(), QByteArray());
}

// Once its input ends the service takes no request: its socket goes at
// once, the run it has goes on to its end, and then the service ends.
TEST_F(ActionService, EndsWithItsInputOnceItsRunsHaveEnded)
{
    QProcess client;
    ASSERT_TRUE(startWaitingRun(client));
    m_service.closeWriteChannel();
    EXPECT_TRUE(eventually([&] { return !QFileInfo::exists(m_socket); }));
    EXPECT_EQ(m_service.state(), QProcess::Running);
    client.closeWriteChannel();
    ASSERT_TRUE(client.waitForFinished(60000));
    EXPECT_EQ(client.exitCode(), 1);
    ASSERT_TRUE(m_service.waitForFinished(60000));
    EXPECT_EQ(m_service.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_service.exitCode(), 0);
}

// A request of another user is refused, even through a socket it may reach
// and from a sender that does not look whose the service is: nothing runs
// for it.
TEST_F(ActionService, RefusesAnotherUsersRequest)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second user needs a run as root";
    if (!QFileInfo(QStringLiteral("/usr/bin/setpriv")).isExecutable())
        GTEST_SKIP() << "no setpriv to run as another user";
    ::chmod(QFile::encodeName(m_folder.path()).constData(), 0755);
    ::chmod(QFile::encodeName(m_socket).constData(), 0777);
    const Run result = run(QStringLiteral("/usr/bin/setpriv"),
                           {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                            QStringLiteral("--clear-groups"), socketPeerPath(), QStringLiteral("request"), m_socket},
                           serviceEnvironment(m_socket), QStringLiteral("/"), 022);
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_EQ(result.output, QByteArray("exited 126\n")) << result.errors.toStdString();
    QByteArray said;
    EXPECT_TRUE(eventually([&] {
        m_service.waitForReadyRead(10);
        said += m_service.readAllStandardError();
        return said.contains("its sender is not this user");
    })) << said.toStdString();
}

// Another user who listens at the socket's name (in a folder it may write)
// gets no byte and no descriptor of a run: the client refuses it before it
// sends anything, says why, and runs the helper itself.
TEST_F(ActionService, AListenerOfAnotherUserGetsNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second user needs a run as root";
    if (!QFileInfo(QStringLiteral("/usr/bin/setpriv")).isExecutable())
        GTEST_SKIP() << "no setpriv to run as another user";
    ::chmod(QFile::encodeName(m_folder.path()).constData(), 0755);
    const QString open = path(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ::chmod(QFile::encodeName(open).constData(), 0777);
    const QString socket = QDir(open).filePath(QStringLiteral("helper.socket"));
    QProcess impostor;
    impostor.start(QStringLiteral("/usr/bin/setpriv"),
                   {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                    socketPeerPath(), QStringLiteral("listen"), socket});
    ASSERT_TRUE(impostor.waitForStarted(10000));
    QByteArray heard;
    ASSERT_TRUE(eventually([&] {
        impostor.waitForReadyRead(10);
        heard += impostor.readAllStandardOutput();
        return heard.contains("listening\n") || impostor.state() == QProcess::NotRunning;
    }));
    ASSERT_EQ(heard, QByteArray("listening\n")) << impostor.readAllStandardError().toStdString();

    const Run result = run(clientPath(), {QStringLiteral("noSuchAction")}, serviceEnvironment(socket), m_folder.path(), 022);
    EXPECT_EQ(result.exitCode, 1) << result.errors.toStdString();
    EXPECT_EQ(result.output, QByteArray("Unknown action: noSuchAction\n"));
    EXPECT_TRUE(result.errors.contains(
        QStringLiteral("The conversion helper's service at %1 is another user's (user 65534); the helper runs here instead.")
            .arg(socket)
            .toUtf8()))
        << result.errors.toStdString();

    impostor.closeWriteChannel();
    ASSERT_TRUE(impostor.waitForFinished(60000));
    EXPECT_EQ(impostor.readAllStandardOutput(), QByteArray("received 0 bytes, 0 descriptors, 1 connections\n"));
}

// The service binds its socket only in a real folder of its user's own that
// no one else may enter or write: elsewhere another could take the socket's
// name or put something in its place. It says so and ends; no socket is
// made.
TEST(ActionServiceFolder, IsOnlyAFolderOfTheUsersOwnClosedToOthers)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir at(folder.path());
    ASSERT_TRUE(at.mkdir(QStringLiteral("private")));
    struct Case
    {
        const char* what;
        QString folder;
        mode_t mode;
    };
    ASSERT_TRUE(QFile::link(at.filePath(QStringLiteral("private")), at.filePath(QStringLiteral("link"))));
    const Case cases[] = {
        {"a folder others may enter", QStringLiteral("readable"), 0755},
        {"a folder others may write", QStringLiteral("open"), 0777},
        {"a link to a private folder", QStringLiteral("link"), 0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        if (testCase.mode != 0) {
            ASSERT_TRUE(at.mkdir(testCase.folder));
            ::chmod(QFile::encodeName(at.filePath(testCase.folder)).constData(), testCase.mode);
        }
        const QString socket = at.filePath(testCase.folder + QStringLiteral("/service.socket"));
        QProcess service;
        service.start(helperPath(), {QStringLiteral("serve"), socket});
        ASSERT_TRUE(service.waitForStarted(10000));
        ASSERT_TRUE(service.waitForFinished(60000));
        EXPECT_EQ(service.exitCode(), 1);
        EXPECT_TRUE(service.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(service.readAllStandardError().contains("its folder is not a private folder of this user's."));
        EXPECT_FALSE(QFileInfo::exists(socket));
    }
    EXPECT_TRUE(QDir(at.filePath(QStringLiteral("private"))).isEmpty());
}
