/*
 * Checks which chapters a trimmed or split part keeps and how they reach FFmpeg. One table of
 * parts drives both the direct calls to TrimmedChapters and the real encodes, so the calculated
 * list and the list ffprobe reads back from the finished file are held to the same values. The
 * encodes need ffmpeg with libx264, and ffprobe. The last test stops at the argument list and
 * checks the input numbers that the chapter map refers to.
 */
#include "BuilderTestPresets.h"
#include "BuilderTestSupport.h"
#include "FFmpegTestSupport.h"

#include "TalvoKit/Arguments/AudioFilesArgumentBuilder.h"
#include "TalvoKit/Arguments/TrimmedChapters.h"
#include "TalvoKit/Arguments/VideoFilesArgumentBuilder.h"
#include "TalvoKit/Formats/Audio/AACFormat.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace BuilderTestSupport;

namespace {

using Kept = QList<TrimmedChapters::Chapter>;

// The chapters of the fixtures: 0-8, 8-19 and 19-30 s.
QList<AudioFile::Chapter> sourceChapters()
{
    // TimeRange takes a start and a length, not an end: TimeRange(8, 11) runs from 8 to 19 s,
    // exactly where the next chapter begins.
    return {{TimeRange(0, 8), QStringLiteral("One")},
            {TimeRange(8, 11), QStringLiteral("Two")},
            {TimeRange(19, 11), QStringLiteral("Three")}};
}

// The splits and trims of a 30 s file with those chapters, and what each
// part keeps in its own time.
struct PartCase
{
    const char* name;
    // In seconds of the source, whereas the chapters below are in milliseconds of the part.
    TimeRange range;
    Kept chapters;
};

// For the split 10-20, "Two" (8-19 s) is cut to 10-19 s and moved back by 10 s, which gives
// 0-9000; "Three" (19-30 s) is cut to 19-20 s and becomes 9000-10000. "One" ends at 8 s and drops
// out.
const PartCase partCases[] = {
    {"split 0-10", TimeRange(0, 10), {{0, 8000, "One"}, {8000, 10000, "Two"}}},
    {"split 10-20", TimeRange(10, 10), {{0, 9000, "Two"}, {9000, 10000, "Three"}}},
    {"split 20-30", TimeRange(20, 10), {{0, 10000, "Three"}}},
    {"trim 5-15", TimeRange(5, 10), {{0, 3000, "One"}, {3000, 10000, "Two"}}},
    // A part of its own chapter: the neighbours that only touch it stay out.
    {"split using chapters 8-19", TimeRange(8, 11), {{0, 11000, "Two"}}},
};

QJsonObject probe(const QString& path)
{
    const FFmpegTestSupport::Result result = FFmpegTestSupport::run(
        "ffprobe", {"-v", "error", "-print_format", "json", "-show_format", "-show_chapters", path});
    // An ASSERT cannot be used here, because it returns without a value and this function has to
    // return an object. After a failure the caller goes on with whatever could be parsed; output
    // that is not JSON gives an empty object, so no chapters.
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    return QJsonDocument::fromJson(result.standardOutput.toUtf8()).object();
}

// The chapters ffprobe reads, in milliseconds.
Kept probedChapters(const QJsonObject& info)
{
    Kept chapters;
    for (const QJsonValue& value : info.value("chapters").toArray()) {
        const QJsonObject chapter = value.toObject();
        // ffprobe writes the times as strings of seconds, so "19.000000" becomes 19000. Rounding
        // matters because the product can land just below a whole millisecond, and a plain cast
        // would then lose one. A chapter without a title tag gets an empty title.
        chapters.append({qint64(std::llround(chapter.value("start_time").toString().toDouble() * 1000)),
                         qint64(std::llround(chapter.value("end_time").toString().toDouble() * 1000)),
                         chapter.value("tags").toObject().value("title").toString()});
    }
    return chapters;
}

std::string describe(const Kept& chapters)
{
    // Used for the failure messages, where a list reads like "0-8000 One; 8000-10000 Two; ".
    std::string text;
    for (const TrimmedChapters::Chapter& chapter : chapters)
        text += std::to_string(chapter.start) + "-" + std::to_string(chapter.end) + " " + chapter.title.toStdString() + "; ";
    return text;
}

} // namespace

