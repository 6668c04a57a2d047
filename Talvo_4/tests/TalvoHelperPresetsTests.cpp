// `talvo convert` with the presets that the conversion helper carries out:
// one real conversion each, from the kit's builder through the built helper
// to the output file, and no question left waiting on the way.

#include "TalvoTestSupport.h"

#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Presets/SpeechPresets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TalvoTestSupport;

TEST(TalvoHelperPresets, EachHelperPresetConvertsThroughTheBuiltHelper)
{
    QTemporaryDir folder;
    // Latin-1 bytes that UTF-8, the default, does not read: the kit asks for
    // the encoding, and the command line answers with the proposed one.
    const QString latin = folder.filePath("latin.txt");
    writeFile(latin, "Un caf\xe9 cr\xe8me, s'il vous pla\xeet.\n");
    const QString words = folder.filePath("words.txt");
    writeFile(words, "Hello there, this is a spoken sentence.\n");
    const QString speech = folder.filePath("speech.wav");
    QProcess espeak;
    espeak.start("espeak-ng", {"-v", "en-us", "-w", speech, "Hello world. This is a test of the recognition system."});
    ASSERT_TRUE(espeak.waitForFinished(60000) && espeak.exitCode() == 0);

    auto* transcribing = qobject_cast<SpeechToTextPreset*>(
        PresetRegistry::shared().addPreset(PresetClass::of<SpeechToTextPreset>(), "Transcript for the Test"));
    ASSERT_NE(transcribing, nullptr);
    PresetRegistry::shared().savePreset(*transcribing);

    const struct {
        QString preset;
        QString input;
        QString extension;
        std::function<void(const QString& output, const RunResult& result)> check;
    } cases[] = {
        {"Text Encoding", latin, "txt",
         [](const QString& output, const RunResult& result) {
             EXPECT_EQ(fileContents(output), QByteArray("Un caf\xc3\xa9 cr\xc3\xa8me, s'il vous pla\xc3\xaet.\n"));
             EXPECT_TRUE(result.standardError.contains("latin.txt: read as ")) << result.standardError.toStdString();
         }},
        {"Text to Speech", words, "aiff",
         [](const QString& output, const RunResult&) {
             const Probe probed = probe(output);
             EXPECT_EQ(probed.formatName, "aiff");
             EXPECT_GT(probed.duration, 0.5);
         }},
        {"Transcript for the Test", speech, "txt",
         [](const QString& output, const RunResult&) { EXPECT_FALSE(fileContents(output).trimmed().isEmpty()); }},
    };
    for (const auto& entry : cases) {
        const RunResult result = runTalvo({"convert", "--preset", entry.preset, entry.input});
        const std::string name = entry.preset.toStdString();
        EXPECT_EQ(result.exitCode, 0) << name << ": " << result.standardError.toStdString();
        ASSERT_EQ(result.outputLines().size(), 1) << name << ": " << result.standardOutput.toStdString();
        const QString output = result.outputLines().constFirst();
        EXPECT_EQ(QFileInfo(output).suffix(), entry.extension) << name;
        entry.check(output, result);
        QFile::remove(output);
    }
    PresetRegistry::shared().removePreset(*transcribing);
    // The inputs are as they were.
    EXPECT_EQ(fileContents(latin), QByteArray("Un caf\xe9 cr\xe8me, s'il vous pla\xeet.\n"));
}

// Silence has no speech: the helper's "CE: " message is the file's error.
TEST(TalvoHelperPresets, TheHelpersMessageIsTheFilesError)
{
    QTemporaryDir folder;
    const QString silence = folder.filePath("silence.wav");
    ASSERT_TRUE(runFFmpeg({"-f", "lavfi", "-i", "anullsrc=r=16000:cl=mono", "-t", "3", silence}));
    auto* transcribing = qobject_cast<SpeechToTextPreset*>(
        PresetRegistry::shared().addPreset(PresetClass::of<SpeechToTextPreset>(), "Silent Transcript"));
    ASSERT_NE(transcribing, nullptr);
    PresetRegistry::shared().savePreset(*transcribing);
    const RunResult result = runTalvo({"convert", "--preset", "Silent Transcript", silence});
    PresetRegistry::shared().removePreset(*transcribing);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardOutput.isEmpty());
    EXPECT_TRUE(result.standardError.contains("talvo: silence.wav: No speech detected.")) << result.standardError.toStdString();
    EXPECT_EQ(folderEntries(folder.path()), QStringList{"silence.wav"});
}

