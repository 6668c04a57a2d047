#pragma once

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <optional>

// Readable texts and lists in assertion messages.
inline void PrintTo(const QString& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* stream)
{
    *stream << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}

// Runs the built `talvo` program, which lies beside the test binary, and
// makes and inspects media files with the real ffmpeg and ffprobe.
namespace TalvoTestSupport {

struct RunResult final
{
    int exitCode = -1;
    bool crashed = false;
    QString standardOutput;
    QString standardError;

    QStringList outputLines() const { return standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

inline QString talvoPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/talvo");
}

// Runs a program to its end (at most five minutes) with the bytes on its
// standard input and, when given, the environment.
inline RunResult runProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                            const std::optional<QProcessEnvironment>& environment = std::nullopt,
                            const QString& workingDirectory = QDir::tempPath())
{
    QCoreApplication::processEvents();
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    if (environment)
        process.setProcessEnvironment(*environment);
    process.start(program, arguments);
    RunResult result;
    if (!process.waitForStarted(10000))
        return result;
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(300000);
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = result.crashed ? -1 : process.exitCode();
    result.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    result.standardError = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Runs talvo to its end (at most five minutes) in the folder.
// Saves this process has scheduled on its event loop (the preset registry's,
// made when a test first reads the registry) land in the stores first, so
// the run sees the same presets as the test.
inline RunResult runTalvo(const QStringList& arguments, const QString& workingDirectory = QDir::tempPath())
{
    return runProgram(talvoPath(), arguments, {}, std::nullopt, workingDirectory);
}

// Starts `talvo convert --preset MP4` on the input and waits until its
// conversion runs (a percentage of the file on standard error); what
// standard error said when that did not happen.
inline std::optional<QString> startConvertingUntilItRuns(QProcess& process, const QString& input);

// Reads the process's standard error until a line matches (at most a
// minute, while it runs); everything read so far.
inline QByteArray waitForErrorLine(QProcess& process, const QRegularExpression& line)
{
    QByteArray errors;
    QElapsedTimer timer;
    timer.start();
    while (!QString::fromUtf8(errors).contains(line) && timer.elapsed() < 60000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(200);
        errors += process.readAllStandardError();
    }
    return errors;
}

inline std::optional<QString> startConvertingUntilItRuns(QProcess& process, const QString& input)
{
    process.start(talvoPath(), {QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"), input});
    if (!process.waitForStarted(10000))
        return QStringLiteral("talvo did not start");
    const QRegularExpression running(QRegularExpression::escape(QFileInfo(input).fileName())
                                     + QStringLiteral(": [1-9][0-9]?%\n"));
    const QString errors = QString::fromUtf8(waitForErrorLine(process, running));
    if (errors.contains(running))
        return std::nullopt;
    return errors;
}

// Runs ffmpeg quietly with the arguments; true when it succeeded.
inline bool runFFmpeg(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                                        QStringLiteral("error"), QStringLiteral("-y")}
                                                + arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A clip of the test pattern with a sine tone (H.264 and AAC).
inline QString makeVideo(const QString& path, int seconds = 2, const QString& size = QStringLiteral("320x240"),
                         const QString& videoCodec = QStringLiteral("libx264"))
{
    const QString duration = QString::number(seconds);
    EXPECT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=") + size + QStringLiteral(":rate=25:duration=") + duration,
                           QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:duration=") + duration, QStringLiteral("-c:v"),
                           videoCodec, QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                           QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
                           QStringLiteral("aac"), QStringLiteral("-shortest"), path}));
    return path;
}

// A sine tone as 16-bit PCM.
inline QString makeAudio(const QString& path, int seconds = 2)
{
    EXPECT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:duration=") + QString::number(seconds), path}));
    return path;
}

// One frame of the test pattern.
inline QString makePicture(const QString& path)
{
    EXPECT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=320x240"), QStringLiteral("-frames:v"), QStringLiteral("1"),
                           path}));
    return path;
}

// What ffprobe says about a file: its format and streams.
struct Probe final
{
    bool readable = false;
    QString formatName;
    double duration = 0;
    QJsonArray streams;

    std::optional<QJsonObject> firstStream(const QString& codecType) const
    {
        for (const QJsonValue& stream : streams) {
            if (stream.toObject().value(QStringLiteral("codec_type")).toString() == codecType)
                return stream.toObject();
        }
        return std::nullopt;
    }
};

