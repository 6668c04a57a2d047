/*
 * Opens eight views that have a drop-down, chooses a row in each with Down and Return, and checks
 * that Return does not reach the view's default button as well. Each opener returns an OpenView,
 * which chooseInEveryView passes to chooseWithTheKeyboard before it opens the next. An opener that
 * cannot get its view returns an empty OpenView; the null window then fails that view alone and
 * the loop goes on. Hosts and files stay in members until TearDown, while changed settings are put
 * back after the loop.
 */
#include "FileTools/TrimTestSupport.h"
#include "PresetsPane/PresetsPaneTestSupport.h"

#include "Talvo_4/FileTools/SplitFileView+ChapterView.h"
#include "Talvo_4/FileTools/SplitFileView.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane+Adding.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane+Preview.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane.h"
#include "Talvo_4/QueueViews/FileView+AudioTracksButton.h"
#include "Talvo_4/QueueViews/FileView+AudioTracksView.h"
#include "Talvo_4/SettingsPanes/DropZoneEditorView.h"
#include "Talvo_4/Shared/LanguagePicker.h"
#include "Talvo_4/Shared/PresetPicker.h"
#include "Talvo_4/Shell/EncodingSelectionView.h"
#include "Talvo_4/tests/Shell/OverlayTestSupport.h"

#include "TalvoUIKit/DocumentEditors/MetadataEditor.h"
#include "TalvoUIKit/Editors/AudioQualitySection.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"

#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Metadata/Metadata.h"
#include "TalvoKit/Presets/AudioPresets.h"
#include "TalvoKit/Recognition/EncodingManager.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCoreUI/Pickers/EnumPicker.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStringEncoder>

using namespace PresetsPaneTesting;

namespace {

// Stores the task's result where a test can poll for it: the optional stays empty until the task
// has finished. The target has to outlive the coroutine.
template<typename T>
QCoro::Task<> into(QCoro::Task<T> task, std::optional<T>* result)
{
    *result = co_await task;
}

// One sheet or page on screen: its window, the drop-down tried in it and
// whether its default button has acted.
struct OpenView final
{
    // Guarded pointers, because several views delete themselves on closing; they turn null then,
    // and the checks after the key presses can still read them.
    QPointer<QWidget> window;
    QPointer<QComboBox> dropDown;
    // For most views this means gone or hidden, so a sheet closed in any way counts as acted.
    std::function<bool()> defaultActed;
};

class DropDownKeysTest : public PresetsPaneTest
{
protected:
    // Windows close first, while the hosts, presenter and button they were opened from still
    // exist. Some may be deleted already, hence the null check. The base class comes last.
    void TearDown() override
    {
        for (const QPointer<QWidget>& window : std::as_const(m_windows)) {
            if (window)
                window->close();
        }
        m_audioButton.reset();
        m_previewHost.reset();
        m_presetHost.reset();
        m_splitPresenter.reset();
        m_overlayHost.reset();
        PresetsPaneTest::TearDown();
    }

    // The default encoding is set to UTF-8 and the file is written in ISO-8859-1. Its "ü" is the
    // single byte 0xFC, which UTF-8 never contains, so the default cannot read the file and the
    // user has to be asked. The previous default is kept for chooseInEveryView to restore.
    OpenView encodingSheet()
    {
        m_defaultEncoding = TalvoKitSettings::kit().defaultSubtitlesEncoding();
        TalvoKitSettings::kit().setDefaultSubtitlesEncoding(StringEncoding::utf8().rawValue);
        const QString path = m_folder.filePath(QStringLiteral("gruss.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringEncoder("ISO-8859-1").encode(QStringLiteral("Grüße aus München\n")));
        file.close();
        m_overlayHost = std::make_unique<OverlayTesting::OverlayHost>();
        EXPECT_TRUE(HV::Testing::showActivated(m_overlayHost.get()));
        // The question is still open when this method returns, so the task and the place for its
        // answer are members, not locals.
        m_asking = into(EncodingManager::shared().encodingForFile(QUrl::fromLocalFile(path), std::nullopt),
                        &m_encodingAnswer);
        EncodingSelectionView* sheet = nullptr;
        HV::Testing::waitUntil([&] {
            // The sheet is opened by the request and not by this test, so it has to be looked for
            // among the visible top-level widgets.
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* candidate = qobject_cast<EncodingSelectionView*>(widget); candidate && candidate->isVisible())
                    sheet = candidate;
            }
            return sheet != nullptr;
        });
        if (!sheet)
            return {};
        return {sheet, sheet->encodingPicker(), [this] { return m_encodingAnswer.has_value(); }};
    }

