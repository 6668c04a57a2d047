#include "HVCore/Foundation/RegularFileReading.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using HV::RegularFileReading::Error;

class RegularFileReadingTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }

    std::optional<Error> refusal(const QString& file, qint64 limit)
    {
        try {
            HV::RegularFileReading::readAll(file, limit, QStringLiteral("a drawing"));
        } catch (const Error& error) {
            return error;
        }
        return std::nullopt;
    }

    QTemporaryDir m_folder;
};

} // namespace

// A pipe, a device behind a link, a file past its limit (a sparse one: its
// size is all that is looked at) and a missing file are refused before a
// byte is read, each naming the file and its cause; nothing blocks.
TEST_F(RegularFileReadingTest, OnlyRegularFilesWithinTheirLimitAreRead)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.svg"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("zero.svg"))));
    {
        QFile large(path(QStringLiteral("large.svg")));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        ASSERT_TRUE(large.resize(qint64(64) * 1024 * 1024 + 1));
    }
    const struct
    {
        const char* name;
        Error::Kind kind;
        QString text;
    } cases[] = {
        {"pipe.svg", Error::Kind::notRegular, QStringLiteral(" is not a regular file, so it is not read.")},
        {"zero.svg", Error::Kind::notRegular, QStringLiteral(" is not a regular file, so it is not read.")},
        {"large.svg", Error::Kind::tooLarge, QStringLiteral(" is larger than 64 MB, the most a drawing may hold, so it is not read.")},
        {"missing.svg", Error::Kind::notFound, QStringLiteral(" doesn’t exist.")},
    };
    for (const auto& item : cases) {
        const QString file = path(QString::fromLatin1(item.name));
        const std::optional<Error> error = refusal(file, qint64(64) * 1024 * 1024);
        ASSERT_TRUE(error) << item.name;
        EXPECT_EQ(error->kind(), item.kind) << item.name;
        EXPECT_EQ(error->errorDescription(), QStringLiteral("“") + file + QStringLiteral("”") + item.text);
        EXPECT_THROW(HV::RegularFileReading::check(file, qint64(64) * 1024 * 1024, QStringLiteral("a drawing")), Error)
            << item.name;
    }

    // A file within its limit is read whole; at the limit still, one byte past it no more.
    QFile small(path(QStringLiteral("small.svg")));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    ASSERT_EQ(small.write("<svg/>"), 6);
    small.close();
    EXPECT_EQ(HV::RegularFileReading::readAll(small.fileName(), 6, QStringLiteral("a drawing")), QByteArray("<svg/>"));
    ASSERT_TRUE(refusal(small.fileName(), 5));
    EXPECT_EQ(refusal(small.fileName(), 5)->errorDescription(),
              QStringLiteral("“") + small.fileName()
                  + QStringLiteral("” is larger than 5 bytes, the most a drawing may hold, so it is not read."));
    const auto opened = HV::RegularFileReading::open(small.fileName(), 6, QStringLiteral("a drawing"));
    EXPECT_EQ(opened->readAll(), QByteArray("<svg/>"));
}

// A file that cannot be opened says why, in the system's words.
TEST_F(RegularFileReadingTest, AnUnreadableFileNamesTheCause)
{
    EXPECT_EQ(HV::RegularFileReading::sizeText(qint64(2) * 1024 * 1024 * 1024), QStringLiteral("2 GB"));
    EXPECT_EQ(HV::RegularFileReading::sizeText(512 * 1024), QStringLiteral("512 KB"));
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    QFile locked(path(QStringLiteral("locked.txt")));
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.close();
    ASSERT_TRUE(locked.setPermissions(QFileDevice::WriteOwner));
    const std::optional<Error> error = refusal(locked.fileName(), 100);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Error::Kind::unreadable);
    EXPECT_EQ(error->errorDescription(),
              QStringLiteral("“") + locked.fileName() + QStringLiteral("” couldn’t be read: Permission denied."));
}
