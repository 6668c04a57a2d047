// `talvo convert` ended by termination signals in the middle of a batch:
// the destination holds exactly the outputs that were printed.

#include "TalvoTestSupport.h"

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"
#include "HVCore/tests/SignalProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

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
