/*
 * Makes small media files with FFmpeg, sends them through MetadataManager's reads, writes and
 * copies, and checks the results with helpers such as exifToolTags(), streamTypes() and
 * fileBytes() as well as through the manager itself. The tests compare folder listings and bytes
 * too, so a leftover temporary file or an unwanted write fails them. One test feeds made-up paths
 * to the Internals functions, which pins argument lists and route choices without any media. The
 * fixture owns a folder for the length of a test and clears the custom ExifTool path on both sides
 * of it, because that path is static state which would otherwise carry over into the next test.
 */
#include "MetadataTestSupport.h"

#include "TalvoKit/Metadata/MetadataManager.h"

#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace MetadataTesting;

namespace {

// This process's scratch folder lies in a runtime folder of its own, so that
// the JSON files of one test run are seen apart from those of others.
struct PrivateRuntimeFolder
{
    // The member is constructed before this body runs, although it is declared below, so its path
    // is ready here. encodeName() gives the bytes that the file system uses, which is what an
    // environment variable has to hold.
    PrivateRuntimeFolder() { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path())); }
    QTemporaryDir folder;
};
// As a namespace-scope object it is built before main() starts the tests, so the variable is set
// before a test body asks for the scratch folder. The folder is removed when static objects are
// destroyed at exit.
const PrivateRuntimeFolder privateRuntimeFolder;

QStringList jsonFilesInScratchFolder()
{
    // Gives bare names, not paths. Callers take this list before and after an operation and
    // compare the two, so files that were there already do no harm.
    return QDir(TemporaryDirectoryManager::temporaryDirectoryPath()).entryList({QStringLiteral("*.json")}, QDir::Files);
}

