/*
 * Checks how the video formats turn a source track and a group's customizations into encoder
 * choices: output size, bitrate, codec, profile, pixel format, codec tag and whether the source
 * can be copied. Two helpers build the input, a track with chosen properties and a context that
 * carries it, and the tests put questions to format objects about that context. Several tests
 * change one format or context step by step, so an expectation depends on the setters above it and
 * the order of statements matters. Platform encoders count as present only inside a
 * ScopedAvailability block. Low-power mode is process-wide state that a test has to switch back
 * itself.
 */
#include "FormatTestSupport.h"

#include "TalvoKit/Formats/AV1Format.h"
#include "TalvoKit/Formats/DNXHDFormat.h"
#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/HAPFormat.h"
#include "TalvoKit/Formats/HEVCFormat.h"
#include "TalvoKit/Formats/Image/RAWFormat.h"
#include "TalvoKit/Formats/MJPEGFormat.h"
#include "TalvoKit/Formats/MPEG1Format.h"
#include "TalvoKit/Formats/MPEG2Format.h"
#include "TalvoKit/Formats/MPEG4Format.h"
#include "TalvoKit/Formats/ProResFormat.h"
#include "TalvoKit/Formats/VPXFormat.h"
#include "TalvoKit/Formats/WMVFormat.h"
#include "TalvoKit/Platform/HardwareEncoderCheck.h"

#include "HVCore/Settings/SettingsManager.h"

#include <gtest/gtest.h>

namespace {

// The format text is what a probe would report, with or without a profile in brackets, such as
// "h264 (High)". Pass a null colorspace to leave that field as Values constructs it.
VideoTrack videoTrack(const char* format, qint64 width, qint64 height, const char* colorspace = "yuv420p",
                      double fps = 25, int bitrate = 0)
{
    VideoTrack::Values values;
    values.format = QString::fromUtf8(format);
    values.humanReadableFormat = values.format;
    values.resolution = Resolution(width, height);
    if (colorspace)
        values.colorspace = QString::fromUtf8(colorspace);
    values.framesPerSecond = fps;
    values.bitrate = bitrate;
    return VideoTrack(values);
}

// Puts the same track in the context twice, directly and inside an input file, so code reading
// either place sees the same source. The file belongs to the list that is cleared when a test
// ends, so a context must not be kept beyond its test.
VideoArgumentsContext contextFor(const VideoTrack& track, const QString& output = QStringLiteral("/out/a.mp4"))
{
    // Customizations stay at their defaults here; callers set them on the returned context. The
    // extension of the output path matters, since HEVC adds "-movflags" for .mp4 but not for .mov.
    VideoArgumentsContext context;
    context.outputURL = QUrl::fromLocalFile(output);
    context.videoTracks = {track};
    context.inputFiles = {FormatTestFiles::videoFile({track})};
    return context;
}

// Writes the value to both settings stores under the same key. The value stays until it is written
// again, so a test that switches it on must switch it off before it ends.
void setLowPowerMode(bool on)
{
    const SettingsManager::TypedKey<bool> key(SettingsPersistenceKey(QStringLiteral("HVLowPowerMode")), false);
    SettingsManager::shared().setValue(key, on);
    SettingsManager::talvoKit().setValue(key, on);
}

} // namespace