    OpenView presetPreview()
    {
        const std::shared_ptr<MediaFile> first = audio();
        const std::shared_ptr<MediaFile> second = copy(MediaFixtures::path(QStringLiteral("mono.m4a")));
        // Two files in one group give the file picker a second row for Down to reach.
        group(QStringLiteral("Tunes"), {first, second});
        Preset* aac = named(QStringLiteral("AAC"));
        if (!aac)
            return {};
        m_previewHost = std::make_unique<QWidget>();
        auto* button = new PreviewButton(*aac, m_previewHost.get());
        EXPECT_TRUE(HV::Testing::showActivated(m_previewHost.get()));
        button->click();
        QPointer<PreviewDialog> dialog = button->dialog();
        if (!dialog || !HV::Testing::waitUntil([&] { return dialog->isVisible(); }))
            return {};
        return {dialog.data(), dialog->filePicker(), [dialog] { return !dialog || !dialog->isVisible(); }};
    }

    // The sheet has no parent and deletes itself on closing, so no member owns it. The check
    // watches it through a guarded pointer and takes deletion as the button having acted.
    OpenView addPresetSheet()
    {
        auto* sheet = new AddPresetView(std::nullopt);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        EXPECT_TRUE(HV::Testing::showActivated(sheet));
        QPointer<AddPresetView> shown(sheet);
        return {sheet, sheet->typePicker(), [shown] { return !shown || !shown->isVisible(); }};
    }

    // The preset menu's "Manage Presets..." sheet on an AAC preset, tried
    // in the editor's quality drop-down.
    OpenView presetsSheet()
    {
        Preset* aac = registry().addPreset(PresetClass::of<AACPreset>(), QStringLiteral("Keys AAC"));
        // Setting a factory returns the one it replaces, which is kept so that chooseInEveryView
        // can put it back.
        m_managementFactory.emplace(PresetPicker::setManagementViewFactory(
            [](Preset* preset, std::optional<MediaFile::FileType> type, QWidget* parent) {
                return PresetsSettingsPane::makeStandaloneView(preset, type, parent);
            }));
        m_presetHost = std::make_unique<QWidget>();
        m_presetHost->resize(300, 100);
        QPointer<Preset> selected = aac;
        // The binding reads the preset through a guarded pointer and ignores writes, so the picker
        // cannot change the selection.
        auto* picker = new PresetPicker(HV::Binding<Preset*>([selected] { return selected.data(); }, [](Preset* const&) {}),
                                        MediaFile::FileType::audio, {}, m_presetHost.get());
        EXPECT_TRUE(HV::Testing::showActivated(m_presetHost.get()));
        picker->showPresetManagement();
        QPointer<QDialog> sheet = picker->presetManagementSheet();
        if (!sheet || !HV::Testing::waitUntil([&] { return sheet->isVisible(); }))
            return {};
        auto* quality = sheet->findChild<AudioQualitySection*>();
        if (!quality)
            return {};
        return {sheet.data(), quality->quality()->comboBox(), [sheet] { return !sheet || !sheet->isVisible(); }};
    }

