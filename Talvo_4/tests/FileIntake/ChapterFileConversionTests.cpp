/*
 * Checks chapters on real media, from reading them to the converted files. One test embeds
 * untitled chapters in videos and looks at the titles they are given; the other splits a tone
 * along a JSON file, converts the parts through the shared queue and reads the results back with
 * ffprobe. recognise() turns a path into the media object both tests start from, and
 * makeVideoWithChapters() and probeTags() run the outside tools. The second test also uses the
 * shared all-done processor, so it ends by answering the requests there and emptying its group.
 */
#include "ChapterTestSupport.h"

#include "TalvoTestSupport.h"

#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Metadata/Metadata.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include <QTest>
#include <QUuid>

using namespace ChapterTesting;

namespace {

// Gives null when recognition does not finish in time, finds no file or finds one that is not an
// AudioFile. The video of the first test passes the cast as well, so videos are AudioFiles here
// too.
std::shared_ptr<AudioFile> recognise(const QString& path)
{
    // Side files are left out because the second test puts tone.json beside tone.m4a and parses it
    // on its own.
    auto outcome = awaitTask(
        MediaFileFactory::mediaFile(QUrl::fromLocalFile(path), {.suppressLogging = true, .detectSideFiles = false}),
        60000);
    if (!outcome.value || !*outcome.value)
        return nullptr;
    std::unique_ptr<MediaFile> file = std::move(*outcome.value);
    auto* audio = qobject_cast<AudioFile*>(file.get());
    if (!audio)
        return nullptr;
    // Ownership is given up only after the cast has succeeded; on the early return above, the
    // unique_ptr still deletes the file.
    file.release();
    return std::shared_ptr<AudioFile>(audio);
}

// The duration, title and track tags that ffprobe reads.
struct Tags final
{
    double duration = 0;
    QString title;
    QString track;
};

// If ffprobe cannot run or prints no JSON, no error is raised: the result is a duration of 0 and
// empty texts, which then fail the caller's comparisons.
Tags probeTags(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                              QStringLiteral("format=duration:format_tags=title,track"),
                                              QStringLiteral("-of"), QStringLiteral("json"), path});
    process.waitForFinished(60000);
    const QJsonObject format =
        QJsonDocument::fromJson(process.readAllStandardOutput()).object().value(QStringLiteral("format")).toObject();
    const QJsonObject tags = format.value(QStringLiteral("tags")).toObject();
    return {format.value(QStringLiteral("duration")).toString().toDouble(), tags.value(QStringLiteral("title")).toString(),
            tags.value(QStringLiteral("track")).toString()};
}

// A video of test pattern whose chapters come from an FFMETADATA file: one
// second each, untitled.
QString makeVideoWithChapters(const QTemporaryDir& folder, int count)
{
    // The header must be the first line for FFmpeg to accept the file. With a time base of 1/1000
    // the times are milliseconds: index 2 runs from 2000 to 3000.
    QByteArray metadata = ";FFMETADATA1\n";
    for (int index = 0; index < count; ++index)
        metadata += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + QByteArray::number(index * 1000) + "\nEND="
                    + QByteArray::number((index + 1) * 1000) + "\n";
    // The count is part of both file names, so that two calls can share a folder.
    const QUrl metadataFile = write(folder, QStringLiteral("chapters-%1.txt").arg(count), metadata);
    const QString path = folder.filePath(QStringLiteral("chapters-%1.mkv").arg(count));
    // Input 0 is the generated picture and input 1 the metadata file: the video stream comes from
    // the first, tags and chapters from the second. The picture lasts as many seconds as there are
    // chapters, so the last chapter ends with the video. A failed run is only reported here, and
    // the path is returned all the same.
    EXPECT_TRUE(TalvoTestSupport::runFFmpeg(
        {"-f", "lavfi", "-i", QStringLiteral("testsrc=duration=%1:size=160x120:rate=5").arg(count), "-i",
         metadataFile.toLocalFile(), "-map", "0", "-map_metadata", "1", "-map_chapters", "1", "-c:v", "libx264",
         "-preset", "ultrafast", path}));
    return path;
}

} // namespace

