/*
 * Tests the editors of the stream, image extraction and fully custom video presets in a real
 * window, with clicks and keys, and reads the results from the preset. The stream test follows the
 * list of renditions as sections are added and removed, and the extraction test follows one number
 * that stands for two choices. The custom preset tests depend on the encoder registry, which is
 * shared by the program and filled from the FFmpeg in use, so they rebuild it first and wait until
 * the view has loaded its lists. The last test points the registry at a broken program and
 * rebuilds it again afterwards.
 */
#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/FullyCustomFormatView.h"
#include "TalvoUIKit/Editors/FullyCustomVideoPresetView.h"
#include "TalvoUIKit/Editors/HLSStreamPresetView.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/VideoToImagesPresetView.h"
#include "TalvoUIKit/Editors/WarningView.h"

#include "TalvoKit/Arguments/EncoderRegistry.h"
#include "TalvoKit/Presets/FullyCustomVideoPreset.h"
#include "TalvoKit/Presets/HLSStreamPreset.h"
#include "TalvoKit/Presets/VideoToImagesPreset.h"
#include "TalvoKit/tests/PresetTestSupport.h"

#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/tests/ScopedEnvironment.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <QCoroTask>

#include <QLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Reads the names from the sections' text fields, so it shows the order on screen and not the
// order in the preset.
QStringList sectionNames(const HLSStreamPresetView& view)
{
    QStringList names;
    for (HLSRenditionSection* section : view.sections())
        names.append(section->name()->text());
    return names;
}

} // namespace

// The plus button puts a new "1080p" first; two of them are two sections;
// deleting one removes exactly it, and the list may become empty. The
// sliders have their ranges and write their rendition.
TEST(HLSStreamPresetView, RenditionsAreAddedFirstAndRemovedByIdentity)
{
    HLSStreamPreset preset(QStringLiteral("t.hls"), QStringLiteral("HLS"));
    HLSStreamPreset::Renditions start = HLSStreamRendition::createDefaultRenditions();
    // The list starts without a "1080p", so the one that the button adds can be recognised by its
    // name.
    preset.setRenditions({start.at(1), start.at(2)});
    // The window owns the view, and the preset is declared before both, so it is still there when
    // the view is destroyed.
    auto window = EditorTesting::columnWindow();
    auto* view = new HLSStreamPresetView(preset, window.get());
    window->layout()->addWidget(view);
    window->resize(520, 600);
    ASSERT_TRUE(HV::Testing::showActivated(window.get()));
    EXPECT_EQ(sectionNames(*view), (QStringList{"720p", "480p"}));
    // The "+" is the symbol table's, as every other symbol of the editors.
    EXPECT_EQ(view->addButton()->icon().pixmap(16).toImage(), HV::symbolIcon(QStringLiteral("plus")).pixmap(16).toImage());
    view->addButton()->click();
    ASSERT_EQ(sectionNames(*view), (QStringList{"1080p", "720p", "480p"}));
    // The preset's list keeps the rendition alive, so the reference is good only while the
    // rendition stays in that list.
    const HLSStreamRendition& added = *preset.renditions().first();
    EXPECT_EQ(added.width(), 1920);
    EXPECT_EQ(added.height(), 1080);
    EXPECT_EQ(added.bitrate(), 5000);
    EXPECT_EQ(added.audioBitrate(), 192);
    HLSRenditionSection* first = view->sections().first();
    // The limits belong to the controls: 20 to 9999 for the width, 200 to 99999 for the bitrate
    // and 32 to 512 for the audio bitrate. The 6000 typed below lies within its range.
    EXPECT_EQ(first->width()->range().lowerBound, 20);
    EXPECT_EQ(first->width()->range().upperBound, 9999);
    EXPECT_EQ(first->height()->range().upperBound, 9999);
    EXPECT_EQ(first->bitrate()->range().lowerBound, 200);
    EXPECT_EQ(first->bitrate()->range().upperBound, 99999);
    EXPECT_EQ(first->audioBitrate()->range().lowerBound, 32);
    EXPECT_EQ(first->audioBitrate()->range().upperBound, 512);
    EXPECT_TRUE(first->isVisible());
    EditorTesting::typeAndReturn(first->bitrate()->field(), QStringLiteral("6000"));
    EXPECT_EQ(preset.renditions().first()->bitrate(), 6000);
    // The added section changes the height the window needs, so the layout is brought up to date
    // before the size hint is read for the screenshot.
    window->layout()->activate();
    window->resize(520, window->sizeHint().height());
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(window.get(), QStringLiteral("HLSStreamPresetView-Added"));

    // Typing a name writes it with each keystroke.
    first->name()->selectAll();
    // With the old name selected, the first key replaces it. No Return follows, so the check fails
    // if the name is written only when editing ends.
    QTest::keyClicks(first->name(), QStringLiteral("hd"));
    EXPECT_EQ(preset.renditions().first()->fileName(), QStringLiteral("hd"));

    // The list is now 1080p, hd, 720p, 480p. The entry at index 1 is the one added first and
    // renamed since, so the new one must survive the deletion next to it.
    view->addButton()->click();
    ASSERT_EQ(preset.renditions().size(), 4);
    // The pointer is kept only to compare addresses. The rendition may be gone after the click, so
    // it must not be dereferenced later.
    HLSStreamRendition* second = preset.renditions().at(1).get();
    view->sections().at(1)->deleteButton()->click();
    EXPECT_EQ(preset.renditions().size(), 3);
    EXPECT_TRUE(std::none_of(preset.renditions().cbegin(), preset.renditions().cend(),
                             [second](const auto& rendition) { return rendition.get() == second; }));
    // The sections are asked for anew in each turn, since a click changes the list; the loop ends
    // only if each click really removes a section.
    while (!view->sections().isEmpty())
        view->sections().first()->deleteButton()->click();
    EXPECT_TRUE(preset.renditions().isEmpty());
    // The button has to stay on an empty list, or no rendition could be added any more.
    EXPECT_TRUE(view->addButton()->isVisible());
}