    OpenView dropZoneEditor()
    {
        auto* sheet = new DropZoneEditorView(std::nullopt);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        EXPECT_TRUE(HV::Testing::showActivated(sheet));
        QPointer<DropZoneEditorView> shown(sheet);
        return {sheet, sheet->typePicker()->comboBox(), [shown] { return !shown || !shown->isVisible(); }};
    }

    OpenView metadataEditor()
    {
        const std::shared_ptr<MediaFile> first = audio();
        const std::shared_ptr<MediaFile> second = copy(MediaFixtures::path(QStringLiteral("mono.m4a")));
        group(QStringLiteral("Tagged"), {first, second});
        // The group of two files is set up before the editor is built, since its file picker may
        // be missing and needs a second row to move to.
        auto* sheet = new MetadataEditor(*first, Metadata(first->url(), {}));
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        EXPECT_TRUE(HV::Testing::showActivated(sheet));
        QPointer<MetadataEditor> shown(sheet);
        if (!sheet->filePicker())
            return {};
        // Writing counts as acted too, because saving can be under way while the sheet is still
        // visible.
        return {sheet, sheet->filePicker()->comboBox(),
                [shown] { return !shown || !shown->isVisible() || shown->isWriting(); }};
    }

    // The chapters start at 0 and 10 in a tone made with length 20, and the drop-down tried is the
    // end picker of the second row. The tone is kept in a member because the sheet is given the
    // object itself, not the shared pointer.
    OpenView splitSheet()
    {
        m_tone = TrimTesting::tone(m_folder.filePath(QStringLiteral("tone.wav")), 20);
        if (!m_tone)
            return {};
        m_splitPresenter = std::make_unique<TrimTesting::Presenter>();
        m_splitPresenter->show(new QWidget);
        auto* sheet = new SplitFileView(
            *m_tone,
            ChapterFile(m_tone->url(), {Chapter(std::nullopt, 0, QStringLiteral("One"), {}),
                                        Chapter(std::nullopt, 10, QStringLiteral("Two"), {})}),
            m_splitPresenter.get());
        sheet->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        QPointer<SplitFileView> shown(sheet);
        return {sheet, sheet->rows().at(1)->endPicker(), [shown] { return !shown || !shown->isVisible(); }};
    }

    OpenView audioTracksSheet()
    {
        // The cast gives null if the fixture is not a video file, and the view then counts as not
        // opened.
        m_video = std::dynamic_pointer_cast<VideoFile>(video());
        if (!m_video)
            return {};
        group(QStringLiteral("Tracks"), {m_video});
        m_audioButton = std::make_unique<FileViewAudioTracksButton>(*m_video);
        m_audioButton->show();
        // The sheet is opened by a click on the button, as a user would do it.
        QTest::mouseClick(m_audioButton.get(), Qt::LeftButton);
        QPointer<QWidget> sheet = m_audioButton->sheet();
        if (!sheet || !QTest::qWaitForWindowExposed(sheet))
            return {};
        return {sheet, sheet->findChild<LanguagePicker*>(), [sheet] { return !sheet || !sheet->isVisible(); }};
    }

