#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Matroska files of a shape the tests choose, where FFmpeg writes only its
// own: many Clusters and a last one of another length, Cues the SeekHead
// points at, Cues after the Clusters alone or none, Clusters or a Segment of
// no known size, a Duration of any length or none. One video track; every
// block a SimpleBlock of one frame, whose bytes are a hole of the file (read
// as zeros, taking no room), so that a file of gigabytes costs nothing.
namespace MatroskaWriter {

enum class Cues {
    // After the Clusters, the SeekHead pointing at them.
    pointed,
    // After the Clusters, the SeekHead not naming them.
    unpointed,
    none,
};

struct Shape final
{
    int clusterCount = 16;
    // How long each Cluster is (a whole number of frames), and the last one
    // when it differs.
    qint64 clusterLength = 1024 * 1024;
    std::optional<qint64> lastClusterLength;
    qint64 frameLength = 256 * 1024;
    int frameMilliseconds = 40;
    Cues cues = Cues::pointed;
    bool clustersOfUnknownSize = false;
    bool segmentOfUnknownSize = false;
    // The Duration the Info gives, in milliseconds: by default as far as the
    // blocks reach; none written when `writesDuration` is false.
    std::optional<double> durationMilliseconds;
    bool writesDuration = true;
};

// What was written.
struct Written final
{
    QString path;
    qint64 size = 0;
    // Where the last Cluster begins.
    qint64 lastCluster = 0;
    // How far the blocks reach (the last one's time), and the Duration
    // written, in seconds.
    double reachedSeconds = 0;
    std::optional<double> durationSeconds;
};

Written write(const QString& path, const Shape& shape);

} // namespace MatroskaWriter
