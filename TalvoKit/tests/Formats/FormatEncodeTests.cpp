/*
 * Runs ffmpeg with the arguments that audio and video formats produce and asks ffprobe what came
 * out, so a wrong codec name, option or tag shows as a failed or different encode. The suite makes
 * one fixture in a temporary folder and its tests share it. Each test builds a format, describes
 * the source in a context object, turns both into an argument list and passes that to a common
 * encode step. That step answers with text in success and failure alike, and the tests compare its
 * beginning.
 */
#include "FormatTestSupport.h"

#include "TalvoKit/Formats/Audio/AACFormat.h"
#include "TalvoKit/Formats/Audio/AC3Format.h"
#include "TalvoKit/Formats/Audio/AIFFFormat.h"
#include "TalvoKit/Formats/Audio/AppleLosslessFormat.h"
#include "TalvoKit/Formats/Audio/FLACFormat.h"
#include "TalvoKit/Formats/Audio/MP2Format.h"
#include "TalvoKit/Formats/Audio/MP3Format.h"
#include "TalvoKit/Formats/Audio/PCMALAWFormat.h"
#include "TalvoKit/Formats/Audio/PCMFormat.h"
#include "TalvoKit/Formats/Audio/PCMULAWFormat.h"
#include "TalvoKit/Formats/Audio/WAVFormat.h"
#include "TalvoKit/Formats/Audio/WMAFormat.h"
#include "TalvoKit/Formats/AV1Format.h"
#include "TalvoKit/Formats/DNXHDFormat.h"
#include "TalvoKit/Formats/FLVFormat.h"
#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/HAPFormat.h"
#include "TalvoKit/Formats/HEVCFormat.h"
#include "TalvoKit/Formats/Image/RAWFormat.h"
#include "TalvoKit/Formats/MJPEGFormat.h"
#include "TalvoKit/Formats/MPEG1Format.h"
#include "TalvoKit/Formats/MPEG2Format.h"
#include "TalvoKit/Formats/MPEG4Format.h"
#include "TalvoKit/Formats/ProResFormat.h"
#include "TalvoKit/Formats/TheoraFormat.h"
#include "TalvoKit/Formats/VobFormat.h"
#include "TalvoKit/Formats/VPXFormat.h"
#include "TalvoKit/Formats/WMVFormat.h"
#include "TalvoKit/Values/ClosestMember.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Real encodes with the arguments each format gives, assembled in the order
// the argument builders use, on a fixture made here: 1 s of a 320 × 240
// test picture at 25 fps (yuv420p) with a 48 kHz mono tone.
namespace {

// Both programs are looked up on the search path once, before main runs; a program that isn't
// found leaves its path empty.
const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));

