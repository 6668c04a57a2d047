/*
 * Changes MP4 presets, largely through their editor, runs the FFmpeg command they build on a
 * generated clip, and reads the result back with ffprobe. The suite shares one temporary folder
 * for the clip and the outputs, and the clip must exist before anything is converted. A test calls
 * convert for the codec and file size, or convertedPicture, which builds on it, for the frame size
 * and rate. The name passed in becomes the output's file name, so each conversion uses its own.
 * Both ffmpeg and ffprobe must be installed where QProcess can find them by name.
 */
#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/AutomaticSetupView.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/MP4PresetView.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/PresetEditors.h"
#include "TalvoUIKit/Editors/FramerateSelectionView.h"
#include "TalvoUIKit/Editors/ScalingView.h"
#include "TalvoUIKit/Editors/VideoAdvancedSection.h"
#include "TalvoUIKit/Editors/CollapsibleSection.h"
#include "TalvoUIKit/Editors/VideoFormatEditorView.h"
#include "TalvoUIKit/Editors/VideoFormatBasicView.h"
#include "TalvoUIKit/Editors/VideoQualitySection.h"

#include "TalvoKit/Formats/Audio/AACFormat.h"
#include "TalvoKit/Formats/VariableBitrateVideoFormat.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/tests/AwaitTask.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Returns all of standard output followed by all of standard error, not in the order they were
// written. A crash sets the exit code to -1, so it cannot pass for success. The wait is 300000 ms,
// five minutes, because QProcess would otherwise give up after 30 seconds.
QByteArray run(const QString& program, const QStringList& arguments, int& exitCode)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(300000);
    exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput() + process.readAllStandardError();
}

