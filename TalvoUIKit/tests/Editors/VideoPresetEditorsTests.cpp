/*
 * Builds video presets, opens editor widgets on them and checks that the two stay in step. Clicks
 * and typed text must reach the preset, and setters called on the preset must show in a view that
 * is already open. Where no window is shown, the checks use isHidden(), null accessors or searches
 * of the widget tree; the subtitle test shows a window and can ask isVisible(). A preset is
 * declared before the view that works on it, so the view is destroyed first.
 */
#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/AnimationView.h"
#include "TalvoUIKit/Editors/AutomaticSetupView.h"
#include "TalvoUIKit/Editors/ColorReplacementEditorView.h"
#include "TalvoUIKit/Editors/ColorReplacementPresetView.h"
#include "TalvoUIKit/Editors/CustomVideoPresetView.h"
#include "TalvoUIKit/Editors/DeviceBasedPresetView.h"
#include "TalvoUIKit/Editors/HEVCPresetView.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/LossyAudioFormatView.h"
#include "TalvoUIKit/Editors/MP4PresetView.h"
#include "TalvoUIKit/Editors/MetadataSection.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/PresetEditors.h"
#include "TalvoUIKit/Editors/VideoFormatBasicView.h"
#include "TalvoUIKit/Editors/VideoFormatEditorSlot.h"
#include "TalvoUIKit/Editors/VideoFormatEditorView.h"
#include "TalvoUIKit/Editors/VideoPresetDefaultView.h"
#include "TalvoUIKit/Editors/VideoSubtitlesSection.h"

#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/HEVCFormat.h"
#include "TalvoKit/Presets/AnimatedImagePresets.h"
#include "TalvoKit/Presets/ColorReplacementPreset.h"
#include "TalvoKit/Presets/CustomVideoPreset.h"
#include "TalvoKit/Presets/DeviceBasedPreset.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Presets/VideoCodecPresets.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The editor inside the dispatch's column.
QWidget* inner(QWidget* editor)
{
    // The search stops at direct children, so widgets nested deeper in the real editor cannot be
    // returned by mistake. An empty column gives null, which the caller has to check before using
    // the result.
    const QList<QWidget*> children = editor->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return children.isEmpty() ? nullptr : children.first();
}

} // namespace