// "Every frame" stores 0 and hides the interval; "Custom" stores 5, also
// after a stored 12; a typed 0 is every frame, a negative number is not
// stored.
TEST(VideoToImagesPresetView, TheExtractChoice)
{
    VideoToImagesPreset preset(QStringLiteral("t.images"), QStringLiteral("Images"));
    // The value is set before the view exists, so that the view has to derive "Custom" and the
    // visible interval from a stored 12.
    preset.setFramerate(12);
    auto window = EditorTesting::columnWindow();
    auto* view = new VideoToImagesPresetView(preset, window.get());
    window->layout()->addWidget(view);
    window->resize(480, 200);
    ASSERT_TRUE(HV::Testing::showActivated(window.get()));
    EXPECT_EQ(EditorTesting::comboTexts(view->format()->comboBox()), (QStringList{"JPEG", "PNG"}));
    EXPECT_EQ(view->extract()->comboBox()->currentText(), QStringLiteral("Custom"));
    EXPECT_TRUE(view->intervalRow()->isVisible());
    EXPECT_EQ(view->interval()->text(), QStringLiteral("12"));
    EditorTesting::pickInPopUp(view->extract()->comboBox(), QStringLiteral("Every frame"));
    // There is no separate flag for the choice: 0 in the frame rate means every frame, and a
    // positive number means a custom interval.
    EXPECT_EQ(preset.framerate(), 0);
    EXPECT_FALSE(view->intervalRow()->isVisible());
    EditorTesting::pickInPopUp(view->extract()->comboBox(), QStringLiteral("Custom"));
    // The 12 was overwritten by the 0 and is not remembered, so "Custom" starts at 5.
    EXPECT_EQ(preset.framerate(), 5);
    EXPECT_TRUE(view->intervalRow()->isVisible());
    EXPECT_EQ(view->interval()->text(), QStringLiteral("5"));
    HV::Testing::saveScreenshot(window.get(), QStringLiteral("VideoToImagesPresetView-Custom"));

    // A negative number is refused and the field returns to the stored 5, unlike the sizes of the
    // scaling view, which are raised to a minimum.
    EditorTesting::typeAndReturn(view->interval(), QStringLiteral("-3"));
    EXPECT_EQ(preset.framerate(), 5);
    EXPECT_EQ(view->interval()->text(), QStringLiteral("5"));
    // A typed 0 is valid and means the other choice, so the picker changes along with it and the
    // row that was just typed in disappears.
    EditorTesting::typeAndReturn(view->interval(), QStringLiteral("0"));
    EXPECT_EQ(preset.framerate(), 0);
    EXPECT_FALSE(view->intervalRow()->isVisible());
    EXPECT_EQ(view->extract()->comboBox()->currentText(), QStringLiteral("Every frame"));
}

