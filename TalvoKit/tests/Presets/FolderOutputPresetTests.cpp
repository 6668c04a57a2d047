/*
 * Checks the presets whose output is a folder: single images taken from a clip, and an HLS package
 * with one subfolder per rendition. Building the arguments already changes the disk, because it
 * prepares the folder that FFmpeg writes into. The rule under test is what may be replaced at the
 * destination: an empty reserved file or the preset's own earlier export, but nothing of the
 * user's. So the tests put files in place, build, and look at what is left, and some also run
 * FFmpeg.
 */
#include "VideoPresetTestSupport.h"

#include "TalvoKit/Arguments/OutputFolder.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Presets/HLSStreamPreset.h"
#include "TalvoKit/Presets/VideoToImagesPreset.h"

#include "HVCore/Settings/PropertyList.h"

#include <QDir>
#include <QTemporaryDir>

using namespace VideoPresetTestSupport;

namespace {

QStringList entries(const QString& folder)
{
    // Sorted by name, so results can be compared with literal lists. Hidden files are not listed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

void writeFile(const QString& path, const QByteArray& bytes = "user's")
{
    // Creates the parent folders first, so a case can name a nested file. The ASSERT below ends
    // just this helper, not the test that called it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString readText(const QString& path)
{
    QFile file(path);
    // A file that is missing gives the same empty string as an empty one, so compare with real
    // content to prove that a file survived.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The parameters are taken by value because a coroutine keeps its own copies of them across a
// suspension, while references could dangle. The result is true whenever no exception was thrown
// and says nothing about what was written.
QCoro::Task<bool> copyMetadata(std::shared_ptr<MediaFile> source, QUrl output, MetadataCopyPreset preset)
{
    auto copying = MetadataManager::shared().copyMetadata(std::move(source), std::move(output), std::move(preset));
    co_await copying;
    co_return true;
}

} // namespace

TEST(VideoToImagesPreset, FramesOfAClipEveryFiveSecondsOrEveryFrame)
{
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("clip.mp4"));
    makeVideo(input, 12);
    auto clip = recogniseAs(input);
    ASSERT_TRUE(clip);

    auto preset = PresetClass::of<VideoToImagesPreset>().make();
    auto& frames = dynamic_cast<VideoToImagesPreset&>(*preset);
    EXPECT_EQ(preset->pathExtension(), QString());
    EXPECT_TRUE(preset->customizableFeatureSet().isEmpty());
    // The destination manager's reservation: an empty file of the name.
    const QString output = folder.filePath(QStringLiteral("50% clip"));
    writeFile(output, QByteArray());
    const QStringList arguments = buildOrFail(*preset, {clip}, output);
    // A frame rate setting of 5 means one image every five seconds, hence "1/5".
    EXPECT_EQ(arguments, (QStringList{"-i", input, "-vf", "setpts=N/FR/TB", "-r", "1/5", folder.filePath("50%% clip") + "/%05d.jpeg"}));
    // The build has turned the reserved file into a folder. FFmpeg would not create the folder
    // itself when writing images.
    ASSERT_TRUE(QFileInfo(output).isDir());
    ASSERT_TRUE(runFFmpeg(arguments));
    // One image every five seconds of the 12 s clip (FFmpeg's rate
    // conversion may add the last one).
    const QStringList images = entries(output);
    EXPECT_EQ(images.mid(0, 3), (QStringList{"00001.jpeg", "00002.jpeg", "00003.jpeg"}));
    EXPECT_LE(images.size(), 4);

    // An earlier export at the destination is this preset's own: replaced.
    frames.setImageFormat(VideoToImagesPreset::ImageFormat::png);
    // Zero stands for every frame: the rate option goes and each frame is passed through once.
    frames.setFramerate(0);
    const QStringList every = buildOrFail(*preset, {clip}, output);
    EXPECT_EQ(every.mid(4), (QStringList{"-vsync", "passthrough", folder.filePath("50%% clip") + "/%05d.png"}));
    // The build alone removes the earlier images, even though they are JPEG and the preset now
    // writes PNG. Otherwise both exports would be mixed in one folder.
    EXPECT_TRUE(entries(output).isEmpty());
    ASSERT_TRUE(runFFmpeg(every));
    // The 12 s clip has 10 frames a second, so 120 images.
    EXPECT_EQ(entries(output).size(), 120);
    EXPECT_EQ(entries(output).first(), QStringLiteral("00001.png"));

    // Finishing copies no metadata into the folder: ExifTool would write
    // into every image in it.
    const QByteArray firstImage = [&] {
        QFile image(output + QStringLiteral("/00001.png"));
        return image.open(QIODevice::ReadOnly) ? image.readAll() : QByteArray();
    }();
    MetadataCopyPreset copy;
    copy.name = preset->name();
    copy.isVideoPreset = true;
    const TaskOutcome<bool> copied = awaitTask(copyMetadata(clip, QUrl::fromLocalFile(output), copy), 60000);
    EXPECT_TRUE(copied.value.has_value());
    EXPECT_EQ(entries(output).size(), 120);
    QFile image(output + QStringLiteral("/00001.png"));
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    EXPECT_EQ(image.readAll(), firstImage);

    frames.reset();
    EXPECT_EQ(frames.framerate(), 5);
    EXPECT_EQ(frames.imageFormat(), VideoToImagesPreset::ImageFormat::jpeg);
}

TEST(VideoToImagesPreset, AFolderOfTheUsersIsNeverEmptied)
{
    QTemporaryDir folder;
    auto preset = PresetClass::of<VideoToImagesPreset>().make();
    auto clip = fakeVideo(QStringLiteral("/in/clip.mp4"), Resolution(320, 240));
    // One foreign file is enough to refuse the folder: "mixed" also holds an image named like the
    // preset's own, and "nested" holds such a name one level too deep. "notes" has nothing that
    // looks like an export.
    const struct
    {
        QString name;
        QStringList files;
    } cases[] = {
        {"notes", {"notes/todo.txt"}},
        {"mixed", {"mixed/00001.jpeg", "mixed/holiday.jpeg"}},
        {"nested", {"nested/sub/00001.jpeg"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name.toStdString());
        for (const QString& file : testCase.files)
            writeFile(folder.filePath(file));
        const TaskOutcome<QStringList> outcome = build(*preset, {clip}, folder.filePath(testCase.name));
        EXPECT_TRUE(outcome.errorAs<ArgumentBuilderError>().has_value());
        // The error is not enough: the files must also be unchanged, in case the build deletes
        // first and fails later.
        for (const QString& file : testCase.files)
            EXPECT_EQ(readText(folder.filePath(file)), QStringLiteral("user's"));
    }
    // A file of the user's with content stays too.
    writeFile(folder.filePath(QStringLiteral("letter")));
    EXPECT_TRUE(build(*preset, {clip}, folder.filePath(QStringLiteral("letter"))).errorAs<ArgumentBuilderError>());
    EXPECT_EQ(readText(folder.filePath(QStringLiteral("letter"))), QStringLiteral("user's"));
    // A link is not followed.
    QDir().mkpath(folder.filePath(QStringLiteral("target")));
    QFile::link(folder.filePath(QStringLiteral("target")), folder.filePath(QStringLiteral("link")));
    EXPECT_TRUE(build(*preset, {clip}, folder.filePath(QStringLiteral("link"))).errorAs<ArgumentBuilderError>());
    // Checked on the link itself, as a build that replaced the link with a folder would leave
    // something at this path too.
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("link"))).isSymLink());
}

