#pragma once

#include "TalvoKit/tests/BuilderTestSupport.h"

#include "HVCore/System/ProcessStatus.h"

#include "Spawnery/FFmpegTask.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

// Stand-ins for the programs the metadata step starts, written by the kit
// tests' script writer: each notes its runs beside itself, and a run that is
// to hang starts a long sleep whose process id it notes in PATH.hanging, so
// that a test sees the run is under way and then that it was stopped.
namespace MetadataStandIns {

// How a stand-in ExifTool behaves. It answers every command with status 0
// (a read writes a title of "Stand-in"), in the stay-open mode as a worker
// and as a one-shot run, unless told otherwise.
struct ExifToolBehaviour
{
    // Its very first start says "Error: File not found" and ends with 1.
    bool firstStartFails = false;
    // Its first command after the version question fails as a command on a
    // link it cannot open does.
    bool firstCommandFails = false;
    // Asked to stay open, it ends at once (with 0).
    bool staysOpen = true;
    // A command naming a link of this process's (one that leads into
    // /proc) fails with "Error: File not found", as where this process
    // cannot be seen; a file it is handed (through /dev/fd) it opens.
    bool opensLinks = true;
    // A command other than "-ver" hangs when run once, or on a worker.
    bool oneOffsHang = false;
    bool workerCommandsHang = false;
};

inline QByteArray shellBoolean(bool value)
{
    return value ? "true" : "false";
}

// Writes the stand-in ExifTool at the path. Every start adds its arguments
// as a line to PATH.starts.
inline void writeExifTool(const QString& path, const ExifToolBehaviour& behaviour)
{
    BuilderTestSupport::writeScript(
        path, "first_start_fails=" + shellBoolean(behaviour.firstStartFails) + "\n"
              "first_command_fails=" + shellBoolean(behaviour.firstCommandFails) + "\n"
              "stays_open=" + shellBoolean(behaviour.staysOpen) + "\n"
              "opens_links=" + shellBoolean(behaviour.opensLinks) + "\n"
              "one_offs_hang=" + shellBoolean(behaviour.oneOffsHang) + "\n"
              "worker_commands_hang=" + shellBoolean(behaviour.workerCommandsHang) + "\n"
              R"sh(echo "$*" >> "$0.starts"
if $first_start_fails && [ ! -e "$0.started" ]; then : > "$0.started"; echo 'Error: File not found - /'; exit 1; fi
hang() { sleep 600 & echo $! >> "$0.hanging"; wait $!; }
answer() {
  status=0
  [ "$1" = -ver ] && { echo 12.57; return; }
  if $first_command_fails && [ ! -e "$0.failed" ]; then : > "$0.failed"; echo "Error: File not found - $1"; status=1; return; fi
  prev=; json=
  for a; do
    if ! $opens_links; then case "$(readlink "$a" 2>/dev/null)" in /proc/*) echo "Error: File not found - $a"; status=1;; esac; fi
    [ "$prev" = '-W+!' ] && json=$a
    prev=$a
  done
  [ $status = 0 ] && [ -n "$json" ] && printf '[{"SourceFile":"x","Title":"Stand-in"}]' > "$json"
}
if [ "$1" != -stay_open ]; then
  answer "$@"
  [ $status = 0 ] && [ "$1" != -ver ] && $one_offs_hang && hang
  exit $status
fi
$stays_open || exit 0
set --
while IFS= read -r line; do
  case "$line" in
    -execute*) number=${line#-execute}; answer "$@"; [ "$1" != -ver ] && $worker_commands_hang && hang
      echo "{status$number $status}"; echo "{ready$number}"; echo "{ready$number}" >&2; set -- ;;
    -echo3|-echo4|'{status'*|'{ready'*) ;;
    *) set -- "$@" "$line" ;;
  esac
done
)sh");
}

// Writes an FFmpeg at the path that runs Debian's, except for a run whose
// arguments, each between spaces, match the shell pattern: that one hangs.
// Every run adds its arguments as a line to PATH.runs.
inline void writeFFmpeg(const QString& path, const QByteArray& hangingPattern)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    ASSERT_FALSE(ffmpeg.isEmpty());
    BuilderTestSupport::writeScript(path, R"sh(echo "$*" >> "$0.runs"
case " $* " in )sh" + hangingPattern + R"sh() sleep 600 & echo $! >> "$0.hanging"; wait $!; exit 1;; esac
exec ')sh" + QFile::encodeName(ffmpeg) + "' \"$@\"\n");
}

// The FFmpeg every FFmpeg task runs while it lives.
class ChosenFFmpeg final
{
public:
    explicit ChosenFFmpeg(const QString& path) : m_earlier(FFmpegTask::cachedCustomFFmpegPath())
    {
        FFmpegTask::setCachedCustomFFmpegPath(path);
    }
    ~ChosenFFmpeg() { FFmpegTask::setCachedCustomFFmpegPath(m_earlier); }
    ChosenFFmpeg(const ChosenFFmpeg&) = delete;
    ChosenFFmpeg& operator=(const ChosenFFmpeg&) = delete;

private:
    std::optional<QString> m_earlier;
};

// The lines a stand-in noted beside itself in PATH.SUFFIX.
inline QList<QByteArray> notedLines(const QString& path, const char* suffix)
{
    QFile file(path + QLatin1Char('.') + QLatin1String(suffix));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

// The sleeps of the stand-in's hanging runs that still run.
inline qsizetype hangingRuns(const QString& path)
{
    const QList<QByteArray> pids = notedLines(path, "hanging");
    return std::count_if(pids.cbegin(), pids.cend(), [](const QByteArray& pid) {
        const auto status = ProcessStatus::of(pid.toLongLong());
        return status && status->isRunning();
    });
}

} // namespace MetadataStandIns
