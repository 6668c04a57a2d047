/*
 * Checks how AudioTrack, VideoTrack and SubtitleTrack turn one FFmpeg stream line into typed
 * values, and which lines they refuse by giving an empty optional. The capturedLines tests fetch a
 * real line from a fixture through lineContaining, parse it and compare the result with a table
 * row; the other tests mostly feed hand-written lines straight to the parsers, so that each item
 * and edge case can be varied alone. Audio parsing also takes the default audio language from the
 * shared TalvoKitSettings, which one test changes and clears again, so that test's steps depend on
 * their order.
 */
#include "MediaFixtures.h"

#include "HVCore/tests/AwaitTask.h"
#include "TalvoKit/Media/AudioTrack.h"
#include "TalvoKit/Media/SubtitleTrack.h"
#include "TalvoKit/Media/VideoTrack.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Returns the first stream line of the fixture that contains the given kind. A missing line is
// recorded with ADD_FAILURE, because the fatal gtest macros only work in functions returning void;
// the caller then goes on with an empty string, and its own check on the parsed track ends the
// test.
QString lineContaining(const QString& fixture, const QString& kind)
{
    for (const QString& line : MediaFixtures::streamLines(fixture)) {
        if (line.contains(kind))
            return line;
    }
    ADD_FAILURE() << "no " << kind.toStdString() << " line in " << fixture.toStdString();
    return {};
}

// Parses through the synchronous entry point. The default language goes in as a callable, so the
// setting is read when parse calls it and a test can change it between two calls.
std::optional<AudioTrack> audioTrack(const QString& line)
{
    return AudioTrack::parse(line, [] { return TalvoKitSettings::kit().defaultAudioLanguage(); });
}

// Turns an optional language into an optional code, so that "no language" can be compared directly
// with std::nullopt in a table. code3B gives the bibliographic three-letter codes, which is why
// the tables say "fre" and "ger" and not "fra" and "deu".
std::optional<QString> languageCode(const std::optional<Language>& language)
{
    if (!language)
        return std::nullopt;
    return language->code3B();
}

} // namespace

// Audio streams of files made by FFmpeg, read from the lines FFmpeg prints.
TEST(AudioTrackTests, capturedLines)
{
    struct Case
    {
        const char* fixture;
        // The complete first item after "Audio:", with profile and codec tag; humanReadableFormat
        // below is the short name derived from it, such as "AAC" for "aac (LC) (mp4a /
        // 0x6134706D)".
        const char* format;
        const char* humanReadableFormat;
        int channels;
        int frequency;
        // Only the presence of a bitrate is compared for captured files; exact numbers are pinned
        // in layoutsAndHeads.
        bool hasBitrate;
        int trackNumber;
        std::optional<QString> language;
        bool isDefault;
    };
    const Case cases[] = {
        {"mono.m4a", "aac (LC) (mp4a / 0x6134706D)", "AAC", 1, 44100, true, 0, std::nullopt, true},
        {"h264.mp4", "aac (LC) (mp4a / 0x6134706D)", "AAC", 2, 44100, true, 1, QStringLiteral("eng"), true},
        {"hevc.mkv", "ac3", "AC-3", 6, 44100, true, 1, QStringLiteral("fre"), false},
        // Opus and PCM go by the names the formats have elsewhere.
        {"vp9.webm", "opus", "Opus", 8, 48000, false, 1, std::nullopt, false},
        {"s71.wav", "pcm_s24le ([1][0][0][0] / 0x0001)", "PCM", 8, 44100, true, 0, std::nullopt, false},
        {"cover.mp3", "mp3", "MP3", 1, 44100, true, 0, std::nullopt, false},
    };
    for (const Case& testCase : cases) {
        const QString line = lineContaining(QString::fromLatin1(testCase.fixture), QStringLiteral("Audio:"));
        SCOPED_TRACE(line.toStdString());
        const std::optional<AudioTrack> track = audioTrack(line);
        // The fatal form is needed here: the lines below dereference the optional, which is
        // undefined when it is empty. A failure therefore also skips the remaining rows.
        ASSERT_TRUE(track.has_value());
        EXPECT_EQ(track->format(), QString::fromLatin1(testCase.format));
        EXPECT_EQ(track->humanReadableFormat(), QString::fromLatin1(testCase.humanReadableFormat));
        EXPECT_EQ(track->numberOfChannels(), testCase.channels);
        EXPECT_EQ(track->frequency(), testCase.frequency);
        EXPECT_EQ(track->bitrate() > 0, testCase.hasBitrate);
        EXPECT_EQ(track->trackNumber(), testCase.trackNumber);
        EXPECT_EQ(languageCode(track->language()), testCase.language);
        EXPECT_EQ(track->dispositions().contains(AudioTrack::Disposition::defaultTrack), testCase.isDefault);
        // None of these lines yields a title, so the name has to stay empty and must not be filled
        // from other text on the line.
        EXPECT_FALSE(track->trackName().has_value());
    }
}

