/*
 * Checks the media file classes from the outside: error texts, kinds, change signals,
 * descriptions, copies, choice of tracks, side files and thumbnails. Small helpers build tracks
 * and files in memory, mostly for paths that do not exist, while fixture files serve where
 * pictures, pages or frames are really read. Work that finishes later is followed in three ways:
 * by turning the event loop, by signal spies and by awaiting tasks. Several tests switch values in
 * the kit's shared settings store, which outlives a test, so the order of setting, creating a file
 * and putting the value back matters.
 */
#include "MediaFixtures.h"

#include "HVCore/tests/AwaitTask.h"
#include "HVCore/tests/ScopedHook.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/FFmpegTask+Thumbnail.h"
#include "TalvoKit/Media/MediaText.h"
#include "TalvoKit/Media/PDFFile.h"
#include "TalvoKit/Media/PDFPages.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Media/ProxyFile.h"
#include "TalvoKit/Media/SideFileServices.h"
#include "TalvoKit/Media/TextFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Recognition/SideFileSettings.h"
#include "TalvoKit/Recognition/SubtitleFileDetector.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QUrl fileURL(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// Lets queued work (settings defaults, measured sizes) run.
void spinEventLoop()
{
    // Several turns are taken because work run in one turn may queue more for the next.
    // processEvents() does not wait, so results from a background thread need a signal spy with a
    // timeout instead.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

// Builds a track from a stream line in the form FFmpeg prints. The callback supplies no language.
// The result is dereferenced unchecked, so the line must be one that the parser accepts.
AudioTrack audio(const char* line)
{
    return *AudioTrack::parse(QString::fromLatin1(line), [] { return std::optional<Language>(); });
}

// The readable format repeats the raw one, so a test can expect the text it passed in.
VideoTrack video(const QString& format, int width, int height, double fps = 25)
{
    VideoTrack::Values values;
    values.format = format;
    values.humanReadableFormat = format;
    values.framesPerSecond = fps;
    values.resolution = Resolution(width, height);
    return VideoTrack(values);
}

// The path is a placeholder that nothing here opens: tracks, duration and subtitles are handed
// over instead of being read. Tests that need a real clip build the file themselves.
std::unique_ptr<VideoFile> videoFile(QList<VideoTrack> tracks, QList<AudioTrack> audioTracks = {},
                                     QList<SubtitleTrack> subtitles = {}, double duration = 10)
{
    return std::make_unique<VideoFile>(fileURL(QStringLiteral("/nowhere/clip.mp4")), tracks, audioTracks, subtitles,
                                       duration, QList<AudioFile::Chapter>{}, std::nullopt, false);
}

// Stands in for a group of files and counts how often it is told to refresh its state.
class CountingGroup final : public MediaFileGroup
{
public:
    void updateState() override { ++updates; }
    int updates = 0;
};

} // namespace

TEST(MediaFileTests, recognitionErrorTexts)
{
    using Type = MediaFile::ProcessingErrorType;
    const QUrl url = fileURL(QStringLiteral("/Volumes/Media/My Clip.mkv"));
    const struct
    {
        Type type;
        const char* text;
    } cases[] = {
        {Type::drmProtected, "My Clip.mkv is DRM protected. DRM protected files cannot be converted by Talvo."},
        {Type::blacklisted, "'My Clip.mkv' cannot be processed. File type is blacklisted by a file extension filter."},
        {Type::fileNotSupportedInOmbra, "Not supported in Ombra yet."},
        {Type::fileTypeMismatch, "'My Clip.mkv' is not of the required file type."},
        {Type::fullSystemAccessRequired, "VIDEO_TS folders require full file system access."},
        {Type::unreadable, "'My Clip.mkv' cannot be read. Make sure that the file is in correct format."},
        {Type::unrecognizedFileFormat, "'My Clip.mkv' cannot be processed. Unrecognized file format."},
        {Type::unknown, "Unknown error occurred while processing My Clip.mkv."},
    };
    for (const auto& testCase : cases) {
        // Every row uses the same URL, so the texts show that just the file name appears, never
        // the folders before it.
        const MediaFile::ProcessingError error(testCase.type, url);
        EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(testCase.text));
        // The three accessors must agree, whichever of them a caller shows to the user.
        EXPECT_EQ(error.failureReason(), error.localizedDescription());
        EXPECT_EQ(error.errorDescription(), error.localizedDescription());
    }
    const MediaFile::ProcessingError first(Type::unreadable, url);
    // Equality takes both the kind and the URL into account, and equal errors must hash alike to
    // work as keys; the two checks after the hash change one of the parts at a time.
    EXPECT_EQ(first, MediaFile::ProcessingError(Type::unreadable, url));
    EXPECT_EQ(qHash(first), qHash(MediaFile::ProcessingError(Type::unreadable, url)));
    EXPECT_FALSE(first == MediaFile::ProcessingError(Type::unreadable, fileURL(QStringLiteral("/other.mkv"))));
    EXPECT_FALSE(first == MediaFile::ProcessingError(Type::unknown, url));

    // A failure whose cause was told in words says it, not that it is
    // unknown; two causes are two errors.
    const QString cause = QStringLiteral("The program ffmpeg could not be started: Too many open files.");
    // This constructor takes a cause in words in place of a kind. The cause becomes part of the
    // text and of the identity, so the error differs from one of unknown kind for the same URL.
    const MediaFile::ProcessingError told(url, cause);
    EXPECT_EQ(told.localizedDescription(),
              QStringLiteral("'My Clip.mkv' cannot be processed. The program ffmpeg could not be started: Too many open "
                             "files."));
    EXPECT_EQ(told.cause(), cause);
    EXPECT_FALSE(told == MediaFile::ProcessingError(Type::unknown, url));
    EXPECT_FALSE(told == MediaFile::ProcessingError(url, QStringLiteral("Another cause.")));
    EXPECT_EQ(qHash(told), qHash(MediaFile::ProcessingError(url, cause)));
}

