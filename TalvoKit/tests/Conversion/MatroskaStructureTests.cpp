#include "MatroskaWriter.h"

#include "TalvoKit/Conversion/ContainerStructure.h"
#include "TalvoKit/Conversion/OutputVerification.h"

#include <QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using MatroskaWriter::Cues;
using MatroskaWriter::Shape;

constexpr qint64 megabyte = 1024 * 1024;

// Many Clusters of 4 MB (two raw frames of 2 MB each) and a last one of
// the length, in the shape.
Shape shape(int clusterCount, qint64 lastClusterLength, Cues cues, bool segmentOfUnknownSize = false,
            bool clustersOfUnknownSize = false)
{
    Shape shape;
    shape.clusterCount = clusterCount;
    shape.clusterLength = 4 * megabyte;
    shape.frameLength = 2 * megabyte;
    shape.lastClusterLength = lastClusterLength;
    shape.cues = cues;
    shape.segmentOfUnknownSize = segmentOfUnknownSize || clustersOfUnknownSize;
    shape.clustersOfUnknownSize = clustersOfUnknownSize;
    return shape;
}

// The most a read of the shape may take: the look back from the end, a walk
// of a few hundred Clusters' headers, and the last Cluster with its blocks'
// headers (a window each).
qint64 mostRead(const Shape& shape)
{
    return 32 * megabyte + 256 * StructureBytes::Bytes::windowLength
           + 2 * shape.lastClusterLength.value_or(shape.clusterLength) + 2 * megabyte;
}

void cut(const QString& path, qint64 length)
{
    QFile file(path);
    ASSERT_TRUE(file.resize(length)) << file.errorString().toStdString();
}

class MatroskaStructureTests : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    static std::optional<QString> problem(const QString& path, std::optional<double> seconds)
    {
        OutputVerification::Expectation expectation;
        expectation.seconds = seconds;
        return QCoro::waitFor(OutputVerification::problem(path, expectation));
    }

    QTemporaryDir m_folder;
};

} // namespace

// A Matroska output of any shape is read by its ends: its head, its first
// Cluster, its Cues and its last Cluster with what lies near it, as few
// bytes for one four times as long (4 GB, its Clusters' frames holes of
// the file), whether its Cues are pointed at, met only after its
// Clusters or absent, its last Cluster longer than the look back from the
// end or not, its Clusters of no known size. It is whole, lasts as its
// Duration says, and its blocks reach as far as they do, where the read
// reaches its last Cluster; a file of a known size whose last Cluster lies
// farther back than every look is whole by that size, how far its blocks
// reach not known.
TEST_F(MatroskaStructureTests, EveryShapeIsReadByItsEndsWhateverItsLength)
{
    struct Case
    {
        const char* name;
        Shape shape;
        bool reachKnown = true;
    };
    const Case cases[] = {
        {"Cues pointed at, a last Cluster of 16 MB", shape(256, 16 * megabyte, Cues::pointed)},
        {"Cues not pointed at, a last Cluster of 16 MB", shape(256, 16 * megabyte, Cues::unpointed)},
        {"no Cues, a last Cluster of 16 MB", shape(256, 16 * megabyte, Cues::none)},
        {"no Cues, a Segment of no known size, a last Cluster of 16 MB",
         shape(256, 16 * megabyte, Cues::none, true)},
        {"Clusters of no known size, a last one of 16 MB", shape(256, 16 * megabyte, Cues::none, true, true)},
        {"Clusters of no known size, Cues not pointed at", shape(256, 4 * megabyte, Cues::unpointed, true, true)},
        {"Cues pointed at, a last Cluster of 48 MB", shape(256, 48 * megabyte, Cues::pointed)},
        {"Cues not pointed at, a last Cluster of 48 MB", shape(256, 48 * megabyte, Cues::unpointed)},
        {"no Cues, a last Cluster of 48 MB", shape(300, 48 * megabyte, Cues::none), false},
        {"Cues pointed at, a last Cluster as long as the others", shape(256, 4 * megabyte, Cues::pointed)},
        {"no Cues, a last Cluster of one frame", shape(256, 2 * megabyte, Cues::none)},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        qint64 read[2] = {0, 0};
        for (int index = 0; index < 2; ++index) {
            Shape shape = entry.shape;
            shape.clusterCount *= index == 0 ? 1 : 4;
            const MatroskaWriter::Written written =
                MatroskaWriter::write(path(QStringLiteral("shape-%1.mkv").arg(index)), shape);
            const std::optional<ContainerStructure::Reading> reading =
                ContainerStructure::readFile(written.path, &read[index]);
            ASSERT_TRUE(reading.has_value());
            EXPECT_TRUE(reading->isWhole);
            EXPECT_TRUE(reading->holdsFrames);
            ASSERT_TRUE(reading->seconds.has_value());
            EXPECT_NEAR(*reading->seconds, written.durationSeconds.value_or(0), 0.001);
            if (entry.reachKnown) {
                ASSERT_TRUE(reading->reachedSeconds.has_value());
                EXPECT_NEAR(*reading->reachedSeconds, written.reachedSeconds, 0.001);
            } else {
                EXPECT_EQ(reading->reachedSeconds, std::nullopt);
            }
            EXPECT_EQ(problem(written.path, written.durationSeconds), std::nullopt);
            EXPECT_LT(read[index], mostRead(shape)) << read[index] << " of " << written.size;
            if (index == 1) {
                EXPECT_LT(read[index], written.size / 20) << read[index] << " of " << written.size;
            }
        }
        // Its two ends and what lies near them, whatever lies between.
        EXPECT_LT(read[1], read[0] + 8 * StructureBytes::Bytes::windowLength) << read[1] << " " << read[0];
    }
}

