#pragma once

#include "Cadmend/tests/IPCameraRecording.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

#include <sys/resource.h>
#include <unistd.h>

// Runs the built tool and finds what it left in its work folder.
namespace CadmendTestSupport {

inline QString cadmendPath()
{
    return QStringLiteral(CADMEND_PATH);
}

// The build with AddressSanitizer.
inline QString sanitizedCadmendPath()
{
    return QStringLiteral(CADMEND_SANITIZED_PATH);
}

// What a run ends with when its address space could not be bounded.
inline constexpr int unboundedStatus = 99;

struct ToolRun final
{
    int status = -1;
    bool crashed = false;
    QString standardOutput;
    QString standardError;
};

struct Options final
{
    QString program = cadmendPath();
    // The FFmpeg the tool runs (HV_FFMPEG_PATH); none: the tool's own choice.
    std::optional<QString> ffmpeg;
    // Runs the tool under `timeout` with this many seconds.
    std::optional<int> timeLimit;
    // Bounds the tool's address space (and its FFmpeg's) to this many bytes.
    std::optional<rlim_t> addressSpaceLimit;

    Options& sanitized()
    {
        program = sanitizedCadmendPath();
        return *this;
    }
    Options& withFFmpeg(QString path)
    {
        ffmpeg = std::move(path);
        return *this;
    }
    Options& limitedTo(int seconds)
    {
        timeLimit = seconds;
        return *this;
    }
    Options& withAddressSpaceOf(rlim_t bytes)
    {
        addressSpaceLimit = bytes;
        return *this;
    }
};

inline ToolRun runTool(const QStringList& arguments, const Options& options = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("HV_FFMPEG_PATH"));
    if (options.ffmpeg)
        environment.insert(QStringLiteral("HV_FFMPEG_PATH"), *options.ffmpeg);
    // Leaks are not faults of a tool that ends right after its work.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(environment);
    if (const std::optional<rlim_t> limit = options.addressSpaceLimit) {
        process.setChildProcessModifier([limit] {
            // A bound that does not hold ends the child before the tool runs.
            const struct rlimit bound = {*limit, *limit};
            if (::setrlimit(RLIMIT_AS, &bound) != 0)
                ::_exit(unboundedStatus);
        });
    }
    if (options.timeLimit)
        process.start(QStringLiteral("timeout"),
                      QStringList{QString::number(*options.timeLimit), options.program} + arguments);
    else
        process.start(options.program, arguments);
    ToolRun result;
    if (!process.waitForStarted(10000) || !process.waitForFinished(120000))
        return result;
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.status = result.crashed ? -1 : process.exitCode();
    result.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    result.standardError = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// A program that ends at once with status 0 or 1, standing in for FFmpeg
// where a test looks only at the work files.
inline QString succeedingProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("true"));
}

inline QString failingProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("false"));
}

// The one file with the extension in the folder; empty when there is not
// exactly one.
inline QString workFile(const QString& folder, const QString& extension)
{
    const QStringList found =
        QDir(folder).entryList({QStringLiteral("*.") + extension}, QDir::Files, QDir::Name);
    return found.size() == 1 ? QDir(folder).filePath(found.first()) : QString();
}

// A recording with the records between the file header and nothing after.
inline QByteArray recordingOf(const QList<QByteArray>& records)
{
    QByteArray bytes = IPCameraRecording::fileHeader();
    for (const QByteArray& each : records)
        bytes += each;
    return bytes;
}

} // namespace CadmendTestSupport
