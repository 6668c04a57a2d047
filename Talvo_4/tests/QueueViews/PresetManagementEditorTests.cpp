/*
 * Opens the preset management sheet from a group's picker in a real main window and checks that it
 * holds the editor belonging to the group's preset. Choices made in the sheet's own widgets have
 * to reach the preset object at once, while the change counter of the shared settings stays where
 * it was. Each test makes its preset on the stack, gives it to a group and calls openSheet(). It
 * ends by closing the sheet and emptying the group while the preset still exists.
 */
#include "RowToolsTestSupport.h"
#include "Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/Shared/PresentationState.h"
#include "Talvo_4/Shared/PresetPicker.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView.h"
#include "Talvo_4/Shell/Scenes.h"

#include "TalvoUIKit/Editors/AudioQualitySection.h"
#include "TalvoUIKit/Editors/AutomaticSetupView.h"
#include "TalvoUIKit/Editors/HardwareAccelerationToggle.h"
#include "TalvoUIKit/Editors/MP4PresetView.h"
#include "TalvoUIKit/Editors/VideoQualitySection.h"
#include "TalvoUIKit/Editors/ImageFormatEditorView.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"

#include "TalvoKit/Presets/AudioPresets.h"
#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Presets/ImagePresets.h"
#include "TalvoKit/Presets/MP4Preset.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QDialog>

using namespace RowToolsTesting;

namespace {

class PresetManagementEditorTest : public RowToolsTest
{
protected:
    void SetUp() override
    {
        RowToolsTest::SetUp();
        m_scenes.emplace();
    }
    void TearDown() override
    {
        m_scenes.reset();
        RowToolsTest::TearDown();
    }

    // The sheet of the group header's preset menu in a real main window.
    QDialog* openSheet(MainWindow& window)
    {
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.resize(900, 600);
        window.content()->setPresentationState(PresentationState::content());
        EXPECT_TRUE(HV::Testing::showActivated(&window));
        PresetPicker* picker = nullptr;
        // The lambda stores what it finds, so the picker stays null if the wait runs out.
        // GoogleTest's ASSERT macros need a function that returns void; here a failed EXPECT is
        // followed by returning null, and the caller's ASSERT_TRUE ends the test.
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return (picker = window.findChild<PresetPicker*>()) != nullptr; }));
        if (!picker)
            return nullptr;
        picker->showPresetManagement();
        QDialog* sheet = picker->presetManagementSheet();
        EXPECT_TRUE(sheet && HV::Testing::waitUntil([sheet] { return sheet->isVisible(); }));
        return sheet;
    }

private:
    // The optional puts off construction until the base SetUp() has run and lets TearDown() end
    // the scenes before the base cleans up. A plain member would live as long as the fixture
    // object.
    std::optional<ScopedDeclaredScenes> m_scenes;
};

} // namespace

// "Manage Presets..." shows the group's preset's editor; choosing "Custom"
// there writes the preset at once and nothing to the store.
TEST_F(PresetManagementEditorTest, TheSheetShowsTheGroupsPresetsEditor)
{
    AACPreset aac(QStringLiteral("com.halvard.test.sheet.aac"), QStringLiteral("AAC"));
    const std::shared_ptr<ConversionGroup> songs = group(QStringLiteral("Songs"), {audio()});
    songs->setPreset(&aac);
    MainWindow window;
    QDialog* sheet = openSheet(window);
    ASSERT_TRUE(sheet);
    auto* quality = sheet->findChild<AudioQualitySection*>();
    ASSERT_TRUE(quality);
    // Read once the sheet is open, so that anything stored while the window was opening does not
    // count against the choice made below.
    const qint64 storeChanges = SettingsManager::shared().changeCounter();
    QComboBox* box = quality->quality()->comboBox();
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(HV::Testing::waitUntil([list] { return list->isVisible(); }));
    const QModelIndex custom = list->model()->index(box->findText(QStringLiteral("Custom")), 0);
    // A click in the open list takes the path of a user's choice; calling setCurrentIndex() would
    // not emit QComboBox::activated.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(custom).center());
    ASSERT_TRUE(HV::Testing::waitUntil([list] { return !list->isVisible(); }));
    EXPECT_EQ(aac.audioFormat().quality(), Format::Quality::custom);
    EXPECT_EQ(SettingsManager::shared().changeCounter(), storeChanges);
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(sheet, QStringLiteral("PresetManagementEditor-AAC"));
    sheet->close();
    songs->removeAllFiles();
}

