#include "HVCore/System/TemporaryFolderCleanUp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("left over");
}

QStringList entriesOf(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// What was there when the clean-up began goes, folders with what they hold;
// what the running program made afterwards, even inside a folder that goes
// on being used, stays.
TEST(TemporaryFolderCleanUp, RemovesOnlyWhatWasThereAtItsStart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    writeFile(folder.filePath(QStringLiteral("old.wav")));
    writeFile(folder.filePath(QStringLiteral(".old-hidden")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("old-folder/deeper")));
    writeFile(folder.filePath(QStringLiteral("old-folder/deeper/part")));

    TemporaryFolderCleanUp cleanUp(folder.path());
    EXPECT_EQ(cleanUp.entries().size(), 3);
    writeFile(folder.filePath(QStringLiteral("new.wav")));
    cleanUp.wait();

    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("new.wav")});
}

// A clean-up that goes while it still removes stops and is waited for:
// nothing in the folder changes after it has gone.
TEST(TemporaryFolderCleanUp, StopsWhenItGoes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (int index = 0; index < 3000; ++index)
        writeFile(folder.filePath(QStringLiteral("left-%1").arg(index)));
    {
        TemporaryFolderCleanUp cleanUp(folder.path());
        EXPECT_EQ(cleanUp.entries().size(), 3000);
    }
    const QStringList afterwards = entriesOf(folder.path());
    QThread::msleep(50);
    EXPECT_EQ(entriesOf(folder.path()), afterwards);
}

// An empty or missing folder starts nothing.
TEST(TemporaryFolderCleanUp, NothingToRemove)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TemporaryFolderCleanUp empty(folder.path());
    EXPECT_TRUE(empty.entries().isEmpty());
    empty.wait();
    TemporaryFolderCleanUp missing(folder.filePath(QStringLiteral("missing")));
    EXPECT_TRUE(missing.entries().isEmpty());
    missing.wait();
}
