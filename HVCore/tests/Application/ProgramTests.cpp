// End-to-end checks that start the test program as a child: the settings
// file as other programs see it, the session log, debug mode and start-up.

#include "ChildProgram.h"

#include "HVCore/Settings/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString plistutilText(const QString& path)
{
    QProcess plistutil;
    plistutil.start(QStringLiteral("plistutil"), {QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("xml")});
    plistutil.waitForFinished(30000);
    return QString::fromUtf8(plistutil.readAllStandardOutput());
}

// A write through the shared store makes ~/.config/halvard/com.halvard.Talvo.plist
// with each value in its own property-list type; a second process reads it.
TEST(Program, SharedStoreFileKeepsEachTypeAndASecondProcessReadsIt)
{
    ChildProgram program;
    const ChildProgram::Result written = program.run({QStringLiteral("write-settings")});
    ASSERT_EQ(written.exitCode, 0) << written.standardError.toStdString();
    EXPECT_EQ(written.standardOutput.trimmed(), program.settingsFile());

    const QString xml = plistutilText(program.settingsFile());
    const QStringList expected = {
        QStringLiteral("<key>TestFlag</key>\n\t<true/>"),
        QStringLiteral("<key>TestCount</key>\n\t<integer>-42</integer>"),
        QStringLiteral("<key>TestRatio</key>\n\t<real>2.5</real>"),
        QStringLiteral("<key>TestName</key>\n\t<string>Grüße &lt;&amp;&gt;</string>"),
        QStringLiteral("<key>TestBytes</key>\n\t<data>"),
        QStringLiteral("<key>TestDate</key>\n\t<date>2024-05-06T07:08:09Z</date>"),
        QStringLiteral("<key>TestNames</key>\n\t<array>\n\t\t<string>a</string>\n\t\t<string>b</string>\n\t</array>"),
        QStringLiteral("<key>TestSizes</key>\n\t<dict>\n\t\t<key>large</key>\n\t\t<integer>1000</integer>"),
        QStringLiteral("<key>HVLaunchCount</key>\n\t<integer>1</integer>"),
        QStringLiteral("<key>HVFirstInstallationDate</key>\n\t<date>"),
    };
    for (const QString& fragment : expected)
        EXPECT_TRUE(xml.contains(fragment)) << fragment.toStdString() << "\nin\n" << xml.toStdString();

    const ChildProgram::Result read = program.run({QStringLiteral("read-settings")});
    ASSERT_EQ(read.exitCode, 0) << read.standardError.toStdString();
    EXPECT_EQ(read.standardOutput,
              QStringLiteral("flag=1\ncount=-42\nratio=2.5\nname=Grüße <&>\nbytes=0001fe\ndate=2024-05-06T07:08:09Z\n"
                             "names=a,b\nsizes=1,1000\nlaunches=2\n"));
}

