// `talvo convert` of a batch of pictures: the helper's runs go through one
// helper service, the metadata workers are started once and kept while the
// batch runs, and nothing of either outlives the run; the service's socket
// lies where no one else can reach it, also where its folder's path is
// long, and a service killed mid-batch is started again.

#include "TalvoTestSupport.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Logging/HVDebugLog.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace TalvoTestSupport;

namespace {

// The program's own log, where the run writes it.
QString programLogPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/com.halvard.Talvo/Logs/com.halvard.Talvo.log");
}

qint64 fileSize(const QString& path)
{
    return QFileInfo(path).exists() ? QFileInfo(path).size() : 0;
}

// Another user, through setpriv as root.
constexpr uid_t nobody = 65534;

QByteArray procFile(pid_t pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The live children of a process.
QList<pid_t> childrenOf(pid_t parent)
{
    QList<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        const QByteArray stat = procFile(pid, "stat");
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(0) != "Z" && fields.at(1).toInt() == parent)
            found.append(pid);
    }
    return found;
}

// The helper's service the run started, once it serves a picture (it has a
// worker), other than `other`: its process and socket.
struct Service
{
    pid_t pid = 0;
    QString socket;
};
std::optional<Service> servingService(pid_t run, pid_t other = 0)
{
    Service found;
    const bool serving = HV::Testing::waitUntil(
        [&] {
            for (const pid_t child : childrenOf(run)) {
                const QList<QByteArray> words = procFile(child, "cmdline").split('\0');
                const qsizetype serve = words.indexOf("serve");
                if (child == other || serve < 0 || serve + 1 >= words.size() || childrenOf(child).isEmpty())
                    continue;
                found = {child, QFile::decodeName(words.at(serve + 1))};
                return true;
            }
            return false;
        },
        120000);
    return serving ? std::optional<Service>(found) : std::nullopt;
}

} // namespace

// Sixty small JPEG pictures (each with a comment, so each gets its metadata
// written), three at a time. Every output is a JPEG, no more ExifTool
// workers start than run at once, the helper's runs reach it through its
// client, and after the run no process of it is left, nor the service's
// socket.
TEST(TalvoPictureBatch, GoesThroughOneHelperServiceAndKeepsItsMetadataWorkers)
{
    const QString exifTool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    if (exifTool.isEmpty())
        GTEST_SKIP() << "no ExifTool";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString inputs = folder.filePath(QStringLiteral("in"));
    const QString outputs = folder.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(inputs) && QDir().mkpath(outputs));
    ASSERT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=64x48:rate=25"), QStringLiteral("-frames:v"),
                           QStringLiteral("60"), QDir(inputs).filePath(QStringLiteral("p%02d.jpg"))}));
    QStringList pictures;
    for (const QString& name : QDir(inputs).entryList(QDir::Files, QDir::Name))
        pictures.append(QDir(inputs).filePath(name));
    ASSERT_EQ(pictures.size(), 60);

    // ExifTool as the run finds it on its path, counting its starts.
    const QString tools = folder.filePath(QStringLiteral("tools"));
    const QString starts = folder.filePath(QStringLiteral("exiftool-starts"));
    ASSERT_TRUE(QDir().mkpath(tools));
    {
        QFile script(QDir(tools).filePath(QStringLiteral("exiftool")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho started >> '" + QFile::encodeName(starts) + "'\nexec '"
                     + QFile::encodeName(exifTool) + "' \"$@\"\n");
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray mark = "TALVO_TEST_RUN=" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), tools + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("TALVO_TEST_RUN"), QString::fromUtf8(mark.mid(mark.indexOf('=') + 1)));

    SettingsManager programStore(QStringLiteral("com.halvard.Talvo"));
    programStore.setValue(HVDebugLog::loggingEnabledKey(), true);
    TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(3);
    const qint64 logStart = fileSize(programLogPath());
    const RunResult result =
        runProgram(talvoPath(),
                   QStringList{QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("JPEG"),
                               QStringLiteral("--destination"), outputs}
                       + pictures,
                   {}, environment);
    TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(std::nullopt);
    programStore.setValue(HVDebugLog::loggingEnabledKey(), false);

    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    ASSERT_EQ(result.outputLines().size(), 60) << result.standardError.toStdString();
    for (const QString& output : result.outputLines()) {
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << output.toStdString();
        EXPECT_TRUE(file.read(3) == QByteArray("\xFF\xD8\xFF", 3)) << output.toStdString();
    }

    QFile started(starts);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    const qsizetype workerStarts = started.readAll().count('\n');
    EXPECT_GE(workerStarts, 1);
    EXPECT_LE(workerStarts, 3);

    QFile log(programLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(logStart);
    const QByteArray said = log.readAll();
    EXPECT_TRUE(said.contains("The helper's service serves at ")) << said.right(4000).toStdString();
    qsizetype throughClient = 0;
    for (const QByteArray& line : said.split('\n')) {
        if (line.contains("Launching TalvoKit.TalvoToolsConversion") && line.contains("/TalvoToolsClient '"))
            ++throughClient;
    }
    EXPECT_EQ(throughClient, 60);

    EXPECT_EQ(processesCarrying(mark), QStringList());
    const QStringList sockets = QDir(TemporaryDirectoryManager::temporaryDirectoryPath())
                                    .entryList({QStringLiteral("helper-*.socket")}, QDir::System | QDir::AllEntries);
    EXPECT_TRUE(sockets.isEmpty()) << sockets.join(u' ').toStdString();
}

