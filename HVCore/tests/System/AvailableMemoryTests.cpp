#include "HVCore/System/AvailableMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

} // namespace

TEST(AvailableMemory, MemAvailableIsReadInBytes)
{
    const QByteArray meminfo = "MemTotal:       24576000 kB\nMemFree:         1000 kB\nMemAvailable:   17000000 kB\n";
    EXPECT_EQ(AvailableMemory::memAvailable(meminfo), qint64(17000000) * 1024);
    EXPECT_FALSE(AvailableMemory::memAvailable("MemTotal: 1 kB\n"));
    EXPECT_FALSE(AvailableMemory::memAvailable("MemAvailable: lots kB\n"));
    // The machine's own: some, and no more than it has.
    const std::optional<qint64> now = AvailableMemory::bytes();
    ASSERT_TRUE(now);
    EXPECT_GT(*now, 0);
}

TEST(AvailableMemory, TheTightestGroupLimitOnTheWayUpCounts)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString v2 = root.filePath(QStringLiteral("v2"));
    // v2: the group itself has no limit, its parent 8 GB with 5 GB used, of
    // which 1 GB is inactive file cache.
    write(v2 + QStringLiteral("/user/memory.max"), "8000000000\n");
    write(v2 + QStringLiteral("/user/memory.current"), "5000000000\n");
    write(v2 + QStringLiteral("/user/memory.stat"), "anon 4000000000\ninactive_file 1000000000\n");
    write(v2 + QStringLiteral("/user/app/memory.max"), "max\n");
    write(v2 + QStringLiteral("/user/app/memory.current"), "4000000000\n");
    EXPECT_EQ(AvailableMemory::roomUnderGroupLimits(v2 + QStringLiteral("/user/app"), v2), qint64(4'000'000'000));

    // v1: the largest page-aligned number is no limit.
    const QString v1 = root.filePath(QStringLiteral("v1"));
    write(v1 + QStringLiteral("/memory.limit_in_bytes"), "9223372036854771712\n");
    write(v1 + QStringLiteral("/memory.usage_in_bytes"), "10160549888\n");
    write(v1 + QStringLiteral("/job/memory.limit_in_bytes"), "2000000000\n");
    write(v1 + QStringLiteral("/job/memory.usage_in_bytes"), "1500000000\n");
    write(v1 + QStringLiteral("/job/memory.stat"), "cache 1\ntotal_inactive_file 500000000\n");
    EXPECT_EQ(AvailableMemory::roomUnderGroupLimits(v1 + QStringLiteral("/job"), v1), qint64(1'000'000'000));
    EXPECT_FALSE(AvailableMemory::roomUnderGroupLimits(v1, v1));

    // All a process may have: the least limit on the way up, whatever is
    // used; none without a limit.
    EXPECT_EQ(AvailableMemory::leastGroupLimit(v2 + QStringLiteral("/user/app"), v2), qint64(8'000'000'000));
    write(v2 + QStringLiteral("/user/app/memory.max"), "3000000000\n");
    EXPECT_EQ(AvailableMemory::leastGroupLimit(v2 + QStringLiteral("/user/app"), v2), qint64(3'000'000'000));
    EXPECT_EQ(AvailableMemory::leastGroupLimit(v1 + QStringLiteral("/job"), v1), qint64(2'000'000'000));
    EXPECT_FALSE(AvailableMemory::leastGroupLimit(v1, v1));
}

TEST(AvailableMemory, TheWholeIsTheMachinesOrLessUnderALimit)
{
    const QByteArray meminfo = "MemTotal:       24576000 kB\nMemFree:         1000 kB\nMemAvailable:   17000000 kB\n";
    EXPECT_EQ(AvailableMemory::memTotal(meminfo), qint64(24576000) * 1024);
    EXPECT_FALSE(AvailableMemory::memTotal("MemAvailable: 1 kB\n"));
    // The machine's own: at least what is available now.
    const std::optional<qint64> total = AvailableMemory::totalBytes();
    const std::optional<qint64> now = AvailableMemory::bytes();
    ASSERT_TRUE(total);
    ASSERT_TRUE(now);
    EXPECT_GE(*total, *now);
}

TEST(AvailableMemory, SizesAreSaidInDecimalUnits)
{
    const std::pair<qint64, const char*> cases[] = {
        {qint64(12'300'000'000), "12 GB"}, {qint64(9'000'000'000), "9 GB"}, {qint64(1'549'000'000), "1.5 GB"},
        {qint64(800'000'000), "800 MB"},   {qint64(0), "1 MB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(AvailableMemory::sizeText(bytes), QString::fromUtf8(text)) << bytes;
}

// A need and what is free that sizeText() would say alike are said apart,
// with no more decimals than it takes; sizes that read apart already, or
// are the same, are said as ever.
TEST(AvailableMemory, ANeedAndWhatIsFreeAreSaidApart)
{
    const struct {
        qint64 needed;
        qint64 available;
        const char* neededText;
        const char* availableText;
    } cases[] = {
        {qint64(24'310'000'000), qint64(23'970'000'000), "24.3 GB", "24.0 GB"},
        {qint64(24'312'400'000), qint64(24'311'400'000), "24.312 GB", "24.311 GB"},
        {qint64(24'000'000'400), qint64(24'000'000'100), "24000 MB", "24000 MB"},
        {qint64(1'549'000'000), qint64(1'520'000'000), "1.55 GB", "1.52 GB"},
        {qint64(800'400'000), qint64(799'900'000), "800.4 MB", "799.9 MB"},
        {qint64(12'300'000'000), qint64(9'000'000'000), "12 GB", "9 GB"},
        {qint64(9'000'000'000), qint64(9'000'000'000), "9 GB", "9 GB"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.needed);
        const auto [needed, available] = AvailableMemory::sizeTextsApart(testCase.needed, testCase.available);
        EXPECT_EQ(needed, QString::fromUtf8(testCase.neededText));
        EXPECT_EQ(available, QString::fromUtf8(testCase.availableText));
    }
}
