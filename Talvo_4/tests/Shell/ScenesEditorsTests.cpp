/*
 * Drives the shell's windows with the declared scenes in place and checks that the metadata,
 * document preset and filter chain editors open where a user would reach them. The fixture
 * installs the scenes for each test and puts the earlier filter editor factory back afterwards.
 * Each test queues files in a group, shows a main window in its content state, then works through
 * real menus and buttons. Views appear only as events are handled, so the tests poll for them
 * instead of expecting them right after a call.
 */
#include "QueueViews/RowToolsTestSupport.h"
#include "Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/QueueViews/FileView+ActionsButton.h"
#include "Talvo_4/QueueViews/FileView+ToolSheets.h"
#include "Talvo_4/Shared/PresetPicker.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView.h"
#include "Talvo_4/Shell/Scenes.h"

#include "TalvoUIKit/DocumentEditors/ImageFilterEditorView.h"
#include "TalvoUIKit/DocumentEditors/ImageFilterSuggestionsStrip.h"
#include "TalvoUIKit/DocumentEditors/MetadataEditor.h"
#include "TalvoUIKit/DocumentEditors/MetadataForm.h"
#include "TalvoUIKit/Editors/EditFiltersSection.h"

#include "HVCoreUI/Pickers/LabeledValuesPicker.h"
#include "TalvoUIKit/TalvoUIKit.h"

#include "TalvoKit/Presets/ImagePresets.h"
#include "TalvoKit/Presets/PDFPresets.h"
#include "TalvoKit/Presets/SpeechPresets.h"
#include "TalvoKit/Presets/TextPresets.h"

#include <QDialog>
#include <QMenu>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace RowToolsTesting;

namespace {

class ScenesEditorsTest : public RowToolsTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first here and last in TearDown(), so what this class adds is
        // undone while the base set-up still stands.
        RowToolsTest::SetUp();
        // An empty factory goes in and the earlier one is kept. This has to come before the
        // initialisation and the scenes below, otherwise the saved value could be one of theirs
        // and TearDown() would put that back.
        m_previousFilterEditor = EditFiltersSection::setFilterEditorFactory({});
        // As the windowed start-up: the media UI kit, then the scenes.
        TalvoUIKit::initialize();
        m_scenes.emplace();
    }
    void TearDown() override
    {
        // Scenes go before the factory is put back, the reverse of SetUp(); the saved factory is
        // then the last one written.
        m_scenes.reset();
        EditFiltersSection::setFilterEditorFactory(m_previousFilterEditor);
        RowToolsTest::TearDown();
    }

    void showWindow(MainWindow& window)
    {
        // The tests hold the window on the stack, so Qt must not delete it when it closes.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.resize(1000, 720);
        window.content()->setPresentationState(PresentationState::content());
        EXPECT_TRUE(HV::Testing::showActivated(&window));
    }

    // The group header's "Manage Presets..." sheet.
    QDialog* openManagement(MainWindow& window, std::optional<MediaFile::FileType> type = std::nullopt)
    {
        // The header's picker as it stands once the group's changes have
        // been shown: that of the group of the type, once a group that went
        // has taken its header along.
        QPointer<PresetPicker> picker;
        // Looked up anew on every poll, because the headers can be replaced while events are
        // handled. Two pickers, a hidden one or one of another type all count as not ready yet:
        // after the documents give way to the pictures, a leftover documents header keeps the wait
        // going.
        EXPECT_TRUE(HV::Testing::waitUntil([&] {
            const QList<PresetPicker*> pickers = window.findChildren<PresetPicker*>();
            picker = pickers.size() == 1 && pickers.first()->isVisible() && (!type || pickers.first()->type() == type)
                         ? pickers.first()
                         : nullptr;
            return picker != nullptr;
        }));
        // EXPECT_TRUE does not leave the method, so a picker that never came has to end it here,
        // before it is dereferenced. Callers assert on the returned sheet.
        if (!picker)
            return nullptr;
        picker->showPresetManagement();
        QPointer<QDialog> sheet;
        EXPECT_TRUE(HV::Testing::waitUntil([&] {
            // Handling events may delete the picker during the wait; the QPointer then reads null
            // and the poll goes on without touching it.
            sheet = picker ? picker->presetManagementSheet() : nullptr;
            return sheet && sheet->isVisible();
        }));
        return sheet;
    }

private:
    // Holds what SetUp() found, for TearDown() to put back.
    EditFiltersSection::FilterEditorFactory m_previousFilterEditor;
    // Optional so that the scenes start and end at chosen points of SetUp() and TearDown(), not
    // with the construction of the fixture.
    std::optional<ScopedDeclaredScenes> m_scenes;
};

} // namespace

