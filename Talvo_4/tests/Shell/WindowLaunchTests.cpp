/*
 * Runs the built talvo program as separate processes and judges it from outside, by its output,
 * its exit code, the processes that remain and the files in a throwaway home. WindowHome prepares
 * that home and its environment and launches into it. waitForOutput() gathers what a window
 * prints, and terminate() ends the window and demands a clean exit. Settings, leftovers and
 * environment changes have to be in place before start(), since a running process keeps the
 * environment it was given. The closing tests need no window: they check the desktop entry, the
 * MIME package and an installed tree with the platform's own tools.
 */
#include "TalvoTestSupport.h"
#include "HVCore/tests/SignalProcess.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace TalvoTestSupport;

namespace {

// A home of its own for the launched windows (settings, data, the runtime
// folder with the private temporary folder and the instance socket), so
// that they meet only each other.
class WindowHome final
{
public:
    // The default platform needs no display, so these tests run on a machine without a screen; a
    // test that wants a real one passes its name.
    explicit WindowHome(const QString& platform = QStringLiteral("offscreen"))
    {
        // The inherited environment stays as the base, so the search path and library settings
        // still reach the program; the inserts below replace just what would lead it out of the
        // home.
        m_environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"config", "data", "runtime", "work"})
            QDir(m_home.path()).mkdir(QString::fromLatin1(name));
        // The XDG rules want the runtime folder open to its owner alone, and a plain mkdir()
        // follows the umask: with 022 it would give 0755 instead of 0700.
        QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // HOME alone would not do: XDG variables inherited from the session take precedence over
        // the folders derived from it.
        m_environment.insert(QStringLiteral("HOME"), m_home.path());
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    }

    QString path(const QString& name) const { return m_home.filePath(name); }
    QString privateFolder() const { return path(QStringLiteral("runtime/com.halvard.Talvo")); }
    // A reference, so a test can change the environment of launches still to come; processes
    // already started are not affected.
    QProcessEnvironment& environment() { return m_environment; }

    // The application's store with one Boolean.
    void writeSetting(const QString& key, bool value)
    {
        QDir().mkpath(path(QStringLiteral("config/halvard")));
        QFile file(path(QStringLiteral("config/halvard/com.halvard.Talvo.plist")));
        // An ASSERT leaves this function only: it records the failure, and the calling test goes
        // on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is truncated and written whole, so a second call would leave just its own key.
        // The key goes in unescaped and must hold no XML special characters. The data reaches the
        // disk when the QFile goes out of scope, ahead of any later start().
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n\t<key>"
                   + key.toUtf8() + "</key>\n\t<" + (value ? "true" : "false") + "/>\n</dict>\n</plist>\n");
    }

    void start(QProcess& process, const QStringList& arguments, const QString& folder = QString())
    {
        process.setProcessEnvironment(m_environment);
        process.setWorkingDirectory(folder.isEmpty() ? path(QStringLiteral("work")) : folder);
        // With both channels merged, readAll() returns log lines and error messages alike, and
        // neither pipe can fill up unread. The mode has to be set before the process starts.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(talvoPath(), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

private:
    // Deletes the folder when destroyed. The tests declare the home before their QProcess objects,
    // so those are destroyed first and no launched process outlives the folder.
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
};

// Reads the window's log (with --debug on its standard output) until the
// text shows; everything read so far.
QString waitForOutput(QProcess& process, QString& output, const QString& text, int milliseconds = 60000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Three things end the loop: the text, the time limit or the end of the process. None is
    // reported, so the caller has to check the output itself. Text already gathered by an earlier
    // call ends the wait at once.
    while (!output.contains(text) && elapsed.elapsed() < milliseconds && process.state() == QProcess::Running) {
        // Short slices let the clock and the process state be looked at again even while the
        // window prints nothing.
        process.waitForReadyRead(200);
        output += QString::fromUtf8(process.readAll());
    }
    // Picks up what arrived after the last slice, such as the final words of a process that ended
    // and so stopped the loop.
    output += QString::fromUtf8(process.readAll());
    return output;
}