TEST(MediaFileTests, kindsAndExtensionFilters)
{
    // Raw numbers are mapped to kinds with gaps: 4 and 5 lie between valid values yet give
    // nothing, just like -1 and 8 outside the range.
    EXPECT_EQ(MediaFile::fileType(6), MediaFile::FileType::pdf);
    EXPECT_EQ(MediaFile::fileType(7), MediaFile::FileType::text);
    for (int raw : {4, 5, -1, 8})
        EXPECT_FALSE(MediaFile::fileType(raw).has_value()) << raw;
    EXPECT_EQ(MediaFile::allFileTypes().size(), 6);
    EXPECT_EQ(MediaFile::allFileTypes().first(), MediaFile::FileType::none);
    EXPECT_EQ(MediaFile::label(MediaFile::FileType::pdf), QStringLiteral("PDF"));
    EXPECT_EQ(MediaFile::label(MediaFile::FileType::picture), QStringLiteral("Image"));
    // The sizes are fixed numbers, so adding an extension to one of these lists means changing the
    // count here too.
    EXPECT_EQ(MediaFile::ExtensionFilters::images().size(), 30);
    EXPECT_EQ(MediaFile::ExtensionFilters::text().size(), 11);
    EXPECT_TRUE(MediaFile::ExtensionFilters::subtitles().contains(QStringLiteral("SRT").toLower()));
    // The extension srt belongs to both the subtitle and the text list, so membership in one does
    // not exclude the other.
    EXPECT_TRUE(MediaFile::ExtensionFilters::text().contains(QStringLiteral("srt")));
    EXPECT_TRUE(MediaFile::ExtensionFilters::blacklist().contains(QStringLiteral("part")));

    const auto audioFile = std::make_unique<AudioFile>(fileURL(QStringLiteral("/a.mp3")), QList<AudioTrack>{},
                                                       QList<VideoTrack>{}, 1, QList<AudioFile::Chapter>{});
    const auto video1 = videoFile({video(QStringLiteral("h264"), 10, 10)});
    const auto video2 = videoFile({video(QStringLiteral("h264"), 10, 10)});
    const auto picture = std::make_unique<PictureFile>(fileURL(QStringLiteral("/missing.png")), true);
    using T = MediaFile::FileType;
    EXPECT_EQ(commonBaseType({}), T::none);
    // A video file is also an audio file, so a mixed list of both settles on audio. A picture
    // shares no such base with them, and a single one turns the whole result to none.
    EXPECT_EQ(commonBaseType({audioFile.get(), video1.get(), video2.get()}), T::audio);
    EXPECT_EQ(commonBaseType({video1.get(), picture.get()}), T::none);
    EXPECT_EQ(commonBaseType({picture.get(), picture.get()}), T::picture);
    EXPECT_EQ(commonBaseType({audioFile.get(), video1.get(), picture.get()}), T::none);
}

TEST(MediaFileTests, choicesSignalsAndConversionRecount)
{
    TalvoKitSettings::kit().setRemoveOriginalFiles(true);
    TextFile file(fileURL(QStringLiteral("/nowhere/notes.txt")), QStringLiteral("UTF-8"));
    // The setting is already on, but a new file takes it over through queued work, so the old
    // value is seen until the event loop has run.
    EXPECT_FALSE(file.removeOriginalAfterConversion());
    spinEventLoop();
    EXPECT_TRUE(file.removeOriginalAfterConversion());

    // A choice made right after creation is not replaced by the setting.
    TextFile chosen(fileURL(QStringLiteral("/nowhere/notes.txt")), QStringLiteral("UTF-8"));
    // Setting the value before the loop turns is the point: the queued default arrives later and
    // must leave an explicit choice alone.
    chosen.setRemoveOriginalAfterConversion(false);
    spinEventLoop();
    EXPECT_FALSE(chosen.removeOriginalAfterConversion());
    // The store is shared with the tests that follow, so the value is put back once both files
    // have taken their state.
    TalvoKitSettings::kit().setRemoveOriginalFiles(false);

    QSignalSpy nameSpy(&file, &MediaFile::customNameChanged);
    file.setCustomName(QStringLiteral("Clip"));
    file.setCustomName(QStringLiteral("Clip"));
    file.setCustomName(std::nullopt);
    // Three calls make two signals: the second one repeats the name and changes nothing, while
    // clearing it counts as a change.
    EXPECT_EQ(nameSpy.count(), 2);

    CountingGroup group;
    file.setGroup(&group);
    QSignalSpy conversionSpy(&file, &MediaFile::conversionChanged);
    // What matters here is the pointer's identity, not a working conversion. The object behind it
    // is an int, so the deleter has to cast back before deleting, and nothing in this test may
    // look inside it.
    std::shared_ptr<Conversion> conversion(reinterpret_cast<Conversion*>(new int(1)), [](Conversion* pointer) {
        delete reinterpret_cast<int*>(pointer);
    });
    file.setConversion(conversion);
    file.setConversion(conversion);
    // Assigning the same conversion again emits no second signal, whereas the group has been
    // refreshed twice since it was attached.
    EXPECT_EQ(conversionSpy.count(), 1);
    EXPECT_EQ(group.updates, 2);
    {
        // The inner scope ends the group's life while the file still refers to it. The file must
        // then report no group, and the later change of the conversion has to work without one.
        CountingGroup shortLived;
        file.setGroup(&shortLived);
    }
    EXPECT_EQ(file.group(), nullptr);
    file.setConversion(nullptr);
    EXPECT_EQ(conversionSpy.count(), 2);
}

