// `talvo convert` beside what other runs keep in the temporary folder: each
// run works in a folder of its own that the start-up clean-up of any run,
// its own too, never takes while it lives, whatever the folder held and
// however long the clean-up takes; the folder of a run that was killed goes
// at a later start, and a run's own goes when it ends. A runtime folder on a
// volume that takes no links is passed over.

#include "TalvoTestSupport.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include "HVCore/tests/SignalProcess.h"
#include "TalvoKit/tests/FuseVolume.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <sys/stat.h>

using namespace TalvoTestSupport;

namespace {

// A runtime folder of the test's own (and with it the instance lock and the
// shared temporary folder), the pictures and what runs left there.
class TalvoTemporaryFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(at().mkdir(QStringLiteral("runtime")) && at().mkdir(QStringLiteral("in")));
        ::chmod(QFile::encodeName(at().filePath(QStringLiteral("runtime"))).constData(), 0700);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), at().filePath(QStringLiteral("runtime")));
    }

    QDir at() const { return QDir(m_folder.path()); }
    // The folder every run shares.
    QString sharedFolder() const { return at().filePath(QStringLiteral("runtime/com.halvard.Talvo")); }

    // The count of small JPEG pictures, made once for the test.
    QStringList pictures(int count)
    {
        if (!runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("testsrc=size=32x24:rate=25"), QStringLiteral("-frames:v"), QString::number(count),
                        at().filePath(QStringLiteral("in/p%03d.jpg"))}))
            return {};
        QStringList paths;
        for (const QString& name : QDir(at().filePath(QStringLiteral("in"))).entryList(QDir::Files, QDir::Name))
            paths.append(at().filePath(QStringLiteral("in/") + name));
        return paths;
    }

    // What earlier runs of an older layout left in the shared folder: the
    // folder of the writers' links, with a link in it, and many files; and
    // the folder of a run that ended without removing it.
    void leaveLeftovers(int count)
    {
        const QDir shared(sharedFolder());
        ASSERT_TRUE(QDir().mkpath(shared.filePath(QStringLiteral("Outputs/old-key"))));
        ::chmod(QFile::encodeName(sharedFolder()).constData(), 0700);
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/1/fd/3"), shared.filePath(QStringLiteral("Outputs/old-key/p.png"))));
        ASSERT_TRUE(QDir().mkpath(shared.filePath(QStringLiteral("run-1-ended/Outputs"))));
        for (int index = 0; index < count; ++index) {
            QFile file(shared.filePath(QStringLiteral("left-%1.tmp").arg(index)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    std::unique_ptr<QProcess> startConvert(const QStringList& inputs, const QString& destination) const
    {
        QDir().mkpath(destination);
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_environment);
        process->start(talvoPath(), QStringList{QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("PNG"),
                                                QStringLiteral("--destination"), destination}
                                        + inputs);
        return process;
    }

    // Waits for the run to end; every picture converted.
    void expectAllConverted(QProcess& process, const QStringList& inputs, const QString& destination) const
    {
        ASSERT_TRUE(process.waitForFinished(300000));
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        const QStringList printed = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << errors.right(3000).toStdString();
        EXPECT_EQ(printed.size(), inputs.size()) << errors.right(3000).toStdString();
        const QStringList written = QDir(destination).entryList({QStringLiteral("*.png")}, QDir::Files);
        EXPECT_EQ(written.size(), inputs.size());
        for (const QString& output : printed) {
            QFile file(output);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << output.toStdString();
            EXPECT_TRUE(file.read(4) == QByteArray("\x89PNG", 4)) << output.toStdString();
        }
    }

    // The run folders in the shared folder.
    QStringList runFolders() const
    {
        return QDir(sharedFolder()).entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_folder;
    QProcessEnvironment m_environment;
};

} // namespace

// Ten thousand leftovers and the writers' folder of links an older run left:
// the clean-up runs all through the batch, and every picture of it converts.
// The run leaves no folder of its own.
TEST_F(TalvoTemporaryFolder, ABatchConvertsWholeWhileLeftoversGo)
{
    const QStringList inputs = pictures(200);
    ASSERT_EQ(inputs.size(), 200);
    leaveLeftovers(10000);
    const QString destination = at().filePath(QStringLiteral("out"));
    const std::unique_ptr<QProcess> run = startConvert(inputs, destination);
    ASSERT_TRUE(run->waitForStarted(10000));
    expectAllConverted(*run, inputs, destination);
    const QStringList left = runFolders();
    EXPECT_TRUE(left.isEmpty() || left == QStringList{QStringLiteral("run-1-ended")}) << left.join(u' ').toStdString();
}

// Two batches at once with leftovers, while a third short run starts and
// ends ten times: every picture of both converts, and no run leaves its
// folder.
TEST_F(TalvoTemporaryFolder, TwoBatchesConvertWholeWhileShortRunsComeAndGo)
{
    const QStringList inputs = pictures(150);
    ASSERT_EQ(inputs.size(), 150);
    leaveLeftovers(10000);
    const QString first = at().filePath(QStringLiteral("first"));
    const QString second = at().filePath(QStringLiteral("second"));
    // One after the other has started: the first is then the one instance,
    // whose clean-up may remove what an older layout left.
    const QRegularExpression started(QStringLiteral(": Waiting\n"));
    const std::unique_ptr<QProcess> one = startConvert(inputs, first);
    ASSERT_TRUE(one->waitForStarted(10000));
    ASSERT_TRUE(QString::fromUtf8(waitForErrorLine(*one, started)).contains(started));
    const std::unique_ptr<QProcess> other = startConvert(inputs, second);
    ASSERT_TRUE(other->waitForStarted(10000));
    ASSERT_TRUE(QString::fromUtf8(waitForErrorLine(*other, started)).contains(started));
    for (int index = 0; index < 10; ++index) {
        const RunResult brief = runProgram(talvoPath(), {QStringLiteral("presets")}, {}, m_environment);
        EXPECT_EQ(brief.exitCode, 0) << brief.standardError.toStdString();
    }
    expectAllConverted(*one, inputs, first);
    expectAllConverted(*other, inputs, second);
    EXPECT_EQ(runFolders(), QStringList());
}

// A run killed mid-batch leaves its folder, with the links of its writers
// in it; the next run's start removes it, and that run converts whole.
TEST_F(TalvoTemporaryFolder, AKilledRunsFolderGoesAtTheNextStart)
{
    const QStringList inputs = pictures(40);
    ASSERT_EQ(inputs.size(), 40);
    const std::unique_ptr<QProcess> killed = startConvert(inputs, at().filePath(QStringLiteral("killed")));
    ASSERT_TRUE(killed->waitForStarted(10000));
    QString outputs;
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] {
            const QStringList found = runFolders();
            outputs = found.isEmpty() ? QString() : QDir(sharedFolder()).filePath(found.first() + QStringLiteral("/Outputs"));
            return !outputs.isEmpty() && QFileInfo(outputs).isDir();
        },
        120000))
        << killed->readAllStandardError().toStdString();
    ASSERT_TRUE(signalProcess(*killed, SIGKILL));
    ASSERT_TRUE(killed->waitForFinished(30000));
    const QString leftFolder = QFileInfo(outputs).path();
    ASSERT_TRUE(QFileInfo(leftFolder).isDir());

    const QString destination = at().filePath(QStringLiteral("out"));
    const std::unique_ptr<QProcess> next = startConvert(inputs, destination);
    ASSERT_TRUE(next->waitForStarted(10000));
    expectAllConverted(*next, inputs, destination);
    EXPECT_FALSE(QFileInfo::exists(leftFolder));
    EXPECT_EQ(runFolders(), QStringList());
}

