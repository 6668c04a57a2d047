/*
 * Exercises the audio presets end to end: their arguments go to the real ffmpeg and the written
 * file is read back with ffprobe. Both end-to-end tests generate a sine WAV in a temporary folder,
 * ask a preset for arguments, run them and compare the probed stream. ArgumentRules needs no tool
 * and compares argument lists directly, so its paths name no real files. The other two tests need
 * ffmpeg and ffprobe on the search path.
 */
#include "PresetTestSupport.h"

#include "TalvoKit/Presets/AudioPresets.h"
#include "TalvoKit/Presets/RingtonePreset.h"

#include "HVCore/tests/AwaitTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs a tool of the test machine and gives its standard output.
QByteArray run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most two minutes (120000 ms) for the tool to finish. The exit code and the output
    // are read afterwards, because neither is complete while the process still runs.
    process.waitForFinished(120000);
    if (exitCode)
        *exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

QString makeSine(const QTemporaryDir& folder, int seconds, int channels)
{
    // Length and channel count are part of the name, so different inputs can share a folder: 60
    // seconds of mono become sine-60-1.wav.
    const QString path = folder.filePath(QStringLiteral("sine-%1-%2.wav").arg(seconds).arg(channels));
    int exitCode = -1;
    run(QStringLiteral("ffmpeg"),
        {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), QStringLiteral("-ac"),
         QString::number(channels), path},
        &exitCode);
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value, which a
    // function returning QString cannot do.
    EXPECT_EQ(exitCode, 0);
    return path;
}

QJsonObject probe(const QString& path)
{
    const QByteArray output = run(QStringLiteral("ffprobe"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                                   QStringLiteral("json"), QStringLiteral("-show_format"), QStringLiteral("-show_streams"),
                                   path});
    // Output that is not JSON gives an empty object. The lookups in the tests then yield empty
    // strings and zeros, so a missing or broken file shows up as a failed comparison and not as a
    // crash.
    return QJsonDocument::fromJson(output).object();
}

} // namespace