// Lines FFmpeg prints for other layouts and streams, and what they give.
TEST(AudioTrackTests, layoutsAndHeads)
{
    // Expected numbers for one hand-written line. Zero stands for a frequency or bitrate that is
    // absent or printed as "N/A", while the channel count falls back to 1.
    struct Case
    {
        const char* line;
        int channels;
        int frequency;
        int bitrate;
        int trackNumber;
    };
    // An "N channels" item gives N directly, and a known layout name gives its count: 6.1(back) is
    // 7, 7.1(wide) is 8 and quad(side) is 4. The names 2.1, 5.0(side) and downmix are expected to
    // give the fallback of 1. The track number is the second number of the head, so "#0:4" gives 4
    // and "#1:0" gives 0, and a bracketed id or a language after it, as in "#0:2[0x1c1](fre)",
    // does not disturb it.
    const Case cases[] = {
        {"Stream #0:0: Audio: opus, 48000 Hz, 14 channels, fltp", 14, 48000, 0, 0},
        {"Stream #0:0: Audio: pcm_s16le, 48000 Hz, 13 channels, s16, 9984 kb/s", 13, 48000, 9984, 0},
        {"Stream #0:0: Audio: pcm_s16le, 48000 Hz, 24 channels, s16", 24, 48000, 0, 0},
        {"Stream #0:0: Audio: aac, 48000 Hz, 2 channels, fltp", 2, 48000, 0, 0},
        {"Stream #0:1: Audio: ac3, 48000 Hz, 2.1, fltp", 1, 48000, 0, 1},
        {"Stream #0:1: Audio: ac3, 48000 Hz, 5.0(side), fltp", 1, 48000, 0, 1},
        {"Stream #0:1: Audio: dts, 48000 Hz, 6.1(back), fltp", 7, 48000, 0, 1},
        {"Stream #0:1: Audio: aac, 48000 Hz, 7.1(wide), fltp", 8, 48000, 0, 1},
        {"Stream #0:1: Audio: aac, 48000 Hz, quad(side), fltp", 4, 48000, 0, 1},
        {"Stream #0:1: Audio: aac, 48000 Hz, downmix, fltp", 1, 48000, 0, 1},
        {"Stream #0:4: Audio: flac, s16", 1, 0, 0, 4},
        {"Stream #0:2: Audio: mp3, N/A Hz, stereo, N/A kb/s", 2, 0, 0, 2},
        {"Stream #0:2[0x1c1](fre): Audio: ac3, 48000 Hz, 5.1(side), fltp, 448 kb/s", 6, 48000, 448, 2},
        {"Stream #1:0: Audio: aac, 44100 Hz, stereo", 2, 44100, 0, 0},
        {"Stream #0:3", 1, 0, 0, 3},
    };
    for (const Case& testCase : cases) {
        const QString line = QString::fromLatin1(testCase.line);
        SCOPED_TRACE(testCase.line);
        const std::optional<AudioTrack> track = audioTrack(line);
        // A row without "Audio: " must be refused altogether, so the numbers in the "Stream #0:3"
        // row are never compared.
        if (!line.contains(QStringLiteral("Audio: "))) {
            EXPECT_FALSE(track.has_value());
            continue;
        }
        ASSERT_TRUE(track.has_value());
        EXPECT_EQ(track->numberOfChannels(), testCase.channels);
        EXPECT_EQ(track->frequency(), testCase.frequency);
        EXPECT_EQ(track->bitrate(), testCase.bitrate);
        EXPECT_EQ(track->trackNumber(), testCase.trackNumber);
    }
}