TEST(ChapterFileConversion, EmbeddedChaptersOfAVideoAreTitledWithTheirNumbers)
{
    QTemporaryDir folder;
    const std::shared_ptr<AudioFile> twelve = recognise(makeVideoWithChapters(folder, 12));
    ASSERT_NE(twelve, nullptr);
    QStringList expected;
    // The numbers are padded to the width of the highest one: with 12 chapters the first title is
    // "01", with 9 it is "1".
    for (int number = 1; number <= 12; ++number)
        expected.append(QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
    const ChapterFile file = ChapterFile::fromFile(*twelve);
    EXPECT_EQ(titles(file.chapters), expected);
    EXPECT_EQ(file.chapters[11].start, 11);
    EXPECT_EQ(file.chapters[11].end, 12);

    const std::shared_ptr<AudioFile> nine = recognise(makeVideoWithChapters(folder, 9));
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(titles(ChapterFile::fromFile(*nine).chapters), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

// The downloader's JSON beside a 200-second tone splits it into three parts
// that the kit converts to MP3 files of the chapters' lengths and tags.
TEST(ChapterFileConversion, ADownloadSplitAlongItsJSONConvertsToOneFilePerChapter)
{
    QTemporaryDir folder;
    const QString tone = folder.filePath(QStringLiteral("tone.m4a"));
    ASSERT_TRUE(TalvoTestSupport::runFFmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=200", "-c:a", "aac",
                                             "-metadata", "artist=Band", tone}));
    // Compared again after the conversion, to show that splitting and converting did not change
    // the source.
    const QByteArray toneDigest = TalvoTestSupport::digest(tone);
    const QUrl json = write(folder, QStringLiteral("tone.json"),
                            "{\"__type\": \"com.halvard.Gullwing.4.metadata\", \"chapters\": ["
                            "{\"time\": \"00:00:00\", \"title\": \"Intro\"},"
                            "{\"time\": \"00:01:00\", \"title\": \"Verse\"},"
                            "{\"time\": \"00:02:30\", \"title\": \"Outro\"}]}");
    const Parsed parsed = parse(json);
    ASSERT_EQ(parsed.files.size(), 1);

    const std::shared_ptr<AudioFile> media = recognise(tone);
    ASSERT_NE(media, nullptr);
    auto outcome = awaitTask(parsed.files[0].createChapterFiles(media), 60000);
    ASSERT_TRUE(outcome.value.has_value());
    const QList<std::shared_ptr<AudioFile>> parts = *outcome.value;
    ASSERT_EQ(parts.size(), 3);
    // The JSON gives start times only. Each part lasts until the next start, 60 to 150 seconds
    // being TimeRange(60, 90), and the last one until the end of the 200-second tone, hence
    // TimeRange(150, 50).
    const QList<TimeRange> ranges{TimeRange(0, 60), TimeRange(60, 90), TimeRange(150, 50)};
    const QStringList names{"Intro", "Verse", "Outro"};
    for (qsizetype index = 0; index < 3; ++index) {
        EXPECT_EQ(parts[index]->timeRange(), ranges[index]);
        EXPECT_EQ(parts[index]->customName(), names[index]);
        const std::shared_ptr<Metadata> metadata = parts[index]->metadata();
        ASSERT_NE(metadata, nullptr);
        // The artist is not in the JSON, so it must come from the tone's own tags. value_or() lets
        // a missing tag fail the comparison without an empty optional being dereferenced.
        EXPECT_EQ(metadata->value(MetadataTagKey::artist()).value_or(MetadataValue(MetadataTagKey::artist())).stringValue(),
                  "Band");
        EXPECT_EQ(metadata->value(MetadataTagKey::title()).value_or(MetadataValue(MetadataTagKey::title())).stringValue(),
                  names[index]);
    }
    const Metadata& third = *parts[2]->metadata();
    // The two track values differ in type: the number is kept as text, the total as a 64-bit
    // integer.
    EXPECT_EQ(third.value(MetadataTagKey::trackNumber())->value().typeId(), QMetaType::QString);
    EXPECT_EQ(third.value(MetadataTagKey::trackNumber())->stringValue(), "3");
    EXPECT_EQ(third.value(MetadataTagKey::trackTotal())->value().typeId(), QMetaType::LongLong);
    EXPECT_EQ(third.value(MetadataTagKey::trackTotal())->integerValue(), 3);
    // The parts are objects of their own, and the file they were made from must have gained
    // neither a range nor metadata.
    EXPECT_FALSE(media->timeRange().has_value());
    EXPECT_FALSE(media->metadata());

    Preset* mp3 = PresetRegistry::shared().presetNamed(QStringLiteral("MP3"));
    ASSERT_NE(mp3, nullptr);
    QDir(folder.path()).mkdir(QStringLiteral("out"));
    auto group = std::make_shared<ConversionGroup>(media->url().fileName(), QUuid::createUuid().toString());
    group->setPreset(mp3);
    group->setDestinationDirectoryURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("out"))));
    ConversionGroup::MediaFiles files;
    for (const std::shared_ptr<AudioFile>& part : parts) {
        // All three parts read the same tone.m4a, so removing the original after one of them would
        // take the source away from the others.
        part->setRemoveOriginalAfterConversion(false);
        files.append(part);
    }
    group->addFiles(files, ConversionGroup::FileAddingMode::regular);
    ConversionQueue::shared().addGroup(group);
    auto starting = group->start();
    // This waits for the start() task; the completed files are then waited for by their count.
    QCoro::waitFor(std::move(starting));
    ASSERT_TRUE(QTest::qWaitFor([&] { return group->state().numberOfCompletedFiles == 3; }, 240000));

    for (qsizetype index = 0; index < 3; ++index) {
        SCOPED_TRACE(names[index].toStdString());
        const std::shared_ptr<Conversion> conversion = parts[index]->conversion();
        ASSERT_NE(conversion, nullptr);
        EXPECT_FALSE(conversion->error().has_value());
        const QString output = conversion->destinationURL().toLocalFile();
        EXPECT_TRUE(output.endsWith(".mp3")) << output.toStdString();
        const Tags tags = probeTags(output);
        EXPECT_NEAR(tags.duration, ranges[index].duration(), 0.1);
        EXPECT_EQ(tags.title, names[index]);
        // Number and total end up in a single tag, so the third file reads "3/3".
        EXPECT_EQ(tags.track, QStringLiteral("%1/3").arg(index + 1));
    }
    EXPECT_EQ(TalvoTestSupport::digest(tone), toneDigest);

    AllDoneResponseProcessor& allDone = AllDoneResponseProcessor::shared();
    // The end of the conversion raises an all-done request. It is awaited and answered, in a loop
    // in case another follows, so that none stays pending in the shared processor.
    EXPECT_TRUE(QTest::qWaitFor([&] { return allDone.currentRequest().has_value(); }, 5000));
    while (allDone.currentRequest())
        allDone.continueWith(allDone.currentRequest()->id());
    // The queue is shared as well, so the group does not keep its files there after the test.
    group->removeAllFiles();
}
