/*
 * Makes the editors of one video format after another and checks their controls against the
 * format: entries, ranges, placement, and the value that a choice stores. Controls are found by
 * type and object name, so the tests depend on those names. Data runs both ways: a pick is read
 * back from the format, and a property set on the format has to change the open editor. Each
 * format is declared before its editor and so outlives it. Editors that are never shown are asked
 * isHidden, because isVisible is false for any child of an unshown window.
 */
#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/EditorSection.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/ScalingView.h"
#include "TalvoUIKit/Editors/VideoAdvancedSection.h"
#include "TalvoUIKit/Editors/VideoFormatBasicView.h"
#include "TalvoUIKit/Editors/VideoFormatEditorView.h"
#include "TalvoUIKit/Editors/VideoQualitySection.h"

#include "TalvoKit/Formats/AV1Format.h"
#include "TalvoKit/Formats/DNXHDFormat.h"
#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/HAPFormat.h"
#include "TalvoKit/Formats/HEVCFormat.h"
#include "TalvoKit/Formats/Image/RAWFormat.h"
#include "TalvoKit/Formats/MJPEGFormat.h"
#include "TalvoKit/Formats/MPEG2Format.h"
#include "TalvoKit/Formats/ProResFormat.h"
#include "TalvoKit/Formats/VPXFormat.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Searches the whole tree below the editor, hidden widgets included, and returns null when no
// child has both the type and the name. The null result is used as well, to show that HEVC has no
// "Profile" row.
template<typename T = OptionPickerRow>
T* named(QWidget* editor, const char* name)
{
    return editor->findChild<T*>(QString::fromLatin1(name));
}

// The height comes from the size hint, so editors with different numbers of rows each get a
// picture of their own height at one common width.
void screenshot(QWidget* editor, const QString& name)
{
    editor->resize(520, editor->sizeHint().height());
    HV::Testing::saveScreenshot(editor, name);
}

} // namespace