TEST(MediaFileTests, descriptionsMaskTheLoginNameAndSizeArrivesLater)
{
    const QString login = MediaText::loginName();
    // An empty login name would make the masking checks below meaningless, so the test stops here
    // in that case.
    ASSERT_FALSE(login.isEmpty());
    // The name stands in the path twice, as a whole component each time, and both places must be
    // masked.
    const QString path = QStringLiteral("/home/") + login + QStringLiteral("/x/") + login + QStringLiteral("/a.txt");
    TextFile masked(fileURL(path), QStringLiteral("UTF-8"));
    EXPECT_EQ(masked.description(), QStringLiteral("\tFile Type: Text\n\tURL: /home/*USER*/x/*USER*/a.txt\n\tFile Size: Zero KB"));
    // The same letters followed by an x form a longer component: with a login of ann, the folder
    // annx must stay readable.
    TextFile partOfName(fileURL(QStringLiteral("/home/") + login + QStringLiteral("x/a.txt")), QStringLiteral("UTF-8"));
    EXPECT_TRUE(partOfName.description().contains(login + QStringLiteral("x/a.txt")));

    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("notes.txt"));
    QFile out(existing);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The size tells the unit apart: 1500 bytes are 1.5 KB at 1000 bytes each and round up to 2,
    // while at 1024 they would be 1.46 and round to 1.
    out.write(QByteArray(1500, 'a'));
    out.close();
    TextFile file(fileURL(existing), QStringLiteral("UTF-8"));
    // The spy has to exist before the description is asked for, because that first request starts
    // the measuring.
    QSignalSpy sizeSpy(&file, &MediaFile::cachedFileSizeChanged);
    // The first request does not wait for the disk: it returns without a size, and the value is
    // there once the signal has come.
    EXPECT_TRUE(file.humanReadableDescriptionElements().isEmpty());
    // wait() sees signals that come after it is called, so one that has already arrived must be
    // looked for first.
    ASSERT_TRUE(!sizeSpy.isEmpty() || sizeSpy.wait(5000));
    EXPECT_EQ(file.humanReadableDescriptionElements(), QStringList{QStringLiteral("2 KB")});

    // An unreadable file measures 0 and throws nothing.
    TextFile missing(fileURL(folder.filePath(QStringLiteral("gone.txt"))), QStringLiteral("UTF-8"));
    QSignalSpy missingSpy(&missing, &MediaFile::cachedFileSizeChanged);
    missing.humanReadableDescriptionElements();
    ASSERT_TRUE(!missingSpy.isEmpty() || missingSpy.wait(5000));
    EXPECT_EQ(missing.humanReadableDescription(), QStringLiteral("Zero KB"));

    const std::unique_ptr<MediaFile> copy = file.createCopy();
    // A copy is a file of its own with a new id, though it keeps the URL and the encoding.
    EXPECT_NE(copy->id(), file.id());
    EXPECT_EQ(copy->url(), file.url());
    EXPECT_EQ(static_cast<TextFile*>(copy.get())->encoding(), QStringLiteral("UTF-8"));
    // The extension alone marks the file as protected, and capitals do not hide it; the path need
    // not exist.
    EXPECT_TRUE(TextFile(fileURL(QStringLiteral("/a/Book.AAX")), QStringLiteral("UTF-8")).isDRMProtected());
}

TEST(AudioFileTests, sourcesDescriptionsAndCopy)
{
    // This line gives no sample rate and no channels, and the source made from the track starts
    // disabled.
    const AudioTrack silent = audio("Stream #0:0: Audio: pcm_s16le, s16");
    const AudioTrack stereo = audio("Stream #0:1: Audio: aac (LC) (mp4a), 44100 Hz, stereo, fltp, 256 kb/s");
    const AudioTrack noBitrate = audio("Stream #0:2: Audio: flac, 44100 Hz, 5.1, s16");
    AudioFile file(fileURL(QStringLiteral("/nowhere/song.m4a")), {silent, stereo}, {}, 12.5, {});
    ASSERT_EQ(file.audioSources().size(), 2);
    EXPECT_FALSE(file.audioSources().at(0).isEnabled());
    EXPECT_EQ(file.enabledAudioSources(), QList<AudioFile::AudioSource>{file.audioSources().at(1)});
    // With more than one track the description opens with their number; a single track is
    // described by format, bit rate and channels instead, as checked next.
    EXPECT_EQ(file.humanReadableDescriptionElements().first(), QStringLiteral("2 audio tracks"));

    AudioFile single(fileURL(QStringLiteral("/nowhere/song.m4a")), {stereo}, {}, 12.5, {});
    const QStringList elements = single.humanReadableDescriptionElements();
    EXPECT_EQ(elements.mid(0, 3), (QStringList{QStringLiteral("AAC"), QStringLiteral("256 kbps"), QStringLiteral("Stereo")}));
    // The track has no bit rate, so that entry is left out rather than shown as zero, and the
    // layout 5.1 is told as six channels.
    EXPECT_EQ(AudioFile(fileURL(QStringLiteral("/n/s.flac")), {noBitrate}, {}, 1, {}).humanReadableDescriptionElements().mid(0, 2),
              (QStringList{QStringLiteral("FLAC"), QStringLiteral("6 channels")}));

    // An external file source counts wherever it stands.
    auto side = std::make_shared<AudioSideFile>(stereo, 3, fileURL(QStringLiteral("/nowhere/side.wav")));
    QSignalSpy sourcesSpy(&single, &AudioFile::audioSourcesChanged);
    single.setAudioSources({AudioFile::AudioSource::file(side), single.audioSources().first()});
    // Storing the list it already has must stay silent, so the two calls make one signal.
    single.setAudioSources(single.audioSources());
    EXPECT_EQ(sourcesSpy.count(), 1);
    EXPECT_EQ(single.enabledAudioSources().size(), 2);
    EXPECT_TRUE(single.enabledAudioSources().first().isFile());
    // A source that comes from a side file answers with the track of that file, here with its 256
    // kb/s.
    EXPECT_EQ(single.audioSources().first().audioTrack().bitrate(), 256);
    // The range is set once before the spy is attached, so the spy sees just the repeated,
    // unchanged value.
    single.setTimeRange(TimeRange(1, 2));
    QSignalSpy rangeSpy(&single, &AudioFile::timeRangeChanged);
    single.setTimeRange(TimeRange(1, 2));
    EXPECT_EQ(rangeSpy.count(), 0);
    EXPECT_TRUE(single.description().contains(QStringLiteral("\n\tDuration: 12.5\n\tTrim: TimeRange(start: 1.0, duration: 2.0)")));
    EXPECT_TRUE(single.description().contains(QStringLiteral("\n\t\tFile: {url: file:///nowhere/side.wav}")));

    const std::unique_ptr<MediaFile> copy = single.createCopy();
    const auto* audioCopy = qobject_cast<const AudioFile*>(copy.get());
    ASSERT_NE(audioCopy, nullptr);
    // The copy starts again from the file's own tracks: the added side file and the time range
    // stay behind with the original.
    EXPECT_EQ(audioCopy->audioSources().size(), 1);
    EXPECT_TRUE(audioCopy->audioSources().first().isTrack());
    EXPECT_FALSE(audioCopy->timeRange().has_value());

    // Two side files for one URL are two sources with one id.
    auto other = std::make_shared<AudioSideFile>(stereo, 3, fileURL(QStringLiteral("/nowhere/side.wav")));
    // Equality follows the side file object, the id follows the URL. Code that looks up a source
    // by id can therefore meet two unequal sources with the same one.
    EXPECT_FALSE(AudioFile::AudioSource::file(side) == AudioFile::AudioSource::file(other));
    EXPECT_EQ(AudioFile::AudioSource::file(side).id(), AudioFile::AudioSource::file(other).id());

    // Protection is read from the format drm in small letters; the line with DRM in capitals is
    // not taken for it.
    const AudioTrack protectedTrack = audio("Stream #0:0: Audio: drm, 44100 Hz");
    EXPECT_TRUE(AudioFile(fileURL(QStringLiteral("/n/a.m4p")), {protectedTrack}, {}, 1, {}).isDRMProtected());
    EXPECT_FALSE(AudioFile(fileURL(QStringLiteral("/n/a.m4p")), {audio("Stream #0:0: Audio: DRM, 1 Hz")}, {}, 1, {})
                     .isDRMProtected());
}

