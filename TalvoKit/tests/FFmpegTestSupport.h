/*
 * Runs a command to its end and collects its output, and on top of that measures what a filter
 * chain does to a frame: ffmpeg writes one frame, then ffprobe reads its size back.
 */
#pragma once

#include "TalvoKit/Values/Resolution.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Runs Debian's ffmpeg and ffprobe with argument lists.
namespace FFmpegTestSupport {

struct Result
{
    // Stays at -1 when the program gave no exit code of its own.
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

inline Result run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    Result result;
    // A program that does not start, or needs more than two minutes, gives -1 and empty texts; the
    // QProcess destructor kills one still running.
    if (!process.waitForStarted() || !process.waitForFinished(120000))
        return result;
    // After a crash the exit code means nothing, so it is replaced by -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    result.standardError = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// One frame of a test pattern of the size, filtered by the chain, written to
// the output path; the size of the written video stream as ffprobe reads it.
inline Resolution filteredFrameSize(const QString& size, const QString& filterChain, const QString& outputPath)
{
    const Result encode = run(QStringLiteral("ffmpeg"),
                              {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("testsrc=size=%1:rate=1").arg(size), QStringLiteral("-frames:v"),
                               QStringLiteral("1"), QStringLiteral("-vf"), filterChain, outputPath});
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(encode.exitCode, 0) << encode.standardError.toStdString();
    const Result probe = run(QStringLiteral("ffprobe"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                              QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                              QStringLiteral("stream=width,height"), QStringLiteral("-of"),
                              QStringLiteral("csv=p=0:s=x"), outputPath});
    EXPECT_EQ(probe.exitCode, 0) << probe.standardError.toStdString();
    // The csv options leave the bare numbers with an x between them: "640x360" and a line end
    // become 640 and 360. Other output gives a default Resolution.
    const QStringList parts = probe.standardOutput.trimmed().split(u'x');
    if (parts.size() != 2)
        return {};
    return {parts[0].toLongLong(), parts[1].toLongLong()};
}

} // namespace FFmpegTestSupport