// Which formats have an editor of their own, and what stands where in it.
TEST(VideoFormatEditors, EachFormatGetsItsParts)
{
    MPEG2Format mpeg2;
    // make returns null for a format without an editor of its own, while makeOrBasic falls back to
    // the basic view. The caller owns what either returns, hence the unique_ptr.
    EXPECT_EQ(VideoFormatEditorView::make(mpeg2), nullptr);
    std::unique_ptr<QWidget> basic(VideoFormatEditorView::makeOrBasic(mpeg2));
    EXPECT_TRUE(qobject_cast<VideoFormatBasicView*>(basic.get()));

    // ProRes: seven profiles, "Default" first, above the "Video" section.
    ProResFormat proRes;
    std::unique_ptr<VideoFormatEditorView> proResEditor(VideoFormatEditorView::make(proRes));
    ASSERT_TRUE(proResEditor);
    OptionPickerRow* profile = named(proResEditor.get(), "Profile");
    ASSERT_TRUE(profile);
    EXPECT_EQ(EditorTesting::comboTexts(profile->comboBox()), (QStringList{"Default", "Proxy", "LT", "Standard", "HQ", "4444", "4444 XQ"}));
    // Checked is only that the picker lies outside the basic view; its position above the section
    // is left to the screenshot.
    EXPECT_FALSE(proResEditor->basic()->isAncestorOf(profile));
    EXPECT_EQ(profile->comboBox()->currentIndex(), 0);
    // With "Default" at index 0, index 4 is "HQ".
    EditorTesting::choose(profile->comboBox(), 4);
    EXPECT_EQ(proRes.profile(), ProResFormat::Profile::hq);
    screenshot(proResEditor.get(), QStringLiteral("VideoFormatEditors-ProRes"));

    // VP8/VP9: the encoder in the "Video" section, not the advanced one.
    VPXFormat vpx;
    std::unique_ptr<VideoFormatEditorView> vpxEditor(VideoFormatEditorView::make(vpx));
    OptionPickerRow* encoder = named(vpxEditor.get(), "Encoder");
    ASSERT_TRUE(encoder);
    EXPECT_TRUE(vpxEditor->basic()->videoSection()->isAncestorOf(encoder));
    EXPECT_EQ(EditorTesting::comboTexts(encoder->comboBox()), (QStringList{"VP8", "VP9"}));

    // AV1: "Preset" 0 to 12 with its note under it in the "Video" section.
    AV1Format av1;
    std::unique_ptr<VideoFormatEditorView> av1Editor(VideoFormatEditorView::make(av1));
    OptionPickerRow* preset = named(av1Editor.get(), "Preset");
    ASSERT_TRUE(preset);
    // 0 to 12 makes 13 entries whose index equals their value, so choosing index 10 below has to
    // store preset 10. The untouched format shows 6.
    QStringList numbers;
    for (int value = 0; value <= 12; ++value)
        numbers.append(QString::number(value));
    EXPECT_EQ(EditorTesting::comboTexts(preset->comboBox()), numbers);
    EXPECT_EQ(preset->comboBox()->currentText(), QStringLiteral("6"));
    EditorTesting::choose(preset->comboBox(), 10);
    EXPECT_EQ(av1.preset(), 10);
    EXPECT_TRUE(av1Editor->basic()->videoSection()->isAncestorOf(named<QLabel>(av1Editor.get(), "PresetNote")));
    screenshot(av1Editor.get(), QStringLiteral("VideoFormatEditors-AV1"));

    // HAP: scaling, format, compressor and 1 to the most chunks (at most 64).
    HAPFormat hap;
    std::unique_ptr<VideoFormatEditorView> hapEditor(VideoFormatEditorView::make(hap));
    auto* chunks = named<IntegralSlider>(hapEditor.get(), "Chunks");
    ASSERT_TRUE(chunks);
    EXPECT_EQ(chunks->range().lowerBound, 1);
    // Compared with the format's own limit, so that slider and format cannot drift apart; the next
    // line keeps that limit itself at 64 or less.
    EXPECT_EQ(chunks->range().upperBound, HAPFormat::maxChunks());
    EXPECT_LE(chunks->range().upperBound, 64);
    EXPECT_EQ(EditorTesting::comboTexts(named(hapEditor.get(), "Format")->comboBox()), (QStringList{"Hap", "Hap Alpha", "Hap Q"}));
    EXPECT_TRUE(hapEditor->findChild<ScalingView*>());
    EXPECT_FALSE(hapEditor->findChild<VideoQualitySection*>());
    // A single click has to turn the compressor off, so this also relies on a new HAPFormat having
    // it on.
    named<QCheckBox>(hapEditor.get(), "Use Compressor")->click();
    EXPECT_FALSE(hap.useCompressor());

    // Motion JPEG: scaling and "Quality" 1 to 100; uncompressed: scaling only.
    MJPEGFormat mjpeg;
    std::unique_ptr<VideoFormatEditorView> mjpegEditor(VideoFormatEditorView::make(mjpeg));
    auto* quality = named<IntegralSlider>(mjpegEditor.get(), "Quality");
    ASSERT_TRUE(quality);
    EXPECT_EQ(quality->range().upperBound, 100);
    RAWFormat raw;
    // Even with custom sizes ruled out, the editor must contain a ScalingView. findChild finds
    // hidden widgets too, so the check below is about presence, not visibility.
    raw.setDoesNotAllowCustomSize(true);
    std::unique_ptr<VideoFormatEditorView> rawEditor(VideoFormatEditorView::make(raw));
    EXPECT_TRUE(rawEditor->findChild<ScalingView*>());
    EXPECT_FALSE(rawEditor->findChild<VideoQualitySection*>());
    EXPECT_FALSE(rawEditor->findChild<OptionPickerRow*>());

    // The basic view hides its scaling for a format without a custom size.
    MPEG2Format fixedSize;
    // Built while custom sizes are still allowed, and the flag changes afterwards, so the open
    // view has to follow the format. A view that read the flag only in its constructor would fail
    // the last check.
    VideoFormatBasicView fixedView(fixedSize);
    EXPECT_FALSE(fixedView.scaling()->isHidden());
    fixedSize.setDoesNotAllowCustomSize(true);
    EXPECT_TRUE(fixedView.scaling()->isHidden());
}