TEST(VideoFormat, estimatesBitratesByFrameSizeAndSizesTheOutput)
{
    H264Format format;
    // The smallest frame gets the bottom of the range and 1920x1250 the top; the two other sizes
    // must land between them, so 640x480 gives 850.
    struct Row
    {
        qint64 width;
        qint64 height;
        int expected;
    };
    // medium: 600–3100.
    const Row rows[] = {{100, 100, 600}, {200, 100, 650}, {1920, 1250, 3100}, {640, 480, 850}};
    for (const Row& row : rows)
        EXPECT_EQ(format.estimatedBitrate(contextFor(videoTrack("h264", row.width, row.height)), format.bitrateRanges()),
                  row.expected)
            << row.width << "x" << row.height;

    VideoArgumentsContext context = contextFor(videoTrack("h264", 1920, 1080));
    format.setResolutionRestriction(Resolution(1920, 720));
    context.customizations.scaling = Scaling::resolution(ResolutionScaling(1280, 1080, ResolutionScaling::ScaleOptions::scaleDownToFit));
    // Both limits apply at once: the width of 1280 comes from the customization and the height of
    // 720 from the format, whose own width of 1920 is the looser one.
    EXPECT_EQ(format.effectiveResolutionRestriction(Resolution(1920, 1080), context.customizations),
              Resolution(1280, 720));
    // The format's own limit is lifted first, so that the fixed scaling alone decides. Fixed means
    // exactly that: a 1920x1080 source comes out square, without keeping its aspect ratio.
    format.setResolutionRestriction(std::nullopt);
    context.customizations.scaling = Scaling::resolution(ResolutionScaling(1280, 1280, ResolutionScaling::ScaleOptions::fixed));
    EXPECT_EQ(format.outputResolution(context), Resolution(1280, 1280));
    context.customizations.scaling = Scaling::percentual(100);
    // Odd sizes go down to even ones, 1001 to 1000, because yuv420p stores chroma at half the
    // width and half the height.
    EXPECT_EQ(format.outputResolution(contextFor(videoTrack("h264", 1001, 1001))), Resolution(1000, 1000));

    // No video track: a defined answer, never a crash.
    VideoArgumentsContext empty;
    EXPECT_EQ(format.outputResolution(empty), Resolution::zero());
    EXPECT_EQ(format.codec(empty), QStringLiteral("libx264"));
    EXPECT_EQ(format.pixelFormat(empty), QStringLiteral("yuv420p"));
    // With no frame size to estimate from, the bitrate falls to the bottom of the medium range.
    EXPECT_EQ(format.effectiveBitrate(empty), 600);
    DNXHDFormat dnxhd;
    // DNxHD has an output size of its own, so it answers 1280x720 even without a source, where
    // H.264 answers zero.
    EXPECT_EQ(dnxhd.outputResolution(empty), Resolution(1280, 720));
    HEVCFormat hevc;
    EXPECT_EQ(hevc.profile(empty), QStringLiteral("main"));
    // A fixed scaling needs no source size, so it gives a real resolution even without a track.
    empty.customizations.scaling = Scaling::resolution(ResolutionScaling(640, 360, ResolutionScaling::ScaleOptions::fixed));
    EXPECT_EQ(format.outputResolution(empty), Resolution(640, 360));
}