TEST(VideoFileTests, selectionOfTheVideoTrack)
{
    const struct
    {
        // The tracks as handed over, the format expected to be selected and the number of tracks
        // left after the file is made. Pictures such as png or gif are dropped when a real video
        // track stands beside them, even when they are larger: 3000x3000 loses to 1920x1080. In
        // capitals, PNG is not taken for a picture, so it stays and wins by its area of 40000
        // against 100.
        QList<VideoTrack> tracks;
        const char* selected;
        int kept;
    } cases[] = {
        {{video(QStringLiteral("png"), 100, 100)}, "png", 1},
        {{video(QStringLiteral("h264"), 1920, 1080), video(QStringLiteral("png"), 3000, 3000)}, "h264", 1},
        {{video(QStringLiteral("gif"), 800, 600), video(QStringLiteral("h264"), 640, 480)}, "h264", 1},
        {{video(QStringLiteral("png"), 100, 100), video(QStringLiteral("png"), 200, 200)}, "png", 2},
        {{video(QStringLiteral("h264"), 10, 10), video(QStringLiteral("PNG"), 200, 200)}, "PNG", 2},
        // Pictures of both kinds only: all stay, so the selection is one of them.
        {{video(QStringLiteral("png"), 300, 300), video(QStringLiteral("gif"), 100, 100)}, "png", 2},
    };
    for (const auto& testCase : cases) {
        const auto file = videoFile(testCase.tracks);
        EXPECT_EQ(file->selectedVideoTrack().format(), QString::fromLatin1(testCase.selected));
        EXPECT_EQ(file->videoTracks().size(), testCase.kept);
        // Dropping tracks must not leave a selection that is no longer in the list. The copy runs
        // through the same choice and is held to the same rule.
        EXPECT_TRUE(file->videoTracks().contains(file->selectedVideoTrack()));
        const std::unique_ptr<MediaFile> copy = file->createCopy();
        const auto* videoCopy = qobject_cast<const VideoFile*>(copy.get());
        ASSERT_NE(videoCopy, nullptr);
        EXPECT_TRUE(videoCopy->videoTracks().contains(videoCopy->selectedVideoTrack()));
    }
    // Both tracks cover 2,073,600 pixels, so the area cannot decide, and the one with 50 frames
    // per second is expected.
    const auto equalArea = videoFile({video(QStringLiteral("h264"), 1920, 1080, 25), video(QStringLiteral("h264"), 1080, 1920, 50)});
    EXPECT_EQ(equalArea->selectedVideoTrack().framesPerSecond(), 50);
    // The largest track is a picture and gets dropped. The file then starts with the first h264
    // track, of width 10, and not with the larger one; an explicit call to select the maximum
    // moves it to width 20.
    const auto pictureLargest = videoFile({video(QStringLiteral("h264"), 10, 10), video(QStringLiteral("png"), 400, 400),
                                           video(QStringLiteral("h264"), 20, 20)});
    EXPECT_EQ(pictureLargest->selectedVideoTrack().resolution().width(), 10);
    pictureLargest->selectMaximumVideoTrack();
    EXPECT_EQ(pictureLargest->selectedVideoTrack().resolution().width(), 20);
}

