#include "TalvoKit/Conversion/SourcePins.h"

#include "TalvoKit/Media/FileIdentity.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Media/TextFile.h"
#include "TalvoKit/tests/ConversionTestSupport.h"

#include "HVCore/Logging/HVError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace ConversionTestSupport;

namespace {

class SourcePinsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    static void write(const QString& path, const QByteArray& contents)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir m_folder;
};

} // namespace

// The recognition records which file it read; the pin holds that file, and
// its programs' path (through the descriptor they are handed) and the
// others' read it after another file took its name. The sources'
// permission bits are those of the held file; the links and their folders
// go with the release.
TEST_F(SourcePinsTest, TheRecognisedFileIsHeldWhateverItsNameNamesLater)
{
    const QString source = path(QStringLiteral("notes.txt"));
    write(source, "the text that was read\n");
    const std::shared_ptr<MediaFile> file = recognise(source);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->probedIdentity());
    EXPECT_EQ(*file->probedIdentity(), *FileIdentity::of(source));
    EXPECT_FALSE(file->probedIdentity()->nameWasLink);
    EXPECT_TRUE(file->createCopy()->probedIdentity() == file->probedIdentity()) << "a copy is of the same file";

    SourcePins pins(QStringLiteral("pins-test"), {file});
    ASSERT_EQ(pins.paths().size(), 1);
    const QString pinned = pins.paths().value(file.get());
    EXPECT_EQ(QFileInfo(pinned).fileName(), QStringLiteral("notes.txt")) << "the name and extension are the source's";
    EXPECT_EQ(pins.readerPath(*file), source) << "nothing is held before the pin";
    EXPECT_TRUE(pins.descriptors().isEmpty());
    pins.pin();
    ASSERT_TRUE(pins.isPinned());
    // The programs' path leads to the descriptor they are handed; any other
    // reader gets one that leads to this process's.
    ASSERT_EQ(pins.descriptors().size(), 1);
    const QString reader = pins.readerPath(*file);
    EXPECT_NE(reader, pinned);
    EXPECT_NE(reader, source);
    EXPECT_EQ(QFileInfo(reader).fileName(), QStringLiteral("notes.txt"));
    EXPECT_EQ(QFile::symLinkTarget(pinned), QStringLiteral("/dev/fd/%1").arg(pins.descriptors().first()));

    write(path(QStringLiteral("other.txt")), "someone else's text\n");
    ASSERT_EQ(::rename(QFile::encodeName(path(QStringLiteral("other.txt"))).constData(), QFile::encodeName(source).constData()), 0);
    EXPECT_EQ(read(pinned), QByteArray("the text that was read\n"));
    EXPECT_EQ(read(reader), QByteArray("the text that was read\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0600), 0);
    EXPECT_EQ(pins.permissions(), mode_t(0644 & ~::umask(::umask(0)))) << "the held file's, not the name's";

    pins.release();
    for (const QString& gone : {pinned, reader}) {
        EXPECT_FALSE(QFileInfo(gone).isSymLink()) << gone.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(gone).path())) << gone.toStdString();
    }
    EXPECT_TRUE(pins.descriptors().isEmpty());
}

// A source that is another file by the time its conversion starts is
// refused in words naming it, and nothing is held: another file renamed
// over it, a link put in its place (also one to the very file read: a link
// that was not there is never followed), a folder in its place.
TEST_F(SourcePinsTest, ASourceChangedSinceItWasReadIsRefusedAndNothingIsHeld)
{
    enum class Change { renamedOver, linkToAnother, linkToItself, folder };
    struct Case
    {
        const char* what;
        Change change;
    };
    const Case cases[] = {{"another file renamed over it", Change::renamedOver},
                          {"a link to another file in its place", Change::linkToAnother},
                          {"a link to the file read in its place", Change::linkToItself},
                          {"a folder in its place", Change::folder}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString source = folder.filePath(QStringLiteral("notes.txt"));
        const QString other = folder.filePath(QStringLiteral("secret.txt"));
        write(source, "read\n");
        write(other, "secret\n");
        const std::shared_ptr<MediaFile> file = recognise(source);
        ASSERT_TRUE(file);
        const QByteArray name = QFile::encodeName(source);
        switch (testCase.change) {
        case Change::renamedOver:
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), name.constData()), 0);
            break;
        case Change::linkToAnother:
            ASSERT_EQ(::unlink(name.constData()), 0);
            ASSERT_EQ(::symlink(QFile::encodeName(other).constData(), name.constData()), 0);
            break;
        case Change::linkToItself: {
            const QString moved = folder.filePath(QStringLiteral("moved.txt"));
            ASSERT_EQ(::rename(name.constData(), QFile::encodeName(moved).constData()), 0);
            ASSERT_EQ(::symlink(QFile::encodeName(moved).constData(), name.constData()), 0);
            break;
        }
        case Change::folder:
            ASSERT_EQ(::unlink(name.constData()), 0);
            ASSERT_EQ(::mkdir(name.constData(), 0755), 0);
            break;
        }
        SourcePins pins(QStringLiteral("changed-test"), {file});
        const QString pinned = pins.paths().value(file.get());
        try {
            pins.pin();
            ADD_FAILURE() << "the changed source was taken";
        } catch (const HVError& error) {
            EXPECT_EQ(error.errorDescription(),
                      QStringLiteral("“notes.txt” changed since it was read: it is no longer the file that was read; "
                                     "nothing was written."));
        }
        EXPECT_FALSE(pins.isPinned());
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(pinned).path()));
    }
}

// A file whose name was a link when it was read is read through that link;
// a name that is gone by the start says so; a folder source keeps its path.
TEST_F(SourcePinsTest, ALinkThatWasThereWhenReadIsFollowedAndFoldersKeepTheirPaths)
{
    const QString target = path(QStringLiteral("real.txt"));
    const QString link = path(QStringLiteral("link.txt"));
    write(target, "through the link\n");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    const auto linked = std::make_shared<TextFile>(QUrl::fromLocalFile(link), QStringLiteral("UTF-8"));
    linked->setProbedIdentity(FileIdentity::of(link));
    ASSERT_TRUE(linked->probedIdentity() && linked->probedIdentity()->nameWasLink);

    const QString gone = path(QStringLiteral("gone.txt"));
    write(gone, "soon gone\n");
    const std::shared_ptr<MediaFile> goneFile = recognise(gone);
    ASSERT_TRUE(goneFile);

    const QString folderPath = path(QStringLiteral("VIDEO_TS"));
    ASSERT_TRUE(QDir().mkpath(folderPath));
    const auto folderSource = std::make_shared<MediaFile>(QUrl::fromLocalFile(folderPath));
    folderSource->setProbedIdentity(FileIdentity::of(folderPath));

    SourcePins pins(QStringLiteral("link-test"), {linked, folderSource});
    EXPECT_FALSE(pins.paths().contains(folderSource.get()));
    pins.pin();
    EXPECT_EQ(read(pins.readerPath(*linked)), QByteArray("through the link\n"));
    EXPECT_EQ(pins.readerPath(*folderSource), folderPath);

    SourcePins gonePins(QStringLiteral("gone-test"), {goneFile});
    ASSERT_TRUE(QFile::remove(gone));
    try {
        gonePins.pin();
        ADD_FAILURE() << "a source that is gone was taken";
    } catch (const HVError& error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("“gone.txt” no longer exists."));
    }
}