// Every entry of the folder, hidden ones included.
QStringList folderEntries(const QString& path)
{
    // The copies that the manager puts beside a file start with a dot and would be missed without
    // QDir::Hidden. Sorting by name lets the tests compare with literal lists.
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

MetadataValue make(const MetadataTagKey& key, const QVariant& value)
{
    auto result = MetadataValue::make(key, value);
    // The ASSERT_ macros return from the function without a value, so they can only be used in
    // void functions; here the check has to be an EXPECT_.
    EXPECT_TRUE(result);
    return *result;
}

class MetadataManagerTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so no test works on a
        // folder that could not be created.
        ASSERT_TRUE(m_folder.isValid());
        MetadataManager::setCustomExifToolPath(std::nullopt);
    }
    void TearDown() override { MetadataManager::setCustomExifToolPath(std::nullopt); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    QString makeJPEG(const QString& name) const
    {
        // The test source yields frames without end, so -frames:v 1 is what stops FFmpeg after a
        // single picture. The file stays in m_folder, and tests that list the folder have to count
        // it.
        ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=1", "-frames:v", "1", path(name)});
        return path(name);
    }

    // An AAC file with a title, a comment and a JPEG cover.
    QString makeCoveredM4A(const QString& name) const
    {
        const QString cover = makeJPEG(QStringLiteral("cover-source.jpg"));
        // Input 0 is the tone and input 1 the picture, mapped in that order, so the streams read
        // back as audio, then video. The attached_pic disposition is what makes the picture a
        // cover instead of a video track, and copying keeps its JPEG data as it is.
        ffmpeg({"-f", "lavfi", "-i", "sine=duration=1", "-i", cover, "-map", "0", "-map", "1", "-c:a", "aac", "-c:v",
                "copy", "-disposition:v", "attached_pic", "-metadata", "title=Song Title", "-metadata",
                "comment=First comment", path(name)});
        return path(name);
    }

    Metadata read(const QString& filePath) const
    {
        auto outcome = wait(MetadataManager::shared().readMetadata(QUrl::fromLocalFile(filePath)));
        EXPECT_FALSE(outcome.failure);
        // On failure the expectation above has already marked the test as failed; the empty
        // Metadata lets the caller go on without touching a missing value.
        return outcome.value.value_or(Metadata(QUrl(), {}));
    }

    // Hands the outcome back unjudged, since some tests need the write to fail. Extra arguments go
    // to the manager as given.
    Outcome<void> write(const Metadata& metadata, const QString& filePath, const QStringList& arguments = {}) const
    {
        return wait(MetadataManager::shared().writeMetadata(metadata, arguments, QUrl::fromLocalFile(filePath)));
    }

    // A stand-in ExifTool: a shell script with the given body.
    QString fakeExifTool(const QString& body) const
    {
        const QString script = path(QStringLiteral("fake-exiftool"));
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The empty loop leaves the last command-line argument in $last. A read ends its arguments
        // with the JSON file to be written, as in "-W+! /t/r.json", so a body that redirects to
        // "$last" plays ExifTool's answer.
        file.write("#!/bin/sh\nfor last; do :; done\n" + body.toUtf8() + "\n");
        // Closing comes before the script is used: it flushes the text, and Linux refuses to
        // execute a file that is still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }

    // Removed with all its contents when the fixture is destroyed, which happens after TearDown().
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(MetadataManagerTests, JPEGWrittenWithATitleReadsItBack)
{
    // The space and the non-ASCII letter take the file name through the whole round trip, from the
    // arguments to the SourceFile entry read back.
    const QString jpeg = makeJPEG(QStringLiteral("Holiday picture ä.jpg"));
    const QStringList jsonBefore = jsonFilesInScratchFolder();

    Metadata metadata = read(jpeg);
    EXPECT_EQ(metadata.url(), QUrl::fromLocalFile(jpeg));
    EXPECT_EQ(metadata.dictionary().value("SourceFile"), QVariant(jpeg));
    EXPECT_FALSE(metadata.value(MetadataTagKey::title()));
    metadata.insert(make(MetadataTagKey::title(), "Beach at noon"));

    const auto written = write(metadata, jpeg);
    ASSERT_FALSE(written.failure);
    EXPECT_EQ(read(jpeg).value(MetadataTagKey::title())->stringValue(), QStringLiteral("Beach at noon"));
    EXPECT_EQ(jsonFilesInScratchFolder(), jsonBefore);
    // ExifTool by default keeps the old file beside the new one under a name ending in
    // "_original"; the listing shows that neither such a backup nor a hidden copy remains.
    EXPECT_EQ(folderEntries(m_folder.path()), QStringList({"Holiday picture ä.jpg"}));
}

TEST_F(MetadataManagerTests, M4ATitleChangedAndCommentRemoved)
{
    const QString m4a = makeCoveredM4A(QStringLiteral("song.m4a"));
    Metadata metadata = read(m4a);
    ASSERT_TRUE(metadata.value(MetadataTagKey::comment()));
    EXPECT_EQ(metadata.value(MetadataTagKey::title())->stringValue(), QStringLiteral("Song Title"));
    EXPECT_FALSE(metadata.value(MetadataTagKey::coverArt())->dataValue().isEmpty());

    metadata.insert(make(MetadataTagKey::title(), "New Title"));
    // Removal has to reach the file as an explicit clearing. ExifTool leaves a tag alone when the
    // imported JSON does not mention it, so merely dropping the comment from the dictionary would
    // keep it in the file.
    metadata.remove(*metadata.value(MetadataTagKey::comment()));
    ASSERT_FALSE(write(metadata, m4a).failure);

    const QVariantMap tags = exifToolTags(m4a);
    EXPECT_EQ(tags.value("Title"), QVariant("New Title"));
    EXPECT_FALSE(tags.contains("Comment"));
    EXPECT_TRUE(tags.contains("CoverArt"));
    // The cover counts as a video stream, so this list would be shorter if the write had lost it.
    EXPECT_EQ(streamTypes(m4a), QStringList({"audio", "video"}));
}

TEST_F(MetadataManagerTests, MKVKeepsEveryStreamThroughAnFFmpegWrite)
{
    const QString subtitles = path(QStringLiteral("lines.srt"));
    QFile subtitleFile(subtitles);
    ASSERT_TRUE(subtitleFile.open(QIODevice::WriteOnly));
    subtitleFile.write("1\n00:00:00,000 --> 00:00:00,500\nHello\n");
    subtitleFile.close();
    const QString mkv = path(QStringLiteral("film.mkv"));
    // Without the -map options FFmpeg would pick one stream of each type, and the second audio
    // track would never be in the source. That track is the one a write with default stream
    // selection would drop.
    ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:duration=1", "-f", "lavfi", "-i", "sine=duration=1", "-f",
            "lavfi", "-i", "sine=frequency=880:duration=1", "-i", subtitles, "-map", "0", "-map", "1", "-map", "2",
            "-map", "3", "-c:v", "mpeg4", "-c:a", "aac", "-c:s", "srt", mkv});
    ASSERT_EQ(streamTypes(mkv), QStringList({"video", "audio", "audio", "subtitle"}));

    Metadata metadata(QUrl::fromLocalFile(mkv), {});
    metadata.insert(make(MetadataTagKey::title(), "Film title"));
    // A cover given for a Matroska file does not end up in it: the stream list below still has
    // four entries. The JPEG itself is made in the same folder, which is why "ignored.jpg" is in
    // the expected listing.
    metadata.insert(make(MetadataTagKey::coverArt(), fileBytes(makeJPEG(QStringLiteral("ignored.jpg")))));
    ASSERT_FALSE(write(metadata, mkv).failure);

    EXPECT_EQ(streamTypes(mkv), QStringList({"video", "audio", "audio", "subtitle"}));
    EXPECT_EQ(exifToolTags(mkv).value("Title"), QVariant("Film title"));
    EXPECT_EQ(folderEntries(m_folder.path()), QStringList({"film.mkv", "ignored.jpg", "lines.srt"}));
}