    // Down and Return in the open drop-down choose its next row and close
    // it; the view stays, its default button untouched.
    void chooseWithTheKeyboard(const char* name, OpenView view)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(view.window);
        // Noted before the remaining checks, so that TearDown closes the window even if one of
        // them ends this method early.
        m_windows.append(view.window);
        ASSERT_TRUE(view.dropDown);
        QComboBox* box = view.dropDown;
        QWidget* window = view.window->window();
        // The window is active again once a pop-up has gone, as on a desktop.
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return QApplication::activeWindow() == window; }));
        box->setFocus();
        const int before = box->currentIndex();
        box->showPopup();
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return box->view()->isVisible(); }));
        // The keys go to the open list, not to the box, since the list is what takes the keyboard
        // while it is shown.
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Return);
        // From here on the box is read only through the guarded pointer: had Return reached the
        // default button, the view and its drop-down could be gone.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !view.dropDown || !view.dropDown->view()->isVisible(); }));
        // Lets anything Return has queued run first; otherwise a default action still pending
        // would be missed by the next check.
        QCoreApplication::processEvents();
        EXPECT_FALSE(view.defaultActed());
        ASSERT_TRUE(view.window && view.window->isVisible());
        ASSERT_TRUE(view.dropDown);
        // Shows that Return took the new row and did not merely close the list.
        EXPECT_NE(view.dropDown->currentIndex(), before);
        HV::Testing::saveScreenshot(view.window, QStringLiteral("DropDownKeys-%1").arg(QString::fromUtf8(name)));
    }

    void chooseInEveryView()
    {
        const struct {
            const char* name;
            OpenView (DropDownKeysTest::*open)();
        } cases[] = {
            {"EncodingSheet", &DropDownKeysTest::encodingSheet},
            {"PresetPreview", &DropDownKeysTest::presetPreview},
            {"AddPresetSheet", &DropDownKeysTest::addPresetSheet},
            {"PresetsSheet", &DropDownKeysTest::presetsSheet},
            {"DropZoneEditor", &DropDownKeysTest::dropZoneEditor},
            {"MetadataEditor", &DropDownKeysTest::metadataEditor},
            {"SplitSheet", &DropDownKeysTest::splitSheet},
            {"AudioTracksSheet", &DropDownKeysTest::audioTracksSheet},
        };
        // Read before the loop because choosing a language in the audio tracks sheet may change
        // the recent ones.
        const QList<QString> recentLanguages = SettingsManager::shared().value(LanguagePicker::selectedLanguagesKey());
        // The opener runs before chooseWithTheKeyboard sets its trace, so a failure inside an
        // opener is reported without the view's name. A failed assertion in chooseWithTheKeyboard
        // leaves only that method, so the remaining views and the restoring below still run.
        for (const auto& entry : cases)
            chooseWithTheKeyboard(entry.name, (this->*entry.open)());
        SettingsManager::shared().setValue(LanguagePicker::selectedLanguagesKey(), recentLanguages);
        if (m_defaultEncoding)
            TalvoKitSettings::kit().setDefaultSubtitlesEncoding(*m_defaultEncoding);
        if (m_managementFactory)
            PresetPicker::setManagementViewFactory(*m_managementFactory);
    }

    // Nothing closes these between views, so a later view opens while earlier ones may still be on
    // screen.
    QList<QPointer<QWidget>> m_windows;
    std::optional<quint64> m_defaultEncoding;
    // The outer optional tells whether the question was answered, the inner one holds the encoding
    // or none.
    std::optional<std::optional<StringEncoding>> m_encodingAnswer;
    std::optional<QCoro::Task<>> m_asking;
    std::unique_ptr<OverlayTesting::OverlayHost> m_overlayHost;
    std::unique_ptr<QWidget> m_previewHost;
    std::unique_ptr<QWidget> m_presetHost;
    std::optional<PresetPicker::ManagementViewFactory> m_managementFactory;
    std::shared_ptr<AudioFile> m_tone;
    std::unique_ptr<TrimTesting::Presenter> m_splitPresenter;
    // Declared before the button built on it; members are destroyed in reverse order, so the
    // button goes first.
    std::shared_ptr<VideoFile> m_video;
    std::unique_ptr<FileViewAudioTracksButton> m_audioButton;
};

// The same on an X display, where the pop-ups and the sheets are windows
// of the display server.
class DropDownKeysOnDisplay : public DropDownKeysTest
{
};

} // namespace

// Every sheet and page with a drop-down and a default button.
TEST_F(DropDownKeysTest, ReturnInAnOpenDropDownChoosesItsRowAndGoesNoFurther)
{
    chooseInEveryView();
}

// The derived fixture adds nothing but a suite name of its own, by which a test filter can select
// this run.
TEST_F(DropDownKeysOnDisplay, ReturnInAnOpenDropDownChoosesItsRowAndGoesNoFurther)
{
    chooseInEveryView();
}