// A queued file's "Edit Metadata..." opens the metadata editor over the
// window, on the file's tags.
TEST_F(ScenesEditorsTest, EditMetadataOpensTheMetadataEditor)
{
    const std::shared_ptr<MediaFile> file = audio();
    ASSERT_TRUE(file);
    const std::shared_ptr<ConversionGroup> songs = group(QStringLiteral("Songs"), {file});
    MainWindow window;
    showWindow(window);
    FileViewActionsButton* actions = nullptr;
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return (actions = window.findChild<FileViewActionsButton*>()) != nullptr; }));
    // The actions are read from the menu without opening it, so the menu is filled by hand first.
    actions->rebuildMenu();
    QAction* edit = nullptr;
    for (QAction* action : actions->menu()->actions()) {
        if (action->text() == QStringLiteral("Edit Metadata..."))
            edit = action;
    }
    ASSERT_TRUE(edit);
    edit->trigger();
    MetadataEditor* editor = nullptr;
    // Being found is not enough, since the editor can exist as a child before it is shown. The
    // screenshots below need it visible.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return (editor = window.findChild<MetadataEditor*>()) != nullptr && editor->isVisible(); }, 30000));
    EXPECT_EQ(editor->file(), file.get());
    EXPECT_EQ(editor->windowModality(), Qt::WindowModal);
    ASSERT_TRUE(editor->filePicker());
    // The group holds one file, so the picker offers exactly that one.
    EXPECT_EQ(editor->filePicker()->count(), 1);
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(&window, QStringLiteral("ScenesEditors-MetadataEditor"));
    HV::Testing::saveScreenshot(editor, QStringLiteral("ScenesEditors-MetadataEditorSheet"));
    editor->close();
    songs->removeAllFiles();
}

// "Manage Presets..." shows each document preset's editor, and a picture
// preset's "Edit..." opens the filter-chain sheet.
TEST_F(ScenesEditorsTest, ThePresetSheetShowsTheDocumentAndFilterEditors)
{
    const std::shared_ptr<ConversionGroup> documents = group(QStringLiteral("Documents"), {text()});
    PDFFilterPreset filter(QStringLiteral("com.halvard.test.scenes.filter"), QStringLiteral("PDF Filter"));
    PDFPreset pdf(QStringLiteral("com.halvard.test.scenes.pdf"), QStringLiteral("PDF"));
    TextEncodingPreset encoding(QStringLiteral("com.halvard.test.scenes.encoding"), QStringLiteral("Encoding"));
    TextPreset recognition(QStringLiteral("com.halvard.test.scenes.ocr"), QStringLiteral("OCR"));
    TextToSpeechPreset speech(QStringLiteral("com.halvard.test.scenes.speech"), QStringLiteral("Speech"));
    SpeechToTextPreset transcription(QStringLiteral("com.halvard.test.scenes.transcription"), QStringLiteral("Transcription"));
    // Pairs each preset with the object name of the view its sheet has to contain.
    const struct
    {
        Preset* preset;
        const char* view;
    } cases[] = {{&filter, "PDFFilterPresetView"},     {&pdf, "PDFPresetView"},
                 {&encoding, "TextEncodingPresetView"}, {&recognition, "TextPresetView"},
                 {&speech, "TextToSpeechPresetView"},   {&transcription, "SpeechToTextPresetView"}};
    MainWindow window;
    showWindow(window);
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.view);
        // The same group takes each preset in turn, so the one window and its header serve all six
        // cases.
        documents->setPreset(entry.preset);
        QPointer<QDialog> sheet = openManagement(window);
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(sheet->findChild<QWidget*>(QString::fromLatin1(entry.view)));
        QCoreApplication::processEvents();
        HV::Testing::saveScreenshot(sheet, QStringLiteral("ScenesEditors-") + QString::fromLatin1(entry.view));
        sheet->close();
        // The QPointer turns null once the sheet is deleted, not merely closed. Waiting for that
        // keeps the next turn from meeting the sheet of the preset before.
        ASSERT_TRUE(HV::Testing::waitUntil([sheet] { return sheet.isNull(); }));
    }
    documents->removeAllFiles();

    const std::shared_ptr<ConversionGroup> pictures = group(QStringLiteral("Pictures"), {picture()});
    JPEGPreset jpeg(QStringLiteral("com.halvard.test.scenes.jpeg"), QStringLiteral("JPEG"));
    pictures->setPreset(&jpeg);
    // The type is passed because the header of the emptied documents group may still be there for
    // a while.
    QPointer<QDialog> sheet = openManagement(window, MediaFile::FileType::picture);
    ASSERT_TRUE(sheet);
    auto* filters = sheet->findChild<EditFiltersSection*>();
    ASSERT_TRUE(filters);
    ASSERT_FALSE(filters->editButton()->isHidden());
    filters->editButton()->click();
    ImageFilterEditorView* chain = nullptr;
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return (chain = sheet->findChild<ImageFilterEditorView*>()) != nullptr && chain->isVisible(); }));
    chain->suggestions()->findChild<QToolButton*>(QStringLiteral("Vintage"))->click();
    // One click on the suggestion leaves three filters on the preset itself, and the footer names
    // them in chain order.
    EXPECT_EQ(jpeg.filters().size(), 3);
    EXPECT_EQ(filters->footer()->text(), QStringLiteral("Sepia \u279C Color Controls \u279C Vignette"));
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(chain->window(), QStringLiteral("ScenesEditors-FilterChain"));
    chain->window()->close();
    // The sheet may already be gone after its child window closed; the QPointer tells.
    if (sheet)
        sheet->close();
    pictures->removeAllFiles();
}
