/*
 * Checks how the audio formats turn their settings and the input tracks into an encoder name,
 * encoder arguments and bitrate arguments, and when they let a track be copied instead. Nothing is
 * encoded: tracks, files and contexts are built in memory by the helpers at the top, and the
 * formats are asked directly. Many tests change one format or context step by step, so an
 * expectation depends on the setters and loads before it, and moving lines can change what is
 * tested.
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
#include "TalvoKit/Formats/Audio/WAVFormat.h"
#include "TalvoKit/Formats/Audio/WMAFormat.h"
#include "TalvoKit/Formats/VobFormat.h"
#include "TalvoKit/Platform/HardwareEncoderCheck.h"
#include "TalvoKit/Values/ClosestMember.h"

#include "HVCore/tests/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// A bitrate of 0 stands for a track whose bitrate is not known.
AudioTrack track(const char* format, int frequency, int channels = 2, int bitrate = 0)
{
    return audioTrackWith(QString::fromUtf8(format), frequency, channels, bitrate);
}

// The file is owned by FormatTestFiles and lives until the end of the test, so the raw pointer can
// go into several contexts and must not be deleted.
AudioFile* fileWith(QList<AudioTrack> tracks, const QString& path = QStringLiteral("/in/a.mp4"))
{
    return FormatTestFiles::audioFile(std::move(tracks), path);
}

// Wraps a copy of the track in a shared object, so a test can later exchange the track in place
// through the source held by the context.
AudioFile::AudioSource trackSource(const AudioTrack& track)
{
    return AudioFile::AudioSource::track(std::make_shared<AudioFile::AudioSource::Track>(track));
}

// Without files the context describes no input at all, and the formats have to fall back on their
// own defaults.
AudioArgumentsContext contextWith(QList<const AudioFile*> files = {})
{
    AudioArgumentsContext context;
    context.inputFiles = std::move(files);
    return context;
}

} // namespace

TEST(AudioFormat, baseSettingsFallBackAndSurroundRefusesStereoCopies)
{
    AC3Format format;
    // Set first so that the load has something to clear: the frequency stored as text is not
    // accepted, and the result is none rather than the old 44100.
    format.setFrequency(44100);
    // The stored 3, 5 and 7 match no channel layout, quality or bitrate type, so each falls back
    // to its default. The bitrate is not in the dictionary and comes out as 128.
    format.load({{QStringLiteral("ZQAudioChannels"), 3}, {QStringLiteral("ZQAudioQuality"), 5},
                 {QStringLiteral("ZQAudioFrequency"), QStringLiteral("48000")}, {QStringLiteral("ZQBitrateType"), 7}});
    EXPECT_EQ(format.channels(), AudioFormat::Channels::asSource);
    EXPECT_EQ(format.quality(), Format::Quality::medium);
    EXPECT_EQ(format.frequency(), std::nullopt);
    EXPECT_EQ(format.bitrateType(), LossyAudioFormat::BitrateType::staticBitrate);
    EXPECT_EQ(format.bitrate(), 128);
    EXPECT_FALSE(format.dictionaryRepresentation().contains(QStringLiteral("ZQAudioFrequency")));
    // In contrast to the values above, 6 and -1 are valid: they read as surround and low.
    format.load({{QStringLiteral("ZQAudioChannels"), 6}, {QStringLiteral("ZQAudioQuality"), -1}});
    EXPECT_EQ(format.channels(), AudioFormat::Channels::surround);
    EXPECT_EQ(format.quality(), Format::Quality::low);
    // With surround chosen, a two-channel track has to be encoded, while six channels may be
    // copied. The last check keeps the six channels and changes only the codec text, which is
    // enough for a refusal.
    EXPECT_FALSE(format.canBeCopied(track("ac3", 48000, 2), contextWith()));
    EXPECT_TRUE(format.canBeCopied(track("ac3", 48000, 6), contextWith()));
    EXPECT_FALSE(format.canBeCopied(track("ac3 (AC-3 / 0x2000)", 48000, 6), contextWith()));
}

TEST(AudioFormat, losslessEncodersFollowSampleSizeByteOrderAndValueType)
{
    const AudioArgumentsContext context = contextWith();
    // Each row makes a new format, so no switch carries over from one row to the next.
    struct Row
    {
        std::function<std::unique_ptr<LosslessAudioFormat>()> make;
        int bits;
        QString codec;
    };
    const auto wav = [](bool floating, bool unsignedValues, bool bigEndian) {
        // The flags are captured by value, since the outer call is long over when the row is run.
        return [=] {
            auto format = std::make_unique<WAVFormat>();
            format->setUsesFloatingPoint(floating);
            format->setUsesUnsignedIntegers(unsignedValues);
            format->setUsesBigEndian(bigEndian);
            return std::unique_ptr<LosslessAudioFormat>(std::move(format));
        };
    };
    const auto pcm = [](bool bigEndian) {
        return [=] {
            auto format = std::make_unique<PCMFormat>();
            format->setUsesBigEndian(bigEndian);
            return std::unique_ptr<LosslessAudioFormat>(std::move(format));
        };
    };
    // The codec name is put together from the value type, the sample size and the byte order:
    // signed, 24 bits and big-endian give pcm_s24be. WAV takes the value type from its switches,
    // whereas PCM goes by size, with s at 16 and 24 bits and f at 32 and 64.
    const Row rows[] = {
        {wav(false, false, false), 16, QStringLiteral("pcm_s16le")},
        {wav(false, false, true), 24, QStringLiteral("pcm_s24be")},
        {wav(false, true, true), 8, QStringLiteral("pcm_u8")},
        {wav(false, false, true), 8, QStringLiteral("pcm_s8")},
        {wav(true, false, false), 32, QStringLiteral("pcm_f32le")},
        {wav(true, false, false), 8, QStringLiteral("pcm_f8le")},
        {pcm(true), 16, QStringLiteral("pcm_s16be")},
        {pcm(false), 24, QStringLiteral("pcm_s24le")},
        {pcm(true), 32, QStringLiteral("pcm_f32be")},
        {pcm(false), 64, QStringLiteral("pcm_f64le")},
        {pcm(true), 8, QStringLiteral("pcm_s8be")},
        {[] { return std::make_unique<AIFFFormat>(); }, 24, QStringLiteral("pcm_s24be")},
        {[] { return std::make_unique<PCMALAWFormat>(); }, 16, QStringLiteral("pcm_alaw")},
    };
    for (const Row& row : rows) {
        std::unique_ptr<LosslessAudioFormat> format = row.make();
        format->setSampleBits(row.bits);
        EXPECT_EQ(format->codec(context), row.codec);
        // Refused even in the first row, whose own codec is pcm_s16le: these formats encode anew
        // also when the input already matches.
        EXPECT_FALSE(format->canBeCopied(track("pcm_s16le", 44100), context));
        // The rate of such audio follows from its sample rate, size and channels, so there is no
        // bitrate to ask for.
        EXPECT_TRUE(format->bitrateArguments(context).isEmpty());
    }

    PCMFormat loadedPCM;
    // An empty dictionary still sets values: big-endian and no fixed frequency.
    loadedPCM.load({});
    WAVFormat loadedWAV;
    loadedWAV.load({{QStringLiteral("ZQAudioSampleBits"), 64}});
    EXPECT_TRUE(loadedPCM.usesBigEndian());
    EXPECT_EQ(loadedPCM.frequency(), std::nullopt);
    EXPECT_EQ(loadedWAV.codec(context), QStringLiteral("pcm_s64le"));
    // A load keeps 64 bits for integers, as the codec name above shows, but choosing the integer
    // type through the setter brings the size down to 32.
    loadedWAV.setValueType(WAVFormat::ValueType::integer);
    EXPECT_EQ(loadedWAV.sampleBits(), 32);

    AppleLosslessFormat alac;
    alac.load({{QStringLiteral("ZQAudioSampleBits"), 32}});
    // ALAC names its sample size through the sample format instead of the codec name; s32p is
    // FFmpeg's planar 32-bit format.
    EXPECT_EQ(alac.encoderArguments(context), (QStringList{"-sample_fmt", "s32p"}));
    EXPECT_EQ(LosslessAudioFormat::frequencyListC().size(), 18);
    EXPECT_FALSE(LosslessAudioFormat::frequencyListB().contains(192000));
}

TEST(AudioFormat, flacFilterFollowsTheRateAndTheSampleSize)
{
    FLACFormat fresh;
    // A new format without input writes 16 bits at 44100 Hz.
    EXPECT_EQ(fresh.encoderArguments(contextWith()), (QStringList{"-af", "aformat=s16:44100"}));
    FLACFormat loaded;
    // The load leaves the frequency unset, so the rate now follows the input: 48000 is taken over,
    // and an unknown rate of 0 becomes 44100.
    loaded.load({});
    EXPECT_EQ(loaded.encoderArguments(contextWith({fileWith({track("flac", 48000)})})),
              (QStringList{"-af", "aformat=s16:48000"}));
    EXPECT_EQ(loaded.encoderArguments(contextWith({fileWith({track("flac", 0)})})),
              (QStringList{"-af", "aformat=s16:44100"}));
    // FFmpeg has no 24-bit sample format, so 24 bits travel as s32. The frequency set here is used
    // as it is.
    loaded.setSampleBits(24);
    loaded.setFrequency(96000);
    loaded.setCompressionLevel(8);
    EXPECT_EQ(loaded.encoderArguments(contextWith()),
              (QStringList{"-af", "aformat=s32:96000", "-compression_level", "8"}));
    loaded.setSampleBits(32);
    // FFmpeg treats FLAC above 24 bits as experimental and wants the switch for it. Only the first
    // three arguments are compared, as the filter after them is covered above.
    EXPECT_EQ(loaded.encoderArguments(contextWith()).mid(0, 3), (QStringList{"-strict", "experimental", "-af"}));
}

TEST(AudioFormat, constantBitratesFollowQualityChannelsAndTheCodecsLimits)
{
    const AudioFile* stereo = fileWith({track("aac", 44100, 2, 0)});
    const AudioFile* surround = fileWith({track("ac3", 48000, 6, 448)});
    const AudioFile* disabled = fileWith({track("ac3", 48000, 6, 448)});
    // Same track as in the surround file but switched off, to show that only enabled tracks count.
    disabled->audioSources().first().sourceTrack()->setEnabled(false);
    struct Row
    {
        LossyAudioFormat* format;
        Format::Quality quality;
        int bitrate;
        QList<const AudioFile*> files;
        int expected;
    };
    MP2Format mp2;
    AC3Format ac3;
    WMAFormat wma;
    // A custom bitrate goes to the nearest one the codec offers: 100 becomes 96, and 104, as far
    // from 96 as from 112, also becomes 96. Other qualities ignore the 128 beside them. High gives
    // AC3 768 when both files have an enabled surround track, but 256 as soon as one is stereo or
    // switched off; MP2 stops at 384 for the same files. A custom bitrate of 0 falls back to 128.
    const Row rows[] = {
        {&mp2, Format::Quality::custom, 100, {stereo}, 96},
        {&mp2, Format::Quality::custom, 104, {stereo}, 96},
        {&mp2, Format::Quality::high, 128, {stereo}, 256},
        {&mp2, Format::Quality::ultra, 128, {stereo}, 320},
        {&ac3, Format::Quality::high, 128, {surround, surround}, 768},
        {&mp2, Format::Quality::high, 128, {surround, surround}, 384},
        {&ac3, Format::Quality::high, 128, {surround, stereo}, 256},
        {&ac3, Format::Quality::high, 128, {surround, disabled}, 256},
        {&wma, Format::Quality::ultra, 128, {surround}, 320},
        {&ac3, Format::Quality::custom, 0, {stereo}, 128},
    };
    for (const Row& row : rows) {
        // The formats are shared between rows, so each row sets both values before it asks.
        row.format->setQuality(row.quality);
        row.format->setBitrate(row.bitrate);
        EXPECT_EQ(row.format->constantBitrate(contextWith(row.files)), row.expected)
            << row.format->name().toStdString() << " " << row.bitrate;
    }
    AudioArgumentsContext customized = contextWith({stereo});
    customized.customizations.audioBitrate = 1000;
    customized.trackNumber = 1;
    // The customized bitrate wins over the quality and is written as given, neither rounded nor
    // held to the codec's limit. The track number ends up in the option: 1 gives "-b:a:1".
    EXPECT_EQ(mp2.bitrateArguments(customized), (QStringList{"-b:a:1", "1000k"}));
    VobFormat vorbis;
    // This format turns the same 1000 into a quality value, 10, and writes no track number.
    EXPECT_EQ(vorbis.bitrateArguments(customized), (QStringList{"-qscale:a", "10"}));
}

TEST(AudioFormat, variableBitrateTablesAndAStoredVariableTypeOnAStaticOnlyCodec)
{
    const AudioArgumentsContext context = contextWith({fileWith({track("aac", 44100)})});
    MP3Format mp3;
    mp3.setBitrateType(LossyAudioFormat::BitrateType::variable);
    mp3.setBitrate(128);
    // The scales run in opposite directions. For MP3 a higher bitrate gives a lower number, 128 to
    // 5 and 210 to 1; for Vorbis it gives a higher one, 100 to 2 here and 1000 to 10 in the test
    // above.
    EXPECT_EQ(mp3.bitrateArguments(context), (QStringList{"-qscale:a", "5"}));
    mp3.setBitrate(210);
    EXPECT_EQ(mp3.bitrateArguments(context), (QStringList{"-qscale:a", "1"}));
    VobFormat vorbis;
    EXPECT_EQ(vorbis.bitrateArguments(context), (QStringList{"-q:a", "4"}));
    vorbis.setQuality(Format::Quality::custom);
    vorbis.setBitrate(100);
    EXPECT_EQ(vorbis.bitrateArguments(context), (QStringList{"-qscale:a", "2"}));

    // A variable type read from another member's dictionary counts as static
    // where the codec offers none.
    AC3Format ac3;
    ac3.load(mp3.dictionaryRepresentation());
    // The type is kept as it was read; only the arguments treat it as static.
    EXPECT_EQ(ac3.bitrateType(), LossyAudioFormat::BitrateType::variable);
    EXPECT_EQ(ac3.bitrateArguments(context), (QStringList{"-b:a:0", "128k"}));
    // An empty list has no closest member, and the answer is 0.
    EXPECT_EQ(closestMember(QList<int>{}, 5), 0);
}

TEST(AudioFormat, aacChoosesFFmpegsEncoderHereAndWritesPlatformOptionsOnlyWithThePlatformEncoder)
{
    AACFormat format;
    format.setBitrateType(LossyAudioFormat::BitrateType::variable);
    format.setBitrate(100);
    AudioArgumentsContext context = contextWith({fileWith({track("aac", 44100)})});
    context.currentSource = trackSource(track("aac", 44100));
    context.customizations.hardwareAccelerationEnabled = true;
    // Hardware acceleration is on, but the platform encoder is not available yet, so the choice
    // falls on FFmpeg's own.
    EXPECT_EQ(format.codec(context), QStringLiteral("aac"));
    EXPECT_EQ(format.encoderArguments(context), (QStringList{"-strict", "-2"}));
    EXPECT_EQ(format.bitrateArguments(context), (QStringList{"-qscale:a", "0.6"}));

    // From here to the end of the test aac_at counts as available; the expectations above depend
    // on standing before this line.
    HardwareEncoderCheck::ScopedAvailability platform({QStringLiteral("aac_at")});
    EXPECT_EQ(format.codec(context), QStringLiteral("aac_at"));
    EXPECT_EQ(format.encoderArguments(context), (QStringList{"-aac_at_mode", "vbr"}));
    format.setBitrate(128);
    EXPECT_EQ(format.bitrateArguments(context), (QStringList{"-aac_at_quality", "0.8"}));
    // Changes the track inside the context's source, while the input file stays at 44100 Hz. The
    // encoder goes back to aac, so the current track decides, and the option name changes with it
    // while the quality stays 0.8.
    context.currentSource->sourceTrack()->setTrack(track("aac", 96000));
    EXPECT_EQ(format.codec(context), QStringLiteral("aac"));
    EXPECT_EQ(format.bitrateArguments(context), (QStringList{"-qscale:a", "0.8"}));
    context.currentSource.reset();
    context.customizations.hardwareAccelerationEnabled = false;
    EXPECT_EQ(format.codec(context), QStringLiteral("aac_at"));
    EXPECT_EQ(format.encoderArguments(context), (QStringList{"-strict", "-2"}));
    format.setBitrate(96);
    EXPECT_EQ(format.bitrateArguments(context), (QStringList{"-qscale:a", "0.5"}));
}

TEST(AudioFormat, aacCopyRules)
{
    AACFormat format;
    // Has to exist before the first canBeCopied call, because the refusals are checked by the log
    // entries they leave.
    LogCapture log;
    const AudioArgumentsContext plain = contextWith({fileWith({track("aac (LC)", 48000)})});
    EXPECT_TRUE(format.canBeCopied(track("aac (LC)", 48000), plain));
    EXPECT_FALSE(format.canBeCopied(track("aac (LC)", 32000), plain));
    EXPECT_EQ(log.count(QStringLiteral("32000 Hz")), 1);
    EXPECT_FALSE(format.canBeCopied(track("aac_latm", 48000), plain));
    EXPECT_EQ(log.count(QStringLiteral("Cannot be copied - unsupported audio format aac_latm")), 1);

    format.setAllowCopyingOfHEAACTracks(false);
    // The track asked about is itself allowed. It is the HE-AAC track in the second file that
    // prevents the copy, so the answer depends on all inputs of the context.
    const AudioArgumentsContext mixed =
        contextWith({fileWith({track("aac (LC)", 48000)}), fileWith({track("aac (HE-AAC)", 48000)})});
    EXPECT_FALSE(format.canBeCopied(track("aac (LC)", 48000), mixed));

    format.setPresetAllowsAdditionalFormats(true);
    EXPECT_TRUE(format.canBeCopied(track("mp3", 44100), contextWith({fileWith({track("mp3", 44100)})})));
    // The same MP3 track is refused once its file is an AVI, and the upper-case suffix is
    // recognised as well.
    EXPECT_FALSE(format.canBeCopied(
        track("mp3", 44100), contextWith({fileWith({track("mp3", 44100)}, QStringLiteral("/in/b.AVI"))})));
    format.setChannels(AudioFormat::Channels::surround);
    EXPECT_FALSE(format.canBeCopied(track("aac (LC)", 48000, 2), plain));
    AudioArgumentsContext slowed = plain;
    slowed.customizations.speedAdjustment = 50;
    // Back to the source's channels, so that the changed speed is the only reason left for a
    // refusal: a copied stream keeps its tempo.
    format.setChannels(AudioFormat::Channels::asSource);
    EXPECT_FALSE(format.canBeCopied(track("aac (LC)", 48000), slowed));
}