// A part keeps the chapters that overlap it, cut to its range: counted from
// its start when the range is an input option, from the source's start when
// FFmpeg shifts them itself; the range is taken as FFmpeg gets it (tenths).
TEST(TrimmedChapters, ChaptersInsideTheRange)
{
    for (const PartCase& part : partCases) {
        SCOPED_TRACE(part.name);
        const Kept own = TrimmedChapters::inRange(sourceChapters(), part.range, TrimmedChapters::Clock::part);
        EXPECT_EQ(own, part.chapters) << describe(own);
        // On the source's clock the same cuts apply without the move to zero, so adding the part's
        // start to the expected list gives the other answer: for the split 10-20, 0-9000 turns
        // into 10000-19000.
        Kept shifted = part.chapters;
        for (TrimmedChapters::Chapter& chapter : shifted) {
            chapter.start += qint64(part.range.start() * 1000);
            chapter.end += qint64(part.range.start() * 1000);
        }
        EXPECT_EQ(TrimmedChapters::inRange(sourceChapters(), part.range, TrimmedChapters::Clock::source), shifted);
    }
    // 7.96 s goes to FFmpeg as "8.0": the first chapter is not kept as a
    // sliver of 40 ms.
    EXPECT_EQ(TrimmedChapters::inRange(sourceChapters(), TimeRange(7.96, 11), TrimmedChapters::Clock::part),
              (Kept{{0, 11000, "Two"}}));
    // A source without chapters and a range that no chapter reaches (40-45 s against 0-10 s) both
    // give an empty list. The second chapter has no title at all, which must do no harm either.
    EXPECT_TRUE(TrimmedChapters::inRange({}, TimeRange(0, 10), TrimmedChapters::Clock::part).isEmpty());
    EXPECT_TRUE(TrimmedChapters::inRange({{TimeRange(40, 5), std::nullopt}}, TimeRange(0, 10),
                                         TrimmedChapters::Clock::part)
                    .isEmpty());

    // The characters =, ; and # have a meaning in FFmpeg's metadata format and need a backslash
    // inside a title. An empty title leaves out its line instead of writing "title=" with nothing
    // after it. The time base of 1/1000 lets the milliseconds stand as they are.
    EXPECT_EQ(TrimmedChapters::fileText({{0, 3000, "One=1; #"}, {3000, 10000, QString()}}),
              QStringLiteral(";FFMETADATA1\n\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=3000\ntitle=One\\=1\\; \\#\n\n"
                             "[CHAPTER]\nTIMEBASE=1/1000\nSTART=3000\nEND=10000\n"));
    // The number is the index of the input that holds the chapters. Without chapters it has to be
    // -1, since FFmpeg would otherwise copy them from the first input that has some.
    EXPECT_EQ(TrimmedChapters::mapArguments(true, 3), (QStringList{"-map_chapters", "3"}));
    EXPECT_EQ(TrimmedChapters::mapArguments(false, 3), (QStringList{"-map_chapters", "-1"}));
}

