#include "HVCore/System/DescriptorLink.h"
#include "HVCore/System/HandedLinks.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The link reaches the file that was open, not what its path names later,
// and keeps the name's extension, as does its link for the descriptor's
// holders; they and their folders go with the object.
TEST(DescriptorLink, LeadsToTheFileHeldWhateverItsPathNamesLater)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("notes.txt"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the probed text");
    }
    const int descriptor = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    auto link = DescriptorLink::make(descriptor, QStringLiteral("notes.txt"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(QFileInfo(link->path()).fileName(), QStringLiteral("notes.txt"));
    EXPECT_EQ(link->descriptor(), descriptor);

    // Another file takes the name: the link still leads to the first one.
    const QString other = folder.filePath(QStringLiteral("other.txt"));
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's text");
    }
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(source).constData()), 0);
    EXPECT_EQ(contents(link->path()), QByteArray("the probed text"));
    // The link for holders of the descriptor, through their own /dev/fd,
    // under the same name: this process holds it.
    EXPECT_NE(link->handedPath(), link->path());
    EXPECT_EQ(QFileInfo(link->handedPath()).fileName(), QStringLiteral("notes.txt"));
    EXPECT_EQ(QFile::symLinkTarget(link->handedPath()), QStringLiteral("/dev/fd/%1").arg(descriptor));
    EXPECT_EQ(contents(link->handedPath()), QByteArray("the probed text"));
    // The pair is among the handed links while the link lives.
    const HandedLinks::HandedArguments handed = HandedLinks::handedArguments({link->path()});
    EXPECT_EQ(handed.arguments, QStringList{link->handedPath()});
    EXPECT_EQ(handed.descriptors, QList<int>{descriptor});

    const QString path = link->path();
    const QString handedPath = link->handedPath();
    const QString linkFolder = QFileInfo(path).path();
    link.reset();
    for (const QString& gone : {path, handedPath}) {
        EXPECT_FALSE(QFileInfo(gone).isSymLink()) << gone.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(gone).path())) << gone.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(linkFolder));
    EXPECT_EQ(HandedLinks::handedArguments({path}).arguments, QStringList{path});
    EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1) << "the descriptor is closed with the link";
}

TEST(DescriptorLink, RefusesANameThatIsNoPlainFileName)
{
    for (const QString& name : {QString(), QStringLiteral("a/b.txt"), QStringLiteral(".."), QStringLiteral(".")}) {
        const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        EXPECT_EQ(DescriptorLink::make(descriptor, name), nullptr) << name.toStdString();
        EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1) << "closed also when refused: " << name.toStdString();
    }
}

// A link in a folder of the caller's naming lies where pathFor() said before
// the file was opened; a folder of that name that is there already is not
// taken over.
TEST(DescriptorLink, InAFolderOfAGivenNameLiesWherePathForSaid)
{
    const QString folderName = QStringLiteral("link-named-test");
    const QString expected = DescriptorLink::pathFor(folderName, QStringLiteral("clip.mp4"));
    const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    auto link = DescriptorLink::make(descriptor, QStringLiteral("clip.mp4"), folderName);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->path(), expected);
    EXPECT_TRUE(QFileInfo(expected).isSymLink());

    const int second = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(second, 0);
    EXPECT_EQ(DescriptorLink::make(second, QStringLiteral("other.mp4"), folderName), nullptr);
    EXPECT_EQ(::fcntl(second, F_GETFD), -1);
    EXPECT_EQ(DescriptorLink::make(::open("/dev/null", O_RDONLY | O_CLOEXEC), QStringLiteral("a.mp4"),
                                   QStringLiteral("../elsewhere")),
              nullptr);
    link.reset();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(expected).path()));
}

// The targets of a pair of links, for a held file and a held folder alike
// (the work folders' writers reach theirs so): this process's /proc name and
// the /dev/fd name of a holder, both reaching the very file held, also once
// another took its path. A number where no descriptor is open has none.
TEST(DescriptorLink, TargetsReachTheFileHeld)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("held.txt"));
    const QString subfolder = folder.filePath(QStringLiteral("held"));
    {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::mkdir(QFile::encodeName(subfolder).constData(), 0700), 0);
    for (const auto& [path, flags] :
         {std::pair{file, O_RDONLY | O_CLOEXEC}, std::pair{subfolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC}}) {
        SCOPED_TRACE(path.toStdString());
        const int descriptor = ::open(QFile::encodeName(path).constData(), flags);
        ASSERT_GE(descriptor, 0);
        struct stat held {};
        ASSERT_EQ(::fstat(descriptor, &held), 0);
        ASSERT_EQ(::rename(QFile::encodeName(path).constData(), QFile::encodeName(path + u'~').constData()), 0);
        ASSERT_EQ(::mkdir(QFile::encodeName(path).constData(), 0700), 0);

        const std::optional<DescriptorLink::Targets> targets = DescriptorLink::targetsOf(descriptor);
        ASSERT_TRUE(targets);
        EXPECT_EQ(targets->own, "/proc/" + QByteArray::number(::getpid()) + "/fd/" + QByteArray::number(descriptor));
        EXPECT_EQ(targets->handed, "/dev/fd/" + QByteArray::number(descriptor));
        for (const QByteArray& target : {targets->own, targets->handed}) {
            struct stat reached {};
            ASSERT_EQ(::stat(target.constData(), &reached), 0) << target.constData();
            EXPECT_EQ(reached.st_ino, held.st_ino) << target.constData();
            EXPECT_EQ(reached.st_dev, held.st_dev) << target.constData();
        }
        ::close(descriptor);
    }
    // No descriptor is open at -1, nor at the number past the process's
    // limit.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_FALSE(DescriptorLink::targetsOf(-1));
    if (limit.rlim_cur < rlim_t(std::numeric_limits<int>::max())) {
        EXPECT_FALSE(DescriptorLink::targetsOf(int(limit.rlim_cur)));
    }
}
