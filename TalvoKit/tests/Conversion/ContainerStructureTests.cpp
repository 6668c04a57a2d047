#include "TalvoKit/Conversion/ContainerStructure.h"
#include "TalvoKit/Conversion/OutputVerification.h"
#include "TalvoKit/Conversion/PictureStructure.h"
#include "TalvoKit/Recognition/ProbeOutputParser.h"
#include "TalvoKit/tests/MediaFixtures.h"

#include <QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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
const QByteArray seekHeadIdentifier("\x11\x4D\x9B\x74", 4);

// The length of the Matroska element whose header starts at the offset:
// its identifier, its size and its data.
qint64 elementLength(const QByteArray& bytes, qint64 at, int identifierLength)
{
    const uchar first = uchar(bytes[at + identifierLength]);
    int sizeLength = 1;
    while (sizeLength < 8 && !(first & (0x80 >> (sizeLength - 1))))
        ++sizeLength;
    quint64 size = first & (0xFF >> sizeLength);
    for (int index = 1; index < sizeLength; ++index)
        size = (size << 8) | uchar(bytes[at + identifierLength + index]);
    return identifierLength + sizeLength + qint64(size);
}

// The file's bytes with its Info's Duration (an eight-byte float) set to the
// milliseconds.
QByteArray withDuration(QByteArray bytes, double milliseconds)
{
    const qint64 at = bytes.indexOf(QByteArray("\x44\x89\x88", 3));
    EXPECT_GT(at, 0) << "an eight-byte Duration";
    quint64 bits = 0;
    std::memcpy(&bits, &milliseconds, sizeof bits);
    qToBigEndian(bits, bytes.data() + at + 3);
    return bytes;
}

// The file's bytes with its SeekHead made a Void of the same length, as a
// writer stopped before its end leaves it.
QByteArray withoutSeekHead(QByteArray bytes)
{
    const qint64 at = bytes.indexOf(seekHeadIdentifier);
    EXPECT_GT(at, 0);
    const qint64 length = elementLength(bytes, at, 4);
    EXPECT_GE(length, 9);
    // A Void's identifier, an eight-byte size, zeros.
    QByteArray voidElement("\xEC\x01", 2);
    for (int shift = 48; shift >= 0; shift -= 8)
        voidElement.append(char(quint64(length - 9) >> shift));
    voidElement.append(QByteArray(length - 9, '\0'));
    bytes.replace(at, length, voidElement);
    return bytes;
}

// A source of a real file that another process cuts to `cutLength` bytes
// right after the first read, as a volume that goes away or another user
// would.
class CuttingSource final : public StructureBytes::Source
{
public:
    CuttingSource(const QString& path, qint64 cutLength)
        : m_path(path), m_descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY)), m_cutLength(cutLength)
    {
    }
    ~CuttingSource() override { ::close(m_descriptor); }

    bool isOpen() const { return m_descriptor >= 0; }
    qint64 readAt(qint64 at, char* into, qint64 length) override
    {
        const qint64 read = ::pread(m_descriptor, into, size_t(length), off_t(at));
        if (!m_cut) {
            m_cut = true;
            EXPECT_EQ(::truncate(QFile::encodeName(m_path).constData(), off_t(m_cutLength)), 0);
        }
        return read;
    }

private:
    QString m_path;
    int m_descriptor = -1;
    qint64 m_cutLength = 0;
    bool m_cut = false;
};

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