inline Probe probe(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                   QStringLiteral("format=format_name,duration:stream=codec_type,codec_name,width,height,sample_rate"),
                   QStringLiteral("-of"), QStringLiteral("json"), path});
    Probe result;
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return result;
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    result.readable = true;
    result.formatName = root.value(QStringLiteral("format")).toObject().value(QStringLiteral("format_name")).toString();
    result.duration =
        root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    result.streams = root.value(QStringLiteral("streams")).toArray();
    return result;
}

// What ExifTool reads in the file: every tag as "Group:Name" (family 1)
// with its printed value, duplicates included.
inline QJsonObject exifToolTags(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("exiftool"),
                  {QStringLiteral("-json"), QStringLiteral("-a"), QStringLiteral("-G1"), QStringLiteral("-s"),
                   QStringLiteral("--File:all"), QStringLiteral("--System:all"), path});
    if (!process.waitForFinished(60000))
        return {};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).array().first().toObject();
}

// The tags of a stream as ffprobe gives them: its codec, its dispositions
// and its tags.
inline QJsonArray probeStreams(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                                              QStringLiteral("-of"), QStringLiteral("json"), path});
    if (!process.waitForFinished(60000))
        return {};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object().value(QStringLiteral("streams")).toArray();
}

// Writes the bytes into a new file (over an old one).
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The file's bytes; empty when it cannot be read.
inline QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The names in the folder, sorted.
inline QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The processes whose command line mentions the text, or that hold a file
// open whose path does (ffmpeg children working on a test's own folder: a
// conversion hands them its sources through links of its own, so they are
// told by what they opened); this process itself is none of them.
inline QList<qint64> processesMentioning(const QString& text)
{
    QList<qint64> found;
    const QByteArray wanted = text.toUtf8();
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber || pid == self)
            continue;
        QFile file(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray commandLine = file.readAll();
        commandLine.replace('\0', ' ');
        if (commandLine.contains("/proc/"))
            continue;
        bool mentions = commandLine.contains(wanted);
        const QString descriptors = QStringLiteral("/proc/") + entry + QStringLiteral("/fd");
        const QStringList held = mentions ? QStringList()
                                          : QDir(descriptors).entryList(QDir::AllEntries | QDir::System
                                                                        | QDir::NoDotAndDotDot);
        for (const QString& descriptor : held) {
            if (QFile::symLinkTarget(descriptors + u'/' + descriptor).toUtf8().contains(wanted)) {
                mentions = true;
                break;
            }
        }
        if (mentions)
            found.append(pid);
    }
    return found;
}

// The command lines of the processes whose environment holds the entry
// ("NAME=value"): what a run started with that entry left running.
inline QStringList processesCarrying(const QByteArray& entry)
{
    QStringList found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : entries) {
        QFile environment(QStringLiteral("/proc/") + pid + QStringLiteral("/environ"));
        if (!environment.open(QIODevice::ReadOnly) || !environment.readAll().split('\0').contains(entry))
            continue;
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            if (text.mid(text.lastIndexOf(')') + 2, 1) == "Z")
                continue;
        }
        QFile commandLine(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (commandLine.open(QIODevice::ReadOnly))
            found.append(QString::fromUtf8(commandLine.readAll().replace('\0', ' ')));
    }
    return found;
}

// Runs the program with the words in a mount namespace of its own, where a
// small tmpfs of the given options ("size=64k,nr_inodes=2") is mounted over
// the folder and its space filled first; exit code 77 says no volume could
// be mounted. With no program it only tries the mount.
inline RunResult runOnFullVolume(const QString& folder, const QString& options, const QString& program = {},
                                 const QStringList& words = {},
                                 const std::optional<QProcessEnvironment>& environment = std::nullopt,
                                 const QString& workingDirectory = QDir::tempPath())
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        return RunResult{77, false, {}, QStringLiteral("no unshare")};
    const QString script = QStringLiteral("mount -t tmpfs -o %1 talvo-full \"$1\" || exit 77\n"
                                          "head -c 1048576 /dev/zero > \"$1/filler\" 2>/dev/null\n"
                                          "shift\n[ $# -eq 0 ] || exec \"$@\"\n")
                               .arg(options);
    QStringList arguments{QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                          QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), folder};
    if (!program.isEmpty())
        arguments += QStringList{program} + words;
    return runProgram(unshare, arguments, {}, environment, workingDirectory);
}

} // namespace TalvoTestSupport
