#include "HVCore/Foundation/AtomicFileWriter.h"
#include "HVCore/Foundation/FileSaving.h"

#include "HVCore/tests/ScopedFileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

// A write the volume refuses gives the system's cause, not "Unknown error",
// and leaves the earlier file whole; a folder that went away is said; a
// write that succeeds gives no cause.
TEST(FileSaving, AFailedWriteNamesItsCause)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.png"));
    EXPECT_EQ(HV::FileSaving::saveAtomically(path, "earlier"), std::nullopt);
    {
        const ScopedFileSizeLimit limit(1000);
        EXPECT_EQ(HV::FileSaving::saveAtomically(path, QByteArray(5000, 'x')), QStringLiteral("File too large"));
    }
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
    EXPECT_EQ(HV::FileSaving::saveAtomically(folder.filePath(QStringLiteral("gone/out.png")), "x"),
              QStringLiteral("the destination folder no longer exists"));
}

// A file written in pieces (a header completed at the end) takes the path's
// place only at commit; a writer dropped before, or one whose write the
// volume refuses, leaves the earlier file and nothing beside it.
TEST(FileSaving, APieceByPieceFileAppearsOnlyWhenCommitted)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.wav"));
    const auto contents = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ASSERT_EQ(HV::FileSaving::saveAtomically(path, "earlier"), std::nullopt);
    {
        HV::FileSaving::AtomicFileWriter dropped(path);
        ASSERT_EQ(dropped.open(), std::nullopt);
        ASSERT_EQ(dropped.write("unfinished"), std::nullopt);
    }
    {
        HV::FileSaving::AtomicFileWriter refused(path);
        ASSERT_EQ(refused.open(), std::nullopt);
        const ScopedFileSizeLimit limit(1000);
        EXPECT_EQ(refused.write(QByteArray(5000, 'x')), QStringLiteral("File too large"));
    }
    EXPECT_EQ(contents(), QByteArray("earlier"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.wav")});

    HV::FileSaving::AtomicFileWriter writer(path);
    ASSERT_EQ(writer.open(), std::nullopt);
    ASSERT_EQ(writer.writeAt(0, "HEAD"), std::nullopt);
    ASSERT_EQ(writer.write("body"), std::nullopt);
    ASSERT_EQ(writer.writeAt(0, "head"), std::nullopt);
    ASSERT_EQ(writer.write("tail"), std::nullopt);
    EXPECT_EQ(contents(), QByteArray("earlier"));
    ASSERT_EQ(writer.commit(), std::nullopt);
    EXPECT_EQ(contents(), QByteArray("headbodytail"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.wav")});
}

// A path whose name takes all 255 bytes a name may have is written: the
// temporary file has a name of its own, cut between characters.
TEST(FileSaving, ThePathsNameMayTakeEveryByte)
{
    QTemporaryDir folder;
    const struct {
        const char* what;
        QString name;
    } cases[] = {
        {"one-byte characters", QString(251, QLatin1Char('a')) + QStringLiteral(".png")},
        {"two-byte characters", QString(125, QChar(0x00E9)) + QStringLiteral("x.png")},
        {"four-byte characters", QString::fromUcs4(std::u32string(62, U'\U0001F600').c_str()) + QStringLiteral("xxx.png")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        ASSERT_EQ(QFile::encodeName(entry.name).size(), 255);
        const QString path = folder.filePath(entry.name);
        EXPECT_EQ(HV::FileSaving::saveAtomically(path, "written"), std::nullopt);
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("written"));
        EXPECT_TRUE(QFile::remove(path));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
}

// A writer that is killed before its commit (a cancelled conversion's
// helper) leaves nothing beside the path: until the commit its file has no
// name in the folder where the folder's file system allows it.
TEST(FileSaving, AnUncommittedFileHasNoNameInTheFolder)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.jpg"));
    HV::FileSaving::AtomicFileWriter writer(path);
    ASSERT_EQ(writer.open(), std::nullopt);
    ASSERT_EQ(writer.write(QByteArray(100000, 'x')), std::nullopt);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{});
    ASSERT_EQ(writer.commit(), std::nullopt);
    EXPECT_EQ(QFileInfo(path).size(), 100000);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("out.jpg")});
}