// The command lines of the processes that name the text (as
// processesMentioning() finds them), to say what was left.
QStringList commandLinesMentioning(const QString& text)
{
    QStringList found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        // Folders in /proc that belong to no process have no cmdline, and a process may end
        // between the listing and this open; both are passed over.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The kernel separates arguments with NUL bytes; spaces make the line readable in a
        // failure message.
        const QByteArray commandLine = file.readAll().replace('\0', ' ');
        if (commandLine.contains(text.toUtf8()) && !commandLine.contains("/proc/"))
            found.append(entry + QStringLiteral(": ") + QString::fromLocal8Bit(commandLine));
    }
    return found;
}

void terminate(QProcess& process)
{
    // A process that has ended has no identifier left to signal.
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAll().toStdString();
    // SIGTERM left to its default action would count as a crash exit, so the checks below pass
    // only if the program catches the signal and shuts down with code 0.
    signalProcess(process, SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// The last of the start-up lines checked below, used as the sign that a window is fully up. The
// tests that wait for it launch with --debug.
const QString startedLine = QStringLiteral("Start-up: the update manager has started.");

// Under the display of the xcb run (on the platform of this run when the
// binary runs whole).
TEST(TalvoWindowOnDisplay, StartsInOrderClearsLeftoversAndReopensTheDropZones)
{
    WindowHome home(QGuiApplication::platformName());
    // The private folder and its leftover must exist before the launch, as if an earlier run had
    // left them.
    QDir().mkpath(home.privateFolder());
    QFile leftover(home.privateFolder() + QStringLiteral("/leftover.tmp"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    home.writeSetting(QStringLiteral("HVIsDropZonesWindowVisible"), true);
    QProcess window;
    home.start(window, {QStringLiteral("--debug")});
    QString output;
    waitForOutput(window, output, startedLine);
    const QStringList order = {QStringLiteral("Start-up: the core library has started."),
                               QStringLiteral("Start-up: the UI library has started."),
                               QStringLiteral("Start-up: the application's texts are registered."),
                               QStringLiteral("Start-up: the media kit has started."),
                               QStringLiteral("Start-up: the media UI kit has started."),
                               QStringLiteral("Start-up: the temporary folder's clean-up has begun."),
                               QStringLiteral("Showing the drop-zones panel."),
                               QStringLiteral("Start-up: the drop-zones panel is as it was."),
                               QStringLiteral("Start-up: the support configuration is filled."),
                               startedLine};
    // Starting at -1 lets a line at index 0 pass, while a missing line, for which indexOf() also
    // gives -1, fails. With indexes 0, 85, -1, 240 only the third check fails: the position falls
    // back to -1, and 240 passes again.
    qsizetype position = -1;
    for (const QString& line : order) {
        const qsizetype found = output.indexOf(line);
        EXPECT_GT(found, position) << line.toStdString() << "\n" << output.toStdString();
        position = found;
    }
    // The log tells only that the clean-up has begun, so the file is given up to ten seconds to
    // disappear.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(leftover.fileName()); }, 10000));
    terminate(window);
}

TEST(TalvoWindow, ALaterLaunchHandsItsFilesToTheFirst)
{
    WindowHome home;
    QProcess first;
    home.start(first, {QStringLiteral("--debug")});
    QString output;
    waitForOutput(first, output, startedLine);
    ASSERT_TRUE(output.contains(startedLine)) << output.toStdString();

    // A folder other than the first window's working folder: the bare name clip.mp4 gives the full
    // path expected below only if it is resolved where the second launch was made.
    const QString folder = home.path(QStringLiteral("work/clips"));
    QDir().mkpath(folder);
    makeVideo(folder + QStringLiteral("/clip.mp4"), 1);
    QProcess second;
    home.start(second, {QStringLiteral("clip.mp4")}, folder);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    waitForOutput(first, output, QStringLiteral("Another launch handed over: "));
    EXPECT_TRUE(output.contains(QStringLiteral("Another launch handed over: ") + folder + QStringLiteral("/clip.mp4")))
        << output.toStdString();
    terminate(first);
}

TEST(TalvoWindow, WordsThatNameNothingAreReported)
{
    WindowHome home;
    const QString folder = home.path(QStringLiteral("work"));
    // The temporary QFile creates an empty file and closes it at the end of the statement; the
    // name only has to exist.
    QFile(folder + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);
    QProcess window;
    home.start(window, {QStringLiteral("notes.txt"), QStringLiteral("bogus-word")});
    QString output;
    waitForOutput(window, output, QStringLiteral("bogus-word"));
    EXPECT_TRUE(output.contains(QStringLiteral("talvo: Not a file, folder or URL: bogus-word"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Not a file, folder or URL: notes.txt")));
    terminate(window);
}

TEST(TalvoWindow, TwoLaunchesAtOnceGiveOneWindow)
{
    WindowHome home;
    QProcess one;
    QProcess two;
    // Neither launch waits for the other to be ready, so either may become the window, and the
    // checks must not depend on which.
    home.start(one, {});
    home.start(two, {});
    // One of them hands over (to the other) and ends.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return one.state() == QProcess::NotRunning || two.state() == QProcess::NotRunning; }, 30000));
    // Time for the other process to end as well, should both give up; the check that one still
    // runs would otherwise come too early.
    QTest::qWait(500);
    // If both have ended, the second counts as the running one and the state check below fails.
    QProcess& ended = one.state() == QProcess::NotRunning ? one : two;
    QProcess& running = one.state() == QProcess::NotRunning ? two : one;
    EXPECT_EQ(ended.exitCode(), 0);
    EXPECT_EQ(running.state(), QProcess::Running);
    terminate(running);
}

TEST(TalvoWindow, TerminationStopsTheConversionsOfOpenedFiles)
{
    WindowHome home;
    const QString folder = home.path(QStringLiteral("work/films"));
    QDir().mkpath(folder);
    // The conversion must outlast the wait before the signal: finished earlier, it would leave its
    // result in the folder and upset the comparison at the end.
    const QString input = makeVideo(folder + QStringLiteral("/long.avi"), 90, QStringLiteral("1280x720"),
                                    QStringLiteral("mpeg4"));
    // Taken once the input exists, so that any other entry found later, such as a partial result,
    // shows up as a difference.
    const QStringList before = folderEntries(folder);
    QProcess window;
    home.start(window, {input});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !processesMentioning(folder).isEmpty(); }, 120000))
        << window.readAll().toStdString();
    QTest::qWait(500);
    terminate(window);
    // The window has ended by now and no longer matches through its own argument, so whatever
    // still names the folder was left running.
    const QStringList left = commandLinesMentioning(folder);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(folderEntries(folder), before);
}

// The last run's crash report, left in the data folder, is offered about a
// second after the windowed start-up's reporter started; the command line
// never looks.
TEST(TalvoWindow, TheLastCrashReportIsOfferedByTheWindowOnly)
{
    WindowHome home;
    const QString folder = home.path(QStringLiteral("data/com.halvard.Talvo/DiagnosticReports"));
    QDir().mkpath(folder);
    // Stamped one minute back, so the report is older than this launch: at 09:31:00 the name ends
    // in 093000.ips.
    const QString name = QStringLiteral("talvo-")
                         + QDateTime::currentDateTime().addSecs(-60).toString(QStringLiteral("yyyy-MM-dd-HHmmss"))
                         + QStringLiteral(".ips");
    QFile report(folder + QLatin1Char('/') + name);
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    // Two JSON objects, a header line and then the body. The triggered thread's one frame points
    // by imageIndex 0 to the first entry of usedImages, talvo.
    report.write("{\"app_name\":\"talvo\"}\n{\"threads\":[{\"triggered\":true,\"frames\":[{\"imageIndex\":0}]}],"
                 "\"usedImages\":[{\"name\":\"talvo\"}]}\n");
    report.close();

    QProcess window;
    home.start(window, {QStringLiteral("--debug")});
    QString output;
    const QString offered = QStringLiteral("Offering the crash report ") + name + QLatin1Char('.');
    waitForOutput(window, output, startedLine);
    // The log reaches the pipe in blocks: the scan's lines, due a second
    // after the reporter started, are read once the window has ended.
    QTest::qWait(5000);
    terminate(window);
    // Output that arrived while terminate() waited is still buffered in the QProcess and can be
    // read after the end.
    output += QString::fromUtf8(window.readAll());
    // The same rule of rising positions as in the start-up test; the count of 1 holds because the
    // data folder is this test's own.
    qsizetype position = -1;
    for (const QString& line : {QStringLiteral("Start-up: the crash report writer is installed."),
                                QStringLiteral("Start-up: the crash reporter has started."),
                                QStringLiteral("Found 1 crash reports"), offered}) {
        const qsizetype found = output.indexOf(line);
        EXPECT_GT(found, position) << line.toStdString() << "\n" << output.toStdString();
        position = found;
    }
    EXPECT_FALSE(output.contains(QStringLiteral("No window is made for the identifier CrashReporterWindowGroup")));

    // The command line, for longer than the reporter's second.
    const QString clips = home.path(QStringLiteral("work/clips"));
    QDir().mkpath(clips);
    const QString input = makeVideo(clips + QStringLiteral("/clip.mp4"), 2);
    QProcess command;
    // Runs in the same home, so the report is still there to be found and silence about it means
    // that nobody looked.
    home.start(command, {QStringLiteral("convert"), QStringLiteral("--debug"), QStringLiteral("--preset"),
                         QStringLiteral("MP4"), input});
    ASSERT_TRUE(command.waitForFinished(120000));
    const QString commandOutput = QString::fromUtf8(command.readAll());
    EXPECT_EQ(command.exitCode(), 0) << commandOutput.toStdString();
    // Its log is on, and says nothing of crash reports.
    EXPECT_TRUE(commandOutput.contains(QStringLiteral("TalvoKit::initialize"))) << commandOutput.toStdString();
    EXPECT_FALSE(commandOutput.contains(QStringLiteral("crash report"))) << commandOutput.toStdString();
    EXPECT_TRUE(QFile::exists(report.fileName()));
}

TEST(TalvoWindow, WithoutADisplayAWindowLaunchPointsToTheCommandLine)
{
    WindowHome home;
    // QT_QPA_PLATFORM has to go too: the constructor set it to offscreen, with which a window
    // launch needs no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        home.environment().remove(QString::fromLatin1(name));
    QProcess window;
    home.start(window, {});
    ASSERT_TRUE(window.waitForFinished(30000));
    // Qt aborts the process when no platform plugin can start, which would be a crash exit; a
    // normal exit with code 1 shows that the program noticed the lack of a display and refused.
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(window.readAll()).contains(QStringLiteral("talvo convert")));
}

TEST(TalvoDesktopFiles, TheDesktopEntryIsValid)
{
    const RunResult result = runProgram(QStringLiteral("desktop-file-validate"), {QStringLiteral(TALVO_DESKTOP_ENTRY)});
    EXPECT_EQ(result.exitCode, 0) << result.standardOutput.toStdString() << result.standardError.toStdString();
    QFile entry(QStringLiteral(TALVO_DESKTOP_ENTRY));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    // The newlines on both sides pin the whole line, so a longer command or another key ending in
    // Exec would not match. %U lets the desktop pass several files or URLs to one launch.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=talvo %U\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("x-scheme-handler/talvo;")));
}

// The MIME database of a prepared data folder names the backup type; the
// check runs in a child (this binary, this test alone), whose MIME database
// reads that folder from its start.
TEST(TalvoDesktopFiles, TheMimeDatabaseNamesTheBackupType)
{
    // The child's half of the test: the variable is set only in the environment built below, which
    // also keeps the child from starting a child of its own.
    if (qEnvironmentVariableIsSet("TALVO_MIME_CHECK_CHILD")) {
        // MatchExtension goes by the name alone, so the path need not exist.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("/nowhere/Settings.talvo4backup"),
                                                               QMimeDatabase::MatchExtension);
        EXPECT_EQ(type.name(), QStringLiteral("application/x-com.halvard.talvo4.backup"));
        return;
    }
    QTemporaryDir data;
    QDir().mkpath(data.filePath(QStringLiteral("mime/packages")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALVO_MIME_PACKAGE), data.filePath(QStringLiteral("mime/packages/com.halvard.Talvo.xml"))));
    // Compiles the XML under packages into the database files beside it.
    const RunResult update = runProgram(QStringLiteral("update-mime-database"), {data.filePath(QStringLiteral("mime"))});
    ASSERT_EQ(update.exitCode, 0) << update.standardError.toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces the system's data folders instead of adding to them, and the data home points to a
    // folder that does not exist, so a package already installed on this machine cannot supply the
    // answer.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), data.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.filePath(QStringLiteral("none")));
    environment.insert(QStringLiteral("TALVO_MIME_CHECK_CHILD"), QStringLiteral("1"));
    const RunResult child = runProgram(QCoreApplication::applicationFilePath(),
                                       {QStringLiteral("--gtest_filter=TalvoDesktopFiles.TheMimeDatabaseNamesTheBackupType")},
                                       {}, environment);
    EXPECT_EQ(child.exitCode, 0) << child.standardOutput.toStdString();
    // A filter that matches no test also ends with code 0, so the count proves that the child
    // really ran the check.
    EXPECT_TRUE(child.standardOutput.contains(QStringLiteral("[  PASSED  ] 1 test")));
}

} // namespace