TEST_F(MetadataManagerTests, MP3GetsAnID3v23Cover)
{
    const QString mp3 = path(QStringLiteral("tune.mp3"));
    ffmpeg({"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "libmp3lame", mp3});
    const QByteArray cover = fileBytes(makeJPEG(QStringLiteral("cover.jpg")));

    Metadata metadata(QUrl::fromLocalFile(mp3), {});
    metadata.insert(make(MetadataTagKey::coverArt(), cover));
    metadata.insert(make(MetadataTagKey::title(), "Tune"));
    ASSERT_FALSE(write(metadata, mp3).failure);

    // With -G1 the keys carry the exact group, so "ID3v2_3:Title" proves the tag version; a plain
    // "Title" could as well come from another ID3 version.
    const QVariantMap tags = exifToolTags(mp3, {QStringLiteral("-G1")});
    EXPECT_EQ(tags.value("ID3v2_3:Title"), QVariant("Tune"));
    ASSERT_TRUE(tags.contains("ID3v2_3:Picture"));
    const auto picture = MetadataValue::make(MetadataTagKey::picture(), tags.value("ID3v2_3:Picture"));
    ASSERT_TRUE(picture);
    // Decoding the bytes shows that a whole picture was stored, where the presence of the tag
    // alone would not.
    EXPECT_FALSE(QImage::fromData(picture->dataValue()).isNull());
    // FFmpeg derives the ID3 picture type from the comment of the picture stream, here "Cover
    // (front)". Without that comment the picture would be stored under another type.
    EXPECT_EQ(tags.value("ID3v2_3:PictureType"), QVariant("Front Cover"));
}

TEST_F(MetadataManagerTests, MP4WithLocationGetsItsCoverAsAnAttachedPicture)
{
    const QString mp4 = path(QStringLiteral("clip.mp4"));
    ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:duration=1", "-f", "lavfi", "-i", "sine=duration=1", "-c:v",
            "mpeg4", "-c:a", "aac", mp4});
    // The coordinates decide the route: a movie with a location is written by FFmpeg, whereas the
    // same kind of file without one goes to ExifTool.
    Metadata metadata(QUrl::fromLocalFile(mp4), {{"GPSLatitude", 48.8584}, {"GPSLongitude", 2.2945}});
    metadata.insert(make(MetadataTagKey::coverArt(), fileBytes(makeJPEG(QStringLiteral("cover.jpg")))));
    ASSERT_FALSE(write(metadata, mp4).failure);

    // The p=0 option leaves out the section name, so a line is just codec and flag. "mjpeg,1" is
    // the new cover, and the 0 on the other two shows that the real streams were not marked as
    // pictures.
    const QByteArray dispositions = runTool(
        QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "stream=codec_name:stream_disposition=attached_pic",
                                    "-of", "csv=p=0", mp4});
    EXPECT_EQ(QString::fromUtf8(dispositions).split(u'\n', Qt::SkipEmptyParts),
              QStringList({"mpeg4,0", "aac,0", "mjpeg,1"}));
    const QVariantMap tags = exifToolTags(mp4, {QStringLiteral("-n")});
    EXPECT_NEAR(tags.value("GPSLatitude").toDouble(), 48.8584, 0.001);
    EXPECT_TRUE(tags.contains("CoverArt"));
}

TEST_F(MetadataManagerTests, ConvertedM4AEndsWithTitleAndCoverAfterTheCopy)
{
    const QString m4a = makeCoveredM4A(QStringLiteral("source.m4a"));
    const QString mp3 = path(QStringLiteral("converted.mp3"));
    // Dropping the picture and the metadata leaves a bare MP3, so the title and cover found at the
    // end can only have come from copyMetadata(). The assertion below confirms the bare start.
    ffmpeg({"-i", m4a, "-vn", "-map_metadata", "-1", "-c:a", "libmp3lame", mp3});
    ASSERT_FALSE(exifToolTags(mp3).contains("Title"));

    MetadataCopySource source;
    source.url = QUrl::fromLocalFile(m4a);
    source.description = QStringLiteral("AudioFile(source.m4a)");
    MetadataCopyPreset preset;
    preset.name = QStringLiteral("MP3");
    // No cover is to be generated, so the Picture tag checked below has to be the one carried over
    // from the source.
    preset.generateCoverImage = false;
    const QByteArray sourceBytes = fileBytes(m4a);
    LogCapture log;
    const auto copied = wait(MetadataManager::shared().copyMetadata(source, QUrl::fromLocalFile(mp3), preset));
    ASSERT_FALSE(copied.failure);
    EXPECT_TRUE(log.text().contains("Wrote metadata to converted.mp3")) << log.text().toStdString();

    const QVariantMap tags = exifToolTags(mp3);
    EXPECT_EQ(tags.value("Title"), QVariant("Song Title"));
    ASSERT_TRUE(tags.contains("Picture"));
    EXPECT_EQ(streamTypes(mp3), QStringList({"audio", "video"}));
    EXPECT_EQ(fileBytes(m4a), sourceBytes);
}