// Each step changes one condition and undoes it before the next, so that a refusal has a single
// cause. Keep the resets when adding steps, or a later refusal may come from an earlier setting.
TEST(VideoFormat, copyRulesWhereTheSizeAnswersOnlyTheSizeQuestion)
{
    H264Format format;
    const VideoTrack track = videoTrack("h264 (High)", 1280, 720, "yuv420p", 25);
    VideoArgumentsContext context = contextFor(track);
    EXPECT_TRUE(format.canBeCopied(track, context));
    format.setFramerate(VideoFormat::Framerate{30, std::nullopt, std::nullopt});
    EXPECT_FALSE(format.canBeCopied(track, context));
    // A scaling that keeps the size does not overrule the frame-rate rule.
    context.customizations.scaling = Scaling::percentual(100);
    EXPECT_FALSE(format.canBeCopied(track, context));
    // Rates are compared with a tolerance: 25.001 against the track's 25 still allows a copy,
    // while 30 did not.
    format.setFramerate(VideoFormat::Framerate{25.001, std::nullopt, std::nullopt});
    EXPECT_TRUE(format.canBeCopied(track, context));
    // Asking for SDR forces an encode even though the source is plain yuv420p.
    format.setColorHandling(VideoFormat::ColorHandling::sdr);
    EXPECT_FALSE(format.canBeCopied(track, context));
    format.setColorHandling(VideoFormat::ColorHandling::automatic);
    context.customizations.scaling = Scaling::percentual(50);
    EXPECT_FALSE(format.canBeCopied(track, context));
    context.customizations.scaling.reset();
    context.customizations.transform = GroupCustomizations::Transform::ninetyDegreesClockwise;
    EXPECT_FALSE(format.canBeCopied(track, context));

    // A foreign codec is refused until the preset allows additional formats; the same HEVC track
    // is then copied by an H.264 format.
    const VideoTrack hevcTrack = videoTrack("hevc (Main)", 1280, 720);
    const VideoArgumentsContext plain = contextFor(hevcTrack);
    EXPECT_FALSE(format.canBeCopied(hevcTrack, plain));
    format.setPresetAllowsAdditionalFormats(true);
    EXPECT_TRUE(format.canBeCopied(hevcTrack, plain));
    // The tag follows the source track when copying, not the format's own codec: HEVC in MP4 is
    // marked "hvc1", which QuickTime needs to play it, and H.264 needs no tag.
    EXPECT_EQ(format.codecTag(Format::Container::mp4, hevcTrack, QStringLiteral("copy")), QStringLiteral("hvc1"));
    EXPECT_EQ(format.codecTag(Format::Container::mp4, track, QStringLiteral("copy")), std::nullopt);

    MPEG4Format mpeg4;
    // MPEG-4 caps its output at 1920x1080. A 2560x1440 source would have to shrink, which a copy
    // cannot do.
    const VideoTrack large = videoTrack("mpeg4", 2560, 1440);
    EXPECT_FALSE(mpeg4.canBeCopied(large, contextFor(large)));
    EXPECT_EQ(mpeg4.outputResolution(contextFor(large)), Resolution(1920, 1080));
    WMVFormat wmv;
    const VideoTrack wmv3 = videoTrack("wmv3", 640, 480);
    EXPECT_TRUE(wmv.canBeCopied(wmv3, contextFor(wmv3)));
    // Matching codecs are not enough for VPX: a VP9 source with the VP9 encoder chosen is still
    // encoded again.
    VPXFormat vpx;
    vpx.setEncoder(VPXFormat::Encoder::vp9);
    const VideoTrack vp9 = videoTrack("vp9", 640, 480);
    EXPECT_EQ(vpx.codec(contextFor(vp9)), QStringLiteral("libvpx-vp9"));
    EXPECT_FALSE(vpx.canBeCopied(vp9, contextFor(vp9)));
}

TEST(VideoFormat, dnxhdAndMotionJPEGSourcesAreCopiedOnlyWhenTheChosenOutputAllowsIt)
{
    DNXHDFormat dnxhd;
    // The defaults of a fresh DNxHD format are the yardstick: 1280x720 and the HQ profile. Each
    // track below departs from this one in size, profile, bitrate or codec, and is refused.
    const VideoTrack hq = videoTrack("dnxhd (DNXHR HQ)", 1280, 720, "yuv422p");
    EXPECT_TRUE(dnxhd.canBeCopied(hq, contextFor(hq)));
    const VideoTrack otherSize = videoTrack("dnxhd (DNXHR HQ)", 1920, 1080, "yuv422p");
    EXPECT_FALSE(dnxhd.canBeCopied(otherSize, contextFor(otherSize)));
    const VideoTrack otherProfile = videoTrack("dnxhd (DNXHR LB)", 1280, 720, "yuv422p");
    EXPECT_FALSE(dnxhd.canBeCopied(otherProfile, contextFor(otherProfile)));
    const VideoTrack richer = videoTrack("dnxhd", 1280, 720, "yuv422p", 25, 220000);
    EXPECT_FALSE(dnxhd.canBeCopied(richer, contextFor(richer)));
    // The track asked about decides, not the one in the context, which here is the copyable HQ
    // track.
    EXPECT_FALSE(dnxhd.canBeCopied(videoTrack("prores", 1280, 720), contextFor(hq)));

    MJPEGFormat mjpeg;
    const VideoTrack motion = videoTrack("mjpeg", 640, 480);
    VideoArgumentsContext context = contextFor(motion);
    EXPECT_TRUE(mjpeg.canBeCopied(motion, context));
    context.customizations.bitrate = 500;
    EXPECT_FALSE(mjpeg.canBeCopied(motion, context));
    // The bitrate is cleared so that the scaling alone has to prevent the copy.
    context.customizations.bitrate.reset();
    context.customizations.scaling = Scaling::percentual(50);
    EXPECT_FALSE(mjpeg.canBeCopied(motion, context));
    mjpeg.setQualityIndex(50);
    // The quality value comes last in the arguments, which is why last() finds it; index 50 maps
    // to 17.
    EXPECT_EQ(mjpeg.encoderArguments(context).last(), QStringLiteral("17"));
}