// The encoder sections list the real encoders of their kind, sorted, with
// "copy"; the stored names stay. What is set reaches the command line.
TEST(FullyCustomVideoPresetView, ListsTheEncodersAndEditsTheCommand)
{
    // The registry is filled before the view is built. The checks below need an FFmpeg that has
    // libx264, mpeg4, aac and libmp3lame.
    QCoro::waitFor(EncoderRegistry::rebuild());
    FullyCustomVideoPreset preset(QStringLiteral("t.custom"), QStringLiteral("Custom"));
    auto window = EditorTesting::columnWindow();
    auto* view = new FullyCustomVideoPresetView(preset, window.get());
    window->layout()->addWidget(view);
    window->resize(520, 600);
    ASSERT_TRUE(HV::Testing::showActivated(window.get()));
    auto* video = view->videoFormatEditor()->findChild<FullyCustomFormatView*>();
    ASSERT_TRUE(video);
    // The lists are loaded after the view is built, so reading them right away could find them
    // empty. Both sections have to report that they are loaded, within 30 seconds.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return video->isLoaded() && view->audio()->isLoaded(); }, 30000));
    const QStringList videoEncoders = video->encoders();
    const QStringList audioEncoders = view->audio()->encoders();
    EXPECT_TRUE(std::is_sorted(videoEncoders.cbegin(), videoEncoders.cend()));
    EXPECT_TRUE(std::is_sorted(audioEncoders.cbegin(), audioEncoders.cend()));
    EXPECT_TRUE(videoEncoders.contains("copy") && videoEncoders.contains("libx264") && videoEncoders.contains("mpeg4"));
    EXPECT_LT(videoEncoders.indexOf("libx264"), videoEncoders.indexOf("mpeg4"));
    // An audio encoder must not be offered for video, which shows that the registry's entries are
    // separated by kind.
    EXPECT_FALSE(videoEncoders.contains("aac"));
    EXPECT_TRUE(audioEncoders.contains("copy") && audioEncoders.contains("aac") && audioEncoders.contains("libmp3lame"));
    EXPECT_LT(audioEncoders.indexOf("aac"), audioEncoders.indexOf("libmp3lame"));
    EXPECT_EQ(EditorTesting::comboTexts(video->encoder()->comboBox()), videoEncoders);
    // Filling the picker must not change the preset's encoder: libx264 stays selected although
    // "copy" sorts before it.
    EXPECT_EQ(video->encoder()->comboBox()->currentText(), QStringLiteral("libx264"));
    EXPECT_EQ(view->audio()->encoder()->comboBox()->currentText(), QStringLiteral("aac"));
    EXPECT_EQ(view->container()->comboBox()->count(), preset.supportedContainers().size());
    // isHidden() is true only for a widget that is hidden itself, so this doesn't depend on the
    // state of its parents.
    EXPECT_TRUE(view->confirmation()->isHidden());
    HV::Testing::saveScreenshot(window.get(), QStringLiteral("FullyCustomVideoPresetView"));

    EditorTesting::pickInPopUp(video->encoder()->comboBox(), QStringLiteral("mpeg4"));
    QTest::keyClicks(video->arguments(), QStringLiteral("-q:v 3"));
    QTest::keyClicks(view->additionalArguments(), QStringLiteral("-map_metadata -1"));
    const QStringList arguments = FullyCustomVideoPreset::FullyCustomPresetArgumentBuilder::arguments(
        preset, *makeVideoFile(QStringLiteral("/tmp/in.mp4"), {2}), QUrl::fromLocalFile(QStringLiteral("/tmp/out.mkv")), false);
    // The arguments are joined with spaces so that one search also checks their order: "-c:v mpeg4
    // -q:v 3" is found only if the typed options directly follow the encoder and are split at the
    // space.
    const QString joined = arguments.join(u' ');
    EXPECT_TRUE(joined.contains(QStringLiteral("-c:v mpeg4 -q:v 3"))) << joined.toStdString();
    EXPECT_TRUE(joined.contains(QStringLiteral("-map_metadata -1"))) << joined.toStdString();
}