TEST(RingtoneFFmpeg, SixtySecondsOfMonoSineBecomeAFortySecondRingtone)
{
    QTemporaryDir folder;
    const QString input = makeSine(folder, 60, 1);
    auto preset = PresetClass::of<RingtonePreset>().make();
    auto file = makeAudioFile(input, {1}, 60);
    const QString outputPath = folder.filePath(QStringLiteral("tone.") + *preset->pathExtension());
    auto builder = preset->createArgumentBuilder({file}, GroupCustomizations(), QUrl::fromLocalFile(outputPath));
    const TaskOutcome<QStringList> arguments = awaitTask(builder->buildArguments());
    ASSERT_TRUE(arguments.value.has_value());
    // Taking four arguments from "-t" on checks the order as well as the values: the 60 second
    // input is cut at 40, and its single channel stays mono.
    EXPECT_EQ(arguments.value->mid(arguments.value->indexOf(QStringLiteral("-t")), 4),
              (QStringList{QStringLiteral("-t"), QStringLiteral("40"), QStringLiteral("-ac"), QStringLiteral("1")}));
    int exitCode = -1;
    run(QStringLiteral("ffmpeg"), *arguments.value, &exitCode);
    // Stops here on failure, since the checks below would only probe a file that was not written.
    ASSERT_EQ(exitCode, 0);

    const QJsonObject facts = probe(outputPath);
    const QJsonObject stream = facts.value(QStringLiteral("streams")).toArray().first().toObject();
    EXPECT_EQ(stream.value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
    EXPECT_EQ(stream.value(QStringLiteral("channels")).toInt(), 1);
    const QJsonObject format = facts.value(QStringLiteral("format")).toObject();
    // ffprobe gives the duration as text, hence the step through a string. AAC is stored in whole
    // frames of 1024 samples, so the end need not fall exactly on 40 seconds and a range is
    // checked.
    EXPECT_LE(format.value(QStringLiteral("duration")).toString().toDouble(), 40.1);
    EXPECT_GE(format.value(QStringLiteral("duration")).toString().toDouble(), 39.0);
    EXPECT_EQ(format.value(QStringLiteral("tags")).toObject().value(QStringLiteral("genre")).toString(),
              QStringLiteral("Ringtone"));
}

TEST(RingtoneFFmpeg, ArgumentRules)
{
    auto file25 = makeAudioFile(QStringLiteral("/in.wav"), {2}, 25);
    const AudioFile& file = *file25;
    const QUrl output = QUrl::fromLocalFile(QStringLiteral("/out.m4r"));
    GroupCustomizations customizations;
    using Builder = RingtonePreset::Builder;
    // At 25 seconds the list has no "-t" at all. The stereo source keeps its two channels, and the
    // muxing queue size is 40000 as long as the customizations set none.
    EXPECT_EQ(Builder::arguments(file, customizations, output, false),
              (QStringList{QStringLiteral("-y"), QStringLiteral("-i"), QStringLiteral("/in.wav"), QStringLiteral("-vn"),
                           QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-ab"), QStringLiteral("128k"),
                           QStringLiteral("-f"), QStringLiteral("mp4"), QStringLiteral("-acodec"), QStringLiteral("aac"),
                           QStringLiteral("-metadata"), QStringLiteral("genre=Ringtone"), QStringLiteral("-strict"),
                           QStringLiteral("-2"), QStringLiteral("-max_muxing_queue_size"), QStringLiteral("40000"),
                           QStringLiteral("/out.m4r")}));
    // Exactly 40 seconds already gets the "-t" argument, and six channels are reduced to two.
    auto file40 = makeAudioFile(QStringLiteral("/in.wav"), {6}, 40);
    const QStringList forty = Builder::arguments(*file40, customizations, output, false);
    EXPECT_EQ(forty.mid(forty.indexOf(QStringLiteral("-t")), 4),
              (QStringList{QStringLiteral("-t"), QStringLiteral("40"), QStringLiteral("-ac"), QStringLiteral("2")}));
    // The range is longer than 40 seconds whether 75 is read as its end or its length, so the
    // limit still applies. With a range set, both times are written with one decimal: 12.34
    // becomes 12.3 and the limit 40.0.
    file40->setTimeRange(TimeRange(12.34, 75));
    customizations.maximumMuxingQueueSize = 1024;
    const QStringList trimmed = Builder::arguments(*file40, customizations, output, true);
    EXPECT_EQ(trimmed.mid(0, 3), (QStringList{QStringLiteral("-y"), QStringLiteral("-threads"), QStringLiteral("1")}));
    EXPECT_EQ(trimmed.mid(trimmed.indexOf(QStringLiteral("-ss")), 4),
              (QStringList{QStringLiteral("-ss"), QStringLiteral("12.3"), QStringLiteral("-t"), QStringLiteral("40.0")}));
    EXPECT_EQ(trimmed.at(trimmed.indexOf(QStringLiteral("-max_muxing_queue_size")) + 1), QStringLiteral("1024"));

    // No file, or a first file without audio, fails the build.
    auto preset = PresetClass::of<RingtonePreset>().make();
    std::shared_ptr<MediaFile> silent = makeVideoFile(QStringLiteral("/v.mp4"), {});
    for (const Preset::MediaFiles& files : {Preset::MediaFiles{}, Preset::MediaFiles{silent}}) {
        // Creating the builder succeeds even for these lists; the refusal arrives as an
        // ArgumentBuilderError in the awaited outcome.
        auto builder = preset->createArgumentBuilder(files, GroupCustomizations(), output);
        EXPECT_TRUE(awaitTask(builder->buildArguments()).errorAs<ArgumentBuilderError>().has_value());
    }
}

// One preset of each audio format family writes a file that FFmpeg reads
// back with the format's codec, from the encoder, channel, bitrate and
// encoder arguments the preset's format gives.
TEST(AudioPresetFFmpeg, EachFamilyProducesAPlayableOutput)
{
    QTemporaryDir folder;
    const QString input = makeSine(folder, 2, 2);
    struct Case
    {
        const PresetClass* presetClass;
        // The codec name as ffprobe reports it for the finished stream, which need not be the name
        // of the encoder passed to ffmpeg.
        QString expectedCodec;
    };
    const QList<Case> cases{
        {&PresetClass::of<FLACPreset>(), QStringLiteral("flac")},
        {&PresetClass::of<WAVPreset>(), QStringLiteral("pcm_s24le")},
        {&PresetClass::of<AIFFPreset>(), QStringLiteral("pcm_s24be")},
        {&PresetClass::of<PCMALAWPreset>(), QStringLiteral("pcm_alaw")},
        {&PresetClass::of<MP3Preset>(), QStringLiteral("mp3")},
        {&PresetClass::of<M4APreset>(), QStringLiteral("aac")},
        {&PresetClass::of<VobPreset>(), QStringLiteral("vorbis")},
        {&PresetClass::of<MP2Preset>(), QStringLiteral("mp2")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.presetClass->className().toStdString());
        auto preset = testCase.presetClass->make();
        auto& audio = dynamic_cast<AudioPreset&>(*preset);
        // The class name keeps the eight outputs apart in the shared folder, and the extension
        // lets ffmpeg choose the container, as no "-f" is passed.
        const QString output = folder.filePath(testCase.presetClass->className() + QLatin1Char('.')
                                               + *preset->pathExtension());
        auto source = makeAudioFile(input, {2}, 2);
        AudioArgumentsContext context;
        // The context holds a plain pointer, so source has to stay alive until the arguments are
        // built.
        context.inputFiles = {source.get()};
        context.outputURL = QUrl::fromLocalFile(output);
        AudioFormat& format = audio.audioFormat();
        QStringList arguments{QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                              input, QStringLiteral("-c:a:0"), format.codec(context)};
        if (format.channels() == AudioFormat::Channels::mono)
            arguments << QStringLiteral("-ac:a:0") << QStringLiteral("1");
        if (format.frequency())
            arguments << QStringLiteral("-ar:a:0") << QString::number(*format.frequency());
        // The output path comes last because ffmpeg applies options to the file that follows them.
        arguments << format.bitrateArguments(context) << format.encoderArguments(context) << output;
        int exitCode = -1;
        run(QStringLiteral("ffmpeg"), arguments, &exitCode);
        ASSERT_EQ(exitCode, 0) << arguments.join(QLatin1Char(' ')).toStdString();
        const QJsonObject stream = probe(output).value(QStringLiteral("streams")).toArray().first().toObject();
        EXPECT_EQ(stream.value(QStringLiteral("codec_name")).toString(), testCase.expectedCodec);
    }
}