// The copying toggles of H.264 and HEVC show only while the preset allows
// the other format and copying is on, and keep their value when hidden.
TEST(VideoFormatEditors, TheOtherFormatsCopyToggle)
{
    H264Format h264;
    std::unique_ptr<VideoFormatEditorView> editor(VideoFormatEditorView::make(h264));
    auto* toggle = named<QCheckBox>(editor.get(), "Allow copying of HEVC tracks");
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(editor->basic()->advanced()->isAncestorOf(toggle));
    EXPECT_TRUE(toggle->isHidden());
    // Copying is on in a new format, so this permission alone is enough to bring the toggle up.
    h264.setPresetAllowsAdditionalFormats(true);
    EXPECT_FALSE(toggle->isHidden());
    // Switching it off first gives the toggle a value other than its initial one. The check after
    // hiding can then tell a kept value from one put back to the default.
    toggle->click();
    EXPECT_FALSE(h264.allowCopyingOfOtherCompatibleTracks());
    h264.setAllowCopyingOfCompatibleTrack(false);
    EXPECT_TRUE(toggle->isHidden());
    EXPECT_FALSE(h264.allowCopyingOfOtherCompatibleTracks());
    EXPECT_TRUE(named(editor.get(), "Profile"));

    HEVCFormat hevc;
    // Set before the editor is made, so here the toggle has to take its state from the format at
    // construction, not from a later change as with H.264.
    hevc.setPresetAllowsAdditionalFormats(true);
    std::unique_ptr<VideoFormatEditorView> hevcEditor(VideoFormatEditorView::make(hevc));
    auto* hevcToggle = named<QCheckBox>(hevcEditor.get(), "Allow copying of H.264 tracks");
    ASSERT_TRUE(hevcToggle);
    EXPECT_FALSE(hevcToggle->isHidden());
    EXPECT_FALSE(named(hevcEditor.get(), "Profile"));
}

// DNxHD: four pickers from the format's lists. Without a frame rate the
// picker shows the 24000/1001 entry and the format keeps none until the
// user picks; a pick changes nothing else.
TEST(VideoFormatEditors, DNxHDShowsTheFirstRateWithoutStoringIt)
{
    DNXHDFormat format;
    // Cleared explicitly, so that the test does not depend on the rate a new DNXHDFormat starts
    // with.
    format.setFramerate(std::nullopt);
    std::unique_ptr<VideoFormatEditorView> editor(VideoFormatEditorView::make(format));
    editor->resize(520, 300);
    // The picks below go through the combo boxes' pop-ups, so the editor has to be on screen and
    // active first.
    ASSERT_TRUE(HV::Testing::showActivated(editor.get()));
    OptionPickerRow* framerate = named(editor.get(), "Framerate");
    ASSERT_TRUE(framerate);
    // The picker has to show this entry while the format still holds no rate. If showing it also
    // stored it, merely opening the editor would change the format.
    const VideoFormat::Framerate first = VideoFormat::Framerate::dnxhdFramerates().constFirst();
    EXPECT_EQ(first.ffmpegArgumentValue, QStringLiteral("24000/1001"));
    EXPECT_EQ(framerate->comboBox()->currentText(), first.label());
    EXPECT_FALSE(format.framerate().has_value());
    EXPECT_EQ(EditorTesting::comboTexts(named(editor.get(), "Profile")->comboBox()), (QStringList{"LB", "SQ", "HQ", "HQX", "444"}));
    EXPECT_EQ(EditorTesting::comboTexts(named(editor.get(), "Resolution")->comboBox()),
              (QStringList{"960x720", "1280x720", "1440x1080", "1920x1080"}));
    EXPECT_EQ(named(editor.get(), "Bitrate")->comboBox()->count(), 26);
    EXPECT_EQ(named(editor.get(), "Bitrate")->comboBox()->itemText(0), QStringLiteral("36Mbps"));

    // Remembered before the picks, so that a new rate or profile that also moved the resolution
    // would be noticed.
    const Resolution resolution = format.resolution();
    EditorTesting::pickInPopUp(framerate->comboBox(), QStringLiteral("25"));
    ASSERT_TRUE(format.framerate().has_value());
    EXPECT_EQ(format.framerate()->ffmpegArgumentValue, QStringLiteral("25"));
    EditorTesting::pickInPopUp(named(editor.get(), "Profile")->comboBox(), QStringLiteral("444"));
    // After the second pick, the resolution must still be the remembered one and the rate still
    // the 25 from the first pick.
    EXPECT_EQ(format.profile().name, QStringLiteral("444"));
    EXPECT_EQ(format.resolution(), resolution);
    EXPECT_EQ(format.framerate()->ffmpegArgumentValue, QStringLiteral("25"));
    EXPECT_TRUE(editor->findChild<EditorSection*>()->footer()->text().startsWith(QStringLiteral("Note: Not all combinations")));

    // A stored rate outside the list shows no choice.
    format.setFramerate(VideoFormat::Framerate::pal());
    EXPECT_EQ(framerate->comboBox()->currentIndex(), -1);
    screenshot(editor.get(), QStringLiteral("VideoFormatEditors-DNxHD"));
}