// Matroska and WebM outputs as conversions leave them, broken, cut, without
// a frame and whole: each is told by the parts its read reaches. A file
// whose blocks end far before the Duration its header claims (an encoder
// killed with its source's length written ahead) was cut; one whose tracks
// have no frame at all (a stream copy of a source whose samples all lie
// past its end) holds nothing.
TEST_F(ContainerStructureTests, MatroskaOutputsAreToldBrokenCutFramelessOrWhole)
{
    const QString three = made(QStringLiteral("three.mkv"), {"-shortest", "-cluster_time_limit", "400"},
                               {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=3", "-f", "lavfi", "-i",
                                "sine=duration=3"});
    const QByteArray bytes = contents(three);
    const qint64 cuesAt = bytes.lastIndexOf(cuesIdentifier);
    ASSERT_GT(cuesAt, bytes.lastIndexOf(clusterIdentifier));
    const auto written = [this](const QString& name, const QByteArray& data) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path(name);
    };

    // A source whose sample table points 50 MB past its end: its stream
    // copy has tracks and not one frame.
    const QString source = made(QStringLiteral("source.mp4"), {"-shortest"});
    QByteArray sourceBytes = contents(source);
    for (qint64 table = sourceBytes.indexOf("stco"); table > 0; table = sourceBytes.indexOf("stco", table + 1)) {
        const quint32 count = qFromBigEndian<quint32>(sourceBytes.constData() + table + 8);
        for (quint32 entry = 0; entry < count; ++entry) {
            char* offset = sourceBytes.data() + table + 12 + 4 * entry;
            qToBigEndian(qFromBigEndian<quint32>(offset) + 50u * 1024 * 1024, offset);
        }
    }
    const QString pastItsEnd = written(QStringLiteral("past-its-end.mp4"), sourceBytes);
    const QString frameless = made(QStringLiteral("frameless.mkv"), {"-c", "copy"}, {"-i", pastItsEnd});

    struct Case
    {
        QString path;
        std::optional<double> expected;
        // The problem, or its start and end.
        std::optional<QString> problem;
        QString ending = {};
    };
    const auto name = [](const QString& output) { return QFileInfo(output).fileName(); };
    const QString killed = written(QStringLiteral("killed.mkv"),
                                   withoutSeekHead(withDuration(contents(unsized(cut(three, cuesAt,
                                                                                     QStringLiteral("k.mkv")))),
                                                                600000)));
    const QString claimsMore = written(QStringLiteral("claims-more.mkv"), withDuration(bytes, 600000));
    const QString nothingAfterTheHead =
        written(QStringLiteral("no-cluster.mkv"),
                withoutSeekHead(
                    contents(unsized(cut(three, bytes.indexOf(clusterIdentifier), QStringLiteral("h.mkv"))))));
    const Case cases[] = {
        {three, 3, std::nullopt},
        {made(QStringLiteral("clip.webm"), {"-shortest", "-deadline", "realtime", "-cpu-used", "8"}), 2, std::nullopt},
        // Clusters of no known size, no cues.
        {made(QStringLiteral("live.webm"), {"-shortest", "-deadline", "realtime", "-cpu-used", "8", "-live", "1"}), 2,
         std::nullopt},
        {made(QStringLiteral("sound.mka"), {}, {"-f", "lavfi", "-i", "sine=duration=2"}), 2, std::nullopt},
        {made(QStringLiteral("subtitled.mkv"), {"-shortest", "-map", "0", "-map", "1", "-map", "2", "-c:s", "srt"},
              {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i",
               "sine=duration=2", "-i", written(QStringLiteral("cues.srt"),
                                                "1\n00:00:00,500 --> 00:00:01,000\nOne\n")}),
         2, std::nullopt},
        {killed, 600, QStringLiteral("“killed.mkv” is incomplete: it lasts "), QStringLiteral(" of 600.0 s.")},
        {claimsMore, std::nullopt, QStringLiteral("“claims-more.mkv” is incomplete: it lasts "),
         QStringLiteral(" of 600.0 s.")},
        {frameless, 3, QStringLiteral("“frameless.mkv” is incomplete: it holds no audio or video.")},
        {nothingAfterTheHead, 3, QStringLiteral("“no-cluster.mkv” is incomplete: it holds no audio or video.")},
        {cut(three, cuesAt + 10, QStringLiteral("inside-cues.mkv")), 3,
         QStringLiteral("“inside-cues.mkv” is incomplete: it cannot be opened.")},
        {cut(three, bytes.lastIndexOf(clusterIdentifier) + 30, QStringLiteral("inside-last-cluster.mkv")), 3,
         QStringLiteral("“inside-last-cluster.mkv” is incomplete: it cannot be opened.")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.path.toStdString());
        const std::optional<QString> found = problem(entry.path, entry.expected);
        if (!entry.problem || entry.ending.isEmpty()) {
            EXPECT_EQ(found, entry.problem);
            continue;
        }
        ASSERT_TRUE(found.has_value()) << name(entry.path).toStdString();
        EXPECT_TRUE(found->startsWith(*entry.problem)) << found->toStdString();
        EXPECT_TRUE(found->endsWith(entry.ending)) << found->toStdString();
    }

    // A Cluster's time stamp of the largest number the file can give is read
    // without overflowing anything.
    const QByteArray largest("\x1A\x45\xDF\xA3\x80\x18\x53\x80\x67\x95\x1F\x43\xB6\x75\x90\xE7\x88\x7F\xFF\xFF\xFF\xFF"
                             "\xFF\xFF\xFF\xA3\x84\x81\x7F\xFF\x80",
                             31);
    const std::optional<ContainerStructure::Reading> reading = ContainerStructure::readMatroska(largest);
    ASSERT_TRUE(reading.has_value());
    EXPECT_TRUE(reading->isWhole);
}