// The editor is found by its type. findChild() searches all levels below the sheet, so the test
// does not depend on where the editor sits.
TEST_F(PresetManagementEditorTest, AStillImagePresetShowsItsFormatsEditor)
{
    JPEGPreset jpeg(QStringLiteral("com.halvard.test.sheet.jpeg"), QStringLiteral("JPEG"));
    const std::shared_ptr<ConversionGroup> pictures = group(QStringLiteral("Pictures"), {picture()});
    pictures->setPreset(&jpeg);
    MainWindow window;
    QDialog* sheet = openSheet(window);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->findChild<ImageFormatEditorView*>());
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(sheet, QStringLiteral("PresetManagementEditor-JPEG"));
    sheet->close();
    pictures->removeAllFiles();
}

// A clip under the MP4 preset: the sheet shows the MP4 editor, and
// "Compatible Small File" there changes the preset at once, saving nothing.
TEST_F(PresetManagementEditorTest, TheMP4PresetsSetupsChangeThePresetAtOnce)
{
    MP4Preset mp4(QStringLiteral("com.halvard.test.sheet.mp4"), QStringLiteral("MP4"));
    // Starting from HEVC makes the setup's effect visible: it has to switch the encoder to H.264,
    // and the sheet has to exchange one format's editor for the other's.
    mp4.setEncoder(MP4Preset::Encoder::hevc);
    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), {video()});
    clips->setPreset(&mp4);
    MainWindow window;
    QDialog* sheet = openSheet(window);
    ASSERT_TRUE(sheet);
    auto* editor = sheet->findChild<MP4PresetView*>();
    ASSERT_TRUE(editor && editor->automaticSetup());
    const qint64 storeChanges = SettingsManager::shared().changeCounter();
    QAction* compatible = nullptr;
    // The action is picked by its visible text, and the pointer stays null if no entry has it.
    // Triggering it then needs no open menu.
    for (QAction* action : editor->automaticSetup()->menu()->actions()) {
        if (action->text() == QStringLiteral("Compatible Small File"))
            compatible = action;
    }
    ASSERT_TRUE(compatible);
    compatible->trigger();
    EXPECT_EQ(mp4.encoder(), MP4Preset::Encoder::h264);
    // Fetched only after the encoder has changed. The cast gives null unless the preset now holds
    // an H.264 format, so it checks the type as well as giving access to its values.
    auto* format = dynamic_cast<H264Format*>(&mp4.videoFormat());
    ASSERT_TRUE(format);
    EXPECT_EQ(format->quality(), Format::Quality::custom);
    EXPECT_EQ(format->constantQuality(), 40);
    EXPECT_FALSE(format->allowCopyingOfCompatibleTrack());
    EXPECT_EQ(SettingsManager::shared().changeCounter(), storeChanges);
    EXPECT_EQ(editor->encoder()->comboBox()->currentText(), QStringLiteral("AVC (H.264)"));
    // The H.264 editor took the HEVC one's place and is laid out.
    auto* quality = sheet->findChild<VideoQualitySection*>();
    ASSERT_TRUE(quality);
    // The new editor is laid out as events run, so the wait asks for a height of at least its
    // minimum size hint and not just for visibility.
    EXPECT_TRUE(HV::Testing::waitUntil([quality] { return quality->isVisible() && quality->height() >= quality->minimumSizeHint().height(); }));
    EXPECT_EQ(quality->quality()->comboBox()->currentText(), QStringLiteral("Custom"));
    HV::Testing::saveScreenshot(sheet, QStringLiteral("PresetManagementEditor-MP4"));
    // The acceleration row's question (the encoder listing) ends within the
    // test.
    auto* acceleration = sheet->findChild<HardwareAccelerationToggle*>();
    ASSERT_TRUE(acceleration);
    // An empty optional means that the answer is still to come. Either answer ends the wait, so
    // the result does not depend on the machine's hardware.
    EXPECT_TRUE(HV::Testing::waitUntil([acceleration] { return acceleration->canDisableHardwareAcceleration().has_value(); }, 30000));
    sheet->close();
    clips->removeAllFiles();
}