// Five seconds of a 1280 × 720 test picture with a sine tone, made once for
// the suite; MPEG-4 part 2, so that neither MP4 encoder copies it.
class MP4EditorFFmpegTest : public testing::Test
{
protected:
    // gtest calls this once, before the first test of the suite and before any fixture object
    // exists, so it and the folder are static.
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        int exitCode = -1;
        // testsrc and sine are generated by FFmpeg itself, so no media file is needed. Five
        // seconds at 25 frames a second make 125 frames. -nostdin keeps FFmpeg from waiting for a
        // key, and -y from asking before it overwrites.
        const QByteArray output = run(
            QStringLiteral("ffmpeg"),
            {"-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25:duration=5", "-f", "lavfi",
             "-i", "sine=frequency=440:duration=5", "-c:v", "mpeg4", "-q:v", "2", "-c:a", "aac", "-shortest", clipPath()},
            exitCode);
        ASSERT_EQ(exitCode, 0) << output.toStdString();
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder from disk, with the clip and every
        // output in it.
        delete s_folder;
        s_folder = nullptr;
    }

    // Dereferences s_folder, so it may be called only between the suite's set-up and tear-down.
    static QString clipPath() { return s_folder->filePath(QStringLiteral("clip.mp4")); }

    // Opens the preset's editor and chooses the setup in its gear menu.
    static void chooseSetup(MP4Preset& preset, const QString& title)
    {
        // The editor lives only as long as this function, so what the setup changes has to be in
        // the preset by the time trigger returns.
        std::unique_ptr<QWidget> editor(TalvoUIKit::makeEditor(preset));
        ASSERT_TRUE(editor);
        auto* view = editor->findChild<MP4PresetView*>();
        ASSERT_TRUE(view && view->automaticSetup());
        for (QAction* action : view->automaticSetup()->menu()->actions()) {
            if (action->text() == title) {
                action->trigger();
                return;
            }
        }
        // Reached only when no action has the title, since a match returns from the loop. FAIL
        // leaves just this helper: the calling test goes on, with the failure recorded.
        FAIL() << "no setup " << title.toStdString();
    }

    // The preset's command for the clip, run; the output's video codec and
    // size.
    static std::pair<QString, qint64> convert(MP4Preset& preset, const QString& name, QStringList* arguments = nullptr)
    {
        // Without the search for side files, the outputs of earlier conversions lying beside the
        // clip have no say in the probe.
        MediaFileFactory::Options options;
        options.detectSideFiles = false;
        options.suppressLogging = true;
        TaskOutcome<std::unique_ptr<MediaFile>> probed =
            awaitTask(MediaFileFactory::mediaFile(QUrl::fromLocalFile(clipPath()), options));
        // ASSERT works only in functions that return void, so this is an EXPECT followed by a
        // return. The empty pair, no codec and size 0, tells the caller that nothing was
        // converted. The optional and the pointer inside it are checked separately, as either may
        // be empty.
        EXPECT_TRUE(probed.value.has_value() && *probed.value);
        if (!probed.value || !*probed.value)
            return {};
        std::shared_ptr<MediaFile> file(std::move(*probed.value));
        const QString output = s_folder->filePath(name + QStringLiteral(".mp4"));
        auto builder = preset.createArgumentBuilder({file}, GroupCustomizations(), QUrl::fromLocalFile(output));
        const TaskOutcome<QStringList> built = awaitTask(builder->buildArguments());
        EXPECT_TRUE(built.value.has_value());
        if (!built.value)
            return {};
        // Copied out before FFmpeg runs, so a test can inspect the command even when the
        // conversion fails.
        if (arguments)
            *arguments = *built.value;
        int exitCode = -1;
        // The built list does not contain the program's name, so options can be put in front of
        // it. QProcess passes each entry as one argument, without a shell, so paths need no
        // quoting.
        const QByteArray log = run(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-nostdin"} + *built.value, exitCode);
        EXPECT_EQ(exitCode, 0) << built.value->join(u' ').toStdString() << "\n" << log.toStdString();
        // "-v error" matters for the parsing: run appends standard error to the output, and log
        // lines after the JSON would make fromJson return a null document.
        const QByteArray info = run(QStringLiteral("ffprobe"),
                                    {"-v", "error", "-print_format", "json", "-show_streams", "-select_streams", "v", output},
                                    exitCode);
        const QJsonArray streams = QJsonDocument::fromJson(info).object().value("streams").toArray();
        // The codec is what ffprobe finds in the file, not what the arguments asked for. A missing
        // file has size 0 in QFileInfo, which the callers' size checks turn into a failure.
        return {streams.isEmpty() ? QString() : streams.first().toObject().value("codec_name").toString(),
                QFileInfo(output).size()};
    }

    // The preset's output of the clip, as ffprobe reads its video stream.
    struct Picture
    {
        int width = 0;
        int height = 0;
        // Kept as the fraction ffprobe prints, "25/1" for the clip, and compared as text without
        // rounding.
        QString frameRate;
    };
    static Picture convertedPicture(MP4Preset& preset, const QString& name)
    {
        // Has to come first, as it writes the file that is probed below. If it fails, the stream
        // list is empty and the caller gets a picture of 0 × 0 with no rate.
        const auto [codec, size] = convert(preset, name);
        EXPECT_GT(size, 0) << name.toStdString();
        int exitCode = -1;
        const QByteArray info = run(QStringLiteral("ffprobe"),
                                    {"-v", "error", "-print_format", "json", "-show_streams", "-select_streams", "v",
                                     s_folder->filePath(name + QStringLiteral(".mp4"))},
                                    exitCode);
        const QJsonArray streams = QJsonDocument::fromJson(info).object().value("streams").toArray();
        if (streams.isEmpty())
            return {};
        const QJsonObject stream = streams.first().toObject();
        return {stream.value("width").toInt(), stream.value("height").toInt(), stream.value("avg_frame_rate").toString()};
    }

    // Every call makes a new preset with the same identifier and name, so an untouched one can
    // serve as the reference for a reset one. The AAC encoder is set explicitly so that the audio
    // does not depend on which other encoders the machine offers.
    static std::unique_ptr<MP4Preset> preset()
    {
        auto preset = std::make_unique<MP4Preset>(QStringLiteral("t.mp4.ffmpeg"), QStringLiteral("MP4"));
        if (auto* aac = dynamic_cast<AACFormat*>(&preset->audioFormat()))
            aac->setPreferredEncoder(AACFormat::Encoder::ffmpeg);
        return preset;
    }

    // Static because gtest makes a new fixture object for every test, while the clip is to be made
    // only once.
    static QTemporaryDir* s_folder;
};

QTemporaryDir* MP4EditorFFmpegTest::s_folder = nullptr;

} // namespace

