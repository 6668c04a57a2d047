// `talvo convert` ended by termination signals in the middle of a batch:
// the destination holds exactly the outputs that were printed; and one
// signal at any stage of a conversion ends its programs and the run at
// once, leaving nothing behind.

#include "StoredMatroskaPreset.h"
#include "TalvoTestSupport.h"

#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/tests/SignalProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <vector>

#include <sys/types.h>

using namespace TalvoTestSupport;

namespace {

class TalvoCancelledRun : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Every file left in the destination (hidden ones too) is one the run
    // printed, and each printed output is there.
    static void expectOnlyPrintedFilesLeft(QProcess& process, const QString& destination)
    {
        const QStringList printed =
            QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QSet<QString> printedSet(printed.cbegin(), printed.cend());
        QStringList unprinted;
        for (const QString& entry : QDir(destination).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                | QDir::NoDotAndDotDot)) {
            if (!printedSet.contains(QDir(destination).filePath(entry)))
                unprinted.append(entry);
        }
        EXPECT_TRUE(unprinted.isEmpty()) << "left but not printed: " << unprinted.join(u' ').toStdString()
                                         << " (printed " << printed.size() << ")";
        for (const QString& output : printed)
            EXPECT_TRUE(QFileInfo(output).isFile()) << output.toStdString();
    }

    QTemporaryDir m_folder;
};

} // namespace

// One signal cancels what runs and keeps what finished; a second one right
// after it stops the run at once. Either way every file left in the
// destination (hidden ones too) is one the run printed, and each printed
// output is there.
TEST_F(TalvoCancelledRun, EveryFileLeftInTheDestinationWasPrinted)
{
    QStringList inputs;
    QDir().mkpath(path(QStringLiteral("in")));
    for (int index = 1; index <= 16; ++index)
        inputs.append(makeVideo(path(QStringLiteral("in/c%1.mov").arg(index, 2, 10, QLatin1Char('0'))), 2));
    // Two at a time: when the first clip is done most of the others wait,
    // so the signals come while the run converts, however many processors
    // the machine has.
    TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(2);
    const std::shared_ptr<void> restored(nullptr, [](void*) {
        TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(std::nullopt);
    });
    struct Case
    {
        const char* what;
        std::vector<int> signalNumbers;
        int status;
    };
    const Case cases[] = {
        {"SIGINT", {SIGINT}, 130},
        {"SIGTERM twice", {SIGTERM, SIGTERM}, 143},
        {"SIGHUP twice", {SIGHUP, SIGHUP}, 129},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const QString destination = path(QStringLiteral("out"));
        QDir(destination).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(destination));
        QProcess process;
        process.start(talvoPath(), QStringList{QStringLiteral("convert"), QStringLiteral("--preset"),
                                               QStringLiteral("MP4"), QStringLiteral("--destination"), destination}
                                       + inputs);
        ASSERT_TRUE(process.waitForStarted(10000));
        // Stopped once the first clip is done, while the others convert.
        const QByteArray said = waitForErrorLine(process, QRegularExpression(QStringLiteral("c\\d\\d\\.mov: Done\n")));
        ASSERT_TRUE(said.contains(": Done\n")) << said.toStdString();
        // A second signal only once the first was taken (the same signal
        // sent twice at once is taken once).
        for (const int signalNumber : testCase.signalNumbers) {
            signalProcess(process, signalNumber);
            const QByteArray cancelling = waitForErrorLine(process, QRegularExpression(QStringLiteral("Cancelling")));
            ASSERT_TRUE(cancelling.contains("Cancelling") || process.state() != QProcess::Running);
        }
        if (process.state() != QProcess::NotRunning) {
            ASSERT_TRUE(process.waitForFinished(60000));
        }
        // A second signal that comes while the run is ending may end it.
        if (testCase.signalNumbers.size() == 1 || process.exitStatus() == QProcess::NormalExit) {
            EXPECT_EQ(process.exitCode(), testCase.status) << "the run ended before the signals came";
        }

        expectOnlyPrintedFilesLeft(process, destination);
    }
}

// A picture batch whose outputs share their stems ("p01.jpg", "p01 - 01.jpg",
// "p01 - 02.jpg"), stopped by a signal while it converts: no page of a
// cancelled conversion is left unprinted.
TEST_F(TalvoCancelledRun, AStoppedPictureBatchLeavesNoUnprintedPage)
{
    QStringList inputs;
    for (const char* part : {"a", "b", "c"}) {
        const QString folder = path(QStringLiteral("in/") + QLatin1String(part));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("testsrc=size=640x480:rate=25"), QStringLiteral("-frames:v"),
                               QStringLiteral("60"), QDir(folder).filePath(QStringLiteral("p%02d.png"))}));
        inputs.append(folder);
    }
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signalNumber);
        const QString destination = path(QStringLiteral("out"));
        QDir(destination).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(destination));
        QProcess process;
        process.start(talvoPath(), QStringList{QStringLiteral("convert"), QStringLiteral("--preset"),
                                               QStringLiteral("JPEG"), QStringLiteral("--destination"), destination}
                                       + inputs);
        ASSERT_TRUE(process.waitForStarted(10000));
        const QByteArray said = waitForErrorLine(process, QRegularExpression(QStringLiteral("p\\d\\d\\.png: Done\n")));
        ASSERT_TRUE(said.contains(": Done\n")) << said.toStdString();
        signalProcess(process, signalNumber);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 128 + signalNumber) << "the run ended before the signal came";
        expectOnlyPrintedFilesLeft(process, destination);
    }
}