TEST(VideoFileTests, descriptionsAndSubtitles)
{
    const AudioTrack stereo = audio("Stream #0:1: Audio: aac (LC) (mp4a), 44100 Hz, stereo, fltp, 128 kb/s");
    const auto ntsc = videoFile({video(QStringLiteral("h264 (High)"), 1920, 1080, 23.976)}, {stereo}, {}, 75);
    // The values are shortened for reading: 75 seconds become 01:15, the profile in brackets is
    // cut from the format, and 23.976 is rounded to two places.
    EXPECT_EQ(ntsc->humanReadableDescriptionElements().mid(0, 4),
              (QStringList{QStringLiteral("1920x1080"), QStringLiteral("01:15"), QStringLiteral("h264"),
                           QStringLiteral("23.98 fps")}));
    // A resolution of 0 by 0 and a duration of 0 mean unknown, so both entries disappear; a whole
    // frame rate is shown without decimals.
    const auto pal = videoFile({video(QStringLiteral("h264"), 0, 0, 25)}, {}, {}, 0);
    EXPECT_EQ(pal->humanReadableDescriptionElements(), (QStringList{QStringLiteral("h264"), QStringLiteral("25 fps")}));
    EXPECT_EQ(ntsc->basicDescriptionElements(),
              (QStringList{QStringLiteral("1920x1080"), QStringLiteral("h264"), QStringLiteral("01:15"),
                           QStringLiteral("AAC"), QStringLiteral("128 kbps")}));

    const SubtitleTrack english = *SubtitleTrack::fromLine(QStringLiteral("Stream #0:2(eng): Subtitle: ass"));
    const auto file = videoFile({video(QStringLiteral("h264"), 640, 480)}, {}, {english});
    ASSERT_EQ(file->subtitles().size(), 1);
    // The track is switched off through the shared object behind the subtitle source. It then
    // leaves the enabled list but still counts as a subtitle of the file.
    file->subtitles().first().sourceTrack()->setEnabled(false);
    EXPECT_TRUE(file->enabledSubtitles().isEmpty());
    EXPECT_TRUE(file->hasSubtitles());
    file->setCrop(Crop{1, 2, 3, 4});
    const QString description = file->description();
    EXPECT_TRUE(description.contains(QStringLiteral("\n\tCrop: Crop(x: 1, y: 2, width: 3, height: 4)")));
    EXPECT_TRUE(description.contains(QStringLiteral("\n\tVideo tracks: \n\t\t*h264: track number 0, 640x480")));
    EXPECT_TRUE(description.contains(
        QStringLiteral("\n\tSubtitles: \n\t\t'Track': track number 2 of format Format(rawValue: \"ass\")")));
    EXPECT_TRUE(description.contains(QStringLiteral("\n\tTarget subtitles: \n\t\ttrack({track: 'Track': track number 2 of "
                                                    "format Format(rawValue: \"ass\"), isEnabled: false, delay: 0.0")));

    // Detection through the side-file service: appended once, enabled.
    std::optional<ScopedHook<SideFileServices::SubtitleDetector>> detector;
    // The hook sits in an optional so that it can be ended in the middle of the test, before the
    // copy is made.
    detector.emplace(&SideFileServices::setSubtitleDetector,
                     [](QUrl url) -> QCoro::Task<QList<std::shared_ptr<SubtitleSideFile>>> {
        // The side file is placed next to the video: /nowhere/clip.mp4 leads to /nowhere/clip.srt.
        const QUrl side = url.adjusted(QUrl::RemoveFilename).resolved(QUrl(QStringLiteral("clip.srt")));
        co_return QList<std::shared_ptr<SubtitleSideFile>>{std::make_shared<SubtitleSideFile>(side, QStringLiteral("UTF-8")),
                                                           std::make_shared<SubtitleSideFile>(side, QStringLiteral("UTF-8"))};
    });
    QSignalSpy subtitlesSpy(file.get(), &VideoFile::subtitlesChanged);
    // With the setting off the call reports false and adds nothing; the single signal counted
    // below comes from the second call.
    TalvoKitSettings::kit().setAutomaticallyDetectExternalSubtitles(false);
    EXPECT_EQ(awaitTask(file->automaticallyDetectSubtitles()).value, false);
    TalvoKitSettings::kit().setAutomaticallyDetectExternalSubtitles(true);
    EXPECT_EQ(awaitTask(file->automaticallyDetectSubtitles()).value, true);
    EXPECT_EQ(subtitlesSpy.count(), 1);
    // One embedded track and two detected files make three. Two of them are enabled, since the
    // embedded one was switched off above.
    EXPECT_EQ(file->subtitles().size(), 3);
    EXPECT_EQ(file->enabledSubtitles().size(), 2);
    detector.reset();

    const std::unique_ptr<MediaFile> copy = file->createCopy();
    const auto* videoCopy = qobject_cast<const VideoFile*>(copy.get());
    // The copy goes back to the embedded track alone and has it enabled again, although the
    // original's is off; the crop is not taken along either.
    EXPECT_EQ(videoCopy->subtitles().size(), 1);
    EXPECT_TRUE(videoCopy->subtitles().first().isEnabled());
    EXPECT_FALSE(videoCopy->crop().has_value());

    // External audio only for a video without audio sources.
    int asked = 0;
    const ScopedHook<SideFileServices::ExternalAudioDetector> audioDetector(
        &SideFileServices::setExternalAudioDetector, [&asked, stereo](QUrl url) -> QCoro::Task<std::shared_ptr<AudioSideFile>> {
            ++asked;
            co_return std::make_shared<AudioSideFile>(stereo, 10, url);
        });
    // The file is passed as a parameter and not captured: parameters are kept in the coroutine's
    // own frame, while captures would end with the temporary lambda. Returning true gives
    // awaitTask() a value to hand back.
    awaitTask([](VideoFile* target) -> QCoro::Task<bool> {
        co_await target->automaticallyDetectExternalAudio();
        co_return true;
    }(file.get()));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(file->audioSources().size(), 1);
    // The detected file is an audio source but not a track of the video itself, so the two
    // questions have different answers.
    EXPECT_FALSE(file->hasAudioTrack());
    awaitTask([](VideoFile* target) -> QCoro::Task<bool> {
        co_await target->automaticallyDetectExternalAudio();
        co_return true;
    }(file.get()));
    // The count stays at 1: the source added by the first call keeps the detector from being asked
    // again.
    EXPECT_EQ(asked, 1);
}

