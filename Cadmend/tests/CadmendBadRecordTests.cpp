/*
 * Runs the tool on damaged recordings and checks that it ends in order and keeps the good part.
 * One test damages a single record in a known way and compares the work files and the log, another
 * lets FFmpeg convert what came before the damage, and the last tries sixty generated files. Each
 * run uses the sanitized build under a time limit, so that an overread or a hang shows up as a
 * failure.
 */
#include "Cadmend/tests/CadmendTestSupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace CadmendTestSupport;

namespace {

constexpr int timeoutStatus = 124; // what `timeout` ends with when the limit passed

// Records that do not fit stop the walk with a log line, and what was
// gathered before them is kept. Runs the build with AddressSanitizer, which
// would end the tool at the first read past the recording.
TEST(CadmendBadRecords, StopTheWalkAndKeepWhatCameBefore)
{
    const IPCameraRecording::Streams& streams = IPCameraRecording::streams();
    const QByteArray piece = streams.video.left(400);
    const QByteArray samples = streams.audio.left(200);
    using IPCameraRecording::record;
    // One record of each kind, so both work files have known content from before the damage.
    const QList<QByteArray> good{record("HXVF", piece), IPCameraRecording::audioRecord(samples)};
    struct Case
    {
        const char* name;
        QByteArray bad;
        const char* message;
        // A good record after the bad one, which must not be reached.
        bool followed = true;
    };
    // The third argument of record() is the size announced in place of the real one. In the
    // oversized case 98 bytes remain after the bad header: its 32 payload bytes and the next
    // record's 16 + 50. The two truncated cases have nothing after them, since further bytes would
    // complete the 9-byte header or raise the 100 remaining bytes to 166.
    const Case cases[] = {
        {"negative payload size", record("HXVF", QByteArray(32, 'v'), -16), "negative payload size (-16)"},
        {"oversized payload size", record("HXVF", QByteArray(32, 'v'), 0x7fffffff), "2147483647 bytes, but only 98"},
        {"truncated payload", record("HXAF", QByteArray(100, 'a'), 5000), "5000 bytes, but only 100", false},
        {"truncated header", record("HXVF", {}).left(9), "its header runs past the end", false},
        {"audio payload below 4", record("HXAF", QByteArray(2, 'a')), "too short for its 4 prefix bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString recording = folder.filePath(QStringLiteral("rec.264"));
        const QByteArray after = c.followed ? record("HXVF", QByteArray(50, 'x')) : QByteArray();
        ASSERT_TRUE(IPCameraRecording::write(recording, recordingOf(good + QList<QByteArray>{c.bad}) + after));
        const ToolRun run = runTool({recording, folder.filePath(QStringLiteral("out.mp4")), folder.path()},
                                                Options().sanitized().withFFmpeg(succeedingProgram()).limitedTo(10));
        // A bad record is no failure of the tool: the walk returns, and the status 0 of the
        // program standing in for FFmpeg is passed on.
        ASSERT_EQ(run.status, 0) << run.standardError.toStdString();
        EXPECT_FALSE(run.standardError.contains(QStringLiteral("AddressSanitizer")));
        EXPECT_TRUE(run.standardError.contains(QString::fromUtf8(c.message))) << run.standardError.toStdString();
        const QString video = workFile(folder.path(), QStringLiteral("mp4"));
        // Being equal, not just starting with the piece, shows that neither the bad payload nor
        // the 50 bytes of the record after it were written.
        EXPECT_EQ(IPCameraRecording::readAll(video), piece);
        // The samples begin after the 44 header bytes.
        EXPECT_EQ(IPCameraRecording::readAll(workFile(folder.path(), QStringLiteral("wav"))).mid(44), samples);
    }
}

// What was gathered before a bad record is converted.
TEST(CadmendBadRecords, WhatCameBeforeIsConverted)
{
    const IPCameraRecording::Streams& streams = IPCameraRecording::streams();
    QList<QByteArray> records = IPCameraRecording::mediaRecords(streams);
    // Keeps the first half; the bad record then stands where the second half would begin.
    records = records.mid(0, records.size() / 2);
    records.append(IPCameraRecording::record("HXVF", QByteArray(64, 'v'), -16));
    QTemporaryDir folder;
    const QString recording = folder.filePath(QStringLiteral("rec.264"));
    const QString output = folder.filePath(QStringLiteral("out.mp4"));
    ASSERT_TRUE(IPCameraRecording::write(recording, recordingOf(records)));
    // No program replaces FFmpeg here, so the limit leaves time for a real encoding.
    const ToolRun run = runTool({recording, output, folder.path()},
                                            Options().sanitized().limitedTo(60));
    ASSERT_EQ(run.status, 0) << run.standardError.toStdString();
    const TalvoTestSupport::Probe probe = TalvoTestSupport::probe(output);
    ASSERT_TRUE(probe.readable);
    EXPECT_TRUE(probe.firstStream(QStringLiteral("video")).has_value());
    EXPECT_TRUE(probe.firstStream(QStringLiteral("audio")).has_value());
    // A loose floor: the repair test expects about 4 seconds from the whole recording.
    EXPECT_GT(probe.duration, 1.0);
}

// Any bytes end the tool with a status of its own or FFmpeg's, never with a
// hang or a crash: random records of every code and any payload size, cut
// anywhere.
TEST(CadmendBadRecords, AnyBytesEndWithAStatus)
{
    // The fixed seed gives the same sixty files on each run, so a failing round can be repeated.
    QRandomGenerator random(38);
    const QByteArray codes[] = {"HXVF", "HXAF", "HXFI", "\0\0\0\0"};
    QTemporaryDir folder;
    const QString recording = folder.filePath(QStringLiteral("rec.264"));
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        QByteArray bytes = IPCameraRecording::fileHeader();
        // From 0 to 5 records; with none, just the file header is left to cut.
        const int recordCount = int(random.bounded(6));
        for (int index = 0; index < recordCount; ++index) {
            QByteArray payload(qsizetype(random.bounded(40)), 'p');
            // One pick in four announces any 32-bit value, one in four a size from 0 down to -63,
            // and the remaining two the true length.
            const quint32 pick = random.bounded(4u);
            const qint32 announced = pick == 0 ? qint32(random.generate()) : pick == 1 ? -qint32(random.bounded(64))
                                                                                       : qint32(payload.size());
            bytes += IPCameraRecording::record(codes[random.bounded(4)], payload, announced);
        }
        // The + 1 lets the cut fall at the very end too, so the length ranges from 0, an empty
        // file, to the whole recording.
        bytes.truncate(qsizetype(random.bounded(quint32(bytes.size()) + 1)));
        ASSERT_TRUE(IPCameraRecording::write(recording, bytes));
        // The recording is overwritten each round, but the work files stay behind, so every round
        // gets a folder of its own.
        const QString work = folder.filePath(QString::number(round));
        ASSERT_TRUE(QDir().mkpath(work));
        const ToolRun run = runTool({recording, folder.filePath(QStringLiteral("out.mp4")), work},
                                                Options().sanitized().withFFmpeg(succeedingProgram()).limitedTo(10));
        EXPECT_FALSE(run.crashed);
        // Tested apart from the status below, so that a hang is told from an ordinary failure.
        EXPECT_NE(run.status, timeoutStatus);
        EXPECT_EQ(run.status, 0) << run.standardError.toStdString();
        EXPECT_FALSE(run.standardError.contains(QStringLiteral("AddressSanitizer"))) << run.standardError.toStdString();
    }
}

} // namespace
