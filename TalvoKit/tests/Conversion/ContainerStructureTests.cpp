#include "TalvoKit/Conversion/ContainerStructure.h"
#include "TalvoKit/Conversion/OutputVerification.h"
#include "TalvoKit/Recognition/ProbeOutputParser.h"
#include "TalvoKit/tests/MediaFixtures.h"

#include <QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The offset of the first top-level box of the type in an MP4 file (from
// `after` on), with its length; -1 when there is none.
std::pair<qint64, qint64> topLevelBox(const QByteArray& bytes, const char* type, qint64 after = 0)
{
    qint64 at = 0;
    while (at + 8 <= bytes.size()) {
        qint64 length = qFromBigEndian<quint32>(bytes.constData() + at);
        if (length == 1)
            length = qint64(qFromBigEndian<quint64>(bytes.constData() + at + 8));
        if (length < 8)
            break;
        if (at >= after && bytes.mid(at + 4, 4) == type)
            return {at, length};
        at += length;
    }
    return {-1, 0};
}

// The offset of the n-th (from 0) occurrence of a Matroska element's
// identifier.
qint64 elementOffset(const QByteArray& bytes, const QByteArray& identifier, int occurrence)
{
    qint64 at = -1;
    for (int index = 0; index <= occurrence; ++index) {
        at = bytes.indexOf(identifier, at + 1);
        if (at < 0)
            return -1;
    }
    return at;
}

const QByteArray clusterIdentifier("\x1F\x43\xB6\x75", 4);
const QByteArray cuesIdentifier("\x1C\x53\xBB\x6B", 4);