class FormatEncode : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Folder and fixture are made once for the suite, not per test. The folder has to exist
        // first, since the fixture's path lies in it.
        folder = std::make_unique<QTemporaryDir>();
        fixture = folder->filePath(QStringLiteral("fixture.mkv"));
        // Both codecs of the fixture are lossless, so losses in an output come from the encode
        // under test.
        const auto result = runProgram(
            ffmpeg, {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-f",
                     "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1", "-pix_fmt", "yuv420p", "-c:v",
                     "ffv1", "-c:a", "pcm_s16le", fixture});
        ASSERT_TRUE(result && result->terminationStatus == 0);
    }
    // Destroying the QTemporaryDir deletes the fixture and the encoded files as soon as the suite
    // ends, instead of at static destruction.
    static void TearDownTestSuite() { folder.reset(); }

    // Has to agree with the audio written by the suite's set-up (pcm_s16le, 48000 Hz, one
    // channel), because the formats decide from this description and never see the fixture itself.
    static AudioTrack sourceAudio() { return audioTrackWith(QStringLiteral("pcm_s16le"), 48000, 1, 0); }
    static VideoTrack sourceVideo()
    {
        // These values mirror the fixture's picture. If its size or frame rate changes, they must
        // change too, or the -s decision in videoArguments compares against the wrong frame.
        VideoTrack::Values values;
        values.format = QStringLiteral("ffv1");
        values.humanReadableFormat = values.format;
        values.colorspace = QStringLiteral("yuv420p");
        values.framesPerSecond = 25;
        values.resolution = Resolution(320, 240);
        return VideoTrack(values);
    }

    static QStringList audioArguments(const AudioFormat& format, const AudioArgumentsContext& context)
    {
        const AudioTrack source = sourceAudio();
        // The source's channel count is capped at what the format can hold, here min(1, maximum).
        // An explicit mono or stereo then replaces it with the enumerator's raw value, so those
        // raw values must equal the channel counts. Other choices keep the capped count.
        int channels = std::min(source.numberOfChannels(), format.maximumNumberOfChannels());
        if (format.channels() == AudioFormat::Channels::mono || format.channels() == AudioFormat::Channels::stereo)
            channels = int(format.channels());
        QStringList arguments{"-c:a:0", format.codec(context), "-ac:a:0", QString::number(channels)};
        // A frequency set on the format wins. Otherwise the supported rate nearest to the source's
        // 48000 is taken, so a list holding 44100 and 48000 gives 48000. With an empty list no -ar
        // is passed and ffmpeg settles the rate.
        if (format.frequency())
            arguments << "-ar:a:0" << QString::number(*format.frequency());
        else if (!format.supportedFrequencies().isEmpty())
            arguments << "-ar:a:0" << QString::number(closestMember(format.supportedFrequencies(), source.frequency()));
        return arguments + format.bitrateArguments(context) + format.encoderArguments(context);
    }

    static QStringList videoArguments(const VideoFormat& format, const VideoArgumentsContext& context,
                                      Format::Container container)
    {
        const VideoTrack source = sourceVideo();
        // Asked once and kept, so that the tag chosen at the end belongs to the same encoder that
        // -c:v names.
        const QString codec = format.codec(context);
        QStringList arguments{"-c:v", codec};
        arguments += format.encoderArguments(context);
        // Formats with variable bitrate bring their own quality options, and -b:v is left to the
        // rest. It is in kilobits, so 3000 becomes 3000k; zero or less adds no option.
        if (const auto* variable = dynamic_cast<const VariableBitrateVideoFormat*>(&format))
            arguments += variable->qualityArguments(context);
        else if (const int bitrate = format.effectiveBitrate(context); bitrate > 0)
            arguments << "-b:v" << QString::number(bitrate) + "k";
        if (const std::optional<QString> pixelFormat = format.pixelFormat(context))
            arguments << "-pix_fmt" << *pixelFormat;
        // Scaling is requested just when the format wants a frame other than the source's 320 ×
        // 240.
        const Resolution frame = format.outputResolution(context);
        if (frame != source.resolution())
            arguments << "-s" << QStringLiteral("%1x%2").arg(frame.width()).arg(frame.height());
        if (const std::optional<QString> framerate = format.framerateArguments())
            arguments << "-r" << *framerate;
        // The tag depends on container, source and encoder together, so the same format may need
        // one in one container and none in another.
        if (const std::optional<QString> tag = format.codecTag(container, source, codec))
            arguments << "-vtag" << *tag;
        return arguments;
    }

    // Encodes and answers the first stream's codec name and tag, or the
    // failure's output.
    static QString encode(const QStringList& streamArguments, const QString& output, const char* streamType)
    {
        // The -y is needed because some tests encode to the same path twice, and with -nostdin
        // ffmpeg could not ask whether to overwrite. No muxer is named, so the output's extension
        // selects it.
        const auto result = runProgram(ffmpeg, QStringList{"-nostdin", "-v", "error", "-y", "-i", fixture}
                                                   + streamArguments + QStringList{output});
        // Failure texts must not begin with codec_name=, since callers recognise success by that
        // prefix.
        if (!result)
            return QStringLiteral("not run");
        if (result->terminationStatus != 0)
            return QStringLiteral("ffmpeg failed: ") + result->output;
        // ffprobe prints the fields in its own order, not in the order requested: codec_name,
        // profile, codec_tag_string. Expected texts with several lines have to follow that order.
        const auto probe = runProgram(ffprobe, {"-v", "error", "-select_streams", QString::fromUtf8(streamType),
                                                "-show_entries", "stream=codec_name,codec_tag_string,profile", "-of",
                                                "default=nw=1", output});
        return probe ? probe->output.trimmed() : QStringLiteral("not probed");
    }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline QString fixture;
};