TEST(SubtitleSourceTests, burnInFontsAndDebugTexts)
{
    // The map entries are dereferenced directly, so the codes used in this test must be present in
    // the map.
    const Language japanese = *Language::allLanguagesCodeMap().constFind(QStringLiteral("ja"));
    const Language french = *Language::allLanguagesCodeMap().constFind(QStringLiteral("fr"));
    const struct
    {
        // An ass file brings its own styles, so without a preset it gets no font name; a preset is
        // used for it all the same. For srt and vtt the language picks the font: Japanese, Chinese
        // and Korean have their own, while French or no language falls back to DejaVu Sans. The
        // extension is matched without regard to capitals.
        const char* name;
        std::optional<Language> language;
        std::optional<QString> presetFont;
        std::optional<QString> expected;
    } cases[] = {
        {"a.ass", std::nullopt, std::nullopt, std::nullopt},
        {"a.ass", std::nullopt, QStringLiteral("Noto Serif"), QStringLiteral("Noto Serif")},
        {"a.SRT", japanese, std::nullopt, QStringLiteral("Noto Sans CJK JP")},
        {"a.srt", *Language::allLanguagesCodeMap().constFind(QStringLiteral("zh")), std::nullopt, QStringLiteral("Noto Sans CJK SC")},
        {"a.srt", *Language::allLanguagesCodeMap().constFind(QStringLiteral("ko")), std::nullopt, QStringLiteral("Noto Sans CJK KR")},
        {"a.srt", french, std::nullopt, QStringLiteral("DejaVu Sans")},
        {"a.vtt", japanese, std::nullopt, QStringLiteral("Noto Sans CJK JP")},
        {"a.srt", std::nullopt, std::nullopt, QStringLiteral("DejaVu Sans")},
    };
    for (const auto& testCase : cases) {
        SubtitleSideFile file(fileURL(QStringLiteral("/m/") + QString::fromLatin1(testCase.name)), QStringLiteral("UTF-8"));
        // Set for the rows without a language too, as a new side file starts with the default
        // language from the settings.
        file.setLanguage(testCase.language);
        EXPECT_EQ(file.burnInFontName(testCase.presetFont), testCase.expected) << testCase.name;
    }
    SubtitleSideFile file(fileURL(QStringLiteral("/m/My Movie.srt")), QStringLiteral("UTF-8"));
    file.setLanguage(std::nullopt);
    EXPECT_EQ(file.debugDescription(), QStringLiteral("{url: file:///m/My%20Movie.srt, trackName: nil, encodige: UTF-8, "
                                                      "delay: 0.0, language: nil}"));
    // The id is the URL's path in its encoded form, so the blank in the name appears as %20.
    EXPECT_EQ(SubtitleSource::file(std::make_shared<SubtitleSideFile>(fileURL(QStringLiteral("/m/My Movie.srt")),
                                                                      QStringLiteral("UTF-8")))
                  .id(),
              QStringLiteral("/m/My%20Movie.srt"));
    QSignalSpy languageSpy(&file, &SourceFile::languageChanged);
    file.setLanguage(french);
    // The codes fr and fre lead to the same language, so the second call changes nothing and the
    // signal count stays at 1.
    file.setLanguage(*Language::allLanguagesCodeMap().constFind(QStringLiteral("fre")));
    EXPECT_EQ(languageSpy.count(), 1);
}

TEST(SubtitleSourceTests, sideFilesStartWithTheKitDefaultLanguage)
{
    const Language german = *Language::allLanguagesCodeMap().constFind(QStringLiteral("de"));
    const QUrl url = fileURL(QStringLiteral("/nowhere/clip.srt"));
    // The default is read when a side file is created. This check needs it still unspecified, so
    // it comes before the setting is changed.
    EXPECT_EQ(SubtitleSideFile(url, QStringLiteral("UTF-8")).language(), Language::unspecified());
    TalvoKitSettings::kit().setDefaultSubtitlesLanguage(german);
    EXPECT_EQ(SubtitleSideFile(url, QStringLiteral("UTF-8")).language(), german);
    EXPECT_EQ(AudioSideFile(AudioTrack(AudioTrack::Values {}), 1, url).language(), german);

    // With recognition off, detection gives the default language, and
    // nothing while that is unspecified.
    SideFileSettings::setAutomaticallyDetectSubtitlesLanguage(false);
    // Two levels of optional are folded into one. An empty outer value means that the task failed,
    // which is reported here; an empty inner one is a valid answer that no language was found.
    const auto detected = [&] {
        const auto outcome = awaitTask(SubtitleFileDetector::detectLanguage(url, StringEncoding::utf8()));
        EXPECT_TRUE(outcome.value.has_value());
        return outcome.value.value_or(std::nullopt);
    };
    EXPECT_EQ(detected(), german);
    // This is the second case and also the clean-up, since the default language would otherwise
    // carry over into later tests.
    TalvoKitSettings::kit().setDefaultSubtitlesLanguage(Language::unspecified());
    EXPECT_EQ(detected(), std::nullopt);
    SideFileSettings::reset();
}

TEST(PictureFileTests, sizesAndDescriptions)
{
    const QString png = MediaFixtures::path(QStringLiteral("picture.png"));
    const QString svg = MediaFixtures::path(QStringLiteral("drawing.svg"));
    EXPECT_EQ(PictureFile(fileURL(png), true).resolution(), (Resolution(64, 48)));
    EXPECT_EQ(PictureFile(fileURL(svg), true).resolution(), (Resolution(120, 80)));

    QTemporaryDir folder;
    // The file object closes when the lambda returns, so the contents are on disk before the
    // caller uses the path.
    const auto write = [&](const QString& name, const QByteArray& contents) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return folder.filePath(name);
    };
    const struct
    {
        const char* name;
        QByteArray contents;
        Resolution expected;
    } svgCases[] = {
        {"viewbox.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 640 480\"></svg>", Resolution(640, 480)},
        {"broken.svg", "<svg viewBox=\"0 0 640 480\"", Resolution(0, 0)},
    };
    // Without width and height the viewBox gives the size, and a document that is cut off measures
    // 0 by 0 instead of failing.
    for (const auto& testCase : svgCases)
        EXPECT_EQ(PictureFile::measure(write(QString::fromLatin1(testCase.name), testCase.contents), true), testCase.expected)
            << testCase.name;
    // The viewBox reading used when QtSvg gives no size.
    const struct
    {
        // The third and fourth numbers are the size, so an origin of 10 10 makes no difference,
        // and 640.5 is cut to 640. Fewer than four numbers, no viewBox at all or a tag that is not
        // closed gives 0 by 0.
        const char* text;
        Resolution expected;
    } viewBoxCases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 640 480\"/>", Resolution(640, 480)},
        {"<svg viewBox=\"10 10 640 480\"/>", Resolution(640, 480)},
        // Commas and runs of blanks separate the numbers too.
        {"<svg viewBox=\"0,0,640,480\"/>", Resolution(640, 480)},
        {"<svg viewBox=\"0 0  640 480\"/>", Resolution(640, 480)},
        {"<svg viewBox=\"0, 0, 640.5, 480\"/>", Resolution(640, 480)},
        {"<svg viewBox=\"0 0 640\"/>", Resolution(0, 0)},
        {"<svg width=\"5\"/>", Resolution(0, 0)},
        {"<svg viewBox=\"0 0 640 480\"", Resolution(0, 0)},
    };
    for (const auto& testCase : viewBoxCases)
        EXPECT_EQ(PictureFile::viewBoxResolution(QString::fromLatin1(testCase.text)), testCase.expected) << testCase.text;

    const QString unreadable = write(QStringLiteral("noise.jpg"), "not a picture");
    PictureFile broken(fileURL(unreadable), true);
    // The extension says picture but the contents cannot be read, which must lead to an empty
    // resolution and not to an error.
    EXPECT_EQ(broken.resolution(), (Resolution(0, 0)));
    QSignalSpy sizeSpy(&broken, &MediaFile::cachedFileSizeChanged);
    broken.humanReadableDescriptionElements();
    ASSERT_TRUE(!sizeSpy.isEmpty() || sizeSpy.wait(5000));
    // The text written above is 13 bytes long. The unknown resolution is left out of the list, and
    // the kind comes from the extension.
    EXPECT_EQ(broken.humanReadableDescriptionElements(), (QStringList{QStringLiteral("13 bytes"), QStringLiteral("JPG")}));

    PictureFile picture(fileURL(png), true);
    picture.setCrop(Crop{0, 0, 10, 10});
    picture.setCustomName(QStringLiteral("Named"));
    const std::unique_ptr<MediaFile> copy = picture.createCopy();
    const auto* pictureCopy = qobject_cast<const PictureFile*>(copy.get());
    // Unlike a video, a picture passes its crop on to the copy; the custom name is still not taken
    // along.
    EXPECT_EQ(pictureCopy->crop(), picture.crop());
    EXPECT_EQ(pictureCopy->resolution(), picture.resolution());
    EXPECT_FALSE(pictureCopy->customName().has_value());
    EXPECT_TRUE(pictureCopy->basicDescriptionElements().contains(QStringLiteral("64x48")));

    // The proxy takes over the file, answers for its kind and placeholder, and carries a value of
    // its own type beside it.
    ProxyFile<PictureFile, int> proxy(std::make_unique<PictureFile>(fileURL(png), true), 7);
    EXPECT_EQ(proxy.mediaFileType(), MediaFile::FileType::picture);
    EXPECT_EQ(proxy.placeholderImage(), picture.placeholderImage());
    EXPECT_EQ(proxy.payload(), 7);
}