TEST(AudioTrackTests, languagesFormatsAndDescription)
{
    // Clears the setting first, so that the unknown code "xyz" on the next line has nothing to
    // fall back to and the language stays empty.
    TalvoKitSettings::kit().setDefaultAudioLanguage(std::nullopt);
    EXPECT_FALSE(audioTrack(QStringLiteral("Stream #0:1(xyz): Audio: aac, 44100 Hz"))->language().has_value());
    // Dereferencing the iterator requires "de" to be a key of the map. The language is copied out,
    // as it is compared several times below.
    const Language german = *Language::allLanguagesCodeMap().constFind(QStringLiteral("de"));
    TalvoKitSettings::kit().setDefaultAudioLanguage(german);
    // With a default set, the unknown "xyz" now gives German, whereas the known code "eng" in the
    // following check still wins over the default.
    EXPECT_EQ(audioTrack(QStringLiteral("Stream #0:1(xyz): Audio: aac, 44100 Hz"))->language(), german);
    EXPECT_EQ(languageCode(audioTrack(QStringLiteral("Stream #0:1(eng): Audio: aac, 44100 Hz"))->language()),
              QStringLiteral("eng"));
    // The asynchronous form reads the setting on the main thread.
    const TaskOutcome<std::optional<AudioTrack>> outcome =
        awaitTask(AudioTrack::fromLine(QStringLiteral("Stream #0:1(xyz): Audio: aac, 44100 Hz")));
    // Two layers are checked in order: whether the task delivered a value at all, and whether that
    // value holds a parsed track. The next line reads through both.
    ASSERT_TRUE(outcome.value && outcome.value->has_value());
    EXPECT_EQ(outcome.value->value().language(), german);
    // The value set through kit() is seen by later calls, so it has to be cleared again; the
    // description expected further down contains "language: nil".
    TalvoKitSettings::kit().setDefaultAudioLanguage(std::nullopt);

    // Only the known part of a codec name is replaced and the rest stays as printed: mp3float
    // gives "MP3float" and aac_latm gives "AAC_latm". For eac3 the expected name is "E-AC3", with
    // the hyphen in a different place than in "AC-3".
    EXPECT_EQ(audioTrack(QStringLiteral("Stream #0:0: Audio: mp3float, 44100 Hz"))->humanReadableFormat(),
              QStringLiteral("MP3float"));
    EXPECT_EQ(audioTrack(QStringLiteral("Stream #0:0: Audio: aac_latm, 44100 Hz"))->humanReadableFormat(),
              QStringLiteral("AAC_latm"));
    EXPECT_EQ(audioTrack(QStringLiteral("Stream #0:0: Audio: eac3, 48000 Hz"))->humanReadableFormat(),
              QStringLiteral("E-AC3"));
    EXPECT_TRUE(audioTrack(QStringLiteral("Stream #0:0: Audio: aac, 44100 Hz (default) (original)"))
                    ->dispositions()
                    .isEmpty());
    // The audio marker is case-sensitive, unlike the subtitle one, which
    // patternFormatsAndDescription accepts in lower case.
    EXPECT_FALSE(audioTrack(QStringLiteral("Stream #0:0: audio: aac, 44100 Hz")).has_value());

    const std::optional<AudioTrack> track =
        audioTrack(QStringLiteral("Stream #0:3: Audio: pcm_s24le, 96000 Hz, 7.1, s32 (24 bit), 18432 kb/s"));
    ASSERT_TRUE(track);
    EXPECT_EQ(track->description(), QStringLiteral("'Track': track number 3, language: nil, title: nil, 8 channels, "
                                                   "96000 Hz, 18432 kbit/s of format pcm_s24le"));
    // Two parses of the same line give unequal tracks, so equality covers more than the values
    // read from the line. Code that compares tracks can't use it to find equal content.
    EXPECT_NE(*track, *audioTrack(QStringLiteral("Stream #0:3: Audio: pcm_s24le, 96000 Hz, 7.1, s32 (24 bit), 18432 kb/s")));
    // FFmpeg's name and the enumerator differ here. "forced", on the next line, is a subtitle
    // disposition and has no audio counterpart.
    EXPECT_EQ(AudioTrack::disposition(QStringLiteral("visual_impaired")), AudioTrack::Disposition::audioDescription);
    EXPECT_FALSE(AudioTrack::disposition(QStringLiteral("forced")).has_value());
}