TEST(VideoToImagesPreset, StoredValuesOfTheWrongKindLoadTheDefaults)
{
    auto made = PresetClass::of<VideoToImagesPreset>().make();
    PersistedDictionary stored = made->dictionaryRepresentation();
    EXPECT_EQ(stored.value(QStringLiteral("ImageFormat")).toString(), QStringLiteral("jpeg"));
    EXPECT_EQ(stored.value(QStringLiteral("Framerate")).toLongLong(), 5);
    // Two ways to be wrong: "tiff" has the right type but is no known format, and "2" is text
    // where a number is expected. Each falls back to its own default, and the dictionary still
    // makes a preset.
    stored.insert(QStringLiteral("ImageFormat"), QStringLiteral("tiff"));
    stored.insert(QStringLiteral("Framerate"), QStringLiteral("2"));
    auto restored = PresetClass::of<VideoToImagesPreset>().make(stored);
    ASSERT_TRUE(restored);
    auto& frames = dynamic_cast<VideoToImagesPreset&>(*restored);
    EXPECT_EQ(frames.imageFormat(), VideoToImagesPreset::ImageFormat::jpeg);
    EXPECT_EQ(frames.framerate(), 5);
    stored.insert(QStringLiteral("ImageFormat"), QStringLiteral("png"));
    stored.insert(QStringLiteral("Framerate"), 1);
    auto png = PresetClass::of<VideoToImagesPreset>().make(stored);
    EXPECT_EQ(dynamic_cast<VideoToImagesPreset&>(*png).imageFormat(), VideoToImagesPreset::ImageFormat::png);
    EXPECT_EQ(dynamic_cast<VideoToImagesPreset&>(*png).framerate(), 1);
}