// The setups chosen in the MP4 editor's menu decide what FFmpeg writes:
// H.264 after "Compatible Small File", HEVC after "Small File", and "Best
// Quality" makes a larger file than "Small File". Their constant quality
// reaches the software encoders as the mapped CRF.
TEST_F(MP4EditorFFmpegTest, TheSetupsDecideTheOutput)
{
    std::unique_ptr<MP4Preset> compatible = preset();
    // Starting from HEVC makes the H.264 output the work of the setup, not of the preset's
    // default.
    compatible->setEncoder(MP4Preset::Encoder::hevc);
    chooseSetup(*compatible, QStringLiteral("Compatible Small File"));
    QStringList arguments;
    const auto [compatibleCodec, compatibleSize] = convert(*compatible, QStringLiteral("compatible"), &arguments);
    EXPECT_EQ(compatibleCodec, QStringLiteral("h264"));
    // The expected CRF is computed with the library's own mapping of 40, so this checks that the
    // mapped value arrives, not the mapping itself. Joining the arguments with spaces lets one
    // search find the option directly followed by its value.
    const QString crf = QString::number(VariableBitrateVideoFormat::softwareConstantRateFactor(40));
    EXPECT_NE(arguments.join(u' ').indexOf(QStringLiteral("-crf ") + crf), -1) << arguments.join(u' ').toStdString();

    // A new preset encodes H.264, so HEVC in this output and the next comes from the chosen setup.
    std::unique_ptr<MP4Preset> small = preset();
    chooseSetup(*small, QStringLiteral("Small File"));
    const auto [smallCodec, smallSize] = convert(*small, QStringLiteral("small"));
    EXPECT_EQ(smallCodec, QStringLiteral("hevc"));

    std::unique_ptr<MP4Preset> best = preset();
    chooseSetup(*best, QStringLiteral("Best Quality"));
    const auto [bestCodec, bestSize] = convert(*best, QStringLiteral("best"));
    EXPECT_EQ(bestCodec, QStringLiteral("hevc"));
    // Clip and codec are the same for both, so the difference in size comes from the settings. The
    // check after it is needed because a failed small conversion has size 0, and any output would
    // be larger than that.
    EXPECT_GT(bestSize, smallSize);
    EXPECT_GT(smallSize, 0);
}

// "Custom" picked in the H.264 quality section and a keyframe interval
// switched on reach the command line.
TEST_F(MP4EditorFFmpegTest, TheQualityAndAdvancedRowsReachTheCommand)
{
    std::unique_ptr<MP4Preset> mp4 = preset();
    std::unique_ptr<QWidget> editor(TalvoUIKit::makeEditor(*mp4));
    editor->resize(520, 900);
    ASSERT_TRUE(HV::Testing::showActivated(editor.get()));
    auto* quality = editor->findChild<VideoQualitySection*>();
    ASSERT_TRUE(quality);
    // "Custom" is picked before the CRF is typed. Unlike the quality of the setups, 31 has to
    // appear in the command as typed, without the mapping.
    EditorTesting::pickInPopUp(quality->quality()->comboBox(), QStringLiteral("Custom"));
    EditorTesting::typeAndReturn(quality->crf()->field(), QStringLiteral("31"));
    QStringList arguments;
    const auto [codec, size] = convert(*mp4, QStringLiteral("custom"), &arguments);
    EXPECT_EQ(codec, QStringLiteral("h264"));
    EXPECT_NE(arguments.join(u' ').indexOf(QStringLiteral("-crf 31")), -1) << arguments.join(u' ').toStdString();
    EXPECT_GT(size, 0);
}