TEST_F(MetadataManagerTests, CopyLeavesTextOutputsAndCoverOnlyFailuresAlone)
{
    const QString m4a = makeCoveredM4A(QStringLiteral("source.m4a"));
    MetadataCopySource source;
    source.url = QUrl::fromLocalFile(m4a);
    // A loader that finishes without an image makes cover generation fail further down, while the
    // coroutine itself raises no error.
    source.loadThumbnail = []() -> QCoro::Task<std::optional<QImage>> { co_return std::nullopt; };

    // For these outputs the copy succeeds without touching a byte, even though the source has a
    // title, a comment and a cover to give.
    for (const QString& name : {QStringLiteral("x.srt"), QStringLiteral("x.txt")}) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("text");
        file.close();
        const auto outcome = wait(MetadataManager::shared().copyMetadata(source, QUrl::fromLocalFile(path(name)),
                                                                         MetadataCopyPreset{}));
        EXPECT_FALSE(outcome.failure);
        EXPECT_EQ(fileBytes(path(name)), QByteArray("text"));
    }

    const QString mp3 = path(QStringLiteral("out.mp3"));
    ffmpeg({"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "libmp3lame", mp3});
    const QByteArray before = fileBytes(mp3);
    MetadataCopyPreset coverOnly;
    // With the tags switched off the cover is all there is to write. When it cannot be made, the
    // copy logs that, reports success and leaves the file byte for byte as it was.
    coverOnly.copyMetadata = false;
    coverOnly.generateCoverImage = true;
    LogCapture log;
    const auto outcome = wait(MetadataManager::shared().copyMetadata(source, QUrl::fromLocalFile(mp3), coverOnly));
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(fileBytes(mp3), before);
    EXPECT_TRUE(log.text().contains("Instructed to generate cover image, but failed to do so, ignoring."));
}

TEST_F(MetadataManagerTests, CopyWritesM4ATrackNumbersWithTheirTotal)
{
    // Vorbis comments give the number and the total as two tags.
    const QString flac = path(QStringLiteral("source.flac"));
    ffmpeg({"-f", "lavfi", "-i", "sine=duration=1", "-metadata", "track=3", "-metadata", "TRACKTOTAL=12", "-metadata",
            "title=Third", flac});
    const Metadata sourceMetadata = read(flac);
    // Makes sure that the total is known as a number before the copies start; otherwise a missing
    // "of 12" below could be blamed on the read.
    ASSERT_EQ(sourceMetadata.value(MetadataTagKey::trackTotal())->integerValue(), 12);

    MetadataCopySource source;
    source.url = QUrl::fromLocalFile(flac);
    for (const QString& name : {QStringLiteral("output.m4a"), QStringLiteral("OUTPUT.M4A")}) {
        const QString output = path(name);
        // The container is named outright, so both outputs are the same kind of file and differ
        // only in the case of their extension. -map_metadata -1 keeps FFmpeg from carrying the
        // tags over itself.
        ffmpeg({"-i", flac, "-map_metadata", "-1", "-c:a", "aac", "-f", "ipod", output});
        LogCapture log;
        ASSERT_FALSE(wait(MetadataManager::shared().copyMetadata(source, QUrl::fromLocalFile(output),
                                                                 MetadataCopyPreset{}))
                         .failure);
        EXPECT_TRUE(log.text().contains("Read metadata from source.flac"));
        const QVariantMap tags = exifToolTags(output);
        EXPECT_EQ(tags.value("Title"), QVariant("Third"));
        // Written as "3 of 12" for "m4a"; an upper-case extension is not
        // adjusted and ExifTool then writes the number alone.
        EXPECT_EQ(tags.value("TrackNumber"),
                  QVariant(name == QLatin1String("output.m4a") ? QStringLiteral("3 of 12") : QStringLiteral("3")))
            << name.toStdString();
    }
}

TEST_F(MetadataManagerTests, FailedWritesLeaveTheOriginalAndNoHiddenFile)
{
    const QByteArray garbage("this is not a picture at all");
    // The name is 244 bytes long, within the 255 that Linux file systems commonly allow.
    // ExifTool's temporary file adds "_exiftool_tmp", 13 bytes more, and 257 no longer fits, so
    // this case fails on the route with the hidden copy.
    const QString longName = QString(240, u'l') + QStringLiteral(".jpg");
    for (const QString& name : {QStringLiteral("broken.jpg"), longName, QStringLiteral("broken.mkv")}) {
        // A fresh folder for each name, so that the listing below can be compared with that single
        // file.
        QTemporaryDir folder;
        const QString file = folder.filePath(name);
        QFile output(file);
        ASSERT_TRUE(output.open(QIODevice::WriteOnly));
        output.write(garbage);
        output.close();

        Metadata metadata(QUrl::fromLocalFile(file), {});
        metadata.insert(make(MetadataTagKey::title(), "Title"));
        LogCapture log;
        const auto outcome = write(metadata, file);
        ASSERT_TRUE(outcome.failure) << name.left(20).toStdString();
        EXPECT_EQ(fileBytes(file), garbage);
        EXPECT_EQ(folderEntries(folder.path()), QStringList({name}));
        // The two routes report failure differently. FFmpeg's, taken by the .mkv, ends in a
        // GenericMetadataError with the details in the log, while ExifTool's passes on a RunError
        // whose description holds the reason.
        if (name.endsWith(QLatin1String(".mkv"))) {
            EXPECT_TRUE(failureAs<MetadataManager::GenericMetadataError>(outcome));
            EXPECT_TRUE(log.text().contains("Failed to update metadata for mkv - ")) << log.text().toStdString();
        } else {
            const auto error = failureAs<Spawnery::RunError>(outcome);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), Spawnery::ExecutionError::generic);
            EXPECT_TRUE(error->errorDescription().contains(QLatin1String("ExifTool could not process the file")));
        }
    }
}