// Describes the fixture to an audio format. The /in/ path is part of the description and is not
// what ffmpeg opens; encode passes the real fixture.
AudioArgumentsContext audioContext(const QString& output)
{
    AudioArgumentsContext context;
    const AudioFile* file = FormatTestFiles::audioFile({audioTrackWith(QStringLiteral("pcm_s16le"), 48000, 1, 0)},
                                                       QStringLiteral("/in/fixture.mkv"), 1);
    // The current source is taken from the same file object that is listed as input, so both refer
    // to one track.
    context.inputFiles = {file};
    context.currentSource = file->audioSources().first();
    context.outputURL = QUrl::fromLocalFile(output);
    return context;
}

} // namespace

TEST_F(FormatEncode, everyAudioFormatEncodesWithItsArguments)
{
    struct Row
    {
        std::function<std::unique_ptr<AudioFormat>()> make;
        // Selects the muxer as well as naming the file, so it must suit the codec in the same row.
        const char* extension;
        QString codec;
    };
    // The argument supplies its type and nothing else: each call creates a default-constructed
    // object, and settings made on the prototype would be lost.
    const auto make = [](auto prototype) {
        return [=] { return std::unique_ptr<AudioFormat>(new decltype(prototype)); };
    };
    const Row rows[] = {
        {make(AIFFFormat()), "aiff", "pcm_s16be"},     {make(AppleLosslessFormat()), "m4a", "alac"},
        {make(FLACFormat()), "flac", "flac"},          {make(PCMFormat()), "mov", "pcm_s16be"},
        {make(PCMALAWFormat()), "wav", "pcm_alaw"},    {make(PCMULAWFormat()), "wav", "pcm_mulaw"},
        {make(WAVFormat()), "wav", "pcm_s16le"},       {make(AACFormat()), "m4a", "aac"},
        {make(AC3Format()), "ac3", "ac3"},             {make(MP2Format()), "mp2", "mp2"},
        {make(MP3Format()), "mp3", "mp3"},             {make(VobFormat()), "ogg", "vorbis"},
        {make(WMAFormat()), "wma", "wmav2"},
    };
    for (const Row& row : rows) {
        std::unique_ptr<AudioFormat> format = row.make();
        SCOPED_TRACE(format->name().toStdString());
        const QString output = folder->filePath(format->name() + QLatin1Char('.') + QString::fromUtf8(row.extension));
        // The fixture also holds a picture, which -vn keeps out of the audio file.
        const QStringList arguments = QStringList{"-vn"} + audioArguments(*format, audioContext(output));
        // The message after << is evaluated just on failure, so a failing row encodes a second
        // time to show ffmpeg's output.
        EXPECT_TRUE(encode(arguments, output, "a").startsWith(QStringLiteral("codec_name=") + row.codec))
            << encode(arguments, output, "a").toStdString();
    }
}

