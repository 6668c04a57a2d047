#include "TalvoKit/Conversion/OutputNames.h"
#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/DestinationManager.h"
#include "TalvoKit/tests/BuilderTestSupport.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"
#include "HVCore/tests/SignalProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace {

void makeFile(const QString& path, const QByteArray& contents = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

class OutputNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        makeFile(path("clip.mov"), "not a real movie");
        m_source = std::make_shared<MediaFile>(QUrl::fromLocalFile(path("clip.mov")));
    }
    void TearDown() override
    {
        for (const QUrl& url : std::as_const(m_promised))
            OutputNames::release(url);
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    QString request()
    {
        const auto url = QCoro::waitFor(DestinationManager::shared().destinationURL(
            {m_source}, nullptr, std::nullopt, QStringLiteral("mp4"), DestinationManager::Reservation::promise));
        EXPECT_TRUE(url);
        if (!url)
            return {};
        m_promised.append(*url);
        return QFileInfo(url->toLocalFile()).fileName();
    }

    QStringList entries() const { return QDir(m_folder.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir m_folder;
    std::shared_ptr<MediaFile> m_source;
    QList<QUrl> m_promised;
};

} // namespace

// A chosen name makes no file: only the conversion's start of writing does,
// and a name that got nothing is gone again when its conversion ends.
TEST_F(OutputNamesTest, ANameIsPromisedWithoutAFileUntilItsConversionWrites)
{
    EXPECT_EQ(request(), QStringLiteral("clip.mp4"));
    EXPECT_EQ(request(), QStringLiteral("clip - 01.mp4"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("clip.mov")}) << "a name was reserved with a file";

    const QUrl first = m_promised.first();
    EXPECT_TRUE(OutputNames::isPromised(first));
    ASSERT_EQ(OutputNames::claim(first).outcome, OutputNames::Claim::Outcome::claimed);
    EXPECT_TRUE(QFileInfo(first.toLocalFile()).isFile());
    // Claimed but empty when its conversion ends: it goes.
    OutputNames::release(first);
    EXPECT_FALSE(QFileInfo::exists(first.toLocalFile()));
    EXPECT_FALSE(OutputNames::isPromised(first));

    // A claimed file that received the output stays.
    const QUrl second = m_promised.at(1);
    ASSERT_EQ(OutputNames::claim(second).outcome, OutputNames::Claim::Outcome::claimed);
    makeFile(second.toLocalFile(), "output");
    OutputNames::release(second);
    EXPECT_EQ(QFileInfo(second.toLocalFile()).size(), 6);
}

// What must know of a claimed file (the work folder's record) is told of it
// while it is locked and before it can be seen at its name, so a run killed
// at any moment leaves no empty file that no record names; a throw there
// ends the claim with nothing at the name and nothing held.
TEST_F(OutputNamesTest, AClaimedFileIsToldOfBeforeItIsSeenAtItsName)
{
    const QUrl told = QUrl::fromLocalFile(path(request()));
    const QUrl thrown = QUrl::fromLocalFile(path(request()));
    int calls = 0;
    const auto claimed = OutputNames::claim(told, [&](int folder, int file) {
        ++calls;
        EXPECT_GE(folder, 0);
        // Locked already: another open of the file cannot take the lock.
        const int other = ::open(QFile::encodeName(QStringLiteral("/proc/self/fd/%1").arg(file)).constData(), O_RDONLY);
        ASSERT_GE(other, 0);
        EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
        ::close(other);
        EXPECT_FALSE(QFileInfo::exists(told.toLocalFile())) << "the file was named before it was told of";
    });
    EXPECT_EQ(claimed.outcome, OutputNames::Claim::Outcome::claimed);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(QFileInfo(told.toLocalFile()).isFile());
    EXPECT_TRUE(OutputNames::isHeld(told));

    EXPECT_THROW(OutputNames::claim(thrown, [](int, int) { throw std::runtime_error("no record"); }), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(thrown.toLocalFile()));
    EXPECT_FALSE(OutputNames::isHeld(thrown));
    // The name can still be claimed.
    EXPECT_EQ(OutputNames::claim(thrown).outcome, OutputNames::Claim::Outcome::claimed);
    EXPECT_TRUE(QFileInfo(thrown.toLocalFile()).isFile());
}

// A folder the user names through a link (a Videos folder on another disk),
// in the settings or as a file's own destination, is the folder itself from
// the moment a name is chosen in it: the name is there, and it is claimed
// there.
TEST_F(OutputNamesTest, AFolderNamedThroughALinkIsTheFolderItself)
{
    const QString real = path(QStringLiteral("disk/Videos"));
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, path(QStringLiteral("Videos"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Videos")), path(QStringLiteral("Shortcut"))));
    TalvoKitSettings settings = TalvoKitSettings::kit();
    // The user's destination settings come back however the test ends.
    struct Restored
    {
        TalvoKitSettings settings;
        bool besideSource = settings.saveFilesToSourceFolder();
        std::optional<QUrl> fixed = settings.fixedDestinationURL();
        ~Restored()
        {
            settings.setSaveFilesToSourceFolder(besideSource);
            settings.setFixedDestinationURL(fixed);
        }
    } const restored{settings};
    struct Case
    {
        const char* what;
        QString named;
        bool inSettings;
    };
    const Case cases[] = {
        {"the settings' folder, a link", path(QStringLiteral("Videos")), true},
        {"the file's own folder, a link to a link", path(QStringLiteral("Shortcut")), false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        settings.setSaveFilesToSourceFolder(!testCase.inSettings);
        settings.setFixedDestinationURL(testCase.inSettings ? std::optional(QUrl::fromLocalFile(testCase.named))
                                                            : std::nullopt);
        m_source->setCustomDestinationURL(testCase.inSettings ? std::nullopt
                                                              : std::optional(QUrl::fromLocalFile(testCase.named)));
        EXPECT_EQ(request(), QStringLiteral("clip.mp4"));
        const QUrl named = m_promised.last();
        EXPECT_EQ(QFileInfo(named.toLocalFile()).absolutePath(), QFileInfo(real).canonicalFilePath());
        ASSERT_EQ(OutputNames::claim(named).outcome, OutputNames::Claim::Outcome::claimed);
        EXPECT_TRUE(QFileInfo(QDir(real).filePath(QStringLiteral("clip.mp4"))).isFile());
        OutputNames::release(named);
        EXPECT_TRUE(QDir(real).isEmpty());
    }
}

// An empty file of a chosen name that no process holds is what a killed run
// left: the next run takes it over rather than number around it. A file
// that holds something, or that a running conversion holds, is never taken.
TEST_F(OutputNamesTest, AnAbandonedEmptyFileIsTakenOverAndAHeldOrFullOneIsNot)
{
    struct Case
    {
        const char* what;
        QByteArray contents;
        bool held;
        QString expected;
    };
    const Case cases[] = {
        {"abandoned empty file", {}, false, QStringLiteral("clip.mp4")},
        {"empty file a running conversion holds", {}, true, QStringLiteral("clip - 01.mp4")},
        {"a file with contents", "x", false, QStringLiteral("clip - 01.mp4")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        makeFile(path("clip.mp4"), testCase.contents);
        int holder = -1;
        if (testCase.held) {
            holder = ::open(QFile::encodeName(path("clip.mp4")).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(holder, 0);
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        EXPECT_EQ(request(), testCase.expected);
        const QUrl promised = m_promised.takeLast();
        EXPECT_EQ(OutputNames::claim(promised).outcome, OutputNames::Claim::Outcome::claimed);
        EXPECT_EQ(QFileInfo(path("clip.mp4")).size(), testCase.contents.size());
        OutputNames::release(promised);
        if (holder >= 0)
            ::close(holder);
        QFile::remove(path("clip.mp4"));
        QFile::remove(path("clip - 01.mp4"));
    }
}

// Another program made the promised file before the conversion wrote: the
// claim says so and the next free name of the same pattern is promised;
// the other program's file is never removed.
TEST_F(OutputNamesTest, ANameTakenMeanwhileGivesTheNextOneAndKeepsTheOtherFile)
{
    EXPECT_EQ(request(), QStringLiteral("clip.mp4"));
    const QUrl promised = m_promised.takeLast();
    makeFile(path("clip.mp4"), "theirs");
    EXPECT_EQ(OutputNames::claim(promised).outcome, OutputNames::Claim::Outcome::taken);
    const std::optional<QUrl> next = OutputNames::nextFreeURL(promised);
    ASSERT_TRUE(next);
    m_promised.append(*next);
    EXPECT_EQ(next->fileName(), QStringLiteral("clip - 01.mp4"));
    EXPECT_FALSE(OutputNames::isPromised(promised));
    OutputNames::release(promised);
    EXPECT_EQ(QFileInfo(path("clip.mp4")).size(), 6);

    // A folder that takes no new file is said at once.
    QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    if (::access(QFile::encodeName(m_folder.path()).constData(), W_OK) != 0) {
        EXPECT_THROW(QCoro::waitFor(DestinationManager::shared().destinationURL({m_source}, nullptr, std::nullopt,
                                                                                QStringLiteral("mkv"))),
                     DestinationManager::DestinationError);
    }
    QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

namespace {

// A child that claims the names "n0000.out" and on in the folder, as
// another run of the program would, once it is told to begin.
class Claimer final
{
public:
    // Recorded: each claim is recorded in a work folder made for it, as a
    // conversion's launch does.
    Claimer(const QString& folder, int count, const QString& home, bool recorded = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/OutputNameClaimer"),
                        QStringList{folder, QString::number(count)}
                            + (recorded ? QStringList{QStringLiteral("recorded")} : QStringList()));
    }
    ~Claimer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    // Started, and waiting to be told to begin.
    bool started()
    {
        if (!m_process.waitForStarted(30000))
            return false;
        while (!m_output.contains("ready\n")) {
            if (!m_process.waitForReadyRead(30000))
                return false;
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }
    // Claims each name at the moment given (as the monotonic clock's
    // nanoseconds) plus a millisecond for each name before it, or at once.
    void begin(long long start = 0)
    {
        m_process.write("go " + QByteArray::number(start) + '\n');
        m_process.waitForBytesWritten(30000);
    }
    // The names it claimed, once it has gone through them all.
    std::optional<QStringList> claimed()
    {
        while (!m_output.contains("done\n")) {
            if (!m_process.waitForReadyRead(60000))
                return std::nullopt;
            m_output += m_process.readAllStandardOutput();
        }
        QStringList names;
        for (const QByteArray& line : m_output.split('\n')) {
            if (line.startsWith("claimed "))
                names.append(QString::fromUtf8(line.mid(8)));
        }
        return names;
    }
    void kill()
    {
        signalProcess(m_process, SIGKILL);
        m_process.waitForFinished(30000);
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace

// Runs side by side that want the same names at the same moments: each
// gets a name of its own for every stem, and the file of each name is
// there. A file another run makes is locked before anyone sees it, so no
// run takes it over as an abandoned one (nor does a run's look at whether
// it is abandoned keep its maker from locking it).
TEST_F(OutputNamesTest, RunsSideBySideNeverClaimTheSameName)
{
    constexpr int stems = 300;
    constexpr int runs = 4;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    std::vector<std::unique_ptr<Claimer>> claimers;
    for (int index = 0; index < runs; ++index) {
        claimers.push_back(std::make_unique<Claimer>(m_folder.path(), stems, home.path()));
        ASSERT_TRUE(claimers.back()->started());
    }
    // All want each name at the same moment, from a moment on that each
    // waits for.
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long long start = now.tv_sec * 1'000'000'000LL + now.tv_nsec + 20'000'000LL;
    for (const auto& claimer : claimers)
        claimer->begin(start);
    QHash<QString, int> claims;
    int count = 0;
    for (const auto& claimer : claimers) {
        const std::optional<QStringList> claimed = claimer->claimed();
        ASSERT_TRUE(claimed);
        EXPECT_EQ(claimed->size(), stems);
        count += int(claimed->size());
        for (const QString& name : *claimed)
            ++claims[name];
    }
    QStringList twice;
    for (auto claim = claims.cbegin(); claim != claims.cend(); ++claim) {
        if (claim.value() > 1)
            twice.append(claim.key());
        EXPECT_TRUE(QFileInfo(path(claim.key())).isFile()) << claim.key().toStdString();
    }
    EXPECT_TRUE(twice.isEmpty()) << "claimed by two runs: " << twice.join(u' ').toStdString();
    EXPECT_EQ(claims.size(), count);
}

// A run killed while it held its empty files: the next run takes them over,
// while a run that still lives keeps them.
TEST_F(OutputNamesTest, TheFilesOfAKilledRunAreTakenOverAndThoseOfALiveOneAreNot)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed run" : "live run");
        Claimer claimer(m_folder.path(), 3, home.path());
        ASSERT_TRUE(claimer.started());
        claimer.begin();
        const std::optional<QStringList> claimed = claimer.claimed();
        ASSERT_TRUE(claimed);
        ASSERT_EQ(claimed->size(), 3);
        if (killed)
            claimer.kill();
        for (const QString& name : *claimed) {
            const QString file = path(name);
            const OutputNames::Recipe recipe{m_folder.path(), QFileInfo(name).completeBaseName(), QString(),
                                             QStringLiteral(".out"), 0};
            ASSERT_EQ(OutputNames::pathOf(recipe), file);
            OutputNames::promise(file, recipe);
            BuilderTestSupport::LogCapture log;
            const OutputNames::Claim claim = OutputNames::claim(QUrl::fromLocalFile(file));
            EXPECT_EQ(claim.outcome, killed ? OutputNames::Claim::Outcome::claimed : OutputNames::Claim::Outcome::taken);
            const QString said = log.text();
            EXPECT_EQ(said.contains("Taking over the empty file an earlier run left at " + file), killed);
            OutputNames::release(QUrl::fromLocalFile(file));
            EXPECT_EQ(QFileInfo::exists(file), !killed) << "a taken-over file that got nothing goes";
        }
    }
}

// A run killed while it held the names it claimed and recorded: the next run
// that makes a work folder in that folder removes the dead run's work
// folders and those of its claimed files that are still its empty files.
// What else stands at its names stays: a file that got bytes since, a file
// put in its place, one a live process holds (a run that took it over, or
// anyone's lock), a user's empty file, and the live run's own claims.
TEST_F(OutputNamesTest, TheEmptyFilesAKilledRunClaimedGoWithItsWorkFolders)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const auto workFolders = [&] {
        return QDir(m_folder.path())
            .entryList({OutputWorkFolder::namePrefix() + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
            .size();
    };
    makeFile(path("user.out"));
    {
        Claimer dead(m_folder.path(), 6, home.path(), true);
        ASSERT_TRUE(dead.started());
        dead.begin();
        const std::optional<QStringList> claimed = dead.claimed();
        ASSERT_TRUE(claimed);
        ASSERT_EQ(*claimed, (QStringList{"n0000.out", "n0001.out", "n0002.out", "n0003.out", "n0004.out", "n0005.out"}));
        dead.kill();
    }
    ASSERT_EQ(workFolders(), 6);
    QFile grown(path("n0001.out"));
    ASSERT_TRUE(grown.open(QIODevice::Append));
    grown.write("bytes");
    grown.close();
    ASSERT_TRUE(QFile::remove(path("n0002.out")));
    makeFile(path("n0002.out"));
    const int held = ::open(QFile::encodeName(path("n0003.out")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    // The later run takes the first name over (it is the dead run's empty
    // file) before its first work folder sweeps the folder.
    Claimer later(m_folder.path(), 1, home.path(), true);
    ASSERT_TRUE(later.started());
    later.begin();
    const std::optional<QStringList> claimed = later.claimed();
    ASSERT_TRUE(claimed);
    EXPECT_EQ(*claimed, QStringList{"n0000.out"});
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files, QDir::Name).join(u' ').toStdString(),
              "clip.mov n0000.out n0001.out n0002.out n0003.out user.out");
    EXPECT_EQ(workFolders(), 1);
    EXPECT_EQ(QFileInfo(path("n0001.out")).size(), 5);
    ::close(held);
}