TEST_F(MetadataManagerTests, LongNamesTakeTheHiddenCopyRoute)
{
    const QString extension = QStringLiteral(".jpg");
    EXPECT_TRUE(MetadataManager::Internals::needsHiddenCopy(QString(257, u'a') + extension));
    // Bytes are counted, not characters: 129 letters of two UTF-8 bytes and the extension make 262
    // bytes in only 133 characters.
    EXPECT_TRUE(MetadataManager::Internals::needsHiddenCopy(QStringLiteral("/x/") + QString(129, u'é') + extension));
    EXPECT_FALSE(MetadataManager::Internals::needsHiddenCopy(QStringLiteral("/x/") + QString(200, u'a') + extension));
    // At 249 bytes the name itself is valid, but it leaves no room for the suffix of ExifTool's
    // temporary file. The 204 bytes of the case before do leave room.
    EXPECT_TRUE(MetadataManager::Internals::needsHiddenCopy(QStringLiteral("/x/") + QString(245, u'a') + extension));

    const QString hidden = MetadataManager::Internals::hiddenSiblingPath(QStringLiteral("/Movies/a.mp4"));
    // Being in the same folder puts the copy on the same file system as the original, where a
    // rename can put it in place. The kept extension matters because FFmpeg chooses the output
    // format by it.
    EXPECT_TRUE(QFileInfo(hidden).path() == QStringLiteral("/Movies"));
    EXPECT_EQ(QFileInfo(hidden).fileName().size(), 30);
    EXPECT_TRUE(QFileInfo(hidden).fileName().startsWith(u'.'));
    EXPECT_TRUE(hidden.endsWith(QLatin1String(".mp4")));

    // ExifTool cannot write such a file in place beside itself on Linux.
    const QString name = QString(245, u'n');
    const QString jpeg = makeJPEG(name + extension);
    Metadata metadata = read(jpeg);
    metadata.insert(make(MetadataTagKey::title(), "Long"));
    LogCapture log;
    ASSERT_FALSE(write(metadata, jpeg).failure);
    // These three messages follow the steps of the route: work on a hidden copy, remove the
    // original, move the copy to its name. The listing at the end shows that only the original
    // name is left.
    EXPECT_TRUE(log.text().contains("Using tempURL as the file name UTF8 count is above 256."));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Removed original file '%1'.").arg(name + extension)));
    EXPECT_TRUE(log.text().contains("' to the original."));
    EXPECT_EQ(exifToolTags(jpeg).value("Title"), QVariant("Long"));
    EXPECT_EQ(folderEntries(m_folder.path()), QStringList({name + extension}));
}