// The editor a video preset gets, by its class: MKV and device presets
// through MP4's, the device preset its own only, HEVC its own (never the
// bare default view), the animated presets their format's.
TEST(VideoPresetEditors, TheDispatchFollowsThePresetsClass)
{
    // Each row pairs a preset with the exact class name of the widget expected inside the column.
    // A preset class with an editor of its own needs a row here, or its dispatch goes unchecked by
    // this table.
    const struct
    {
        std::shared_ptr<VideoPreset> preset;
        const char* view;
    } cases[] = {
        {std::make_shared<MP4Preset>("t.mp4", "MP4"), "MP4PresetView"},
        {std::make_shared<MKVPreset>("t.mkv", "MKV"), "MP4PresetView"},
        {std::make_shared<iPhonePreset>("t.iphone", "iPhone"), "MP4PresetView"},
        {std::make_shared<HEVCPreset>("t.hevc", "HEVC"), "HEVCPresetView"},
        {std::make_shared<AV1Preset>("t.av1", "AV1"), "VideoPresetDefaultView"},
        {std::make_shared<WebMPreset>("t.webm", "WebM"), "VideoPresetDefaultView"},
        {std::make_shared<GIFAnimation::Preset>("t.gif", "GIF"), "VideoFormatEditorSlot"},
        {std::make_shared<WebPAnimation::Preset>("t.webp", "WebP"), "VideoFormatEditorSlot"},
        {std::make_shared<ColorReplacementPreset>("t.color", "Color"), "ColorReplacementPresetView"},
        {std::make_shared<CustomVideoPreset>("t.custom", "Custom"), "CustomVideoPresetView"},
    };
    for (const auto& entry : cases) {
        // The expectations below share the same lines for every row, so the preset's name is added
        // to failure messages to tell which row failed.
        SCOPED_TRACE(entry.preset->name().toStdString());
        std::unique_ptr<QWidget> editor(TalvoUIKit::makeEditor(*entry.preset));
        // A null here would be dereferenced further down. ASSERT leaves the whole test function,
        // so the remaining rows and the checks after the loop do not run either.
        ASSERT_TRUE(editor);
        QWidget* view = inner(editor.get());
        ASSERT_TRUE(view);
        // Comparing the class name demands the exact class, where a qobject_cast would also accept
        // a subclass. It relies on Q_OBJECT in the view: without the macro, className() reports
        // the nearest base class that has it.
        EXPECT_STREQ(view->metaObject()->className(), entry.view);
    }

    iPhonePreset device(QStringLiteral("t.iphone2"), QStringLiteral("iPhone"));
    MP4PresetView deviceView(device);
    ASSERT_TRUE(deviceView.deviceView());
    EXPECT_FALSE(deviceView.automaticSetup());
    EXPECT_FALSE(deviceView.encoder());
    // findChildren() searches the whole tree, so this finds one setup view although the accessor
    // above returns null. A second one added beside the device's own would make the count 2 and
    // fail.
    EXPECT_EQ(deviceView.findChildren<AutomaticSetupView*>().size(), 1);
    ASSERT_TRUE(deviceView.deviceView()->singleDevice());
    EXPECT_EQ(deviceView.deviceView()->singleDevice()->text(),
              QStringLiteral("This preset will create optimized version of the video for viewing on %1 devices.")
                  .arg(device.device().name));

    MKVPreset mkv(QStringLiteral("t.mkv2"), QStringLiteral("MKV"));
    MP4PresetView mkvView(mkv);
    ASSERT_TRUE(mkvView.automaticSetup());
    // The same list is used again for the HEVC menu and has to be cleared there, or the MKV titles
    // would still stand in front.
    QStringList setups;
    for (QAction* action : mkvView.automaticSetup()->menu()->actions())
        setups.append(action->text());
    // The comparison covers order as well as wording, so moving a menu entry fails the test just
    // as renaming it does.
    EXPECT_EQ(setups, (QStringList{"Small File", "Compatible Small File", "Good Quality", "Best Quality"}));
    EXPECT_EQ(EditorTesting::comboTexts(mkvView.encoder()->comboBox()), (QStringList{"AVC (H.264)", "HEVC (H.265)"}));
    EXPECT_FALSE(mkvView.defaultView()->container());

    HEVCPreset hevc(QStringLiteral("t.hevc2"), QStringLiteral("HEVC"));
    HEVCPresetView hevcView(hevc);
    setups.clear();
    for (QAction* action : hevcView.automaticSetup()->menu()->actions())
        setups.append(action->text());
    EXPECT_EQ(setups, (QStringList{"Small File", "Good Quality", "Best Quality"}));
    // Index 2 is "Best Quality" in the three titles just compared. Triggering the action must
    // write through to the preset's format, here a constant quality of 70. If the format were not
    // an HEVCFormat, the reference cast would throw and the test would fail.
    hevcView.automaticSetup()->menu()->actions().at(2)->trigger();
    EXPECT_EQ(dynamic_cast<HEVCFormat&>(hevc.videoFormat()).constantQuality(), 70);

    // The animated pictures show their animation settings and nothing else.
    GIFAnimation::Preset gif(QStringLiteral("t.gif2"), QStringLiteral("GIF"));
    std::unique_ptr<QWidget> gifEditor(TalvoUIKit::makeEditor(gif));
    EXPECT_TRUE(gifEditor->findChild<AnimationView*>());
    EXPECT_FALSE(gifEditor->findChild<MetadataSection*>());
    EXPECT_FALSE(gifEditor->findChild<LossyAudioFormatView*>());
    // A new format gets its own editor at once.
    auto* slot = gifEditor->findChild<VideoFormatEditorSlot*>();
    ASSERT_TRUE(slot);
    // The old pointer is kept for comparing addresses and is not dereferenced after the swap,
    // because the slot may already have disposed of that editor.
    QWidget* first = slot->editor();
    gif.setVideoFormat(std::make_unique<GIFAnimation::Format>());
    EXPECT_NE(slot->editor(), first);
    ASSERT_TRUE(slot->editor()->findChild<AnimationView*>());
    // Typing in the replacement editor proves that it is bound to the new format: an editor still
    // writing to the former one would leave the framerate read below unchanged.
    EditorTesting::typeAndReturn(slot->editor()->findChild<AnimationView*>()->framerate()->field(), QStringLiteral("20"));
    EXPECT_EQ(dynamic_cast<AnimationFormat&>(gif.videoFormat()).integralFramerate(), 20);

    // The custom preset names its formats above the default view.
    CustomVideoPreset custom(QStringLiteral("t.custom2"), QStringLiteral("Custom"));
    CustomVideoPresetView customView(custom);
    EXPECT_EQ(customView.videoLine()->text(), QStringLiteral("Video: ") + custom.videoFormat().name());
    EXPECT_EQ(customView.audioLine()->text(), QStringLiteral("Audio: ") + custom.audioFormat().name());

    ColorReplacementPreset color(QStringLiteral("t.color2"), QStringLiteral("Color"));
    ColorReplacementPresetView colorView(color);
    // footer() is cast because the text is needed; the cast gives null for a missing footer as
    // well as for a widget that is not a label, and the ASSERT catches both.
    auto* note = qobject_cast<QLabel*>(colorView.editor()->footer());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), QStringLiteral("Note: Uses ProRes format."));
    EditorTesting::typeAndReturn(colorView.editor()->tolerance()->field(), QStringLiteral("40"));
    EXPECT_EQ(color.colorReplacement().tolerance, 40);
}

