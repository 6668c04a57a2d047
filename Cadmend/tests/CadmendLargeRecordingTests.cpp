/*
 * Shows that splitting does not need memory in proportion to the recording. A file of more than
 * 200 MiB is written from repeated sample records and split by a tool allowed 100 MiB of address
 * space. The work files are then checked by size and digest against the repeated streams, so the
 * test need not hold them in memory either.
 */
#include "Cadmend/tests/CadmendTestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace CadmendTestSupport;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of the sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__, hence
// the two checks.
#define CADMEND_TESTS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CADMEND_TESTS_SANITIZED 1
#endif

namespace {

// 100 MiB.
constexpr rlim_t memoryBound = rlim_t(100) << 20;

// Hashes from the given offset to the end of the file. A failure gives an empty array, which no
// SHA-256 digest equals, so the comparison fails too.
QByteArray digestOfFile(const QString& path, qint64 from = 0)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from) || !hash.addData(&file))
        return {};
    return hash.result();
}

QByteArray digestOfRepeated(const QByteArray& bytes, int times)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Adding the same bytes again and again gives the digest of their concatenation without
    // building it.
    for (int index = 0; index < times; ++index)
        hash.addData(bytes);
    return hash.result();
}

// A recording twice the size of the bound, the whole sample's records
// repeated, split by a tool whose address space is bounded below the
// recording's size: the work files hold every repetition, as a walk
// through the whole recording at once would have written them.
TEST(CadmendLargeRecording, IsSplitWithinABoundedAddressSpace)
{
#ifdef CADMEND_TESTS_SANITIZED
    GTEST_SKIP() << "a build with AddressSanitizer reserves its shadow memory beyond any bound of the address space";
#endif
    const IPCameraRecording::Streams& streams = IPCameraRecording::streams();
    const QList<QByteArray> records = IPCameraRecording::mediaRecords(streams);
    QByteArray sample;
    qsizetype audioRecords = 0;
    for (const QByteArray& each : records) {
        sample += each;
        audioRecords += each.startsWith("HXAF") ? 1 : 0;
    }
    ASSERT_FALSE(sample.isEmpty());
    // The division rounds down and the + 1 makes up for it: a sample of 30 MiB gives 200 / 30 = 6,
    // then 7 repetitions, or 210 MiB.
    const int repetitions = int(2 * memoryBound / rlim_t(sample.size())) + 1;

    QTemporaryDir folder;
    const QString recording = folder.filePath(QStringLiteral("rec.264"));
    {
        // The enclosing block closes the file, so that buffered bytes are written before its size
        // is taken and the tool reads it.
        QFile file(recording);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(IPCameraRecording::fileHeader()), 16);
        for (int index = 0; index < repetitions; ++index)
            ASSERT_EQ(file.write(sample), sample.size());
        const QByteArray index = IPCameraRecording::record("HXFI", QByteArray(64, '\x7f'));
        ASSERT_EQ(file.write(index), index.size());
    }
    ASSERT_GT(QFileInfo(recording).size(), qint64(2 * memoryBound));

    const ToolRun run = runTool({recording, folder.filePath(QStringLiteral("out.mp4")), folder.path()},
                                Options().withFFmpeg(succeedingProgram()).withAddressSpaceOf(memoryBound));
    ASSERT_EQ(run.status, 0) << run.standardError.toStdString();
    // The walk prints one line per audio record, so a skipped or repeated record changes the
    // count.
    EXPECT_EQ(run.standardOutput.count(QStringLiteral("code: HXAF audio")), qsizetype(repetitions) * audioRecords);
    EXPECT_TRUE(run.standardOutput.endsWith(QStringLiteral("found code HXFI, exit\n")));

    const QString video = workFile(folder.path(), QStringLiteral("mp4"));
    const QString audio = workFile(folder.path(), QStringLiteral("wav"));
    EXPECT_EQ(QFileInfo(video).size(), qint64(repetitions) * streams.video.size());
    EXPECT_EQ(digestOfFile(video), digestOfRepeated(streams.video, repetitions));
    const quint32 audioBytes = quint32(repetitions) * quint32(streams.audio.size());
    QFile wav(audio);
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    // Offsets 40 to 43 hold the size of the samples.
    EXPECT_EQ(wav.read(44).mid(40), IPCameraRecording::littleEndian32(qint32(audioBytes)));
    EXPECT_EQ(digestOfFile(audio, 44), digestOfRepeated(streams.audio, repetitions));
}

} // namespace
