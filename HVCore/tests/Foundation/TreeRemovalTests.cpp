#include "HVCore/Foundation/TreeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stop_token>

#include <fcntl.h>
#include <unistd.h>

namespace {

void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("data");
}

QStringList entriesOf(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A folder opened as the removal is given one, closed with the test's scope.
class OpenFolder final
{
public:
    explicit OpenFolder(const QString& path)
        : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~OpenFolder()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

} // namespace

// Folders go with what they hold, hidden entries too; a link goes itself,
// whether it leads to a folder, a file or nowhere, and what it leads to
// stays. Each entry's answer says whether it is gone.
TEST(TreeRemoval, RemovesEntriesAndNeverFollowsALink)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QDir at(base.path());
    ASSERT_TRUE(at.mkpath(QStringLiteral("outside/kept")) && at.mkpath(QStringLiteral("tree/a/b/c")));
    writeFile(at.filePath(QStringLiteral("outside/kept/file")));
    writeFile(at.filePath(QStringLiteral("tree/a/b/c/.hidden")));
    writeFile(at.filePath(QStringLiteral("tree/a/plain")));
    ASSERT_TRUE(QFile::link(at.filePath(QStringLiteral("outside")), at.filePath(QStringLiteral("tree/a/b/to-folder"))));
    ASSERT_TRUE(QFile::link(at.filePath(QStringLiteral("outside/kept/file")), at.filePath(QStringLiteral("tree/to-file"))));
    ASSERT_TRUE(QFile::link(at.filePath(QStringLiteral("missing")), at.filePath(QStringLiteral("tree/dangling"))));
    ASSERT_TRUE(QFile::link(at.filePath(QStringLiteral("outside")), at.filePath(QStringLiteral("top-link"))));
    writeFile(at.filePath(QStringLiteral("top-file")));

    const OpenFolder folder(base.path());
    ASSERT_GE(folder.descriptor(), 0);
    EXPECT_TRUE(HV::TreeRemoval::removeEntry(folder.descriptor(), "tree"));
    EXPECT_TRUE(HV::TreeRemoval::removeEntry(folder.descriptor(), "top-link"));
    EXPECT_TRUE(HV::TreeRemoval::removeEntry(folder.descriptor(), "top-file"));
    EXPECT_TRUE(HV::TreeRemoval::removeEntry(folder.descriptor(), "never-there"));
    EXPECT_EQ(entriesOf(base.path()), QStringList{QStringLiteral("outside")});
    EXPECT_TRUE(QFileInfo::exists(at.filePath(QStringLiteral("outside/kept/file"))));

    // The contents of a folder go, the folder itself stays.
    const OpenFolder outside(at.filePath(QStringLiteral("outside")));
    EXPECT_EQ(HV::TreeRemoval::entryNames(outside.descriptor()), QList<QByteArray>{"kept"});
    EXPECT_TRUE(HV::TreeRemoval::removeContents(outside.descriptor()));
    EXPECT_EQ(entriesOf(at.filePath(QStringLiteral("outside"))), QStringList());
    EXPECT_TRUE(QFileInfo(at.filePath(QStringLiteral("outside"))).isDir());
    EXPECT_TRUE(HV::TreeRemoval::entryNames(-1).isEmpty());
}

// Asked to stop, it removes nothing more and says the folder is not empty.
TEST(TreeRemoval, StopsBetweenEntries)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    for (const char* name : {"one", "two", "three"})
        writeFile(base.filePath(QString::fromLatin1(name)));
    std::stop_source stop;
    stop.request_stop();
    const OpenFolder folder(base.path());
    EXPECT_FALSE(HV::TreeRemoval::removeContents(folder.descriptor(), stop.get_token()));
    EXPECT_EQ(entriesOf(base.path()).size(), 3);
}