// With a program whose listing fails the pickers stay empty and every
// other field still edits; a preset marked for confirmation shows the mark
// until its button clears it.
TEST(FullyCustomVideoPresetView, AnEmptyRegistryAndTheConfirmationMark)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FullyCustomVideoPreset preset(QStringLiteral("t.custom.empty"), QStringLiteral("Custom"));
    // The mark is set before the view is built, so the view must show it from the start.
    preset.setNeedsArgumentConfirmation(true);
    {
        // A program that cannot be started: the listing fails.
        const QString broken = folder.filePath(QStringLiteral("ffmpeg"));
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a program\n");
        file.close();
        // The variable is changed for this block only and has to be set before the rebuild, which
        // then reads its encoders from the broken program.
        ScopedEnvironment environment("HV_FFMPEG_PATH", broken);
        QCoro::waitFor(EncoderRegistry::rebuild());
        auto window = EditorTesting::columnWindow();
        auto* view = new FullyCustomVideoPresetView(preset, window.get());
        window->layout()->addWidget(view);
        window->resize(520, 640);
        ASSERT_TRUE(HV::Testing::showActivated(window.get()));
        auto* video = view->videoFormatEditor()->findChild<FullyCustomFormatView*>();
        // A failed listing has to count as loaded too; otherwise the wait would run into its
        // limit.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return video->isLoaded() && view->audio()->isLoaded(); }, 30000));
        EXPECT_EQ(video->encoder()->comboBox()->count(), 0);
        EXPECT_EQ(view->audio()->encoder()->comboBox()->count(), 0);
        // The picker has no entries, yet the stored encoder is not replaced by an empty name.
        EXPECT_EQ(preset.fullyCustomVideoFormat().encoder, QStringLiteral("libx264"));
        QTest::keyClicks(view->audio()->arguments(), QStringLiteral("-b:a 96k"));
        EXPECT_EQ(preset.fullyCustomAudioFormat().arguments, QStringLiteral("-b:a 96k"));
        QTest::keyClicks(view->additionalArguments(), QStringLiteral("-shortest"));
        EXPECT_EQ(preset.additionalArguments(), QStringLiteral("-shortest"));
        // The entry is found by its label, so the test doesn't depend on the order of the
        // containers.
        EditorTesting::choose(view->container()->comboBox(), view->container()->comboBox()->findText(Format::label(Format::Container::mov)));
        EXPECT_EQ(preset.container(), Format::Container::mov);

        EXPECT_TRUE(view->confirmation()->isVisible());
        HV::Testing::saveScreenshot(window.get(), QStringLiteral("FullyCustomVideoPresetView-Confirmation"));
        // The button clears the mark in the preset, and the view hides its warning in response.
        view->confirmButton()->click();
        EXPECT_FALSE(preset.needsArgumentConfirmation());
        EXPECT_FALSE(view->confirmation()->isVisible());
    }
    // The block's end has restored the environment, so this fills the shared registry from the
    // usual program again. Without it, later tests in the same process would find no encoders.
    QCoro::waitFor(EncoderRegistry::rebuild());
}