TEST(VideoFormat, rateControlAndTheFileSizeBudgetThatLeavesRoomForAudio)
{
    VideoTrack track = videoTrack("h264", 1280, 720);
    VideoArgumentsContext context = contextFor(track);
    H264Format format;
    format.setQuality(Format::Quality::custom);
    // A custom bitrate none has stored encodes at the default the editor
    // shows, with the ceiling it shows.
    format.setCustomQualityType(VideoFormat::CustomQualityType::bitrate);
    // Zero stands for "nothing stored". The expectations below rest on that, so the test stops
    // here if it does not hold.
    ASSERT_EQ(format.bitrate(), 0);
    EXPECT_EQ(format.customBitrate(), 1200);
    EXPECT_EQ(format.customMaximumBitrate(), 1400);
    EXPECT_EQ(format.qualityArguments(context), (QStringList{"-b:v", "1200k", "-maxrate", "1400k"}));
    MPEG4Format plain;
    plain.setQuality(Format::Quality::custom);
    EXPECT_EQ(plain.effectiveBitrate(context), 1200);
    format.setBitrate(3000);
    // Without a stored maximum the ceiling sits 200 above the bitrate: 3000 gives 3200, as 1200
    // gave 1400.
    EXPECT_EQ(format.qualityArguments(context), (QStringList{"-b:v", "3000k", "-maxrate", "3200k"}));
    format.setMaximumBitrate(5000);
    // A stored maximum takes over: the target becomes 5000 - 200 = 4800 and the stored 3000 is no
    // longer used.
    EXPECT_EQ(format.qualityArguments(context), (QStringList{"-b:v", "4800k", "-maxrate", "5000k"}));
    format.setQuality(Format::Quality::high);
    EXPECT_EQ(format.qualityArguments(context), (QStringList{"-crf", "18"}));
    format.setQuality(Format::Quality::custom);
    format.setCustomQualityType(VideoFormat::CustomQualityType::constantQuality);
    format.setConstantQuality(60);
    // x264 ignores "-q:v": constant quality becomes a rate factor.
    EXPECT_EQ(format.qualityArguments(context), (QStringList{"-crf", "18"}));
    // The two scales run in opposite directions: a higher quality must give a lower rate factor.
    EXPECT_GT(VariableBitrateVideoFormat::softwareConstantRateFactor(40),
              VariableBitrateVideoFormat::softwareConstantRateFactor(90));
    // Copying encodes nothing, so even an explicit bitrate of 4000 must not produce rate
    // arguments.
    format.setQuality(Format::Quality::copy);
    context.customizations.bitrate = 4000;
    EXPECT_TRUE(format.qualityArguments(context).isEmpty());

    // 1000 kB over 10 s is 800 kbit/s; a 128 kbit/s audio stream takes its share.
    format.setQuality(Format::Quality::medium);
    context.customizations.bitrate.reset();
    context.customizations.fileSizeRestriction = 1000;
    context.inputFiles = {FormatTestFiles::videoFile({track}, {audioTrackWith(QStringLiteral("aac"), 48000, 2, 128)})};
    // Target and ceiling are equal here, without the usual gap of 200, since a higher ceiling
    // could overrun the file size.
    EXPECT_EQ(format.qualityArguments(context), (QStringList{"-b:v", "672k", "-maxrate", "672k"}));
    // The customized audio bitrate replaces the stream's own 128. It asks for more than the whole
    // budget, 800 - 900 = -100, and the video still gets 400 rather than nothing or a negative
    // rate.
    context.customizations.audioBitrate = 900;
    EXPECT_EQ(format.effectiveBitrate(context), 400);
    EXPECT_FALSE(format.encoderArguments(context).contains(QStringLiteral("-constant_bit_rate")));

    AV1Format av1;
    av1.setQuality(Format::Quality::custom);
    av1.setBitrate(1000);
    av1.setMaximumBitrate(5000);
    // AV1 derives its target from the maximum in the same way, 5000 - 200, but passes no
    // "-maxrate".
    EXPECT_EQ(av1.qualityArguments(contextFor(track)), (QStringList{"-b:v", "4800k"}));
    ProResFormat prores;
    prores.setQuality(Format::Quality::custom);
    prores.setBitrate(3000);
    // ProRes gives no rate arguments even with a custom bitrate stored.
    EXPECT_TRUE(prores.qualityArguments(contextFor(track)).isEmpty());
}