TEST(PDFFileTests, pagesAndThumbnails)
{
    const QString path = MediaFixtures::path(QStringLiteral("document.pdf"));
    std::shared_ptr<PDFPages> document = PDFFile::openDocument(path);
    ASSERT_NE(document, nullptr);
    // The document was opened beforehand and is handed to the file as a shared object.
    PDFFile file(fileURL(path), document);
    EXPECT_EQ(file.numberOfPages(), 2);
    // Pages are counted from 0, so 1 is the second and last page, and asking for page 2 gives
    // nothing.
    EXPECT_EQ(file.pageSize(1), QSizeF(300, 400));
    EXPECT_FALSE(file.thumbnailForPage(2).has_value());
    EXPECT_EQ(file.thumbnailForPage(0)->size(), QSize(128, 64));

    // The page to show travels in the file's payload under this key and is read when the thumbnail
    // is loaded.
    file.additionalPayloadData.insert(PDFFile::pdfPageKey(), 1);
    const TaskOutcome<MediaFile::ThumbnailResult> page = awaitTask(file.loadThumbnail());
    ASSERT_TRUE(page.value);
    ASSERT_EQ(page.value->kind, MediaFile::ThumbnailResult::Kind::success);
    // The page of 300 by 400 is scaled until its longer side is 512, which makes the width 300 *
    // 512 / 400 = 384.
    EXPECT_EQ(page.value->image.size(), QSize(384, 512));

    // A page given as text is no page: the whole document's thumbnail.
    file.additionalPayloadData.insert(PDFFile::pdfPageKey(), QStringLiteral("1"));
    const TaskOutcome<MediaFile::ThumbnailResult> whole = awaitTask(file.loadThumbnail());
    ASSERT_EQ(whole.value->kind, MediaFile::ThumbnailResult::Kind::success);
    // The result is twice as wide as it is high, like the small picture of page 0 above, so it
    // does not show the page of 300 by 400.
    EXPECT_EQ(whole.value->image.size(), QSize(1024, 512));

    const std::unique_ptr<MediaFile> copy = file.createCopy();
    // The page choice is not copied, so a copy starts as the whole document while still knowing
    // its two pages.
    EXPECT_TRUE(static_cast<PDFFile*>(copy.get())->additionalPayloadData.isEmpty());
    EXPECT_EQ(static_cast<PDFFile*>(copy.get())->numberOfPages(), 2);
    EXPECT_EQ(PDFFile::openDocument(MediaFixtures::path(QStringLiteral("drawing.svg"))), nullptr);
}

