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

// By path: what stands at the path goes as removeEntry() removes it, a link
// itself; nothing there counts as removed. The names of a named folder
// come in byte order, none for a link to a folder.
TEST(TreeRemoval, RemovesByPathAndListsANamedFolder)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QDir at(base.path());
    ASSERT_TRUE(at.mkpath(QStringLiteral("kept/inner")) && at.mkpath(QStringLiteral("tree/deep/er")));
    for (const char* name : {"kept/b", "kept/a", "kept/.c", "tree/deep/er/file", "file"})
        writeFile(at.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(QFile::link(at.filePath(QStringLiteral("kept")), at.filePath(QStringLiteral("link-to-kept"))));
    ASSERT_TRUE(QFile::link(at.filePath(QStringLiteral("kept")), at.filePath(QStringLiteral("tree/link-to-kept"))));

    const OpenFolder folder(base.path());
    EXPECT_EQ(HV::TreeRemoval::entryNames(folder.descriptor(), "kept"), (QList<QByteArray>{".c", "a", "b", "inner"}));
    EXPECT_TRUE(HV::TreeRemoval::entryNames(folder.descriptor(), "link-to-kept").isEmpty());

    const struct
    {
        const char* what;
        QString path;
    } cases[] = {
        {"a folder with a link inside", at.filePath(QStringLiteral("tree"))},
        {"a link to a folder", at.filePath(QStringLiteral("link-to-kept"))},
        {"a file, named with a trailing slash", at.filePath(QStringLiteral("file/"))},
        {"nothing", at.filePath(QStringLiteral("never-there"))},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        EXPECT_TRUE(HV::TreeRemoval::removeTree(entry.path));
        EXPECT_FALSE(QFileInfo(entry.path).exists() || QFileInfo(entry.path).isSymLink());
    }
    EXPECT_EQ(entriesOf(base.path()), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(entriesOf(at.filePath(QStringLiteral("kept"))),
              (QStringList{QStringLiteral(".c"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("inner")}));
}