class ContainerStructureTests : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // FFmpeg's output at the name, from two seconds of the test pattern and
    // a tone unless other inputs are given.
    QString made(const QString& name, const QStringList& options, const QStringList& inputs = {})
    {
        QStringList arguments{QStringLiteral("-y")};
        arguments += inputs.isEmpty() ? QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2",
                                                    "-f", "lavfi", "-i", "sine=duration=2"}
                                      : inputs;
        arguments += options;
        arguments += path(name);
        QString errors;
        EXPECT_EQ(MediaFixtures::runFFmpeg(arguments, &errors), 0) << errors.toStdString();
        return path(name);
    }

    QString cut(const QString& source, qint64 length, const QString& name)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = contents(source);
        EXPECT_GT(length, 0);
        EXPECT_LT(length, bytes.size()) << name.toStdString();
        file.write(bytes.left(length));
        return path(name);
    }

    // The file with its Segment's size written as not known.
    static QString unsized(const QString& path)
    {
        QByteArray bytes = contents(path);
        const qint64 segment = bytes.indexOf(QByteArray("\x18\x53\x80\x67", 4));
        EXPECT_GT(segment, 0);
        EXPECT_EQ(uchar(bytes[segment + 4]), 0x01) << "an eight-byte size";
        bytes.replace(segment + 4, 8, QByteArray("\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    static std::optional<QString> problem(const QString& path, std::optional<double> seconds)
    {
        OutputVerification::Expectation expectation;
        expectation.seconds = seconds;
        return QCoro::waitFor(OutputVerification::problem(path, expectation));
    }

    // How long the probe says the file lasts.
    static double probedSeconds(const QString& path)
    {
        QString text;
        MediaFixtures::runFFmpeg({"-hide_banner", "-i", path}, &text);
        return ProbeOutputParser::parse(text, 0).seconds;
    }

    QTemporaryDir m_folder;
};

} // namespace

// A movie or Matroska file cut short anywhere (inside its media data, inside
// its index, before an index written last, inside a fragment or a cluster,
// before the cues) fails in words, and so does a file of another kind under
// the extension; one cut right between two fragments is whole but lasts
// too little.
TEST_F(ContainerStructureTests, CutShortOutputsFailInWords)
{
    const QString movieLast = made(QStringLiteral("movie-last.mp4"), {"-shortest"});
    const QString movieFirst = made(QStringLiteral("movie-first.mp4"), {"-shortest", "-movflags", "+faststart"});
    const QString fragmented =
        made(QStringLiteral("fragmented.mp4"), {"-shortest", "-g", "10", "-movflags", "frag_keyframe+empty_moov"});
    const QString quickTime = made(QStringLiteral("clip.mov"), {"-shortest"});
    const QString tone = made(QStringLiteral("tone.m4a"), {}, {"-f", "lavfi", "-i", "sine=duration=2"});
    const QString matroska = made(QStringLiteral("clip.mkv"), {"-shortest", "-g", "10", "-cluster_time_limit", "400"});
    const QString webM = made(QStringLiteral("clip.webm"), {"-shortest", "-deadline", "realtime", "-cpu-used", "8",
                                                            "-cluster_time_limit", "400"});

    const QByteArray last = contents(movieLast);
    const QByteArray first = contents(movieFirst);
    const QByteArray fragments = contents(fragmented);
    const QByteArray tones = contents(tone);
    const QByteArray clusters = contents(matroska);
    const auto [lastMovie, lastMovieLength] = topLevelBox(last, "moov");
    const auto [firstMovie, firstMovieLength] = topLevelBox(first, "moov");
    const auto [firstData, firstDataLength] = topLevelBox(first, "mdat");
    const auto [toneMovie, toneMovieLength] = topLevelBox(tones, "moov");
    const qint64 secondFragment = topLevelBox(fragments, "moof", topLevelBox(fragments, "moof").first + 1).first;
    const qint64 thirdFragment = topLevelBox(fragments, "moof", secondFragment + 1).first;
    ASSERT_GT(lastMovie, topLevelBox(last, "mdat").first);
    ASSERT_LT(firstMovie, firstData);
    ASSERT_GT(thirdFragment, 0);
    const qint64 secondCluster = elementOffset(clusters, clusterIdentifier, 1);
    const qint64 cuesAt = clusters.lastIndexOf(cuesIdentifier);
    ASSERT_GT(secondCluster, 0);
    ASSERT_GT(cuesAt, secondCluster);

    const QStringList cutOutputs{
        cut(movieFirst, firstData + firstDataLength / 2, QStringLiteral("first-inside-data.mp4")),
        cut(movieFirst, first.size() - 1, QStringLiteral("first-last-byte.mp4")),
        cut(movieFirst, firstMovie + firstMovieLength / 2, QStringLiteral("first-inside-index.mp4")),
        // Its boxes whole, but its samples all past its end.
        cut(movieFirst, firstData, QStringLiteral("first-before-data.mp4")),
        cut(movieLast, last.size() / 2, QStringLiteral("last-inside-data.mp4")),
        cut(movieLast, lastMovie, QStringLiteral("last-before-index.mp4")),
        cut(movieLast, lastMovie + lastMovieLength / 2, QStringLiteral("last-inside-index.mp4")),
        cut(fragmented, thirdFragment + 40, QStringLiteral("inside-fragment.mp4")),
        cut(fragmented, fragments.size() - 3, QStringLiteral("fragmented-last-bytes.mp4")),
        cut(quickTime, QFileInfo(quickTime).size() / 2, QStringLiteral("cut.mov")),
        cut(tone, toneMovie + toneMovieLength / 2, QStringLiteral("cut.m4a")),
        cut(matroska, secondCluster + 60, QStringLiteral("inside-cluster.mkv")),
        cut(matroska, cuesAt, QStringLiteral("before-cues.mkv")),
        cut(matroska, clusters.size() - 2, QStringLiteral("last-bytes.mkv")),
        // As a writer stopped on the way leaves it, its Segment of no known
        // size: the SeekHead points past the end at the cues.
        unsized(cut(matroska, cuesAt, QStringLiteral("unsized-before-cues.mkv"))),
        cut(webM, QFileInfo(webM).size() / 2, QStringLiteral("cut.webm")),
        cut(webM, 30, QStringLiteral("header-only.webm")),
    };
    for (const QString& output : cutOutputs) {
        SCOPED_TRACE(output.toStdString());
        EXPECT_EQ(problem(output, 2),
                  QStringLiteral("“%1” is incomplete: it cannot be opened.").arg(QFileInfo(output).fileName()));
    }

    // Not a movie at all: the probe, which reads it instead, finds nothing.
    QFile other(path(QStringLiteral("words.mp4")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("Some words, not a movie.\n");
    other.close();
    EXPECT_EQ(problem(other.fileName(), 2), QStringLiteral("“words.mp4” is incomplete: it cannot be opened."));

    const QString boundary = cut(fragmented, thirdFragment, QStringLiteral("between-fragments.mp4"));
    const std::optional<QString> short_ = problem(boundary, 2);
    ASSERT_TRUE(short_.has_value());
    EXPECT_TRUE(short_->startsWith(QStringLiteral("“between-fragments.mp4” is incomplete: it lasts ")))
        << short_->toStdString();
    EXPECT_TRUE(short_->endsWith(QStringLiteral(" of 2.0 s."))) << short_->toStdString();
}

// The outputs that conversions write whole pass, each as long as the probe
// says it lasts: audio shorter than its video, trims (also by stream copy,
// which writes an edit list), a speed change, a stitch, a tenth of a second,
// fragments, QuickTime, M4A, Matroska, WebM; raw streams still go to the
// probe and pass.
TEST_F(ContainerStructureTests, WholeOutputsPassAndLastAsTheProbeSays)
{
    const QString clip = made(QStringLiteral("clip.mp4"), {"-shortest"});
    const QStringList twoInputs{"-i", clip, "-i", clip};
    struct Case
    {
        QString path;
        double expected;
    };
    const Case cases[] = {
        {made(QStringLiteral("short-audio.mp4"), {},
              {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i", "sine=duration=1"}),
         2},
        {made(QStringLiteral("trimmed.mp4"), {}, {"-ss", "0.5", "-t", "1", "-i", clip}), 1},
        {made(QStringLiteral("trimmed-copy.mp4"), {"-c", "copy"}, {"-ss", "0.5", "-t", "1", "-i", clip}), 1},
        {made(QStringLiteral("faster.mp4"), {"-filter:v", "setpts=0.5*PTS", "-filter:a", "atempo=2"}, {"-i", clip}), 1},
        {made(QStringLiteral("stitched.mkv"),
              {"-filter_complex", "[0:v][0:a][1:v][1:a]concat=n=2:v=1:a=1[v][a]", "-map", "[v]", "-map", "[a]"},
              twoInputs),
         4},
        {made(QStringLiteral("stitched.mp4"),
              {"-filter_complex", "[0:v][0:a][1:v][1:a]concat=n=2:v=1:a=1[v][a]", "-map", "[v]", "-map", "[a]"},
              twoInputs),
         4},
        {made(QStringLiteral("tenth.mp4"), {"-shortest"},
              {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=0.1", "-f", "lavfi", "-i",
               "sine=duration=0.1"}),
         0.1},
        {made(QStringLiteral("tenth.m4a"), {}, {"-f", "lavfi", "-i", "sine=duration=0.1"}), 0.1},
        {made(QStringLiteral("fragmented.mp4"), {"-shortest", "-g", "10", "-movflags", "frag_keyframe+empty_moov"}), 2},
        {made(QStringLiteral("first.mp4"), {"-shortest", "-movflags", "+faststart"}), 2},
        {made(QStringLiteral("clip.mov"), {"-shortest"}), 2},
        {made(QStringLiteral("tone.m4a"), {}, {"-f", "lavfi", "-i", "sine=duration=2"}), 2},
        {made(QStringLiteral("clip.mkv"), {"-shortest", "-cluster_time_limit", "400"}), 2},
        {made(QStringLiteral("clip.webm"), {"-shortest", "-deadline", "realtime", "-cpu-used", "8"}), 2},
        {made(QStringLiteral("sound.mka"), {}, {"-f", "lavfi", "-i", "sine=duration=2"}), 2},
        {made(QStringLiteral("raw.h264"), {"-an"}), 2},
        {made(QStringLiteral("raw.aac"), {"-vn"}), 2},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.path.toStdString());
        EXPECT_EQ(problem(entry.path, entry.expected), std::nullopt);
        const QString extension = QFileInfo(entry.path).suffix();
        if (!ContainerStructure::readsKind(extension))
            continue;
        const std::optional<ContainerStructure::Reading> reading = ContainerStructure::readFile(entry.path);
        ASSERT_TRUE(reading.has_value());
        EXPECT_TRUE(reading->isWhole);
        EXPECT_GE(reading->trackCount, 1);
        ASSERT_TRUE(reading->seconds.has_value());
        EXPECT_NEAR(*reading->seconds, probedSeconds(entry.path), 0.05);
    }
}

// An MP4 or Matroska output is read back without FFmpeg: with a stand-in
// that opens nothing, whole outputs still pass. A whole file without a track
// says so.
TEST_F(ContainerStructureTests, MoviesAreReadBackWithoutFFmpeg)
{
    const QString movie = made(QStringLiteral("clip.mp4"), {"-shortest"});
    const QString matroska = made(QStringLiteral("clip.mkv"), {"-shortest"});
    const QString standIn = path(QStringLiteral("ffmpeg"));
    QFile script(standIn);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 1\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const bool wasSet = qEnvironmentVariableIsSet("HV_FFMPEG_PATH");
    const QByteArray saved = qgetenv("HV_FFMPEG_PATH");
    qputenv("HV_FFMPEG_PATH", standIn.toUtf8());
    const std::optional<QString> moviesProblem = problem(movie, 2);
    const std::optional<QString> matroskasProblem = problem(matroska, 2);
    if (wasSet)
        qputenv("HV_FFMPEG_PATH", saved);
    else
        qunsetenv("HV_FFMPEG_PATH");
    EXPECT_EQ(moviesProblem, std::nullopt);
    EXPECT_EQ(matroskasProblem, std::nullopt);

    ContainerStructure::Reading trackless;
    trackless.isWhole = true;
    EXPECT_EQ(OutputVerification::problemOfStructure(trackless, QStringLiteral("clip.mp4"), 2),
              QStringLiteral("“clip.mp4” is incomplete: it holds no audio or video."));
}