TEST_F(MetadataManagerTests, FileOperationTagsNeverReachExifTool)
{
    // The entries cover the ways a tag can be spelled: with a group in front, in another case, or
    // with a trailing "#". "File:Comment" stays while "file:filename" goes, so the tag name
    // decides and not the group. "ImageWidth" stays as well, since the filter is about file
    // operations and not about whether a tag can be written.
    const QVariantMap dictionary{{"FileName", "renamed.jpg"},       {"Directory", "/tmp"},
                                 {"System:FilePermissions", "777"}, {"file:filename", "x"},
                                 {"HardLink", "/tmp/link"},          {"symlink", "/tmp/sym"},
                                 {"TestName#", "t"},                 {"FileModifyDate", "2000:01:01 00:00:00"},
                                 {"Geotag", "/etc/passwd"},          {"MDItemFinderComment", "c"},
                                 {"Comment", "kept"},                {"File:Comment", "kept too"},
                                 {"Title", "kept"},                  {"ImageWidth", 10}};
    EXPECT_EQ(MetadataManager::Internals::droppingFileOperationTags(dictionary).keys(),
              QStringList({"Comment", "File:Comment", "ImageWidth", "Title"}));

    const QString jpeg = makeJPEG(QStringLiteral("stay.jpg"));
    Metadata metadata = read(jpeg);
    QVariantMap withOperations = metadata.dictionary();
    // ExifTool acts on these names instead of storing them: FileName renames the file, Directory
    // moves it and HardLink creates a second entry. If one got through, the folder would no longer
    // hold just "stay.jpg".
    withOperations.insert("FileName", "moved.jpg");
    withOperations.insert("Directory", m_folder.filePath("elsewhere"));
    withOperations.insert("HardLink", m_folder.filePath("hard.jpg"));
    withOperations.insert("Title", "Still here");
    const Metadata edited(metadata.url(), withOperations);
    ASSERT_FALSE(write(edited, jpeg).failure);
    EXPECT_EQ(folderEntries(m_folder.path()), QStringList({"stay.jpg"}));
    EXPECT_EQ(exifToolTags(jpeg).value("Title"), QVariant("Still here"));
}

TEST_F(MetadataManagerTests, ArgumentListsAndRouteChoice)
{
    const QString movie = QStringLiteral("/Movies/a.mov");
    // A removed key turns into "-Comment=", an empty assignment that deletes the tag. It comes
    // after the JSON import, and the file to be changed stands last.
    const QStringList writeArguments = MetadataManager::Internals::exifToolWriteArguments(
        QStringLiteral("/t/j.json"), {}, {MetadataTagKey::comment()}, movie);
    EXPECT_EQ(writeArguments, QStringList({"--verbose", "-json=/t/j.json", "-Comment=", "-overwrite_original", movie}));
    // -n and -b ask for raw numbers and binary data, and -G1 for the groups that fileLevelTags()
    // needs to tell the file's own tags from those of single tracks. The two excluded groups
    // describe the file on disk, not its content.
    EXPECT_EQ(MetadataManager::Internals::readArguments("/a b/ü.mp4", "/t/r.json"),
              QStringList({"/a b/ü.mp4", "-json", "-n", "-b", "-G1", "--File:all", "--System:all", "-W+!", "/t/r.json"}));

    // A copy takes the source's tags group by group, then the model's values.
    EXPECT_EQ(MetadataManager::Internals::exifToolCopyArguments("/in/a.mov", "/t/j.json", {"-n"},
                                                                {MetadataTagKey::rotation()}, "/out/a.mp4"),
              QStringList({"-tagsFromFile", "/in/a.mov", "-all:all", "--Encoder", "--MajorBrand", "--MinorVersion",
                           "--CompatibleBrands", "--ExifImageWidth", "--ExifImageHeight", "-json=/t/j.json", "-n", "-Rotation=",
                           "-overwrite_original",
                           "/out/a.mp4"}));
    // A read keeps the file's own tags, without their groups; the tags of
    // single streams and chapters stay out.
    EXPECT_EQ(MetadataManager::Internals::fileLevelTags({{"SourceFile", "/a.mkv"},
                                                         {"Matroska:Title", "Song"},
                                                         {"Matroska:PartNumber", "7/12"},
                                                         {"Track1:TrackNumber", 1},
                                                         {"Track3:TrackNumber", 3},
                                                         {"Chapter1:ChapterTitle", "Intro"},
                                                         {"Composite:Rotation", 90},
                                                         {"XMP-dc:Title", "Other"}}),
              (QVariantMap{{"SourceFile", "/a.mkv"}, {"Title", "Song"}, {"PartNumber", "7/12"}, {"Rotation", 90}}));

    const QSet<QString>& readonly = MetadataManager::shared().readonlyExtensions();
    EXPECT_EQ(readonly, QSet<QString>({"mkv", "mp3"}));
    const Metadata plain(QUrl(), {{"Title", "x"}});
    const Metadata located(QUrl(), {{"GPSLatitude", 1.0}, {"GPSLongitude", 2.0}});
    // The set holds lower-case names, yet "A.MKV" matches, so the route choice ignores case.
    EXPECT_TRUE(MetadataManager::Internals::writesThroughFFmpeg(readonly, plain, "/m/A.MKV"));
    EXPECT_TRUE(MetadataManager::Internals::writesThroughFFmpeg(readonly, plain, "/m/b.mp3"));
    EXPECT_FALSE(MetadataManager::Internals::writesThroughFFmpeg(readonly, plain, movie));
    EXPECT_TRUE(MetadataManager::Internals::writesThroughFFmpeg(readonly, located, movie));
    // A location alone does not lead to FFmpeg: it does so for the movie above, but a JPEG stays
    // with ExifTool.
    EXPECT_FALSE(MetadataManager::Internals::writesThroughFFmpeg(readonly, located, "/m/c.jpg"));

    Metadata titled(QUrl(), {{"Title", "Song"}});
    // The order carries meaning: "-map 0" takes all streams of the source, "-map 1" adds the
    // cover, and "-map -0:d" then takes the source's data streams out again. With "-c copy"
    // nothing is encoded anew.
    EXPECT_EQ(MetadataManager::Internals::ffmpegWriteArguments(titled, true, "/Music/a.mp3", QStringLiteral("/t/c.jpg"),
                                                               0, "/Music/.h.mp3"),
              QStringList({"-i", "/Music/a.mp3", "-y", "-i", "/t/c.jpg", "-map", "0", "-map", "1", "-id3v2_version",
                           "3", "-metadata:s:v", "title=Album cover", "-metadata:s:v", "comment=Cover (front)", "-map",
                           "-0:d", "-map_chapters", "0", "-c", "copy", "-metadata", "title=Song", "/Music/.h.mp3"}));
    const QStringList upperCase = MetadataManager::Internals::ffmpegWriteArguments(
        titled, true, "/Music/B.MP3", QStringLiteral("/t/c.jpg"), 0, "/Music/.h.MP3");
    // Unlike the route choice, the ID3 options depend on the case of the extension: "a.mp3" gets
    // them and "B.MP3" does not.
    EXPECT_FALSE(upperCase.contains("-id3v2_version"));
    // Without a cover the second input, its mapping and the cover's own tags are all absent.
    EXPECT_EQ(MetadataManager::Internals::ffmpegWriteArguments(titled, true, "/m/a.mkv", std::nullopt, 0, "/m/.h.mkv"),
              QStringList({"-i", "/m/a.mkv", "-map", "0", "-map", "-0:d", "-map_chapters", "0", "-c", "copy",
                           "-metadata", "title=Song", "/m/.h.mkv"}));
}