// A TMPDIR others may write without the sticky bit (0777) and no runtime
// folder: the private temporary folder, and with it the helper's socket and
// the writers' links, goes to the user's cache folder, and another user who
// put a folder of its own at its name in TMPDIR gets nothing of the run. The
// service is killed (SIGKILL) mid-batch: it is started again at the same
// socket and serves the batch's later pictures; only the pictures it held
// then fail, each named in words.
TEST(TalvoPictureBatch, PassesByAnOpenTemporaryFolderAndStartsAKilledServiceAgain)
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/TalvoOpenTemporary-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    const QDir at(folder.path());
    for (const char* name : {"home", "tmp", "in", "out"})
        ASSERT_TRUE(at.mkdir(QString::fromLatin1(name)));
    const QString temporary = at.filePath(QStringLiteral("tmp"));
    ::chmod(QFile::encodeName(temporary).constData(), 0777);
    constexpr int count = 400;
    ASSERT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=64x48:rate=25"), QStringLiteral("-frames:v"),
                           QString::number(count), at.filePath(QStringLiteral("in/p%03d.png"))}));
    const QString privateName = QStringLiteral("com.halvard.Talvo-") + QString::number(::getuid());
    // Another user's folder at the private folder's name in TMPDIR, open to
    // all as one that means to be used would be.
    const QString planted = QDir(temporary).filePath(privateName);
    const bool otherUser = ::geteuid() == 0 && QFileInfo(QStringLiteral("/usr/bin/setpriv")).isExecutable();
    if (otherUser) {
        const RunResult made = runProgram(
            QStringLiteral("/usr/bin/setpriv"),
            {QStringLiteral("--reuid=%1").arg(nobody), QStringLiteral("--regid=%1").arg(nobody),
             QStringLiteral("--clear-groups"), QStringLiteral("--"), QStringLiteral("/bin/mkdir"), QStringLiteral("-m"),
             QStringLiteral("0777"), planted});
        ASSERT_EQ(made.exitCode, 0) << made.standardError.toStdString();
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), at.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(talvoPath(), {QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("JPEG"),
                            QStringLiteral("--destination"), at.filePath(QStringLiteral("out")),
                            at.filePath(QStringLiteral("in"))});
    ASSERT_TRUE(run.waitForStarted(10000));
    const pid_t talvo = pid_t(run.processId());

    const std::optional<Service> first = servingService(talvo);
    ASSERT_TRUE(first) << run.readAllStandardError().toStdString();
    const QString privateFolder = at.filePath(QStringLiteral("home/.cache/") + privateName);
    // In the run's own folder inside it.
    const QFileInfo runFolder(QFileInfo(first->socket).absolutePath());
    EXPECT_EQ(runFolder.absolutePath(), privateFolder);
    EXPECT_TRUE(runFolder.fileName().startsWith(QStringLiteral("run-"))) << runFolder.filePath().toStdString();
    ASSERT_EQ(::kill(first->pid, SIGKILL), 0);
    const std::optional<Service> second = servingService(talvo, first->pid);
    ASSERT_TRUE(second) << "the killed service was not started again";
    EXPECT_EQ(second->socket, first->socket);

    ASSERT_TRUE(run.waitForFinished(300000));
    const QString errors = QString::fromUtf8(run.readAllStandardError());
    const QStringList printed = QString::fromUtf8(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_GE(printed.size(), count / 2) << errors.toStdString();
    for (const QString& output : printed) {
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << output.toStdString();
        EXPECT_TRUE(file.read(3) == QByteArray("\xFF\xD8\xFF", 3)) << output.toStdString();
    }
    // Each picture not printed is named with its cause.
    for (const QString& name : QDir(at.filePath(QStringLiteral("in"))).entryList(QDir::Files)) {
        const QString stem = QFileInfo(name).completeBaseName();
        const bool written = printed.contains(at.filePath(QStringLiteral("out/") + stem + QStringLiteral(".jpeg")))
                             || printed.contains(at.filePath(QStringLiteral("out/") + stem + QStringLiteral(".jpg")));
        if (!written) {
            EXPECT_TRUE(errors.contains(name)) << name.toStdString() << '\n' << errors.toStdString();
        }
    }
    EXPECT_EQ(run.exitCode(), printed.size() == count ? 0 : 1);

    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(privateFolder).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, mode_t(0700));
    // The run's folder went with it.
    EXPECT_EQ(folderEntries(privateFolder), QStringList());
    EXPECT_EQ(folderEntries(temporary), otherUser ? QStringList{privateName} : QStringList());
    if (otherUser) {
        EXPECT_EQ(folderEntries(planted), QStringList());
    }
}