// A picture the helper cannot read fails with its name and the cause in
// words; a turned camera picture keeps its tags with the output's own pixel
// dimensions, also once the kit's metadata copy has run.
TEST(TalvoHelperPresets, PicturesSayWhyTheyFailAndKeepTheirOwnDimensions)
{
    QTemporaryDir folder;
    const QString empty = folder.filePath("empty.png");
    writeFile(empty, "");
    const QString broken = folder.filePath("broken.png");
    writeFile(broken, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'));
    const struct {
        QString input;
        QString error;
    } failures[] = {
        {empty, "talvo: empty.png: The file “empty.png” is empty."},
        {broken, "talvo: broken.png: The file “broken.png” is damaged or of no known kind"},
    };
    for (const auto& entry : failures) {
        const RunResult result = runTalvo({"convert", "--preset", "PNG", entry.input});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.standardError.contains(entry.error)) << result.standardError.toStdString();
    }

    const QString photo = folder.filePath("photo.jpg");
    ASSERT_TRUE(runFFmpeg({"-f", "lavfi", "-i", "testsrc=s=64x48", "-frames:v", "1", photo}));
    QProcess exiftool;
    exiftool.start("exiftool", {"-q", "-overwrite_original", "-Orientation#=6", "-ExifImageWidth=64",
                                "-ExifImageHeight=48", "-Make=Talvo Camera", photo});
    ASSERT_TRUE(exiftool.waitForFinished(60000) && exiftool.exitCode() == 0);
    const QString outputs = folder.filePath("outputs");
    ASSERT_TRUE(QDir().mkpath(outputs));
    for (const QString preset : {"JPEG", "HEIC", "PNG"}) {
        SCOPED_TRACE(preset.toStdString());
        const RunResult result = runTalvo({"convert", "--preset", preset, "--destination", outputs, photo});
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        ASSERT_EQ(result.outputLines().size(), 1);
        QProcess tags;
        tags.start("exiftool", {"-s3", "-ExifImageWidth", "-ExifImageHeight", "-Make", result.outputLines().constFirst()});
        ASSERT_TRUE(tags.waitForFinished(60000));
        EXPECT_EQ(QString::fromUtf8(tags.readAllStandardOutput()), "48\n64\nTalvo Camera\n");
    }
}

// A picture the helper makes smaller than its source to keep to its
// limits (here HEIC's longest side) is converted, but not as a plain
// success: its progress line and the run's end on stderr say so in the
// helper's words; a picture within the limits is a plain Done.
TEST(TalvoHelperPresets, APictureMadeSmallerSaysSoOnStandardError)
{
    QTemporaryDir folder;
    const QString wide = folder.filePath("wide.png");
    ASSERT_TRUE(runFFmpeg({"-f", "lavfi", "-i", "color=c=0x3a7bd5:s=30000x64", "-frames:v", "1", wide}));
    const QString small = folder.filePath("small.png");
    ASSERT_TRUE(runFFmpeg({"-f", "lavfi", "-i", "color=c=0x3a7bd5:s=300x64", "-frames:v", "1", small}));
    const QString outputs = folder.filePath("outputs");
    ASSERT_TRUE(QDir().mkpath(outputs));
    const RunResult result = runTalvo({"convert", "--preset", "HEIC", "--destination", outputs, wide, small});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    ASSERT_EQ(result.outputLines().size(), 2);
    const QString said = "wide.png: HEIC and AVIF are read up to 16384 pixels a side and made up to 25 megapixels; "
                         "the picture of 30000 × 64 pixels is made 16384 × 34 pixels.";
    EXPECT_TRUE(result.standardError.contains(said)) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.contains("wide.png: Done, made smaller")) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.contains("small.png: Done\n")) << result.standardError.toStdString();
    EXPECT_FALSE(result.standardError.contains("small.png: HEIC")) << result.standardError.toStdString();
    QProcess size;
    size.start("exiftool", {"-s3", "-ImageWidth", "-ImageHeight", result.outputLines().constFirst()});
    ASSERT_TRUE(size.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(size.readAllStandardOutput()), "16384\n34\n");
}

// A picture whose name is long but legal converts through the helper to each
// of its picture presets and to PDF: the outputs take the names, and nothing
// else is left beside them.
TEST(TalvoHelperPresets, PicturesOfTheLongestNamesConvert)
{
    QTemporaryDir folder;
    const QString picture = makePicture(folder.filePath("picture.jpg"));
    const QString outputs = folder.filePath("outputs");
    ASSERT_TRUE(QDir().mkpath(outputs));
    // 248 and 251 bytes, of two-byte characters and a last one-byte one.
    for (const QString& stem : {QString(122, QChar(u'é')), QString(123, QChar(u'é')) + QLatin1Char('x')}) {
        const QString input = folder.filePath(stem + ".jpg");
        ASSERT_TRUE(QFile::copy(picture, input));
        for (const QString preset : {"PNG", "JPEG", "PDF"}) {
            SCOPED_TRACE(preset.toStdString() + " " + std::to_string(QFileInfo(input).fileName().toUtf8().size()));
            const RunResult result = runTalvo({"convert", "--preset", preset, "--destination", outputs, input});
            EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
            ASSERT_EQ(result.outputLines().size(), 1) << result.standardOutput.toStdString();
            EXPECT_TRUE(QFileInfo(result.outputLines().constFirst()).fileName().startsWith(stem));
            EXPECT_GT(QFileInfo(result.outputLines().constFirst()).size(), 0);
            EXPECT_EQ(QDir(outputs).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
            QFile::remove(result.outputLines().constFirst());
        }
        QFile::remove(input);
    }
}