TEST_F(MetadataManagerTests, ReadFailuresAndInvalidOutput)
{
    const QString jpeg = makeJPEG(QStringLiteral("picture.jpg"));
    const QStringList jsonBefore = jsonFilesInScratchFolder();
    const auto readWith = [&](const QString& body) {
        MetadataManager::setCustomExifToolPath(fakeExifTool(body));
        return wait(MetadataManager::shared().readMetadata(QUrl::fromLocalFile(jpeg)));
    };

    {
        LogCapture log;
        // All three are valid JSON of the wrong shape: an empty array, an object in place of an
        // array, and an array whose first element is not an object. They give the general error,
        // and the output is noted in the log.
        for (const char* body : {"printf '[]' > \"$last\"", "printf '{\"Title\": 1}' > \"$last\"",
                                 "printf '[1]' > \"$last\""}) {
            const auto outcome = readWith(QString::fromUtf8(body));
            const auto error = failureAs<MetadataManager::GenericMetadataError>(outcome);
            ASSERT_TRUE(error) << body;
            EXPECT_EQ(error->errorDescription(),
                      QStringLiteral("An error occurred while reading or writing metadata."));
        }
        EXPECT_TRUE(log.text().contains("Invalid output from exiftool: "));
    }
    {
        // Text that does not parse and a file that was never written end the same way, as a
        // FileOperationError, even though ExifTool itself returned 0.
        const auto outcome = readWith(QStringLiteral("printf '[{' > \"$last\""));
        EXPECT_TRUE(failureAs<MetadataManager::FileOperationError>(outcome));
        const auto empty = readWith(QStringLiteral("exit 0"));
        EXPECT_TRUE(failureAs<MetadataManager::FileOperationError>(empty));
    }
    {
        LogCapture log;
        // With a non-zero exit the program's own message becomes the error's description, and the
        // missing JSON is not reported as invalid output.
        const auto outcome = readWith(QStringLiteral("echo 'Error: File format error' >&1; exit 1"));
        const auto error = failureAs<Spawnery::RunError>(outcome);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Spawnery::ExecutionError::generic);
        EXPECT_TRUE(error->errorDescription().contains(QLatin1String("File format error")));
        EXPECT_FALSE(log.text().contains("Invalid output from exiftool"));
    }
    {
        // The first object alone makes up the result: the second one's title does not show, and
        // SourceFile is not counted as a value.
        const auto only = readWith(QStringLiteral("printf '[{\"SourceFile\": \"x\"}, {\"Title\": \"y\"}]' > \"$last\""));
        ASSERT_TRUE(only.value);
        EXPECT_TRUE(only.value->sortedValues().isEmpty());
    }
    {
        MetadataManager::setCustomExifToolPath(path(QStringLiteral("no-such-exiftool")));
        const auto outcome = wait(MetadataManager::shared().readMetadata(QUrl::fromLocalFile(jpeg)));
        const auto error = failureAs<Spawnery::RunError>(outcome);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Spawnery::ExecutionError::failureToLaunch);
    }
    // Holds for every way of failing above and for the read that succeeded: the JSON file of a
    // read never outlives it.
    EXPECT_EQ(jsonFilesInScratchFolder(), jsonBefore);
}