TEST(AudioTrackTests, truncatedAndUnknownLines)
{
    // Lines cut off inside the head, the language or the marker, plus one with a letter for the
    // stream number, an unclosed bracket and empty items. Parsing must get through each of them
    // without reading past the end.
    for (const char* line : {"", "Stream", "Stream #0:", "Stream #0:1(", "Stream #0:1(eng): Audio:",
                             "Stream #0:1(: Audio: ", "Audio: ", "Stream #0:x(eng)[: Audio: , , , Hz"}) {
        SCOPED_TRACE(line);
        const std::optional<AudioTrack> track = audioTrack(QString::fromLatin1(line));
        // The marker with its trailing space is all that decides: "Audio: " alone gives a track,
        // while "Stream #0:1(eng): Audio:" gives none.
        if (QString::fromLatin1(line).contains(QStringLiteral("Audio: ")))
            EXPECT_TRUE(track.has_value());
        else
            EXPECT_FALSE(track.has_value());
    }
}

TEST(VideoTrackTests, capturedLines)
{
    // Expected values for the video line of one fixture. Width and height are the display size
    // after any aspect correction, and corrected tells whether the coded size is kept beside it as
    // originalResolution.
    struct Case
    {
        const char* fixture;
        const char* codec;
        const char* humanReadableFormat;
        int width;
        int height;
        double framesPerSecond;
        int trackNumber;
        const char* colorspace;
        bool hasBitrate;
        bool corrected;
    };
    // The anamorphic row expects 853 for the width: a height of 480 at a display aspect ratio of
    // 16:9 gives 480 * 16 / 9 = 853.33, cut to 853.
    const Case cases[] = {
        {"h264.mp4", "h264", "H.264", 320, 240, 25, 0, "yuv420p(progressive)", true, false},
        {"hevc.mkv", "hevc", "HEVC (H.265)", 320, 240, 29.97, 0, "yuv420p(tv, progressive)", false, false},
        {"vp9.webm", "vp9", "vp9", 320, 240, 24, 0, "yuv420p(tv, progressive)", false, false},
        {"anamorphic.mp4", "h264", "H.264", 853, 480, 23.98, 0, "yuv420p(progressive)", true, true},
    };
    for (const Case& testCase : cases) {
        const QString line = lineContaining(QString::fromLatin1(testCase.fixture), QStringLiteral("Video:"));
        SCOPED_TRACE(line.toStdString());
        const std::optional<VideoTrack> track = VideoTrack::fromLine(line, 10.0);
        ASSERT_TRUE(track.has_value());
        // Only the start is compared, since the format may go on with a profile and a codec tag
        // after the codec name.
        EXPECT_TRUE(track->format().startsWith(QString::fromLatin1(testCase.codec)));
        EXPECT_EQ(track->humanReadableFormat(), QString::fromLatin1(testCase.humanReadableFormat));
        EXPECT_EQ(track->resolution(), (Resolution(testCase.width, testCase.height)));
        EXPECT_DOUBLE_EQ(track->framesPerSecond(), testCase.framesPerSecond);
        EXPECT_EQ(track->trackNumber(), testCase.trackNumber);
        EXPECT_EQ(track->colorspace(), QString::fromLatin1(testCase.colorspace));
        EXPECT_EQ(track->bitrate() > 0, testCase.hasBitrate);
        EXPECT_EQ(track->originalResolution().has_value(), testCase.corrected);
        // The frame count is duration times frame rate with the fraction cut off, not rounded: 10
        // s at 29.97 fps is 299.7 and gives 299.
        EXPECT_EQ(track->numberOfFrames(), qint64(10.0 * testCase.framesPerSecond));
        EXPECT_FALSE(track->hasAlphaChannel());
    }
    // A cover picture never becomes a video track.
    const QString cover = lineContaining(QStringLiteral("cover.mp3"), QStringLiteral("Video:"));
    // Makes sure that the fixture really supplied an mjpeg line. Without this, the refusal below
    // would also pass on an empty string.
    EXPECT_TRUE(cover.contains(QStringLiteral("mjpeg")));
    EXPECT_FALSE(VideoTrack::fromLine(cover, 1).has_value());
}