// The default view: the container picker where two or more are offered (AV1:
// MKV, then MP4), the format's own editor, the audio section, "Subtitles"
// only for containers with a default subtitle format, "Metadata" last.
TEST(VideoPresetEditors, TheDefaultViewsParts)
{
    AV1Preset av1(QStringLiteral("t.av1"), QStringLiteral("AV1"));
    VideoPresetDefaultView view(av1);
    ASSERT_TRUE(view.container());
    // The expected texts come from Format::label(), so rewording a label does not break the test,
    // while swapping MKV and MP4 does.
    EXPECT_EQ(EditorTesting::comboTexts(view.container()->comboBox()), (QStringList{Format::label(Format::Container::mkv), Format::label(Format::Container::mp4)}));
    EXPECT_TRUE(qobject_cast<VideoFormatEditorView*>(view.videoFormatEditor()));
    EXPECT_TRUE(qobject_cast<LossyAudioFormatView*>(view.audioFormatEditor()));
    // This view is never shown, so isVisible() would be false for every part of it. isHidden()
    // reads the widget's own state and still tells a section that was hidden from one that was
    // not.
    EXPECT_FALSE(view.subtitles()->isHidden());
    EXPECT_FALSE(view.subtitles()->burnSubtitles()->isHidden());
    QLayout* column = view.layout();
    // The positions are counted from the end, so parts added higher up do no harm. A stretch or
    // spacer after the metadata would fail, as widget() is null for such an item.
    EXPECT_EQ(column->itemAt(column->count() - 1)->widget(), view.metadata());
    EXPECT_EQ(column->itemAt(column->count() - 2)->widget(), view.subtitles());

    WebMPreset webm(QStringLiteral("t.webm"), QStringLiteral("WebM"));
    VideoPresetDefaultView webmView(webm);
    // The two absent parts differ: the container picker is not created at all and its accessor is
    // null, whereas the subtitles section exists and is hidden, so it can be dereferenced.
    EXPECT_FALSE(webmView.container());
    EXPECT_TRUE(webmView.subtitles()->isHidden());

    // A class that cannot mux subtitles in a container with a subtitle
    // format: "Copy Subtitles From Source" only; burning shows its options.
    DNxHDPreset dnxhd(QStringLiteral("t.dnxhd"), QStringLiteral("DNxHD"));
    VideoPresetDefaultView dnxhdView(dnxhd);
    EXPECT_FALSE(dnxhdView.subtitles()->isHidden());
    EXPECT_TRUE(dnxhdView.subtitles()->burnSubtitles()->isHidden());
    EXPECT_TRUE(dnxhdView.subtitles()->fontSizeToggle()->isHidden());
    // The setter is called on the preset while the view is open, so the font size switch can only
    // appear if the view follows changes made outside it.
    dnxhd.setBurnSubtitlesIntoVideo(true);
    EXPECT_FALSE(dnxhdView.subtitles()->fontSizeToggle()->isHidden());
    EXPECT_TRUE(qobject_cast<VideoFormatEditorView*>(dnxhdView.videoFormatEditor()));

    // Changing the encoder swaps the format's editor.
    MP4Preset mp4(QStringLiteral("t.mp4"), QStringLiteral("MP4"));
    MP4PresetView mp4View(mp4);
    QWidget* before = mp4View.defaultView()->videoFormatEditor();
    // findChild() matches the object name, not the visible text, so these checkboxes must carry
    // their English title as object name.
    EXPECT_TRUE(before->findChild<QCheckBox*>(QStringLiteral("Allow copying of HEVC tracks")));
    EditorTesting::choose(mp4View.encoder()->comboBox(), 1);
    EXPECT_EQ(mp4.encoder(), MP4Preset::Encoder::hevc);
    // The editor has to be fetched again after the encoder changes, since the pointer taken before
    // belongs to the H.264 format's editor.
    QWidget* after = mp4View.defaultView()->videoFormatEditor();
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    EXPECT_TRUE(after->findChild<QCheckBox*>(QStringLiteral("Allow copying of H.264 tracks")));
}