TEST(VideoFormat, profilesAndPixelFormatsFollowColourHandlingAndTheEncoder)
{
    H264Format h264;
    h264.setColorHandling(VideoFormat::ColorHandling::hdr);
    h264.setProfile(H264Format::Profile::baseline);
    struct H264Row
    {
        const char* colorspace;
        H264Format::Profile profile;
        bool pixelFormat;
    };
    // With HDR handling the source's colorspace can override the stored baseline profile: 10-bit
    // needs high10, 4:2:2 needs high422, and a BT709 mark raises it to high. Only plain yuv420p
    // keeps baseline. No pixel format is requested in any row.
    const H264Row h264Rows[] = {{"yuv420p10le", H264Format::Profile::high10, false},
                                {"yuv422p", H264Format::Profile::high422, false},
                                {"yuv420p(tv, BT709)", H264Format::Profile::high, false},
                                {"yuv420p", H264Format::Profile::baseline, false}};
    for (const H264Row& row : h264Rows) {
        const VideoArgumentsContext context = contextFor(videoTrack("h264", 640, 480, row.colorspace));
        EXPECT_EQ(h264.profile(context), row.profile) << row.colorspace;
        EXPECT_EQ(h264.pixelFormat(context).has_value(), row.pixelFormat) << row.colorspace;
    }
    h264.setColorHandling(VideoFormat::ColorHandling::automatic);
    h264.setProfile(H264Format::Profile::main);
    const VideoArgumentsContext plain = contextFor(videoTrack("h264", 640, 480));
    // Automatic handling does request a pixel format, and the stored main profile is used for this
    // yuv420p source.
    EXPECT_EQ(h264.pixelFormat(plain), QStringLiteral("yuv420p"));
    EXPECT_EQ(h264.encoderArguments(plain),
              (QStringList{"-movflags", "+faststart", "-level", "52", "-profile:v", "main"}));

    HEVCFormat hevc;
    struct HEVCRow
    {
        const char* colorspace;
        QString software;
        QString hardware;
    };
    // The two encoders name and support different profiles, so each source has two answers; 4:4:4
    // 10-bit, for example, is "main444-10" in software but "main42210" in hardware.
    const HEVCRow hevcRows[] = {{"yuv422p10le", "main422-10", "main10"},
                                {"yuv444p10le", "main444-10", "main42210"},
                                {"yuv420p(tv, bt709)", "main10", "main"},
                                {"yuv420p10le", "main10", "main10"}};
    for (const HEVCRow& row : hevcRows) {
        const VideoArgumentsContext context = contextFor(videoTrack("hevc", 640, 480, row.colorspace));
        EXPECT_EQ(hevc.encoderProfile(context), row.software) << row.colorspace;
        // The software answer is taken before this object exists. It lasts until the end of the
        // iteration, so the next row starts without the hardware encoder again.
        HardwareEncoderCheck::ScopedAvailability platform({HEVCFormat::hardwareEncoder()});
        EXPECT_EQ(hevc.encoderProfile(context), row.hardware) << row.colorspace;
    }
    hevc.setColorHandling(VideoFormat::ColorHandling::sdr);
    EXPECT_EQ(hevc.encoderArguments(plain),
              (QStringList{"-movflags", "+faststart", "-profile:v", "main", "-x265-params", "no-hdr=1"}));
    EXPECT_FALSE(hevc.encoderArguments(contextFor(videoTrack("hevc", 640, 480), "/out/a.mov")).contains("-movflags"));

    HAPFormat hap;
    // A chunk count of zero is raised to one, as the "-chunks" argument below shows.
    hap.setChunks(0);
    hap.setFormat(HAPFormat::Format::hapAlpha);
    EXPECT_EQ(hap.encoderArguments(plain),
              (QStringList{"-format", "hap_alpha", "-chunks", "1", "-compressor", "snappy"}));
    EXPECT_EQ(hap.pixelFormat(plain), QStringLiteral("rgba"));
    hap.load({{QStringLiteral("ZQSubformat"), QStringLiteral("hap_alpha")}});
    EXPECT_EQ(hap.format(), HAPFormat::Format::hapQ);
    RAWFormat raw;
    EXPECT_EQ(raw.codecTag(Format::Container::avi, videoTrack("h264", 1, 1), QStringLiteral("rawvideo")),
              QStringLiteral("2vuy"));
    DNXHDFormat dnxhd;
    // The profile is picked by its position in the list, so reordering availableProfiles() changes
    // what is tested here.
    dnxhd.setProfile(DNXHDFormat::Profile::availableProfiles().at(4));
    EXPECT_EQ(dnxhd.pixelFormat(plain), QStringLiteral("yuv444p10le"));
    EXPECT_EQ(dnxhd.effectiveBitrate(plain), 180000);
    EXPECT_EQ(DNXHDFormat::Bitrate::allowedBitrates().size(), 26);
}