TEST(VideoTrackTests, itemsOfLines)
{
    // Expected values for one hand-written line parsed with the given duration. A size, rate or
    // bitrate that can't be read is 0, while a missing original size or colorspace is an empty
    // optional.
    struct Case
    {
        const char* line;
        double seconds;
        int width;
        int height;
        double framesPerSecond;
        int bitrate;
        // Set only where the display aspect ratio changed the width; otherwise resolution already
        // is the coded size.
        std::optional<Resolution> original;
        std::optional<QString> colorspace;
        qint64 frames;
    };
    // In the first row 1440x1080 at DAR 16:9 becomes 1080 * 16 / 9 = 1920 wide. DAR 1:1, 16:0 and
    // a lone 16 leave 720x480 alone, the second of these also guarding a division by zero. An fps
    // item of 23.976 wins over tbr, "N/A fps" gives way to 30 tbr, and 0.5 fps stands when no
    // other rate follows. With "1 fps" the expected rate is 90, the number in "90k tbn". The last
    // row multiplies 1e300 s by 25 fps, far beyond qint64, and expects 0 frames instead of an
    // overflowing conversion.
    const Case cases[] = {
        {"Stream #0:0(und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(tv, bt709, progressive), 1440x1080 "
         "[SAR 4:3 DAR 16:9], 5000 kb/s, 29.97 fps, 29.97 tbr, 30k tbn (default)",
         10.0, 1920, 1080, 29.97, 5000, Resolution(1440, 1080), QStringLiteral("yuv420p(tv, bt709, progressive)"), 299},
        {"    Stream #0:0: Video: webp, bgra, 480x270, none, 25 tbr, 25 tbn, 25 tbc", 2.0, 480, 270, 25, 0,
         std::nullopt, QStringLiteral("bgra"), 50},
        {"Stream #0:0: Video: h264, yuv420p, 640x360, 1 fps, 25 tbr, 90k tbn", 1, 640, 360, 90, 0, std::nullopt,
         QStringLiteral("yuv420p"), 90},
        {"Stream #0:0: Video: h264, yuv420p, 640x360, 0.5 fps", 4, 640, 360, 0.5, 0, std::nullopt,
         QStringLiteral("yuv420p"), 2},
        {"Stream #0:0: Video: h264, yuv420p, 640x360, N/A fps, 30 tbr, N/A kb/s", 1, 640, 360, 30, 0, std::nullopt,
         QStringLiteral("yuv420p"), 30},
        {"Stream #0:0: Video: h264, yuv420p, 23.976 fps, 23.98 tbr, 24k tbn", 1, 0, 0, 23.976, 0, std::nullopt,
         QStringLiteral("yuv420p"), 23},
        {"Stream #0:0: Video: mpeg2video (Main), yuv420p(tv), 720x480 [SAR 32:27 DAR 16:9], 25 fps", 0, 853, 480, 25, 0,
         Resolution(720, 480), QStringLiteral("yuv420p(tv)"), 0},
        {"Stream #0:0: Video: h264, yuv420p, 720x480 [SAR 1:1 DAR 1:1], 25 fps", 0, 720, 480, 25, 0, std::nullopt,
         QStringLiteral("yuv420p"), 0},
        {"Stream #0:0: Video: h264, yuv420p, 720x480 [SAR 1:1 DAR 16:0], 25 fps", 0, 720, 480, 25, 0, std::nullopt,
         QStringLiteral("yuv420p"), 0},
        {"Stream #0:0: Video: h264, yuv420p, 720x480 [SAR 1:1 DAR 16], 25 fps", 0, 720, 480, 25, 0, std::nullopt,
         QStringLiteral("yuv420p"), 0},
        {"Stream #0:0: Video: rawvideo (RGB[24] / 0x18424752), rgb24, 320x240", 0, 320, 240, 0, 0, std::nullopt,
         QStringLiteral("rgb"), 0},
        {"Stream #0:1[0x1e0]: Video: x264, 25 fps", 1e300, 0, 0, 25, 0, std::nullopt, std::nullopt, 0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.line);
        const std::optional<VideoTrack> track = VideoTrack::fromLine(QString::fromLatin1(testCase.line), testCase.seconds);
        ASSERT_TRUE(track.has_value());
        EXPECT_EQ(track->resolution(), (Resolution(testCase.width, testCase.height)));
        EXPECT_DOUBLE_EQ(track->framesPerSecond(), testCase.framesPerSecond);
        EXPECT_EQ(track->bitrate(), testCase.bitrate);
        EXPECT_EQ(track->originalResolution(), testCase.original);
        EXPECT_EQ(track->colorspace(), testCase.colorspace);
        EXPECT_EQ(track->numberOfFrames(), testCase.frames);
    }
    const std::optional<VideoTrack> webp =
        VideoTrack::fromLine(QStringLiteral("    Stream #0:0: Video: webp, bgra, 480x270, none, 25 tbr, 25 tbn, 25 tbc"), 2);
    // The alpha channel follows from the bgra pixel format; the captured yuv420p lines above
    // expect none.
    EXPECT_TRUE(webp->hasAlphaChannel());
    EXPECT_EQ(webp->description(), QStringLiteral("webp: track number 0, 480x270, 25.0 fps (50 frames), colorspace: bgra"));
    EXPECT_DOUBLE_EQ(webp->seconds(), 2.0);
    // Works on a copy because webp is const. The swap turns 480x270 into 270x480.
    VideoTrack rotated = *webp;
    rotated.swapWidthAndHeight();
    EXPECT_EQ(rotated.resolution(), (Resolution(270, 480)));
    // The track number is read correctly although a bracketed stream id stands between it and the
    // colon.
    EXPECT_EQ(VideoTrack::fromLine(QStringLiteral("Stream #0:1[0x1e0]: Video: wmv2, yuv420p"), 0)->trackNumber(), 1);
    EXPECT_EQ(VideoTrack::fromLine(QStringLiteral("Stream #0:1: Video: wmv2, yuv420p"), 0)->humanReadableFormat(),
              QStringLiteral("WMV2"));
    EXPECT_EQ(VideoTrack::fromLine(QStringLiteral("Stream #0:1: Video: mpeg2video (Main), yuv420p"), 0)
                  ->humanReadableFormat(),
              QStringLiteral("MPEG-2"));
    // As with audio, the marker must match in case and include its trailing space; the check after
    // this loop shows that "Video: " alone is enough.
    for (const char* line : {"", "Stream #0:0", "Stream #0:0: video: h264", "Video:"})
        EXPECT_FALSE(VideoTrack::fromLine(QString::fromLatin1(line), 1).has_value()) << line;
    EXPECT_TRUE(VideoTrack::fromLine(QStringLiteral("Video: "), 1).has_value());
}