namespace {

// Stands in for FFmpeg: runs the real one, except for the one kind of run
// its stage file names, which it never ends (its process id written down).
constexpr char hangingFFmpeg[] = R"(#!/bin/sh
hang() { echo $$ > "$0.hung"; exec sleep 617; }
stage=$(cat "$0.stage" 2>/dev/null)
case "$stage" in
probe) [ $# -eq 2 ] && [ "$1" = -i ] && case "$2" in *.mov|*.wav) hang;; esac ;;
encode) case " $* " in *" -c:v "*|*" -c:a "*) case " $* " in *" -0:d "*) ;; *) hang;; esac;; esac ;;
second-pass) case " $* " in *" -0:d "*) hang;; esac ;;
read-back) [ $# -eq 2 ] && [ "$1" = -i ] && case "$2" in *.mp3) hang;; esac ;;
helper) case " $* " in *palettegen*) hang;; esac ;;
esac
exec ffmpeg "$@"
)";

// Stands in for ExifTool: never stays open, reads as the real one does and
// never ends a write.
constexpr char hangingExifTool[] = R"(#!/bin/sh
case " $* " in
*" -stay_open "*) exit 0 ;;
*" -overwrite_original "*) echo $$ > "$0.hung"; exec sleep 617 ;;
esac
exec exiftool "$@"
)";

QString writeScript(const QString& path, const char* text)
{
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(text);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Whether the process still runs (a zombie does not).
bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

} // namespace

// A signal while a conversion waits for its turn, while its source is
// probed, while it encodes, while FFmpeg writes a Matroska output's
// metadata in a second pass, while ExifTool writes the metadata, while the
// output is read back, and while the helper's own FFmpeg runs for it: each
// stage's program (here one that never ends by itself) is stopped, the run
// ends with the signal's status at once, and the destination holds
// nothing, neither a work folder nor a claimed name.
TEST_F(TalvoCancelledRun, ASignalAtAnyStageEndsItsProgramsAndLeavesNothing)
{
    const QString ffmpeg = writeScript(path(QStringLiteral("ffmpeg")), hangingFFmpeg);
    const QString exifTool = writeScript(path(QStringLiteral("exiftool")), hangingExifTool);
    QDir().mkpath(path(QStringLiteral("in")));
    const QString first = makeVideo(path(QStringLiteral("in/first.mov")), 1);
    const QString second = makeVideo(path(QStringLiteral("in/second.mov")), 1);
    const QString tone = makeAudio(path(QStringLiteral("in/tone.wav")), 1);

    TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(1);
    SettingsManager programStore(QStringLiteral("com.halvard.Talvo"));
    const auto restored = qScopeGuard([&programStore, chosen = programStore.value(MetadataManager::customExifToolPathKey())] {
        TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(std::nullopt);
        programStore.setValue(MetadataManager::customExifToolPathKey(), chosen);
    });
    const StoredMatroskaPreset matroska;
    ASSERT_TRUE(matroska.isStored());

    struct Case
    {
        const char* stage;
        QString preset;
        QStringList inputs;
        bool hangsExifTool = false;
        int signalNumber = SIGTERM;
    };
    const Case cases[] = {
        {"waiting", QStringLiteral("MP4"), {first, second}},
        {"probe", QStringLiteral("MP4"), {first}},
        {"encode", QStringLiteral("MP4"), {first}, false, SIGINT},
        {"second-pass", StoredMatroskaPreset::name(), {first}},
        {"metadata", QStringLiteral("MP4"), {first}, true},
        {"read-back", QStringLiteral("MP3"), {tone}},
        {"helper", QStringLiteral("GIF Animation"), {first}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.stage);
        const QString destination = path(QStringLiteral("out"));
        QDir(destination).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(destination));
        QFile::remove(ffmpeg + QStringLiteral(".hung"));
        QFile::remove(exifTool + QStringLiteral(".hung"));
        // The waiting conversion's turn never comes: the first one's encoder
        // does not end.
        writeFile(ffmpeg + QStringLiteral(".stage"),
                  testCase.hangsExifTool ? QByteArray()
                  : QByteArray(testCase.stage) == "waiting" ? QByteArray("encode")
                                                           : QByteArray(testCase.stage));
        programStore.setValue(MetadataManager::customExifToolPathKey(),
                              testCase.hangsExifTool ? std::optional<QString>(exifTool) : std::nullopt);
        const QString hung = (testCase.hangsExifTool ? exifTool : ffmpeg) + QStringLiteral(".hung");

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HV_FFMPEG_PATH"), ffmpeg);
        process.setProcessEnvironment(environment);
        process.start(talvoPath(), QStringList{QStringLiteral("convert"), QStringLiteral("--preset"), testCase.preset,
                                               QStringLiteral("--destination"), destination}
                                       + testCase.inputs);
        ASSERT_TRUE(process.waitForStarted(10000));
        const auto ended = qScopeGuard([&] {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished(10000);
            }
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(hung).size() > 0 || process.state() != QProcess::Running; },
                                    120000))
            << "the stage was not reached";
        ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
        const qint64 stuck = fileContents(hung).trimmed().toLongLong();
        ASSERT_GT(stuck, 0);

        QElapsedTimer sinceSignal;
        sinceSignal.start();
        ASSERT_TRUE(signalProcess(process, testCase.signalNumber));
        // The stage's program would run for ten minutes: a run that waits
        // for it does not end here.
        ASSERT_TRUE(process.waitForFinished(60000)) << "the run went on after the signal";
        std::cout << testCase.stage << ": ended " << sinceSignal.elapsed() << " ms after the signal\n";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + testCase.signalNumber);
        EXPECT_FALSE(isRunning(stuck)) << "the stage's program still runs";
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        // A cancelled file is said as such.
        const QString said = QString::fromUtf8(process.readAllStandardError());
        EXPECT_FALSE(said.contains(QStringLiteral(": Failed\n"))) << said.toStdString();
        EXPECT_EQ(QDir(destination).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{});
    }
}