namespace {

TEST(TalvoInstallation, LaysOutTheProgramAndItsFilesAndConverts)
{
    QTemporaryDir prefix;
    // Installs from the existing build folder, which must be built already; the prefix keeps the
    // files inside the temporary folder.
    const RunResult install = runProgram(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(TALVO_BUILD_FOLDER),
                                                                   QStringLiteral("--prefix"), prefix.path()});
    ASSERT_EQ(install.exitCode, 0) << install.standardOutput.toStdString() << install.standardError.toStdString();
    for (const char* file : {"bin/talvo", "libexec/talvo/Cadmend", "libexec/talvo/anim_dump",
                             "share/applications/com.halvard.Talvo.desktop", "share/mime/packages/com.halvard.Talvo.xml",
                             "share/icons/hicolor/scalable/apps/com.halvard.Talvo.svg", "share/talvo/help/index.json"})
        EXPECT_TRUE(QFileInfo::exists(prefix.filePath(QString::fromLatin1(file)))) << file;

    QTemporaryDir work;
    const QString tone = makeAudio(work.filePath(QStringLiteral("tone.wav")), 1);
    // Uses the installed copy, not the one in the build folder, so the conversion has to work from
    // the laid-out tree.
    const RunResult converted = runProgram(prefix.filePath(QStringLiteral("bin/talvo")),
                                           {QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP3"),
                                            QStringLiteral("--destination"), work.path(), tone});
    EXPECT_EQ(converted.exitCode, 0) << converted.standardError.toStdString();
    // The program ends its output with the path of the result; trimming removes the newline that
    // follows it.
    EXPECT_TRUE(converted.standardOutput.trimmed().endsWith(QStringLiteral(".mp3"))) << converted.standardOutput.toStdString();
    // The helpers are found in libexec/talvo from there.
    EXPECT_EQ(runProgram(prefix.filePath(QStringLiteral("libexec/talvo/anim_dump")), {}).crashed, false);
}

} // namespace