// The burn-in options: "Font Size" on stores 18 with a 9 to 32 slider, off
// clears it; the "Default" font clears the name, a family stores it; the
// offset takes a whole number; a container without subtitles hides the
// section and keeps its values.
TEST(VideoPresetEditors, TheSubtitleOptions)
{
    MP4Preset preset(QStringLiteral("t.subtitles"), QStringLiteral("MP4"));
    // Burning is switched on before the section is built, so the option rows have to be right from
    // the initial state, without a change to trigger them.
    preset.setBurnSubtitlesIntoVideo(true);
    auto window = EditorTesting::columnWindow();
    // The window is the parent and deletes the section, hence the plain new. The preset is
    // declared earlier and outlives both.
    auto* section = new VideoSubtitlesSection(preset, window.get());
    window->layout()->addWidget(section);
    window->resize(520, 300);
    // From here on the test asks isVisible(), which is true only when the widget and all its
    // ancestors are shown.
    ASSERT_TRUE(HV::Testing::showActivated(window.get()));
    EXPECT_FALSE(section->fontSizeToggle()->isChecked());
    EXPECT_FALSE(section->fontSize()->isVisible());
    section->fontSizeToggle()->click();
    EXPECT_EQ(preset.burnedSubtitleOptions().fontSize, 18);
    EXPECT_TRUE(section->fontSize()->isVisible());
    EXPECT_EQ(section->fontSize()->displayedValue(), 18);
    EXPECT_EQ(section->fontSize()->range().lowerBound, 9);
    EXPECT_EQ(section->fontSize()->range().upperBound, 32);
    EditorTesting::typeAndReturn(section->fontSize()->field(), QStringLiteral("24"));
    EXPECT_EQ(preset.burnedSubtitleOptions().fontSize, 24);
    section->fontSizeToggle()->click();
    // Off is stored as no value, not as 0 or the last size: the sequence is nothing, 18, 24,
    // nothing.
    EXPECT_EQ(preset.burnedSubtitleOptions().fontSize, std::nullopt);
    EXPECT_FALSE(section->fontSize()->isVisible());

    QComboBox* fonts = section->fontName()->comboBox();
    EXPECT_EQ(fonts->itemText(0), QStringLiteral("Default"));
    // The families after "Default" depend on the fonts installed, so a machine that offers none
    // skips these checks instead of reading a missing row.
    if (fonts->count() > 1) {
        EditorTesting::choose(fonts, 1);
        EXPECT_EQ(preset.burnedSubtitleOptions().fontName, fonts->itemText(1));
        EXPECT_EQ(fonts->itemData(1, Qt::FontRole).value<QFont>().family(), fonts->itemText(1));
    }
    // The options are read, changed and written back as a whole, which keeps the other fields as
    // they were.
    VideoPreset::BurnedSubtitleOptions named = preset.burnedSubtitleOptions();
    named.fontName = QStringLiteral("Some Family");
    preset.setBurnedSubtitleOptions(named);
    // A stored family that the list does not hold selects no row. Falling back to row 0 would show
    // "Default" while the preset still names a font.
    EXPECT_EQ(fonts->currentIndex(), -1);
    EditorTesting::choose(fonts, 0);
    EXPECT_EQ(preset.burnedSubtitleOptions().fontName, std::nullopt);

    EditorTesting::typeAndReturn(section->verticalOffset(), QStringLiteral("-12"));
    EXPECT_EQ(preset.burnedSubtitleOptions().verticalOffset, -12);
    // Text that is not a number is not stored: the offset keeps the -12 entered before and does
    // not fall to 0.
    EditorTesting::typeAndReturn(section->verticalOffset(), QStringLiteral("ten"));
    EXPECT_EQ(preset.burnedSubtitleOptions().verticalOffset, -12);

    // Switching burning off hides the option rows without clearing their values, so the offset of
    // -12 is still in the preset.
    section->burnSubtitles()->click();
    EXPECT_FALSE(preset.burnSubtitlesIntoVideo());
    EXPECT_FALSE(section->fontName()->isVisible());
    EXPECT_EQ(preset.burnedSubtitleOptions().verticalOffset, -12);
}

// An editor opened on a preset whose video format is not made yet shows one
// format editor, not a second one for the format's own appearance.
TEST(VideoFormatEditorSlot, AFormatMadeOnFirstReadGivesOneEditor)
{
    for (const PresetClass* presetClass : {&PresetClass::of<MP4Preset>(), &PresetClass::of<HEVCPreset>()}) {
        // Nothing may read videoFormat() between this line and makeEditor(). Such a read would
        // create the format early, and the editor would no longer meet the case tested here.
        std::unique_ptr<Preset> preset = presetClass->make();
        std::unique_ptr<QWidget> editor(TalvoUIKit::makeEditor(*preset));
        ASSERT_TRUE(editor);
        // Two basic views would mean that the format's creation during the build was also handled
        // as a change of format. Counting the slots as well tells a doubled slot from a slot
        // filled twice.
        EXPECT_EQ(editor->findChildren<VideoFormatBasicView*>().size(), 1) << presetClass->defaultName().toStdString();
        EXPECT_EQ(editor->findChildren<VideoFormatEditorSlot*>().size(), 1) << presetClass->defaultName().toStdString();
    }
}
