// The helper's service as the kit uses it, with the built helper and client:
// off until it is turned on, then every helper run starts the client, which
// hands the run to the service or, without one, runs the helper itself; a
// service that ends is started again, and the shut-down ends it.

#include "TalvoKit/Arguments/Helper/HelperService.h"
#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/tests/AwaitTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>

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
    ASSERT_EQ(::kill(services.first(), SIGKILL), 0);
    ASSERT_TRUE(eventually([&] { return servicesAt(socket).isEmpty(); }));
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