// The field order FFmpeg gives a stream makes it interlaced, whatever colour
// details come before it.
TEST(VideoTrackTests, fieldOrderMarksInterlacedStreams)
{
    // The field order can be the only detail in the parentheses, the last of several, or carry
    // nested parentheses as in "top coded first (swapped)". Both "progressive" and a pixel format
    // without details must give false.
    const std::pair<const char*, bool> cases[] = {
        {"Stream #0:0[0x1e0]: Video: mpeg2video (Main), yuv420p(tv, top first), 720x576 [SAR 16:15 DAR 4:3], 25 fps", true},
        {"Stream #0:0[0x100]: Video: h264 (High), yuv420p(tv, bt709, top first), 1920x1080, 25 fps", true},
        {"Stream #0:0: Video: dvvideo, yuv411p(bottom first), 720x480 [SAR 8:9 DAR 4:3], 29.97 fps", true},
        {"Stream #0:0: Video: h264 (High), yuv420p(tv, top coded first (swapped)), 1920x1080, 25 fps", true},
        {"Stream #0:0: Video: h264 (High), yuv420p(tv, bottom coded first (swapped)), 1920x1080, 25 fps", true},
        {"Stream #0:0: Video: h264 (High), yuv420p(tv, bt709, progressive), 1920x1080, 25 fps", false},
        {"Stream #0:0: Video: h264, yuv420p, 640x360, 25 fps", false},
    };
    for (const auto& [line, interlaced] : cases) {
        const std::optional<VideoTrack> track = VideoTrack::fromLine(QString::fromLatin1(line), 1);
        ASSERT_TRUE(track.has_value()) << line;
        EXPECT_EQ(track->isInterlaced(), interlaced) << line;
    }
}

TEST(VideoTrackTests, largestByAreaThenFrameRate)
{
    // Fills in just the size and the frame rate, the two values the choice of the largest track
    // depends on here.
    const auto make = [](int width, int height, double fps) {
        VideoTrack::Values values;
        values.framesPerSecond = fps;
        values.resolution = Resolution(width, height);
        return VideoTrack(values);
    };
    const VideoTrack wide = make(1920, 1080, 25);
    const VideoTrack tall = make(1080, 1920, 50);
    const VideoTrack tallSlow = make(1080, 1920, 25);
    // Both sizes have the same area, 1920 * 1080 = 2073600, so the higher rate of 50 fps decides,
    // even though that track comes second.
    EXPECT_EQ(VideoTrack::largest({wide, tall}), tall);
    // Area and frame rate are both equal here, and the first track in the list is kept.
    EXPECT_EQ(VideoTrack::largest({wide, tallSlow}), wide);
    // The small track stands first and still loses, so position matters only in a full tie. An
    // empty list, checked next, gives no track.
    EXPECT_EQ(VideoTrack::largest({make(10, 10, 1), wide}), wide);
    EXPECT_FALSE(VideoTrack::largest({}).has_value());
}