TEST(ThumbnailTests, loadersPlaceholdersAndFrameGrab)
{
    // Sound has no frame to look for, so the position is 0 even for a length of 500 seconds.
    EXPECT_EQ(FFmpegThumbnail::framePosition(
                  AudioFile(fileURL(QStringLiteral("/a.mp3")), {}, {}, 500, {})),
              0);
    // Below 90 seconds the frame is taken at half the length, cut to whole seconds: 89.9 gives
    // 44.95 and so 44, and 0.5 gives 0. From 90 on the position stays at 90.
    for (const auto& [duration, position] : {std::pair{89.9, 44}, {90.0, 90}, {100.0, 90}, {3.0, 1}, {0.5, 0}})
        EXPECT_EQ(FFmpegThumbnail::framePosition(*videoFile({video(QStringLiteral("h264"), 1, 1)}, {}, {}, duration)),
                  position)
            << duration;

    // A picture gets its thumbnail through the thumbnail layer.
    PictureFile picture(fileURL(MediaFixtures::path(QStringLiteral("picture.png"))), true);
    QSignalSpy thumbnailSpy(&picture, &MediaFile::thumbnailChanged);
    picture.startLoadingThumbnail();
    // The thumbnail may be ready before the start returns (the background
    // read done before it is awaited): wait() only sees later signals.
    ASSERT_TRUE(!thumbnailSpy.isEmpty() || thumbnailSpy.wait(60000));
    // The picture is smaller than a thumbnail may be and keeps its own size of 64 by 48.
    EXPECT_EQ(picture.thumbnail().size(), QSize(64, 48));

    // A video falls back to FFmpeg's frame grab.
    const QString clip = MediaFixtures::path(QStringLiteral("h264.mp4"));
    // The helper has to be called as ::video, because the variable being declared here has the
    // same name and hides it within its own initializer.
    const auto video = std::make_unique<VideoFile>(fileURL(clip), QList<VideoTrack>{::video(QStringLiteral("h264"), 320, 240)},
                                                   QList<AudioTrack>{}, QList<SubtitleTrack>{}, 1.0,
                                                   QList<AudioFile::Chapter>{}, std::nullopt, false);
    const TaskOutcome<MediaFile::ThumbnailResult> grabbed = awaitTask(video->loadThumbnail(), 60000);
    ASSERT_TRUE(grabbed.value);
    ASSERT_EQ(grabbed.value->kind, MediaFile::ThumbnailResult::Kind::success);
    EXPECT_EQ(grabbed.value->image.size(), QSize(320, 240));

    // The task gives the URL of a picture file written to the temporary folder, which still exists
    // when the task is done.
    const TaskOutcome<QUrl> frame = awaitTask(FFmpegThumbnail::extractThumbnailFrame(fileURL(clip), 0), 60000);
    ASSERT_TRUE(frame.value);
    EXPECT_TRUE(frame.value->toLocalFile().startsWith(TemporaryDirectoryManager::temporaryDirectoryPath()));
    EXPECT_TRUE(frame.value->toLocalFile().endsWith(QStringLiteral(".jpg")));
    EXPECT_TRUE(QFile::exists(frame.value->toLocalFile()));

    // FFmpeg failing gives the generic image error.
    const TaskOutcome<QUrl> failed =
        awaitTask(FFmpegThumbnail::extractThumbnailFrame(fileURL(QStringLiteral("/nowhere/missing.mp4")), 0), 60000);
    // The task ends with an error of this type; asking for it by type gives nothing if another
    // kind was thrown.
    const auto error = failed.errorAs<MediaFile::GenericImageGenerationError>();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->localizedDescription(), QStringLiteral("Failed to generate image"));

    // A text file has no thumbnail; the error leaves thumbnail() empty.
    TextFile text(fileURL(QStringLiteral("/nowhere/notes.txt")), QStringLiteral("UTF-8"));
    const TaskOutcome<MediaFile::ThumbnailResult> none = awaitTask(text.loadThumbnail());
    // The task itself completes normally: a missing thumbnail is told through the kind of the
    // result and not by throwing.
    EXPECT_EQ(none.value->kind, MediaFile::ThumbnailResult::Kind::error);

    // The switch in the application's store leaves thumbnails on: the
    // media files read it from the kit's store, which the settings write.
    TalvoKitSettings(SettingsManager::shared()).setDisableThumbnails(true);
    TextFile loading(fileURL(QStringLiteral("/nowhere/notes.txt")), QStringLiteral("UTF-8"));
    loading.startLoadingThumbnail();
    // A file that obeyed the switch would show its placeholder here. The empty thumbnail proves
    // that it took the ordinary way, which finds none for text.
    EXPECT_TRUE(loading.thumbnail().isNull());
    TalvoKitSettings(SettingsManager::shared()).setDisableThumbnails(false);

    // Thumbnails turned off: the placeholder at once.
    TalvoKitSettings::kit().setDisableThumbnails(true);
    TextFile placeholder(fileURL(QStringLiteral("/nowhere/notes.txt")), QStringLiteral("UTF-8"));
    // No event loop runs between this call and the checks, so the placeholder must be set before
    // the call returns.
    placeholder.startLoadingThumbnail();
    EXPECT_FALSE(placeholder.thumbnail().isNull());
    EXPECT_EQ(placeholder.thumbnail(), placeholder.placeholderImage());
    TalvoKitSettings::kit().setDisableThumbnails(false);
    // Placeholders differ by kind, here between a video and a text file.
    EXPECT_NE(video->placeholderImage(), placeholder.placeholderImage());
}

// The descriptions under a row give the length of what a conversion makes:
// an audio file's too, a trimmed file's (a split part's) its range's, the
// length once in a video's.
TEST(AudioFileTests, descriptionsGiveTheLengthOfThePart)
{
    const AudioTrack stereo = audio("Stream #0:1: Audio: aac (LC) (mp4a), 44100 Hz, stereo, fltp, 128 kb/s");
    const struct
    {
        // The name labels a row in failure messages. All files last 30 seconds, so a length of
        // 00:10 or 00:11 can come from nowhere but the range; its start, 5 or 19, must not matter.
        const char* name;
        bool isVideo;
        std::optional<TimeRange> range;
        QString length;
    } cases[] = {
        {"audio", false, std::nullopt, QStringLiteral("00:30")},
        {"trimmed audio", false, TimeRange(5, 10), QStringLiteral("00:10")},
        {"video", true, std::nullopt, QStringLiteral("00:30")},
        {"split part of a video", true, TimeRange(19, 11), QStringLiteral("00:11")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Both kinds are held through the audio base class, so the same calls go to the
        // description of the video or of the audio file.
        std::unique_ptr<AudioFile> file;
        if (entry.isVideo)
            file = videoFile({video(QStringLiteral("h264"), 640, 360)}, {stereo}, {}, 30);
        else
            file = std::make_unique<AudioFile>(fileURL(QStringLiteral("/nowhere/song.m4a")), QList<AudioTrack>{stereo},
                                               QList<VideoTrack>{}, 30, QList<AudioFile::Chapter>{});
        file->setTimeRange(entry.range);
        const QStringList elements = file->humanReadableDescriptionElements();
        EXPECT_EQ(elements.count(entry.length), 1) << elements.join(u',').toStdString();
        // The length is the one entry with a colon. Exactly one such entry rules out that a
        // trimmed file shows its full 00:30 beside the length of its range.
        EXPECT_EQ(elements.filter(QStringLiteral(":")).size(), 1) << elements.join(u',').toStdString();
        if (entry.isVideo) {
            // The basic description lists video and audio details together, and the length must
            // not be given once for each.
            EXPECT_EQ(file->basicDescriptionElements().count(entry.length), 1);
        }
    }
    // No length is known: none is shown.
    EXPECT_TRUE(AudioFile(fileURL(QStringLiteral("/nowhere/s.m4a")), {stereo}, {}, 0, {})
                    .humanReadableDescriptionElements()
                    .filter(QStringLiteral(":"))
                    .isEmpty());
}