TEST(VideoFormat, platformOnlyOptionsComeOnlyWithThePlatformEncoders)
{
    // Low-power mode and the file size limit are what bring out "-power_efficient" and
    // "-constant_bit_rate" with a platform encoder. They are set here so that the absence of those
    // options means something.
    setLowPowerMode(true);
    const VideoTrack track = videoTrack("h264", 1920, 1080);
    VideoArgumentsContext context = contextFor(track);
    context.customizations.fileSizeRestriction = 5000;
    const QStringList platformOptions{"-allow_sw", "-constant_bit_rate", "-power_efficient", "-alpha_quality"};
    H264Format h264;
    HEVCFormat hevc;
    ProResFormat prores;
    prores.setProfile(ProResFormat::Profile::hq);
    for (VideoFormat* format : std::initializer_list<VideoFormat*>{&h264, &hevc, &prores}) {
        const QStringList arguments = format->encoderArguments(context);
        for (const QString& option : platformOptions)
            EXPECT_FALSE(arguments.contains(option)) << format->name().toStdString() << " " << option.toStdString();
    }
    EXPECT_EQ(h264.codec(context), QStringLiteral("libx264"));
    EXPECT_EQ(hevc.codec(context), QStringLiteral("libx265"));
    EXPECT_EQ(prores.codec(context), QStringLiteral("prores_ks"));
    EXPECT_EQ(prores.encoderArguments(context), (QStringList{"-profile:v", "3"}));
    EXPECT_EQ(h264.supportedQualityTypes().last(), VideoFormat::CustomQualityType::constantRateFactor);
    EXPECT_TRUE(hevc.supportsQualityType(VideoFormat::CustomQualityType::constantRateFactor));

    {
        // Makes the three platform encoders count as available until the block ends. The same
        // format objects and context now give different answers, so nothing about the choice may
        // be remembered from the calls above.
        HardwareEncoderCheck::ScopedAvailability platform(
            {H264Format::hardwareEncoder(), HEVCFormat::hardwareEncoder(), ProResFormat::hardwareEncoder()});
        EXPECT_EQ(h264.codec(context), QStringLiteral("h264_videotoolbox"));
        EXPECT_EQ(h264.encoderArguments(context),
                  (QStringList{"-movflags", "+faststart", "-power_efficient", "1", "-constant_bit_rate", "1", "-level",
                               "52", "-profile:v", "high", "-allow_sw", "1"}));
        // Unlike H.264, ProRes adds no "-constant_bit_rate", although the file size limit still
        // applies.
        EXPECT_EQ(prores.encoderArguments(context),
                  (QStringList{"-power_efficient", "1", "-allow_sw", "1", "-profile:v", "3"}));
        EXPECT_TRUE(hevc.encoderArguments(context).contains(QStringLiteral("-allow_sw")));
        // The hardware encoder needs more bits for a 1080-line output.
        context.customizations.fileSizeRestriction.reset();
        // The limit is removed first because it would fix the bitrate by itself. The comparison
        // value comes from the base class's plain estimate, which must be tripled.
        EXPECT_EQ(h264.effectiveBitrate(context), 3 * VariableBitrateVideoFormat().estimatedBitrate(context, h264.bitrateRanges()));
        // A forced keyframe interval sends H.264 back to the software encoder even while the
        // platform one is available.
        h264.setForcedKeyframeInterval(48);
        EXPECT_EQ(h264.codec(context), QStringLiteral("libx264"));
        EXPECT_FALSE(hevc.supportsQualityType(VideoFormat::CustomQualityType::constantRateFactor));
    }
    // EXPECT failures do not leave the test, so this line is reached after them. An ASSERT added
    // above could return early and leave the mode on for later tests.
    setLowPowerMode(false);
}