TEST(SubtitleTrackTests, capturedLines)
{
    // Expected values for the subtitle line of one fixture. The extension is the one an exported
    // file would get, so mov_text is paired with "srt".
    struct Case
    {
        const char* fixture;
        const char* format;
        int trackNumber;
        const char* language;
        QSet<SubtitleTrack::Disposition> dispositions;
        bool textual;
        const char* extension;
    };
    using D = SubtitleTrack::Disposition;
    const Case cases[] = {
        {"subrip.mkv", "subrip", 1, "eng", {D::defaultTrack}, true, "srt"},
        {"movtext.mp4", "mov_text", 1, "ger", {D::defaultTrack, D::closedCaptions, D::hearingImpaired}, true, "srt"},
        {"dvdsub.mkv", "dvd_subtitle", 1, "spa", {}, false, "idx"},
    };
    for (const Case& testCase : cases) {
        const QString line = lineContaining(QString::fromLatin1(testCase.fixture), QStringLiteral("Subtitle:"));
        SCOPED_TRACE(line.toStdString());
        const std::optional<SubtitleTrack> track = SubtitleTrack::fromLine(line);
        ASSERT_TRUE(track.has_value());
        EXPECT_EQ(track->format().rawValue, QString::fromLatin1(testCase.format));
        EXPECT_EQ(track->trackNumber(), testCase.trackNumber);
        EXPECT_EQ(languageCode(track->language()), QString::fromLatin1(testCase.language));
        // FFmpeg marks a copied VobSub stream default by itself; the line decides.
        QSet<D> expected = testCase.dispositions;
        // The set ignores duplicates, so this changes nothing for rows that already list
        // defaultTrack. Those rows still fail if their line lacks the mark.
        if (line.contains(QStringLiteral("(default)")))
            expected.insert(D::defaultTrack);
        EXPECT_EQ(track->dispositions(), expected);
        EXPECT_EQ(track->format().isTextual(), testCase.textual);
        EXPECT_EQ(track->format().pathExtension(), QString::fromLatin1(testCase.extension));
    }
}

// What an exported track is written as: every exportable format names an
// extension whose muxer takes the encoder's output.
TEST(SubtitleTrackTests, exportExtensionsAndEncoders)
{
    // Extension and encoder are filled in for formats that can't be exported too, such as "idx"
    // and "copy" for dvd_subtitle, so neither value tells whether an export is possible;
    // canBeExported does.
    struct Case
    {
        const char* format;
        bool exportable;
        const char* extension;
        const char* encoder;
    };
    // "copy" is expected where the stream can be written as it is, and "srt" where the text has to
    // be re-encoded first, as for mov_text and eia_608. Both "srt" and "subrip" name the same text
    // format and behave alike.
    const Case cases[] = {
        {"ass", true, "ass", "copy"},          {"eia_608", true, "srt", "srt"},
        {"mov_text", true, "srt", "srt"},      {"srt", true, "srt", "copy"},
        {"subrip", true, "srt", "copy"},       {"hdmv_pgs_subtitle", true, "sup", "copy"},
        {"dvd_subtitle", false, "idx", "copy"}, {"ttml", false, "data", "copy"},
        {"webvtt", false, "data", "copy"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.format);
        const SubtitleTrack::Format format(QString::fromLatin1(testCase.format));
        EXPECT_EQ(format.canBeExported(), testCase.exportable);
        EXPECT_EQ(format.pathExtension(), QString::fromLatin1(testCase.extension));
        EXPECT_EQ(format.exportEncoder(), QString::fromLatin1(testCase.encoder));
    }
}