TEST_F(FormatEncode, everyVideoFormatEncodesWithItsArguments)
{
    struct Row
    {
        std::function<std::unique_ptr<VideoFormat>()> make;
        Format::Container container;
        // Compared as a prefix of ffprobe's text, so a row may stop after the codec name or go on
        // to profile and tag.
        QString expected;
    };
    const auto make = [](auto prototype) {
        return [=] { return std::unique_ptr<VideoFormat>(new decltype(prototype)); };
    };
    const Row rows[] = {
        {make(H264Format()), Format::Container::mp4, "codec_name=h264\nprofile=High"},
        {make(HEVCFormat()), Format::Container::mp4, "codec_name=hevc\nprofile=Main"},
        {make(ProResFormat()), Format::Container::mov, "codec_name=prores"},
        {make(DNXHDFormat()), Format::Container::mxf, "codec_name=dnxhd"},
        {make(HAPFormat()), Format::Container::mov, "codec_name=hap"},
        {make(MJPEGFormat()), Format::Container::avi, "codec_name=mjpeg"},
        {make(AV1Format()), Format::Container::mkv, "codec_name=av1"},
        {make(VPXFormat()), Format::Container::webM, "codec_name=vp8"},
        {[] {
             // The shared helper can't carry settings, so a row that needs another encoder builds
             // its object itself.
             auto format = std::make_unique<VPXFormat>();
             format->setEncoder(VPXFormat::Encoder::vp9);
             return std::unique_ptr<VideoFormat>(std::move(format));
         },
         Format::Container::webM, "codec_name=vp9"},
        {make(TheoraFormat()), Format::Container::ogg, "codec_name=theora"},
        {make(MPEG1Format()), Format::Container::mpeg, "codec_name=mpeg1video"},
        {make(MPEG2Format()), Format::Container::mpeg, "codec_name=mpeg2video"},
        {[] {
             // Sets the tag before the arguments are built, so that the row can expect XVID to
             // come back from ffprobe.
             auto format = std::make_unique<MPEG4Format>();
             format->setVideoTag(QStringLiteral("XVID"));
             return std::unique_ptr<VideoFormat>(std::move(format));
         },
         Format::Container::avi, "codec_name=mpeg4\nprofile=Simple Profile\ncodec_tag_string=XVID"},
        {make(FLVFormat()), Format::Container::flv, "codec_name=flv1"},
        {make(WMVFormat()), Format::Container::wmv, "codec_name=wmv2"},
        {make(RAWFormat()), Format::Container::avi, "codec_name=rawvideo"},
    };
    for (const Row& row : rows) {
        std::unique_ptr<VideoFormat> format = row.make();
        SCOPED_TRACE(format->name().toStdString());
        // The name uses the codec given for an empty context, because the real context needs this
        // very path as its output URL.
        const QString output = folder->filePath(format->codec({}) + QLatin1Char('.') + Format::pathExtension(row.container));
        VideoArgumentsContext context;
        context.outputURL = QUrl::fromLocalFile(output);
        context.videoTracks = {sourceVideo()};
        context.inputFiles = {FormatTestFiles::videoFile({sourceVideo()}, {}, QStringLiteral("/in/fixture.mkv"), 1)};
        QStringList arguments = videoArguments(*format, context, row.container);
        // The MXF row carries sound as well, as little-endian PCM at 48000 Hz; the other rows drop
        // the fixture's tone with -an.
        if (row.container == Format::Container::mxf) {
            PCMFormat pcm;
            pcm.setUsesBigEndian(false);
            pcm.setFrequency(48000);
            arguments += audioArguments(pcm, audioContext(output));
        } else {
            arguments << "-an";
        }
        const QString probed = encode(arguments, output, "v");
        EXPECT_TRUE(probed.startsWith(row.expected)) << probed.toStdString() << "\n" << arguments.join(' ').toStdString();
        // Encodes the same arguments to the same file again, this time to probe the audio stream:
        // little-endian PCM must come back as pcm_s16le.
        if (row.container == Format::Container::mxf) {
            EXPECT_TRUE(encode(arguments, output, "a").startsWith(QStringLiteral("codec_name=pcm_s16le")));
        }
    }
}

TEST_F(FormatEncode, higherQualityGivesTheLargerFileOnTheSoftwareEncoders)
{
    for (const auto& make : std::initializer_list<std::function<std::unique_ptr<VariableBitrateVideoFormat>()>>{
             [] { return std::make_unique<H264Format>(); }, [] { return std::make_unique<HEVCFormat>(); }}) {
        // Slot 0 receives the low quality's size and slot 1 the ultra one's, so the order of the
        // quality list below matters.
        qint64 sizes[2] = {0, 0};
        int index = 0;
        for (Format::Quality quality : {Format::Quality::low, Format::Quality::ultra}) {
            std::unique_ptr<VariableBitrateVideoFormat> format = make();
            SCOPED_TRACE(format->name().toStdString());
            format->setQuality(quality);
            // The index keeps the two qualities of one codec in separate files.
            const QString output = folder->filePath(QStringLiteral("quality-%1-%2.mp4").arg(format->codec({})).arg(index));
            VideoArgumentsContext context;
            context.outputURL = QUrl::fromLocalFile(output);
            context.videoTracks = {sourceVideo()};
            const QStringList arguments = videoArguments(*format, context, Format::Container::mp4) << "-an";
            // Checked before the size is read, so a failed encode is reported as such and not
            // merely as a wrong size.
            EXPECT_TRUE(encode(arguments, output, "v").startsWith(QStringLiteral("codec_name=")));
            sizes[index++] = QFileInfo(output).size();
        }
        EXPECT_GT(sizes[1], sizes[0]);
    }
}