TEST(HLSStreamPreset, PackageOfA720pClipWithTheDefaultRenditions)
{
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("clip.mp4"));
    makeVideoWithSound(input, QStringLiteral("1280x720"), 24, 5);
    auto clip = recogniseAs(input);
    ASSERT_TRUE(clip);
    auto preset = PresetClass::of<HLSStreamPreset>().make();
    const QString output = folder.filePath(QStringLiteral("clip"));
    writeFile(output, QByteArray());
    const QStringList arguments = buildOrFail(*preset, {clip}, output);
    EXPECT_EQ(arguments.mid(0, 3), (QStringList{"-y", "-i", input}));
    // Three leading arguments and 35 for each of four renditions, 143 in all. The fifth default,
    // 1080p, is left out because the source is only 720 lines high.
    EXPECT_EQ(arguments.size(), 3 + 4 * 35);
    // A key frame every 48 frames is one every 2 s at 24 frames a second, so each 4 s segment can
    // begin with one. Scene-cut detection is off, as extra key frames would upset that spacing.
    EXPECT_EQ(arguments.mid(3, 35),
              (QStringList{"-vf", "scale=w=1280:h=720", "-c:a", "aac", "-ar", "48000", "-c:v", "h264", "-profile:v",
                           "main", "-pix_fmt", "yuv420p", "-crf", "20", "-sc_threshold", "0", "-g", "48", "-keyint_min", "48", "-hls_time", "4",
                           "-hls_playlist_type", "vod", "-b:v", "3000k", "-maxrate", "3300k", "-bufsize", "1200k",
                           "-b:a", "128k", "-hls_segment_filename", output + "/720p/720p_%03d.ts",
                           output + "/720p/720p.m3u8"}));
    // The master playlist exists before FFmpeg runs, since the build writes it. Bandwidths are in
    // bits, so 3000k becomes 3000000. The sizes follow the source's shape with even sides: a width
    // of 720 gives 405 lines, which becomes 404. A rendition's name is a label and not its height,
    // as 240p with 180 lines shows.
    EXPECT_EQ(readText(output + QStringLiteral("/master.m3u8")),
              QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n\n"
                             "#EXT-X-STREAM-INF:BANDWIDTH=3000000,RESOLUTION=1280x720\n720p/720p.m3u8\n\n"
                             "#EXT-X-STREAM-INF:BANDWIDTH=1500000,RESOLUTION=720x404\n480p/480p.m3u8\n\n"
                             "#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=640x360\n360p/360p.m3u8\n\n"
                             "#EXT-X-STREAM-INF:BANDWIDTH=500000,RESOLUTION=320x180\n240p/240p.m3u8\n"));
    ASSERT_TRUE(runFFmpeg(arguments));
    EXPECT_EQ(entries(output), (QStringList{"240p", "360p", "480p", "720p", "master.m3u8"}));
    for (const QString& name : {QStringLiteral("240p"), QStringLiteral("360p"), QStringLiteral("480p"), QStringLiteral("720p")}) {
        const QStringList files = entries(output + u'/' + name);
        EXPECT_TRUE(files.contains(name + QStringLiteral(".m3u8"))) << name.toStdString();
        EXPECT_TRUE(files.contains(name + QStringLiteral("_000.ts"))) << name.toStdString();
    }
    // Probing the playlist instead of a segment also proves that the segment names in it lead to
    // real files.
    EXPECT_EQ(streamSummary(output + QStringLiteral("/480p/480p.m3u8")), (QStringList{"video:h264", "audio:aac"}));
    EXPECT_EQ(streams(output + QStringLiteral("/480p/480p.m3u8")).first()[QStringLiteral("width")].toInt(), 720);

    // The package is the preset's own: a second build replaces it; a
    // cancelled conversion's removal takes it away and nothing else.
    EXPECT_TRUE(build(*preset, {clip}, output).value.has_value());
    // The second build has emptied the package and FFmpeg has not run again yet, so the old
    // segments must be gone.
    EXPECT_FALSE(QFileInfo::exists(output + QStringLiteral("/720p/720p_000.ts")));
    ASSERT_TRUE(runFFmpeg(arguments));
    writeFile(folder.filePath(QStringLiteral("beside.txt")));
    // The preset's list of entries tells the removal what belongs to the package. The neighbouring
    // file lies outside the folder and must stay.
    EXPECT_TRUE(OutputFolder::removeOwnOutput(output, preset->outputFolderEntries()));
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("beside.txt"))));
}