// A runtime folder on FAT (through FUSE: no links, no modes to change) holds
// no run folder: the runs work in the system temporary folder instead,
// convert every picture and leave nothing on the volume. Where every place
// is on such a volume, a run works in the first shared folder itself, and a
// conversion that cannot make its writers' link there says so of that
// folder, not of the destination.
TEST_F(TalvoTemporaryFolder, ARuntimeFolderOnAVolumeWithoutLinksIsPassedOver)
{
    ASSERT_TRUE(at().mkdir(QStringLiteral("fat")) && at().mkdir(QStringLiteral("tmp")));
    ::chmod(QFile::encodeName(at().filePath(QStringLiteral("tmp"))).constData(), 0700);
    const FuseVolume volume(FuseVolume::Kind::fat, at().filePath(QStringLiteral("fat")));
    if (volume.unavailable())
        GTEST_SKIP() << volume.unavailable()->toStdString();
    const QStringList inputs = pictures(3);
    ASSERT_EQ(inputs.size(), 3);
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), volume.path());
    m_environment.insert(QStringLiteral("TMPDIR"), at().filePath(QStringLiteral("tmp")));
    const QString onVolume = QDir(volume.path()).filePath(QStringLiteral("com.halvard.Talvo"));
    const QString inTemporary =
        at().filePath(QStringLiteral("tmp/com.halvard.Talvo-") + QString::number(::getuid()));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const QString destination = at().filePath(QStringLiteral("out-%1").arg(run));
        const std::unique_ptr<QProcess> process = startConvert(inputs, destination);
        expectAllConverted(*process, inputs, destination);
        EXPECT_EQ(QDir(onVolume).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        EXPECT_TRUE(QFileInfo(inTemporary).isDir());
        EXPECT_EQ(QDir(inTemporary).entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::Hidden), QStringList());
    }

    // Every place on the volume.
    const QString volumeTemporary = QDir(volume.path()).filePath(QStringLiteral("tmp"));
    const QString volumeCache = QDir(volume.path()).filePath(QStringLiteral("cache"));
    ASSERT_TRUE(QDir().mkdir(volumeTemporary) && QDir().mkdir(volumeCache));
    m_environment.insert(QStringLiteral("TMPDIR"), volumeTemporary);
    m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), volumeCache);
    const QString destination = at().filePath(QStringLiteral("out-nowhere"));
    const std::unique_ptr<QProcess> process = startConvert(inputs.mid(0, 1), destination);
    ASSERT_TRUE(process->waitForFinished(300000));
    const QString errors = QString::fromUtf8(process->readAllStandardError());
    EXPECT_NE(process->exitCode(), 0);
    EXPECT_TRUE(errors.contains(QStringLiteral("cannot be created in ") + onVolume)) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("cannot be created in ") + destination)) << errors.toStdString();
    EXPECT_EQ(QDir(destination).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    for (const QString& place : {onVolume, volumeTemporary, volumeCache})
        EXPECT_EQ(QDir(place).entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::Hidden), QStringList()) << place.toStdString();
}