TEST(VideoFormat, frameRateArguments)
{
    using Framerate = VideoFormat::Framerate;
    struct Row
    {
        std::optional<Framerate> framerate;
        bool isNTSC;
        QString mpeg1;
        QString mpeg2;
    };
    // A bare number can outweigh the constructor's NTSC flag: 25 with the flag on gives "25.00"
    // for MPEG-1 and "pal" for MPEG-2. The named pal() rate does not, and follows the flag to
    // "ntsc". With no rate at all the flag decides too.
    const Row rows[] = {{Framerate{23.976, std::nullopt, std::nullopt}, true, "ntsc", "ntsc"},
                        {Framerate{25, std::nullopt, std::nullopt}, true, "25.00", "pal"},
                        {Framerate{29.97, std::nullopt, std::nullopt}, false, "29.97", "ntsc"},
                        {Framerate::pal(), true, "ntsc", "ntsc"},
                        {std::nullopt, false, "pal", "pal"}};
    for (const Row& row : rows) {
        MPEG1Format mpeg1(row.isNTSC);
        MPEG2Format mpeg2(row.isNTSC);
        mpeg1.setFramerate(row.framerate);
        mpeg2.setFramerate(row.framerate);
        EXPECT_EQ(mpeg1.framerateArguments(), row.mpeg1);
        EXPECT_EQ(mpeg2.framerateArguments(), row.mpeg2);
    }
    EXPECT_EQ(Framerate::pal().id(), QStringLiteral("25.0:pal:PAL"));
    // Whole rates are shown without decimals, others with them.
    EXPECT_EQ((Framerate{30, std::nullopt, std::nullopt}).label(), QStringLiteral("30fps"));
    EXPECT_EQ((Framerate{29.97, std::nullopt, std::nullopt}).label(), QStringLiteral("29.97fps"));
    DNXHDFormat dnxhd;
    EXPECT_EQ(dnxhd.framerateArguments(), QStringLiteral("24000/1001"));
    EXPECT_EQ(dnxhd.framerate()->label(), QStringLiteral("23.967"));
    dnxhd.setFramerate(Framerate{30, std::nullopt, std::nullopt});
    // DNxHD starts with a rate of its own, but a bare 30 gives no argument at all.
    EXPECT_EQ(dnxhd.framerateArguments(), std::nullopt);

    // An undecodable frame rate clears it; an absent one keeps it.
    H264Format h264;
    h264.setFramerate(Framerate::ntsc());
    h264.load({});
    EXPECT_EQ(h264.framerate(), Framerate::ntsc());
    // Loading an empty map is not without effect: the bitrate becomes 1200, where a newly made
    // format has 0.
    EXPECT_EQ(h264.bitrate(), 1200);
    h264.load({{QStringLiteral("ZQVideoFramerate"), QByteArray("nonsense")}});
    EXPECT_EQ(h264.framerate(), std::nullopt);
}