// "Reset" puts back what the editor changed: the resize, the frame rate and
// the quality go back to a new MP4's, the open editor shows them at once,
// and FFmpeg writes the clip's own size and rate again.
TEST_F(MP4EditorFFmpegTest, ResetPutsBackTheResizeFrameRateAndQuality)
{
    std::unique_ptr<MP4Preset> web = preset();
    // A name other than the default, to show below that the reset leaves the name alone.
    web->setName(QStringLiteral("Web MP4"));
    // Never changed, so it supplies the expected defaults and they need not be repeated here as
    // literals.
    const std::unique_ptr<MP4Preset> fresh = preset();
    std::unique_ptr<QWidget> editor(TalvoUIKit::makeEditor(*web));
    editor->resize(520, 1100);
    ASSERT_TRUE(HV::Testing::showActivated(editor.get()));
    // These pointers are used again after the reset, so the test relies on the open editor
    // updating its widgets and not replacing them.
    auto* scaling = editor->findChild<ScalingView*>();
    auto* advanced = editor->findChild<VideoAdvancedSection*>();
    auto* quality = editor->findChild<VideoQualitySection*>();
    ASSERT_TRUE(scaling && advanced && quality);
    // Switched on first, because the width and height fields are on screen only while the resize
    // is on. 640 × 360 halves both sides of the clip, so the aspect ratio stays and both numbers
    // can be met exactly.
    scaling->resizeToggle()->click();
    EditorTesting::typeAndReturn(scaling->widthField(), QStringLiteral("640"));
    EditorTesting::typeAndReturn(scaling->heightField(), QStringLiteral("360"));
    // The section starts collapsed, and its frame rate picker has to be on screen before its
    // pop-up can be used.
    advanced->section()->setExpanded(true);
    EditorTesting::pickInPopUp(advanced->framerate()->picker(), advanced->framerate()->customRow());
    EditorTesting::typeAndReturn(advanced->framerate()->customField(), QStringLiteral("12"));
    EditorTesting::pickInPopUp(quality->quality()->comboBox(), QStringLiteral("High"));
    // Shows that the changes really reached FFmpeg. Without this step, the checks after the reset
    // would also pass if the editor had never changed anything.
    const Picture changed = convertedPicture(*web, QStringLiteral("web-changed"));
    EXPECT_EQ(changed.width, 640);
    EXPECT_EQ(changed.height, 360);
    EXPECT_EQ(changed.frameRate, QStringLiteral("12/1"));

    web->reset();
    EXPECT_EQ(web->name(), QStringLiteral("Web MP4"));
    // Compares in one go all that the format writes out, including settings this test never
    // touched. The checks after it name the single setting that was not put back.
    EXPECT_EQ(web->videoFormat().dictionaryRepresentation(), fresh->videoFormat().dictionaryRepresentation());
    EXPECT_FALSE(web->videoFormat().scaling().has_value());
    EXPECT_FALSE(web->videoFormat().framerate().has_value());
    EXPECT_EQ(web->videoFormat().quality(), fresh->videoFormat().quality());
    // The editor that stays open shows the defaults.
    EXPECT_FALSE(scaling->resizeToggle()->isChecked());
    EXPECT_FALSE(scaling->widthField()->isVisible());
    EXPECT_EQ(advanced->framerate()->picker()->currentIndex(), advanced->framerate()->automaticRow());
    EXPECT_EQ(quality->quality()->comboBox()->currentText(), Format::label(fresh->videoFormat().quality()));
    HV::Testing::saveScreenshot(editor.get(), QStringLiteral("MP4Editor-AfterReset"));
    // Converted from the same preset, so a changed value that survived the reset would show in the
    // picture: 1280 × 720 at 25 is the clip itself.
    const Picture reset = convertedPicture(*web, QStringLiteral("web-reset"));
    EXPECT_EQ(reset.width, 1280);
    EXPECT_EQ(reset.height, 720);
    EXPECT_EQ(reset.frameRate, QStringLiteral("25/1"));

    // An HEVC preset goes back to H.264 with H.264's own settings.
    std::unique_ptr<MP4Preset> hevc = preset();
    // Encoder and scaling are set on the preset directly, without an editor. A reset that kept
    // HEVC or carried the 50 percent over would differ from the fresh preset in its encoder or its
    // dictionary.
    hevc->setEncoder(MP4Preset::Encoder::hevc);
    hevc->videoFormat().setScaling(Scaling::percentual(50));
    hevc->reset();
    EXPECT_EQ(hevc->encoder(), MP4Preset::Encoder::h264);
    EXPECT_EQ(hevc->videoFormat().dictionaryRepresentation(), fresh->videoFormat().dictionaryRepresentation());
}

// A width or height typed below the smallest frame is stored as the
// smallest, and the conversion resizes to it: a resize is never dropped.
TEST_F(MP4EditorFFmpegTest, ASizeBelowTheSmallestStillResizes)
{
    // The texts are what gets typed; the numbers are both the stored size expected and the limits
    // for the picture. "320" by "0" has to become 320 × 16, and "-5" by "720" has to become 16 ×
    // 720: only the side below 16 is raised.
    const struct {
        const char* width;
        const char* height;
        int largestWidth;
        int largestHeight;
    } cases[] = {
        {"320", "0", 320, 16},
        {"-5", "720", 16, 720},
    };
    for (const auto& entry : cases) {
        std::unique_ptr<MP4Preset> mp4 = preset();
        std::unique_ptr<QWidget> editor(TalvoUIKit::makeEditor(*mp4));
        editor->resize(520, 900);
        ASSERT_TRUE(HV::Testing::showActivated(editor.get()));
        auto* scaling = editor->findChild<ScalingView*>();
        ASSERT_TRUE(scaling);
        scaling->resizeToggle()->click();
        EditorTesting::typeAndReturn(scaling->widthField(), QString::fromLatin1(entry.width));
        EditorTesting::typeAndReturn(scaling->heightField(), QString::fromLatin1(entry.height));
        // The resize switch has filled the outer optional. The inner one is checked next, as it is
        // read for its width and height.
        const std::optional<ResolutionScaling> stored = mp4->videoFormat().scaling()->resolutionScaling();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->width(), entry.largestWidth);
        EXPECT_EQ(stored->height(), entry.largestHeight);
        // The typed width keeps the two outputs apart: small-320.mp4 and small--5.mp4.
        const Picture picture = convertedPicture(*mp4, QStringLiteral("small-") + QString::fromLatin1(entry.width));
        // The picture is held to limits, not to exact numbers, so a conversion that keeps the
        // aspect ratio passes as well: 16:9 within 320 × 16 is only about 28 wide. A width of 0
        // would mean that no video stream was read.
        EXPECT_GT(picture.width, 0) << entry.width;
        EXPECT_LE(picture.width, entry.largestWidth) << entry.width;
        EXPECT_LE(picture.height, entry.largestHeight) << entry.width;
        EXPECT_LT(picture.width, 1280) << entry.width;
    }
}