// A runtime folder whose path leaves no room for a socket's address (the
// private folder's path and the socket's name are longer than it holds):
// the helper's service serves all the same, through its folder's
// descriptor, and its workers run the batch's pictures.
TEST(TalvoPictureBatch, GoesThroughTheHelperServiceWhateverTheRuntimeFolderIsCalled)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir at(folder.path());
    for (const char* name : {"home", "in", "out"})
        ASSERT_TRUE(at.mkdir(QString::fromLatin1(name)));
    const QString runtime = at.filePath(QString(50, u'r') + u'/' + QString(50, u's'));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    constexpr int count = 40;
    ASSERT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=64x48:rate=25"), QStringLiteral("-frames:v"),
                           QString::number(count), at.filePath(QStringLiteral("in/p%02d.png"))}));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), at.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(talvoPath(), {QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("JPEG"),
                            QStringLiteral("--destination"), at.filePath(QStringLiteral("out")),
                            at.filePath(QStringLiteral("in"))});
    ASSERT_TRUE(run.waitForStarted(10000));

    const std::optional<Service> service = servingService(pid_t(run.processId()));
    ASSERT_TRUE(service) << "no service ran a picture";
    EXPECT_TRUE(service->socket.startsWith(runtime + u'/')) << service->socket.toStdString();
    EXPECT_GT(QFile::encodeName(service->socket).size(), qsizetype(sizeof(sockaddr_un::sun_path)));

    ASSERT_TRUE(run.waitForFinished(300000));
    const QString errors = QString::fromUtf8(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 0) << errors.toStdString();
    const QStringList printed = QString::fromUtf8(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(printed.size(), count) << errors.toStdString();
}
