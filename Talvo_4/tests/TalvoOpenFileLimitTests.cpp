// `talvo convert` started with a low soft limit of open files, as a session
// or a service manager may leave it: under a high hard limit the run raises
// its own and converts the whole batch; where the hard limit is low too,
// what runs out fails in words, none as an unknown error, and no work
// folder stays in the destination.

#include "TalvoTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace TalvoTestSupport;

namespace {

// The pictures and clips of a batch, made once for the suite.
class TalvoOpenFileLimit : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        ASSERT_TRUE(s_folder->isValid());
        const QDir at(s_folder->path());
        ASSERT_TRUE(at.mkdir(QStringLiteral("pictures")) && at.mkdir(QStringLiteral("clips")));
        ASSERT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("testsrc=size=48x32:rate=25"), QStringLiteral("-frames:v"),
                               QStringLiteral("150"), at.filePath(QStringLiteral("pictures/p%03d.png"))}));
        for (int index = 1; index <= 12; ++index)
            makeVideo(at.filePath(QStringLiteral("clips/c%1.mp4").arg(index, 2, 10, QLatin1Char('0'))), 1,
                      QStringLiteral("160x90"));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

    static QStringList inputs(const QString& kind)
    {
        const QDir folder(QDir(s_folder->path()).filePath(kind));
        QStringList paths;
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
            paths.append(folder.filePath(name));
        return paths;
    }

    // talvo convert under the limits ("64:20000"), in a home of the run's own.
    RunResult convertUnder(const QString& limits, const QString& preset, const QStringList& files,
                           const QString& destination) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.remove(QString::fromLatin1(name));
        QDir().mkpath(destination);
        return runProgram(QStandardPaths::findExecutable(QStringLiteral("prlimit")),
                          QStringList{QStringLiteral("--nofile=") + limits, QStringLiteral("--"), talvoPath(),
                                      QStringLiteral("convert"), QStringLiteral("--preset"), preset,
                                      QStringLiteral("--destination"), destination}
                              + files,
                          {}, environment);
    }

    static QStringList workFolders(const QString& destination)
    {
        return QDir(destination).entryList({QStringLiteral(".talvo-work-*")}, QDir::AllEntries | QDir::Hidden);
    }

    QTemporaryDir m_home;
    QTemporaryDir m_out;
    static QTemporaryDir* s_folder;
};

QTemporaryDir* TalvoOpenFileLimit::s_folder = nullptr;

struct Batch
{
    const char* what;
    QString kind;
    QString preset;
    QString extension;
};

const Batch batches[] = {
    {"pictures", QStringLiteral("pictures"), QStringLiteral("JPEG"), QStringLiteral("jpg")},
    {"clips", QStringLiteral("clips"), QStringLiteral("MP4"), QStringLiteral("mp4")},
};

} // namespace

TEST_F(TalvoOpenFileLimit, ALowSoftLimitUnderAHighHardOneCostsNoFile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("prlimit")).isEmpty())
        GTEST_SKIP() << "no prlimit to start the run under a limit";
    for (const Batch& batch : batches) {
        SCOPED_TRACE(batch.what);
        const QStringList files = inputs(batch.kind);
        const QString destination = QDir(m_out.path()).filePath(QStringLiteral("raised-") + batch.kind);
        const RunResult run = convertUnder(QStringLiteral("64:20000"), batch.preset, files, destination);
        EXPECT_EQ(run.exitCode, 0) << run.standardError.right(3000).toStdString();
        EXPECT_EQ(run.outputLines().size(), files.size());
        EXPECT_EQ(QDir(destination).entryList({QStringLiteral("*.") + batch.extension}, QDir::Files).size(), files.size());
        EXPECT_EQ(workFolders(destination), QStringList());
    }
}

TEST_F(TalvoOpenFileLimit, WhereDescriptorsRunOutTheFailuresSaySoAndLeaveNoWorkFolder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("prlimit")).isEmpty())
        GTEST_SKIP() << "no prlimit to start the run under a limit";
    for (const Batch& batch : batches) {
        SCOPED_TRACE(batch.what);
        const QStringList files = inputs(batch.kind);
        const QString destination = QDir(m_out.path()).filePath(QStringLiteral("short-") + batch.kind);
        const RunResult run = convertUnder(QStringLiteral("64:64"), batch.preset, files, destination);
        ASSERT_FALSE(run.crashed);
        // A file is said at most once: converted, or failed with its cause
        // (where no file of a batch can be read, the first cause stands for
        // all).
        const QStringList failures =
            run.standardError.split(u'\n', Qt::SkipEmptyParts).filter(QRegularExpression(QStringLiteral("^talvo: ")));
        EXPECT_FALSE(failures.isEmpty()) << "nothing ran out";
        for (const QString& failure : failures) {
            EXPECT_TRUE(failure.contains(QStringLiteral("Too many open files"))) << failure.toStdString();
            EXPECT_FALSE(failure.contains(QStringLiteral("nknown"))) << failure.toStdString();
        }
        // A converted file may also say that its metadata was not copied:
        // it is listed all the same.
        const qsizetype notes = failures.filter(QStringLiteral("talvo: The metadata of ")).size();
        EXPECT_LE(run.outputLines().size() + failures.size() - notes, files.size())
            << run.standardError.right(3000).toStdString();
        EXPECT_EQ(QDir(destination).entryList({QStringLiteral("*.") + batch.extension}, QDir::Files).size(),
                  run.outputLines().size());
        EXPECT_EQ(workFolders(destination), QStringList());
        // What Qt says of its pipes and notifiers goes to the log: standard
        // error keeps its own form.
        const QStringList raw = run.standardError.split(u'\n', Qt::SkipEmptyParts)
                                    .filter(QRegularExpression(QStringLiteral("^Q[A-Za-z]+::")));
        EXPECT_EQ(raw, QStringList{}) << raw.size() << " lines of Qt's own";
    }
}