TEST(SubtitleTrackTests, patternFormatsAndDescription)
{
    // Subtitle heads are matched more strictly than audio ones: a stream of input 1 is refused
    // here, while AudioTrack accepts "#1:0". A line that ends before the format name is refused as
    // well.
    EXPECT_FALSE(SubtitleTrack::fromLine(QStringLiteral("Stream #1:0: Subtitle: ass")).has_value());
    EXPECT_FALSE(SubtitleTrack::fromLine(QStringLiteral("Stream #0:")).has_value());
    EXPECT_FALSE(SubtitleTrack::fromLine(QStringLiteral("Stream #0:2(eng): Subtitle:")).has_value());
    // The words "stream" and "subtitle" match in any case here. The webvtt track is parsed, but
    // counts as bitmap and gets the fallback values "data" and "copy".
    const std::optional<SubtitleTrack> lower = SubtitleTrack::fromLine(QStringLiteral("stream #0:5: subtitle: webvtt"));
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->format().rawValue, QStringLiteral("webvtt"));
    EXPECT_TRUE(lower->format().isBitmap());
    EXPECT_FALSE(lower->format().canBeExported());
    EXPECT_EQ(lower->format().pathExtension(), QStringLiteral("data"));
    EXPECT_EQ(lower->format().exportEncoder(), QStringLiteral("copy"));

    const std::optional<SubtitleTrack> pgs = SubtitleTrack::fromLine(
        QStringLiteral("Stream #0:3[0x4](fre): Subtitle: hdmv_pgs_subtitle (pgssub), 1920x1080 (hearing impaired)"));
    ASSERT_TRUE(pgs);
    EXPECT_EQ(pgs->trackNumber(), 3);
    // The three-letter "fre" from the line is resolved to a language, whose code() is the
    // two-letter form.
    EXPECT_EQ(pgs->language()->code(), QStringLiteral("fr"));
    // The disposition is recognised by FFmpeg's spelling with a space, and the size item in front
    // of it does not get in the way.
    EXPECT_EQ(pgs->dispositions(), QSet<SubtitleTrack::Disposition>{SubtitleTrack::Disposition::hearingImpaired});
    // A bitmap format can't become text, but conversion to the same format is allowed; the ttml
    // checks below show the same pair of rules.
    EXPECT_FALSE(pgs->format().canBeConverted(SubtitleTrack::Format::subrip()));
    EXPECT_TRUE(pgs->format().canBeConverted(SubtitleTrack::Format::pgsSub()));
    EXPECT_EQ(pgs->format().pathExtension(), QStringLiteral("sup"));

    // Dispositions are case-sensitive, unlike the head of the line, so "(Default)" is ignored.
    EXPECT_TRUE(SubtitleTrack::fromLine(QStringLiteral("Stream #0:2(eng): Subtitle: subrip (Default)"))->dispositions().isEmpty());
    // A forced track stays forced: its disposition goes into the output.
    EXPECT_EQ(SubtitleTrack::fromLine(QStringLiteral("Stream #0:2: Subtitle: subrip (default) (forced)"))->dispositions(),
              (QSet<SubtitleTrack::Disposition>{SubtitleTrack::Disposition::defaultTrack,
                                                SubtitleTrack::Disposition::forced}));
    EXPECT_EQ(SubtitleTrack::rawValue(SubtitleTrack::Disposition::forced), QStringLiteral("forced"));
    EXPECT_FALSE(SubtitleTrack::fromLine(QStringLiteral("Stream #0:2(xyz): Subtitle: subrip"))->language().has_value());
    // The description holds only the track number and the format; the language on the line is left
    // out.
    EXPECT_EQ(SubtitleTrack::fromLine(QStringLiteral("Stream #0:2(eng): Subtitle: ass"))->description(),
              QStringLiteral("'Track': track number 2 of format Format(rawValue: \"ass\")"));

    // The file extension is matched without regard to case, so ".SRT" gives subrip. An extension
    // without a matching format, such as ".vtt", gives an empty optional.
    EXPECT_EQ(SubtitleTrack::Format::fromURL(QUrl::fromLocalFile(QStringLiteral("/m/Movie.SRT"))),
              SubtitleTrack::Format::subrip());
    EXPECT_FALSE(SubtitleTrack::Format::fromURL(QUrl::fromLocalFile(QStringLiteral("/m/movie.vtt"))).has_value());
    EXPECT_TRUE(SubtitleTrack::Format::ttml().canBeConverted(SubtitleTrack::Format::ttml()));
    EXPECT_FALSE(SubtitleTrack::Format::ttml().canBeConverted(SubtitleTrack::Format::subrip()));
    // The alternate subrip format converts to mov_text, whereas in the other direction a mov_text
    // track is exported through the "srt" encoder.
    EXPECT_TRUE(SubtitleTrack::Format::subripAlternate().canBeConverted(SubtitleTrack::Format::movText()));
    EXPECT_EQ(SubtitleTrack::Format::movText().exportEncoder(), QStringLiteral("srt"));
    EXPECT_TRUE(SubtitleTrack::Format::ttml().containsFormatting());
}