TEST(HLSStreamPreset, ASourceSmallerThanEveryRenditionFailsAndTouchesNothing)
{
    QTemporaryDir folder;
    auto preset = PresetClass::of<HLSStreamPreset>().make();
    // 320x180 is the very size the 240p rendition had for the larger clip above, and a source of
    // that size is still refused.
    auto clip = fakeVideo(QStringLiteral("/in/small.mp4"), Resolution(320, 180));
    const QString output = folder.filePath(QStringLiteral("small"));
    writeFile(output, QByteArray());
    const TaskOutcome<QStringList> outcome = build(*preset, {clip}, output);
    ASSERT_TRUE(outcome.errorAs<ArgumentBuilderError>().has_value());
    EXPECT_FALSE(outcome.errorAs<ArgumentBuilderError>()->errorDescription().isEmpty());
    // The reservation is still a file, so the check of the source comes before the folder is
    // prepared.
    EXPECT_TRUE(QFileInfo(output).isFile());
}

TEST(HLSStreamPreset, RenditionNamesAndStoredRenditions)
{
    HLSStreamRendition rendition;
    // The name is used as a folder, as a file and as a line of the playlist. A slash or ".." would
    // lead out of the package, "%" would clash with the segment pattern "%03d", and a line break
    // would split the playlist entry. A refused name leaves the old one in place.
    for (const QString& bad : {QString(), QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral(".hidden"),
                               QStringLiteral("50%"), QStringLiteral("a\\b"), QStringLiteral("line\nbreak")}) {
        EXPECT_FALSE(rendition.setFileName(bad)) << bad.toStdString();
        EXPECT_EQ(rendition.fileName(), QStringLiteral("1080p"));
    }
    EXPECT_TRUE(rendition.setFileName(QStringLiteral("mobile")));

    auto preset = PresetClass::of<HLSStreamPreset>().make();
    auto& hls = dynamic_cast<HLSStreamPreset&>(*preset);
    hls.setRenditions({std::make_shared<HLSStreamRendition>(QStringLiteral("mobile"), Resolution(480, 270), 600, 64)});
    PersistedDictionary stored = preset->dictionaryRepresentation();
    // The renditions are stored as one block of bytes, not as a list, so they are decoded as a
    // whole.
    EXPECT_EQ(stored.value(QStringLiteral("Renditions")).typeId(), QMetaType::QByteArray);
    auto restored = PresetClass::of<HLSStreamPreset>().make(stored);
    ASSERT_TRUE(restored);
    const auto& renditions = dynamic_cast<HLSStreamPreset&>(*restored).renditions();
    ASSERT_EQ(renditions.size(), 1);
    EXPECT_EQ(renditions.first()->fileName(), QStringLiteral("mobile"));
    EXPECT_EQ(renditions.first()->resolution(), Resolution(480, 270));

    // Whatever does not decode gives the five defaults.
    QVariantMap badName = renditions.first()->encoded();
    badName.insert(QStringLiteral("fileName"), QStringLiteral("../up"));
    QVariantMap noBitrate = renditions.first()->encoded();
    noBitrate.remove(QStringLiteral("bitrate"));
    // The first three fail before any entry is read: text, bytes that are no property list, and a
    // number. The last two are valid property lists whose single entry is bad, by its name or by a
    // missing bitrate.
    const QVariant undecodable[] = {QStringLiteral("text"), QByteArray("not a property list"),
                                    QVariant(42),
                                    HV::PropertyList::binaryData(QVariantList{badName}).value(),
                                    HV::PropertyList::binaryData(QVariantList{noBitrate}).value()};
    for (const QVariant& value : undecodable) {
        // insert() replaces the value under the key, so each round tests one bad value and keeps
        // the rest of the stored preset.
        stored.insert(QStringLiteral("Renditions"), value);
        auto fallback = PresetClass::of<HLSStreamPreset>().make(stored);
        ASSERT_TRUE(fallback);
        QStringList names;
        for (const auto& entry : dynamic_cast<HLSStreamPreset&>(*fallback).renditions())
            names.append(entry->fileName());
        EXPECT_EQ(names, (QStringList{"1080p", "720p", "480p", "360p", "240p"}));
    }
}