// Two processes that write the same suite at once lose none of each other's writes.
TEST(Program, TwoProcessesWritingOneSuiteLoseNothing)
{
    ChildProgram program;
    auto first = program.start({QStringLiteral("count-up"), QStringLiteral("CounterA"), QStringLiteral("40")});
    auto second = program.start({QStringLiteral("count-up"), QStringLiteral("CounterB"), QStringLiteral("40")});
    ASSERT_TRUE(first->waitForFinished(60000));
    ASSERT_TRUE(second->waitForFinished(60000));
    ASSERT_EQ(first->exitCode(), 0);
    ASSERT_EQ(second->exitCode(), 0);

    QFile file(program.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QVariantMap stored = HV::PropertyList::value(file.readAll()).value_or(QVariant()).toMap();
    EXPECT_EQ(stored.value(QStringLiteral("CounterA")), QVariant(qlonglong(40)));
    EXPECT_EQ(stored.value(QStringLiteral("CounterB")), QVariant(qlonglong(40)));
}

// Start-up counts every launch and records the first one only.
TEST(Program, StartUpCountsLaunchesAndKeepsTheFirstInstallationDate)
{
    ChildProgram program;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ASSERT_EQ(program.run({QStringLiteral("read-settings")}).exitCode, 0);
    QFile file(program.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QVariantMap first = HV::PropertyList::value(file.readAll()).value_or(QVariant()).toMap();
    file.close();
    EXPECT_EQ(first.value(QStringLiteral("HVLaunchCount")), QVariant(qlonglong(1)));
    const QDateTime installed = first.value(QStringLiteral("HVFirstInstallationDate")).toDateTime();
    EXPECT_GE(installed, before);
    EXPECT_LE(installed, QDateTime::currentDateTimeUtc().addSecs(1));

    const ChildProgram::Result second = program.run({QStringLiteral("read-settings")});
    EXPECT_TRUE(second.standardOutput.contains(QStringLiteral("launches=2\n")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QVariantMap later = HV::PropertyList::value(file.readAll()).value_or(QVariant()).toMap();
    EXPECT_EQ(later.value(QStringLiteral("HVFirstInstallationDate")).toDateTime(), installed);
}

const QString headerPattern = QStringLiteral(
    "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\n"
    "\n"
    "HVDebugLog.cpp:\\d+.HVDebugLog::startNewSession: \n"
    "\n"
    "\n"
    "============== Starting a new session \\[\\d{1,2}/\\d{1,2}/\\d\\d, \\d{1,2}:\\d\\d\\x{202F}?\\s?[AP]M\\] ==============\n"
    "HVDebugLog.cpp:\\d+.HVDebugLog::startNewSession: Application: HVCoreTestProgram\n"
    "HVDebugLog.cpp:\\d+.HVDebugLog::startNewSession: Version: 4.0.1\\[123\\]\n"
    "HVDebugLog.cpp:\\d+.HVDebugLog::startNewSession: \n");

// With the setting on, a launch appends the session header and its entries
// to ~/.local/share/com.halvard.Talvo/Logs/com.halvard.Talvo.log.
TEST(Program, LoggingSettingAppendsHeaderAndEntriesToTheLogFile)
{
    ChildProgram program;
    program.writeSettings({{QStringLiteral("HVLoggingEnabled"), true}});
    const ChildProgram::Result result = program.run({QStringLiteral("log")});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, QString());

    // The start-up makes the localization center, which says so.
    const QString entries = QStringLiteral(
        "HVLocalizationCenter.cpp:\\d+.HVLocalizationCenter::HVLocalizationCenter: Intializing localization center.\n"
        "HVLocalizationCenter.cpp:\\d+.HVLocalizationCenter::HVLocalizationCenter: Not debugging localization - "
        "\\[\"[^\"]*/HVCoreTestProgram\", \"log\"\\].\n"
        "HVCoreTestProgram.cpp:\\d+.main: First entry\n"
        "HVCoreTestProgram.cpp:\\d+.main:     a\n"
        "    b\n"
        "Tool.cpp:12.Tool::run: Located\n");
    const QRegularExpression once(QLatin1Char('^') + headerPattern + entries + QLatin1Char('$'));
    const QString log = program.readLog();
    EXPECT_TRUE(once.match(log).hasMatch()) << log.toStdString();

    // A second launch appends another session.
    ASSERT_EQ(program.run({QStringLiteral("log")}).exitCode, 0);
    const QRegularExpression twice(QLatin1Char('^') + headerPattern + entries + headerPattern + entries + QLatin1Char('$'));
    EXPECT_TRUE(twice.match(program.readLog()).hasMatch()) << program.readLog().toStdString();
}

// With the setting off, nothing is logged and no file is made.
TEST(Program, LoggingSettingOffWritesNothing)
{
    ChildProgram program;
    const ChildProgram::Result result = program.run({QStringLiteral("log")});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, QString());
    EXPECT_FALSE(QFile::exists(program.logFile()));
}

// "--debug" logs to the console whatever the setting says and opens no file.
TEST(Program, DebugArgumentLogsToTheConsoleOnly)
{
    ChildProgram program;
    program.writeSettings({{QStringLiteral("HVLoggingEnabled"), false}});
    const ChildProgram::Result result = program.run({QStringLiteral("log"), QStringLiteral("--debug")});
    ASSERT_EQ(result.exitCode, 0);
    const QRegularExpression console(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\n\n"
        "HVLocalizationCenter.cpp:\\d+.HVLocalizationCenter::HVLocalizationCenter: Intializing localization center.\n"
        "HVLocalizationCenter.cpp:\\d+.HVLocalizationCenter::HVLocalizationCenter: Not debugging localization - "
        "\\[\"[^\"]*/HVCoreTestProgram\", \"log\", \"--debug\"\\].\n"
        "HVCoreTestProgram.cpp:\\d+.main: First entry\n"
        "HVCoreTestProgram.cpp:\\d+.main:     a\n    b\n"
        "Tool.cpp:12.Tool::run: Located\n$"));
    EXPECT_TRUE(console.match(result.standardOutput).hasMatch()) << result.standardOutput.toStdString();
    EXPECT_FALSE(QFile::exists(program.logFile()));
}

// Clearing the log while logging is off leaves standard output on a new,
// live file; switching on again writes a header there.
TEST(Program, ClearingTheLogWhileOffKeepsOutputOnALiveFile)
{
    ChildProgram program;
    program.writeSettings({{QStringLiteral("HVLoggingEnabled"), true}});
    const ChildProgram::Result result = program.run({QStringLiteral("clear-log-while-off")});
    ASSERT_EQ(result.exitCode, 0);
    const QString log = program.readLog();
    EXPECT_FALSE(log.contains(QStringLiteral("Before clearing")));
    EXPECT_FALSE(log.contains(QStringLiteral("Not written")));
    EXPECT_TRUE(log.startsWith(QStringLiteral("Printed after clearing\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Starting a new session")));
    EXPECT_TRUE(log.endsWith(QStringLiteral(".main: Written after switching on\n"))) << log.toStdString();
}

// Switching logging on in a run that started with it off opens the file with
// one header, tells the notifier of each change and stores the setting.
TEST(Program, SwitchingLoggingOnWritesOneHeader)
{
    ChildProgram program;
    ASSERT_EQ(program.run({QStringLiteral("switch-on")}).exitCode, 0);
    const QString log = program.readLog();
    EXPECT_EQ(log.count(QStringLiteral("Starting a new session")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(".main: On\n")));
    EXPECT_FALSE(log.contains(QStringLiteral("Not written")));
    EXPECT_TRUE(log.endsWith(QStringLiteral(".main: Notifications: 3\n"))) << log.toStdString();
    QFile file(program.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(HV::PropertyList::value(file.readAll()).value_or(QVariant()).toMap().value(QStringLiteral("HVLoggingEnabled")),
              QVariant(true));
}

// A write to a read-only store is dropped and logged.
TEST(Program, WriteToAReadOnlyStoreIsLogged)
{
    ChildProgram program;
    program.writeSettings({{QStringLiteral("HVLoggingEnabled"), true}});
    QFile fixed(program.configFolder() + QStringLiteral("/fixed.plist"));
    ASSERT_TRUE(fixed.open(QIODevice::WriteOnly));
    fixed.write(*HV::PropertyList::xmlData(QVariantMap{{QStringLiteral("TestFlag"), false}}));
    fixed.close();
    ASSERT_EQ(program.run({QStringLiteral("read-only-write"), fixed.fileName()}).exitCode, 0);
    const QString log = program.readLog();
    EXPECT_TRUE(log.contains(QStringLiteral("SettingsManager::storeObject: Not writing \"TestFlag\": the settings store over ")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("flag=0 counter=0\n")));
}

// "--debug-settings-plist=" makes the kit's store a read-only file store.
TEST(Program, KitStoreFromADebugSettingsFile)
{
    ChildProgram program;
    QFile fixed(program.configFolder() + QStringLiteral("/kit.plist"));
    ASSERT_TRUE(QDir().mkpath(program.configFolder()));
    ASSERT_TRUE(fixed.open(QIODevice::WriteOnly));
    fixed.write(*HV::PropertyList::xmlData(QVariantMap{{QStringLiteral("TestName"), QStringLiteral("fixed")}}));
    fixed.close();
    const ChildProgram::Result fromFile
        = program.run({QStringLiteral("kit-store"), QStringLiteral("--debug-settings-plist=") + fixed.fileName()});
    EXPECT_EQ(fromFile.standardOutput, QStringLiteral("file-backed=1 name=fixed\n"));
    EXPECT_EQ(program.run({QStringLiteral("kit-store")}).standardOutput, QStringLiteral("file-backed=0 name=\n"));
}

// Reaching the set-up before the start-up starts the library once, with a warning.
TEST(Program, ImplicitStartUpWarnsOnceAndCountsTheLaunch)
{
    ChildProgram program;
    const ChildProgram::Result result = program.run({QStringLiteral("implicit")});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(result.standardOutput,
              QStringLiteral("Did you forget to call HVCore.initialize()? Doing this for you.\ncom.halvard.Talvo\n4.0.1\nlaunches=1\n"));
}

// What is reached first, with the log on, may start the core, which comes
// back to it: a text (the localization center) and the log's own path. Each
// must already exist by then (they once aborted the process, re-entering
// their own construction).
TEST(Program, FirstUsesWithTheLogOnStartTheCoreOnce)
{
    for (const QString& mode : {QStringLiteral("localize-first"), QStringLiteral("log-path-first")}) {
        ChildProgram program;
        program.writeSettings({{QStringLiteral("HVLoggingEnabled"), true}});
        const ChildProgram::Result result = program.run({mode});
        ASSERT_EQ(result.exitStatus, QProcess::NormalExit) << mode.toStdString() << result.standardError.toStdString();
        EXPECT_EQ(result.exitCode, 0) << mode.toStdString();
        const QString log = program.readLog();
        EXPECT_EQ(log.count(QStringLiteral("Starting a new session")), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("HVLocalizationCenter::HVLocalizationCenter: Intializing localization center.")))
            << log.toStdString();
        const QString printed = mode == u"localize-first" ? QStringLiteral("1 minute") : program.logFile();
        EXPECT_TRUE(log.endsWith(printed + QLatin1Char('\n')) || result.standardOutput.contains(printed))
            << mode.toStdString() << log.toStdString();
    }
}

// A start-up after the implicit one stops the process with the assertion.
TEST(Program, StartUpAfterTheImplicitOneStops)
{
    ChildProgram program;
    const ChildProgram::Result result = program.run({QStringLiteral("implicit-then-initialize")});
    EXPECT_EQ(result.exitStatus, QProcess::CrashExit);
    EXPECT_TRUE(result.standardError.contains(QStringLiteral(
        "HVFatalError: [ApplicationSetup.cpp:")) && result.standardError.contains(QStringLiteral(
        " ApplicationSetup::initialize] Failed assertion Cannot call initialize(with:) more than once..")))
        << result.standardError.toStdString();
}

} // namespace
