#include "TalvoKit/Conversion/OutputNames.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/DestinationManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <fcntl.h>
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