// A picture output of a source without tags of its own is left as the
// helper wrote it; a source tag of any kind, or a JPEG output that would
// take the source's JFIF header or comment, still goes through ExifTool's
// copy.
TEST_F(MetadataManagerTests, PictureCopiesFromSourcesWithoutTagsWriteNothing)
{
    // libvips' PNG has a resolution in pixels per metre, FFmpeg's an aspect
    // ratio only.
    const QString bare = path(QStringLiteral("bare.png"));
    runTool(QStringLiteral("vips"), {"black", bare, "16", "16"});
    const QString aspect = path(QStringLiteral("aspect.png"));
    ffmpeg({"-f", "lavfi", "-i", "color=c=red:size=16x16", "-frames:v", "1", aspect});
    const QString photo = makeJPEG(QStringLiteral("photo.jpg"));
    const QString commented = path(QStringLiteral("commented.jpg"));
    QFile::copy(photo, commented);
    // A JPEG with a comment and no JFIF header.
    runTool(QStringLiteral("exiftool"), {"-q", "-overwrite_original", "-JFIF:all=", "-Comment=Taken at dawn", commented});
    const QString titled = path(QStringLiteral("titled.png"));
    QFile::copy(aspect, titled);
    runTool(QStringLiteral("exiftool"), {"-q", "-overwrite_original", "-PNG:Title=Red square", titled});

    const struct
    {
        QString source;
        const char* output;
        // Whether the copy is expected to change the output's bytes. The same source can go both
        // ways: photo.jpg has nothing that a PNG would take, but gives its JFIF header to a JPEG.
        bool written;
    } cases[] = {
        {bare, "bare-out.png", false},
        {aspect, "aspect-out.png", true},
        {photo, "photo-out.png", false},
        {photo, "photo-out.jpg", true},
        {commented, "commented-out.png", false},
        {commented, "commented-out.jpg", true},
        {titled, "titled-out.png", true},
    };
    for (const auto& testCase : cases) {
        const QString output = path(QString::fromLatin1(testCase.output));
        // The output starts without the source's metadata, like a freshly converted picture, so a
        // later change of its bytes comes from the copy.
        ffmpeg({"-i", testCase.source, "-map_metadata", "-1", output});
        const QByteArray before = fileBytes(output);
        MetadataCopySource source;
        source.url = QUrl::fromLocalFile(testCase.source);
        MetadataCopyPreset preset;
        preset.name = QStringLiteral("Picture");
        preset.producesPicture = true;
        bool failed = false;
        QString logged;
        {
            // The capture ends with this block, so the text is taken out first, and the assertions
            // below run outside it.
            LogCapture log;
            failed = bool(wait(MetadataManager::shared().copyMetadata(source, QUrl::fromLocalFile(output), preset)).failure);
            logged = log.text();
        }
        ASSERT_FALSE(failed) << testCase.output;
        EXPECT_EQ(fileBytes(output) != before, testCase.written) << testCase.output;
        // The message and the write exclude each other: an output either changes or is reported as
        // having nothing to copy, so a skipped write cannot pass unnoticed.
        EXPECT_EQ(logged.contains("holds no metadata to copy."), !testCase.written) << testCase.output;
    }
    // Changed bytes alone do not show what was written; these two checks confirm that the source's
    // own comment and title arrived.
    EXPECT_EQ(exifToolTags(path(QStringLiteral("commented-out.jpg"))).value(QStringLiteral("Comment")),
              QVariant(QStringLiteral("Taken at dawn")));
    EXPECT_EQ(exifToolTags(path(QStringLiteral("titled-out.png"))).value(QStringLiteral("Title")),
              QVariant(QStringLiteral("Red square")));
}
