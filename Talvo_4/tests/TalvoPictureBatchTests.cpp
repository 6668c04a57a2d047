// `talvo convert` of a batch of pictures: the helper's runs go through one
// helper service, the metadata workers are started once and kept while the
// batch runs, and nothing of either outlives the run.

#include "TalvoTestSupport.h"

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Logging/HVDebugLog.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace TalvoTestSupport;

namespace {

// The program's own log, where the run writes it.
QString programLogPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/com.halvard.Talvo/Logs/com.halvard.Talvo.log");
}

qint64 fileSize(const QString& path)
{
    return QFileInfo(path).exists() ? QFileInfo(path).size() : 0;
}

} // namespace

// Sixty small JPEG pictures (each with a comment, so each gets its metadata
// written), three at a time. Every output is a JPEG, no more ExifTool
// workers start than run at once, the helper's runs reach it through its
// client, and after the run no process of it is left, nor the service's
// socket.
TEST(TalvoPictureBatch, GoesThroughOneHelperServiceAndKeepsItsMetadataWorkers)
{
    const QString exifTool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    if (exifTool.isEmpty())
        GTEST_SKIP() << "no ExifTool";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString inputs = folder.filePath(QStringLiteral("in"));
    const QString outputs = folder.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(inputs) && QDir().mkpath(outputs));
    ASSERT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=64x48:rate=25"), QStringLiteral("-frames:v"),
                           QStringLiteral("60"), QDir(inputs).filePath(QStringLiteral("p%02d.jpg"))}));
    QStringList pictures;
    for (const QString& name : QDir(inputs).entryList(QDir::Files, QDir::Name))
        pictures.append(QDir(inputs).filePath(name));
    ASSERT_EQ(pictures.size(), 60);

    // ExifTool as the run finds it on its path, counting its starts.
    const QString tools = folder.filePath(QStringLiteral("tools"));
    const QString starts = folder.filePath(QStringLiteral("exiftool-starts"));
    ASSERT_TRUE(QDir().mkpath(tools));
    {
        QFile script(QDir(tools).filePath(QStringLiteral("exiftool")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho started >> '" + QFile::encodeName(starts) + "'\nexec '"
                     + QFile::encodeName(exifTool) + "' \"$@\"\n");
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray mark = "TALVO_TEST_RUN=" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), tools + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("TALVO_TEST_RUN"), QString::fromUtf8(mark.mid(mark.indexOf('=') + 1)));

    SettingsManager programStore(QStringLiteral("com.halvard.Talvo"));
    programStore.setValue(HVDebugLog::loggingEnabledKey(), true);
    TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(3);
    const qint64 logStart = fileSize(programLogPath());
    const RunResult result =
        runProgram(talvoPath(),
                   QStringList{QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("JPEG"),
                               QStringLiteral("--destination"), outputs}
                       + pictures,
                   {}, environment);
    TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(std::nullopt);
    programStore.setValue(HVDebugLog::loggingEnabledKey(), false);

    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    ASSERT_EQ(result.outputLines().size(), 60) << result.standardError.toStdString();
    for (const QString& output : result.outputLines()) {
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << output.toStdString();
        EXPECT_TRUE(file.read(3) == QByteArray("\xFF\xD8\xFF", 3)) << output.toStdString();
    }

    QFile started(starts);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    const qsizetype workerStarts = started.readAll().count('\n');
    EXPECT_GE(workerStarts, 1);
    EXPECT_LE(workerStarts, 3);

    QFile log(programLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(logStart);
    const QByteArray said = log.readAll();
    EXPECT_TRUE(said.contains("The helper's service serves at ")) << said.right(4000).toStdString();
    qsizetype throughClient = 0;
    for (const QByteArray& line : said.split('\n')) {
        if (line.contains("Launching TalvoKit.TalvoToolsConversion") && line.contains("/TalvoToolsClient '"))
            ++throughClient;
    }
    EXPECT_EQ(throughClient, 60);

    EXPECT_EQ(processesCarrying(mark), QStringList());
    const QStringList sockets = QDir(TemporaryDirectoryManager::temporaryDirectoryPath())
                                    .entryList({QStringLiteral("helper-*.socket")}, QDir::System | QDir::AllEntries);
    EXPECT_TRUE(sockets.isEmpty()) << sockets.join(u' ').toStdString();
}