// A large Matroska output is read by its ends: its head, its first and last
// clusters and its cues, as few bytes for one four times as long; a movie
// by its boxes, far less than its samples.
TEST_F(ContainerStructureTests, LargeOutputsAreReadByTheirEndsAlone)
{
    const auto raw = [this](const QString& name, int seconds) {
        return made(name, {"-c:v", "rawvideo", "-pix_fmt", "yuv420p"},
                    {"-f", "lavfi", "-i", QStringLiteral("testsrc=size=320x240:rate=25:duration=%1").arg(seconds)});
    };
    const QString shorter = raw(QStringLiteral("shorter.mkv"), 10);
    const QString longer = raw(QStringLiteral("longer.mkv"), 40);
    const QString movie = raw(QStringLiteral("longer.mov"), 40);
    ASSERT_GT(QFileInfo(longer).size(), 100 * 1024 * 1024);
    qint64 shorterRead = 0;
    qint64 longerRead = 0;
    qint64 movieRead = 0;
    const std::optional<ContainerStructure::Reading> shorterReading =
        ContainerStructure::readFile(shorter, &shorterRead);
    const std::optional<ContainerStructure::Reading> longerReading = ContainerStructure::readFile(longer, &longerRead);
    const std::optional<ContainerStructure::Reading> movieReading = ContainerStructure::readFile(movie, &movieRead);
    ASSERT_TRUE(shorterReading && longerReading && movieReading);
    EXPECT_TRUE(shorterReading->isWhole && longerReading->isWhole && movieReading->isWhole);
    EXPECT_NEAR(longerReading->seconds.value_or(0), 40, 0.1);
    EXPECT_NEAR(longerReading->reachedSeconds.value_or(0), 40, 0.1);
    // Its two ends and what lies near them, whatever lies between.
    EXPECT_LT(longerRead, 2 * 1024 * 1024) << longerRead;
    EXPECT_LT(longerRead, shorterRead + 4 * StructureBytes::Bytes::windowLength) << longerRead << " " << shorterRead;
    EXPECT_LT(movieRead, QFileInfo(movie).size() / 100) << movieRead;
}

// A movie, Matroska or picture file cut while it is read back, after it was
// opened, is told cut: the reads that reach past its new end give nothing,
// and no signal comes; one whose reads fail is said unreadable.
TEST_F(ContainerStructureTests, AFileCutWhileItIsReadIsToldCut)
{
    const QStringList larger{"-f", "lavfi", "-i", "testsrc=size=640x480:rate=25:duration=2", "-c:v", "mjpeg"};
    const QStringList outputs{made(QStringLiteral("clip.mp4"), {}, larger),
                              made(QStringLiteral("clip.mkv"), {"-cluster_time_limit", "400"}, larger)};
    for (const QString& output : outputs) {
        SCOPED_TRACE(output.toStdString());
        const qint64 size = QFileInfo(output).size();
        ASSERT_GT(size, 2 * StructureBytes::Bytes::windowLength);
        CuttingSource source(output, 1000);
        ASSERT_TRUE(source.isOpen());
        const StructureBytes::Bytes bytes(source, size);
        const std::optional<ContainerStructure::Reading> reading =
            ContainerStructure::read(QFileInfo(output).suffix(), bytes);
        EXPECT_TRUE(bytes.wasCut());
        ASSERT_TRUE(reading.has_value());
        EXPECT_FALSE(reading->isWhole);
    }

    // A volume that went away fails its reads: said in the system's words.
    class FailingSource final : public StructureBytes::Source
    {
    public:
        qint64 readAt(qint64, char*, qint64) override
        {
            errno = EIO;
            return -1;
        }
    } failing;
    const StructureBytes::Bytes gone(failing, 100000);
    EXPECT_EQ(ContainerStructure::readMatroska(gone), std::nullopt);
    EXPECT_TRUE(gone.wasCut());
    EXPECT_EQ(gone.readError(), EIO);
    ContainerStructure::Reading unreadable;
    unreadable.unreadable = QStringLiteral("Input/output error");
    EXPECT_EQ(OutputVerification::problemOfStructure(unreadable, QStringLiteral("clip.mkv"), 2),
              QStringLiteral("“clip.mkv” cannot be read back: Input/output error."));

    // A picture read by its structure alike.
    const QString picture = made(QStringLiteral("picture.tif"), {"-frames:v", "1"},
                                 {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=1:duration=1"});
    const qint64 size = QFileInfo(picture).size();
    ASSERT_GT(size, 2 * StructureBytes::Bytes::windowLength);
    ASSERT_EQ(PictureStructure::isWhole(QStringLiteral("tif"), contents(picture)), true);
    CuttingSource source(picture, 1000);
    StructureBytes::Bytes bytes(source, size);
    EXPECT_EQ(PictureStructure::isWhole(QStringLiteral("tif"), bytes), false);
    EXPECT_TRUE(bytes.wasCut());
}