// A broken Matroska output of any shape is still told broken by the parts
// its bounded read reaches: one cut inside its last Cluster (of a known size
// or none, its Segment's size written or not), one whose blocks end far
// before the ten minutes its Duration claims (with Cues pointed at, met
// after the Clusters or none, its last Cluster longer than the look back),
// one whose end was written over with zeros. A Segment of no known size
// whose last Cluster lies farther back than every look has nothing to tell
// its end by and is not told whole; one of a few Clusters is walked from its
// first and is.
TEST_F(MatroskaStructureTests, BrokenShapesAreToldBrokenByTheirEnds)
{
    struct Case
    {
        const char* name;
        Shape shape;
        // What is done to the file written: cut to its last Cluster and
        // this much more, or its last bytes made zeros.
        std::optional<qint64> cutInsideLast = std::nullopt;
        qint64 zeroed = 0;
        // The problem, or its start and its end.
        std::optional<QString> problem = std::nullopt;
        QString ending = {};
    };
    const auto claiming = [](Shape shape) {
        shape.durationMilliseconds = 600000;
        return shape;
    };
    const QString incomplete = QStringLiteral("“broken.mkv” is incomplete: it cannot be opened.");
    const QString lasts = QStringLiteral("“broken.mkv” is incomplete: it lasts ");
    const Case cases[] = {
        {"cut inside its last Cluster, a Segment of no known size", shape(300, 16 * megabyte, Cues::none, true),
         8 * megabyte, 0, incomplete},
        {"cut inside its last Cluster of no known size", shape(300, 16 * megabyte, Cues::none, true, true),
         8 * megabyte + 7, 0, incomplete},
        {"cut inside its last Cluster, Cues pointed at", shape(300, 16 * megabyte, Cues::pointed), 8 * megabyte, 0,
         incomplete},
        {"cut inside its last Cluster as long as the others", shape(300, 4 * megabyte, Cues::none, true),
         3 * megabyte, 0, incomplete},
        {"blocks short of its Duration, no Cues", claiming(shape(300, 16 * megabyte, Cues::none)), std::nullopt, 0,
         lasts, QStringLiteral(" of 600.0 s.")},
        {"blocks short of its Duration, Cues pointed at, a last Cluster of 48 MB",
         claiming(shape(300, 48 * megabyte, Cues::pointed)), std::nullopt, 0, lasts, QStringLiteral(" of 600.0 s.")},
        {"blocks short of its Duration, Cues not pointed at, a last Cluster of 48 MB",
         claiming(shape(300, 48 * megabyte, Cues::unpointed)), std::nullopt, 0, lasts,
         QStringLiteral(" of 600.0 s.")},
        {"its last 20 MB zeros, Cues pointed at", shape(300, 4 * megabyte, Cues::pointed), std::nullopt,
         20 * megabyte, incomplete},
        {"its last Cluster farther back than every look, a Segment of no known size",
         shape(300, 48 * megabyte, Cues::none, true), std::nullopt, 0, incomplete},
        {"a few Clusters and a last one farther back than the look, a Segment of no known size",
         shape(20, 48 * megabyte, Cues::none, true), std::nullopt, 0, std::nullopt},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const MatroskaWriter::Written written = MatroskaWriter::write(path(QStringLiteral("broken.mkv")), entry.shape);
        if (entry.cutInsideLast)
            cut(written.path, written.lastCluster + *entry.cutInsideLast);
        if (entry.zeroed > 0) {
            QFile file(written.path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.seek(written.size - entry.zeroed));
            ASSERT_EQ(file.write(QByteArray(entry.zeroed, '\0')), entry.zeroed);
        }
        const std::optional<QString> found = problem(written.path, written.durationSeconds);
        if (!entry.problem || entry.ending.isEmpty()) {
            EXPECT_EQ(found, entry.problem);
        } else {
            ASSERT_TRUE(found.has_value());
            EXPECT_TRUE(found->startsWith(*entry.problem)) << found->toStdString();
            EXPECT_TRUE(found->endsWith(entry.ending)) << found->toStdString();
        }
        qint64 read = 0;
        ASSERT_TRUE(ContainerStructure::readFile(written.path, &read).has_value());
        EXPECT_LT(read, mostRead(entry.shape)) << read << " of " << written.size;
    }
}