// The parts of a 30 s video and of a 30 s audio file with three chapters,
// through the builders and the real FFmpeg: each part is as long as its
// range and holds only its own chapters, cut and shifted.
TEST(TrimmedChapters, PartsOfRealFilesHaveTheirOwnLengthAndChapters)
{
    QTemporaryDir folder;
    const QString chapterFile = folder.filePath("chapters.txt");
    {
        // The inner block closes the file, so its text is on disk before FFmpeg opens it.
        QFile file(chapterFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(TrimmedChapters::fileText({{0, 8000, "One"}, {8000, 19000, "Two"}, {19000, 30000, "Three"}}).toUtf8());
    }
    const struct
    {
        const char* name;
        QStringList inputs;
        // For the video, -g 10 at 10 frames per second gives at least one key frame per second.
        QStringList codecs;
    } fixtures[] = {
        {"source.mp4",
         {"-f", "lavfi", "-i", "testsrc=size=160x90:rate=10:duration=30", "-f", "lavfi", "-i", "sine=duration=30"},
         {"-map", "0", "-map", "1", "-c:v", "libx264", "-preset", "ultrafast", "-g", "10", "-pix_fmt", "yuv420p", "-c:a",
          "aac"}},
        {"source.m4a", {"-f", "lavfi", "-i", "sine=duration=30"}, {"-map", "0", "-c:a", "aac"}},
    };
    for (const auto& fixture : fixtures) {
        // Inputs count from 0, so the number of -i options before the chapter file is also its
        // index: 2 after the picture and the sound of the MP4, 1 after the sound of the M4A.
        const int chapterInput = fixture.inputs.count("-i");
        const FFmpegTestSupport::Result made = FFmpegTestSupport::run(
            "ffmpeg", QStringList{"-hide_banner", "-nostdin", "-y"} + fixture.inputs + QStringList{"-i", chapterFile} +
                          fixture.codecs +
                          QStringList{"-map_chapters", QString::number(chapterInput), folder.filePath(fixture.name)});
        ASSERT_EQ(made.exitCode, 0) << made.standardError.toStdString();
    }
    MediaFileFactory::Options options;
    // Both fixtures lie in one folder under the same base name, so a search for side files could
    // tie one to the other.
    options.detectSideFiles = false;
    options.suppressLogging = true;
    auto recognise = [&](const char* name) {
        // release() gives up the ownership that the shared pointer takes over here.
        return std::shared_ptr<MediaFile>(
            await(MediaFileFactory::mediaFile(QUrl::fromLocalFile(folder.filePath(name)), options)).release());
    };
    const std::shared_ptr<MediaFile> video = recognise("source.mp4");
    const std::shared_ptr<MediaFile> audio = recognise("source.m4a");
    // The static casts in the loop below rely on these two checks.
    ASSERT_TRUE(dynamic_cast<VideoFile*>(video.get()));
    ASSERT_TRUE(dynamic_cast<AudioFile*>(audio.get()));
    // Stops here if the fixture lost its chapters, as every part would then fail for a reason that
    // has nothing to do with trimming.
    ASSERT_EQ(dynamic_cast<AudioFile&>(*audio).chapters().size(), 3);

    auto mp4 = std::make_unique<MP4Preset>(QStringLiteral("com.halvard.mp4_test"), QStringLiteral("MP4"));
    // The cast is null if the preset's audio format is not AAC, and the preset then stays as it
    // is. Otherwise the video and the audio parts use the same encoder.
    if (auto* aac = dynamic_cast<AACFormat*>(&mp4->audioFormat()))
        aac->setPreferredEncoder(AACFormat::Encoder::ffmpeg);
    auto aacFormat = std::make_unique<AACFormat>();
    aacFormat->setPreferredEncoder(AACFormat::Encoder::ffmpeg);
    BuilderTestAudioPreset m4a(std::move(aacFormat));

    for (const PartCase& part : partCases) {
        SCOPED_TRACE(part.name);
        for (const bool isVideo : {true, false}) {
            SCOPED_TRACE(isVideo ? "video" : "audio");
            // All parts of a kind write to the same path, so the built arguments have to bring -y
            // themselves: with -nostdin FFmpeg cannot ask and would stop at the file left by the
            // part before.
            const QString output = folder.filePath(isVideo ? "part.mp4" : "part.m4a");
            QStringList arguments;
            if (isVideo) {
                // Each part works on a copy, so its range does not stay on the recognised file and
                // reach the next part.
                std::shared_ptr<VideoFile> file(static_cast<VideoFile*>(video->createCopy().release()));
                file->setTimeRange(part.range);
                VideoFilesArgumentBuilder<VideoFile, VideoPreset> builder(*mp4, {file}, {}, QUrl::fromLocalFile(output));
                arguments = await(builder.buildArguments());
            } else {
                std::shared_ptr<AudioFile> file(static_cast<AudioFile*>(audio->createCopy().release()));
                file->setTimeRange(part.range);
                AudioFilesArgumentBuilder<AudioFile, BuilderTestAudioPreset> builder(m4a, {file}, {},
                                                                                     QUrl::fromLocalFile(output));
                arguments = await(builder.buildArguments());
            }
            const FFmpegTestSupport::Result result =
                FFmpegTestSupport::run("ffmpeg", QStringList{"-hide_banner", "-nostdin"} + arguments);
            ASSERT_EQ(result.exitCode, 0) << arguments.join(u' ').toStdString() << "\n"
                                          << result.standardError.toStdString();
            const QJsonObject info = probe(output);
            // The length may be off by 0.1 s, which is one picture at 10 frames per second,
            // because encoded frames do not end exactly at the cut. The chapters below must match
            // to the millisecond.
            EXPECT_NEAR(info.value("format").toObject().value("duration").toString().toDouble(),
                        part.range.duration(), 0.1)
                << arguments.join(u' ').toStdString();
            const Kept chapters = probedChapters(info);
            EXPECT_EQ(chapters, part.chapters) << describe(chapters);
        }
    }
}

// A trimmed file maps its chapter input, the last of its inputs, or no
// chapters at all; an untrimmed one copies the source's.
TEST(TrimmedChapters, TheStreamMapsOfATrimmedVideo)
{
    auto mp4 = std::make_unique<MP4Preset>(QStringLiteral("com.halvard.mp4_test"), QStringLiteral("MP4"));
    VideoTrack::Values values;
    values.format = QStringLiteral("h264");
    values.resolution = Resolution(640, 360);
    values.framesPerSecond = 25;
    AudioTrack::Values audioValues;
    audioValues.format = QStringLiteral("aac");
    audioValues.trackNumber = 1;
    audioValues.numberOfChannels = 2;
    audioValues.frequency = 48000;
    // The track lists are made up and the path need not exist: this test only builds arguments and
    // never runs FFmpeg on them.
    auto file = std::make_shared<VideoFile>(QUrl::fromLocalFile("/in/a.mp4"), QList<VideoTrack>{VideoTrack(values)},
                                            QList<AudioTrack>{AudioTrack(audioValues)}, QList<SubtitleTrack>{}, 30,
                                            sourceChapters(), std::nullopt, false);
    // The side file is added behind the file's own audio track and becomes input 1. It lasts 30 s
    // like the video.
    file->setAudioSources(file->audioSources() +
                          QList<AudioFile::AudioSource>{AudioFile::AudioSource::file(std::make_shared<AudioSideFile>(
                              BuilderTestFiles::audioTrack("mp3", 44100, 2, 0), 30, QUrl::fromLocalFile("/in/a.mp3")))});
    using Builder = VideoFilesArgumentBuilder<VideoFile, VideoPreset>;
    const QUrl output = QUrl::fromLocalFile("/out/o.mp4");
    // mid(4) skips the two -map pairs of the file's own video and audio track.
    EXPECT_EQ(Builder(*mp4, {file}, {}, output).streamMapArguments().mid(4),
              (QStringList{"-map", "1:0", "-map_chapters", "0"}));

    file->setTimeRange(TimeRange(5, 10));
    const QStringList arguments = await(Builder(*mp4, {file}, {}, output).buildArguments());
    // Finds the third -i, the one right after the side file. The path that follows it is three
    // places further on, at chapters + 3, which is why a missing sequence (-1) has to stop the
    // test.
    const qsizetype chapters = indexOfSequence(arguments, {"-i", "/in/a.mp3", "-i"});
    ASSERT_GE(chapters, 0) << arguments.join(u' ').toStdString();
    EXPECT_TRUE(arguments.at(chapters + 3).endsWith(".txt"));
    // Input 0 is the video, 1 the MP3 and 2 the chapter file.
    EXPECT_GE(indexOfSequence(arguments, {"-shortest", "-map_chapters", "2"}), 0) << arguments.join(u' ').toStdString();
    // The chapter file outlives the builder that named it, since FFmpeg reads it later, so the
    // test has to delete it.
    QFile::remove(arguments.at(chapters + 3));

    // No chapter reaches 40-45 s, so there is no chapter file: two inputs remain and -1 turns off
    // the copying of chapters.
    file->setTimeRange(TimeRange(40, 5));
    const QStringList outside = await(Builder(*mp4, {file}, {}, output).buildArguments());
    EXPECT_EQ(outside.count("-i"), 2);
    EXPECT_GE(indexOfSequence(outside, {"-shortest", "-map_chapters", "-1"}), 0) << outside.join(u' ').toStdString();
}
