/*
 * Opens the file tools from a shown main window by the controls a user would press, then checks
 * the sheet or page that appears and what it leaves behind on the file. Each test queues its
 * files, builds a window, and polls with waitUntil, because rows, sheets and pictures appear only
 * as the event loop runs. Sheets are reached through the row's actions menu by way of item(). The
 * crop, trim and custom-drop pages replace the queue inside MainWindowContentView, so their tests
 * follow its presentation state. Files and declared scenes are created before the window and
 * therefore outlive it.
 */
#include "FileTools/FileToolsTestSupport.h"
#include "QueueViews/TrackSheetTestSupport.h"
#include "Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/FileTools/CombineAudioAndImageView.h"
#include "Talvo_4/FileTools/CropTextFields.h"
#include "Talvo_4/FileTools/CropView.h"
#include "Talvo_4/FileTools/ExportPDFPagesView.h"
#include "Talvo_4/FileTools/ExportTracksView.h"
#include "Talvo_4/FileTools/SplitFileView.h"
#include "Talvo_4/FileTools/TrimView.h"
#include "Talvo_4/QueueViews/FileView+Buttons.h"
#include "Talvo_4/QueueViews/FileView+ToolButton.h"
#include "Talvo_4/Shared/VStackTextField.h"
#include "Talvo_4/Shell/MainWindowContentView.h"

#include "HVCoreUI/Controls/Buttons.h"
#include "Talvo_4/QueueViews/FileView+ActionsButton.h"
#include "Talvo_4/QueueViews/FileView+ToolSheets.h"
#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shared/PresentationState.h"
#include "Talvo_4/Shell/ConversionsQueueView.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/Scenes.h"

#include "TalvoKit/Conversion/AudioTracksDisabledWarningProcesser.h"
#include "TalvoKit/Media/PDFFile.h"

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Windows/WindowRegistry.h"


#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>

using namespace TrackSheetTesting;
using namespace FileToolsTesting;

namespace {

// The declared scenes for a test: the openers and the main window's factory
// as Scenes::declare() sets them, put back afterwards.
using DeclaredScenes = ScopedDeclaredScenes;

// Shared fixture whose item() doubles as a polling condition. It gives null while the list, the
// group, the row or the menu entry isn't there yet, so a test first waits for a non-null result
// and then calls it again to get the action.
class FileToolsInMainWindowTest : public TrackSheetTest
{
protected:
    // The row's actions menu item of that title, from the row of the file,
    // its group scrolled into view.
    QAction* item(MainWindow& window, const MediaFile& file, const QString& title)
    {
        // The list is looked up on every call, so the same helper works before the queue has been
        // built and after a page has replaced it and gone again.
        auto* list = window.findChild<ConversionsQueueView*>();
        auto* group = qobject_cast<ConversionGroup*>(file.group());
        if (!list || !group)
            return nullptr;
        // The scroll has to come before the search for rows, with the events processed in between,
        // so that the list has answered its new scroll position by the time the rows are
        // enumerated.
        list->scrollArea()->verticalScrollBar()->setValue(list->groupFrame(*group).top());
        QCoreApplication::processEvents();
        for (FileView* row : window.findChildren<FileView*>()) {
            // Rows are matched by the address of their file, so the caller must pass the very
            // object that was queued, not an equal one.
            if (row->file() != &file)
                continue;
            auto* button = row->findChild<FileViewActionsButton*>();
            if (!button)
                return nullptr;
            // The menu is rebuilt before its actions are read, so they fit the file's present
            // state. Treat a returned action as good only until the next call for the same row.
            button->rebuildMenu();
            // Only the menu's top level is searched, and the title must match in full, including
            // the three dots of "Split...".
            for (QAction* action : button->menu()->actions()) {
                if (action->text() == title)
                    return action;
            }
        }
        return nullptr;
    }

    // The tests write didShowIntro to the application's settings, which outlast a single test. A
    // test that changes a further setting should have its key added to this list.
    const KeptSettings m_kept{SettingsManager::shared(),
                              {TalvoSettings::combineImageFolderKey().persistenceKey.rawValue,
                               TalvoSettings::didShowIntroKey().persistenceKey.rawValue}};
};

} // namespace

// A real main window with a video, an audio file and a PDF queued: each
// row's actions menu opens its sheet over the window.
TEST_F(FileToolsInMainWindowTest, TheRowsOpenTheirSheetsOverTheWindow)
{
    // Declared ahead of the window on purpose: locals are destroyed in reverse order, so the
    // window is gone before the scenes are put back.
    const DeclaredScenes scenes;
    // The queue, not the introduction.
    TalvoSettings::application().setDidShowIntro(true);
    const std::shared_ptr<VideoFile> movie = twoAudioTracks();
    const std::shared_ptr<MediaFile> sound = recognise(audioFile(QStringLiteral("Song.m4a")));
    const std::shared_ptr<MediaFile> document =
        recognise(writePDF(path(QStringLiteral("Report.pdf")), 12));
    // One check covers all three files, since a null one would otherwise be dereferenced later,
    // when it is passed to item().
    ASSERT_TRUE(movie && sound && document);
    group(QStringLiteral("movies"), {movie});
    group(QStringLiteral("songs"), {sound});
    group(QStringLiteral("documents"), {document});
    const QString poster = TalvoTestSupport::makePicture(path(QStringLiteral("Poster.png")));

    MainWindow window;
    // The window lives on the stack. With this attribute set, closing it would make Qt delete an
    // object that was never allocated with new.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1100, 800);
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return item(window, *movie, QStringLiteral("Export Tracks...")); }));
    HV::Testing::saveScreenshot(&window, QStringLiteral("file-tools-window"));

    QAction* tracks = item(window, *movie, QStringLiteral("Export Tracks..."));
    ASSERT_NE(tracks, nullptr);
    tracks->trigger();
    // The sheet is searched for right after trigger(), without a wait, so it has to be a
    // descendant of the window by the time the action returns. Only its becoming visible may take
    // longer.
    auto* exportSheet = window.findChild<ExportTracksView*>();
    ASSERT_NE(exportSheet, nullptr);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return exportSheet->isVisible(); }));
    // Window modality blocks the sheet's parent window and leaves other windows usable, unlike
    // application modality.
    EXPECT_EQ(exportSheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(exportSheet->tracks().value(ExportTrackType::audio).size(), 2);
    // Only the first of the two audio tracks is exported, through the button of its own cell,
    // which is found by the track's id.
    QTest::mouseClick(exportSheet->cell(exportSheet->tracks().value(ExportTrackType::audio).first()->id())->exportButton(),
                      Qt::LeftButton);
    // Exporting gets up to 60 seconds, and the test stops here if the counter isn't 0 by then, so
    // the sheet is neither pictured nor closed halfway.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return exportSheet->exportCounter() == 0; }, 60000));
    const QImage exportPicture = HV::Testing::saveScreenshot(exportSheet, QStringLiteral("export-tracks"));
    EXPECT_GE(exportPicture.width(), 600);
    EXPECT_GE(exportPicture.height(), 400);
    exportSheet->close();

    // Waiting starts anew for each file, because item() scrolls to another group whose row may
    // need a moment to appear.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return item(window, *sound, QStringLiteral("Combine with Image Into Video...")); }));
    QAction* combine = item(window, *sound, QStringLiteral("Combine with Image Into Video..."));
    ASSERT_NE(combine, nullptr);
    combine->trigger();
    auto* combineDialog = window.findChild<CombineAudioAndImageView*>();
    ASSERT_NE(combineDialog, nullptr);
    // The chooser may not exist when the dialog does, hence the null test before isVisible().
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return combineDialog->chooser() && combineDialog->chooser()->isVisible(); }));
    HV::Testing::saveScreenshot(combineDialog->chooser(), QStringLiteral("combine-chooser"));
    chooseFile(combineDialog->chooser(), poster);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return combineDialog->isConfirming(); }, 30000));
    HV::Testing::saveScreenshot(combineDialog, QStringLiteral("combine-confirmation"));
    combineDialog->close();

    ASSERT_TRUE(HV::Testing::waitUntil([&] { return item(window, *document, QStringLiteral("Export Pages as Images...")); }));
    QAction* pages = item(window, *document, QStringLiteral("Export Pages as Images..."));
    ASSERT_NE(pages, nullptr);
    pages->trigger();
    auto* pageSheet = window.findChild<ExportPDFPagesView*>();
    ASSERT_NE(pageSheet, nullptr);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return pageSheet->isVisible(); }));
    // The reference belongs to the sheet's page list, so it is used only while the sheet is open.
    ExportPDFPagesPageModel& model = *pageSheet->pages();
    // The previews of the rows in view come in.
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        // Samples one pixel of the first page's picture. An alpha of 255 is fully opaque, so a
        // transparent picture keeps the wait going.
        return model.data(model.index(0), Qt::DecorationRole).value<QImage>().pixelColor(50, 50).alpha() == 255;
    }));
    // Runs the event loop a little longer, so that pending repaints get into the screenshot.
    QTest::qWait(100);
    HV::Testing::saveScreenshot(pageSheet, QStringLiteral("export-pdf-pages"));
    pageSheet->close();
}

// The row's Trim button shows the trim editor in place of the list, and its
// Done brings the list back with the range set; "Split..." opens the split
// sheet over the window.
TEST_F(FileToolsInMainWindowTest, TheRowsTrimAndSplitTheirFiles)
{
    const DeclaredScenes scenes;
    TalvoSettings::application().setDidShowIntro(true);
    const std::shared_ptr<MediaFile> movie = clip(QStringLiteral("Holiday.mp4"), 10);
    ASSERT_TRUE(movie);
    // A plain pointer to the same object that movie owns, kept to read the time range after the
    // editor has gone.
    auto* video = qobject_cast<VideoFile*>(movie.get());
    ASSERT_NE(video, nullptr);
    group(QStringLiteral("holiday"), {movie});

    MainWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1100, 800);
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    auto* list = window.findChild<ConversionsQueueView*>();
    ASSERT_NE(list, nullptr);
    // Filled in by the condition below, which captures it by reference. The button is clicked only
    // once it is visible.
    FileViewToolButton* trim = nullptr;
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        for (FileView* row : window.findChildren<FileView*>()) {
            if (row->file() == movie.get())
                if (auto* buttons = row->findChild<FileViewButtons*>())
                    trim = buttons->trimButton();
        }
        return trim && trim->isVisible();
    }));
    QTest::mouseClick(trim, Qt::LeftButton);
    TrimView* editor = nullptr;
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        editor = window.findChild<TrimView*>();
        return editor && editor->isVisible();
    }));
    // The list is hidden, not destroyed: this same pointer is used again after Done.
    EXPECT_FALSE(list->isVisible());
    // The skip buttons are pressed only after the editor has a loaded picture, for which it gets
    // up to 60 seconds.
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return editor->currentImage().kind() == ImageDisplayState::Kind::loaded; }, 60000));
    HV::Testing::saveScreenshot(&window, QStringLiteral("trim-in-window"));
    QTest::mouseClick(editor->skipButton(TrimView::Bound::lower, TrimView::SkipValue::oneForward), Qt::LeftButton);
    QTest::mouseClick(editor->skipButton(TrimView::Bound::lower, TrimView::SkipValue::oneForward), Qt::LeftButton);
    QTest::mouseClick(editor->doneButton(), Qt::LeftButton);
    // Both halves matter: the list must be back and the editor gone. From here on the editor
    // pointer must not be used.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return list->isVisible() && !window.findChild<TrimView*>(); }));
    // The range is a start and a length. Two steps forward move the lower bound from 0 to 2 while
    // the upper stays at 10, which leaves 10 - 2 = 8.
    EXPECT_EQ(video->timeRange(), TimeRange(2, 8));
    HV::Testing::saveScreenshot(&window, QStringLiteral("trim-done-list"));

    ASSERT_TRUE(HV::Testing::waitUntil([&] { return item(window, *movie, QStringLiteral("Split...")); }));
    item(window, *movie, QStringLiteral("Split..."))->trigger();
    SplitFileView* sheet = nullptr;
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        sheet = window.findChild<SplitFileView*>();
        return sheet && sheet->isVisible();
    }));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // Never larger than the screen it opens on.
    const QRect screen = window.screen()->availableGeometry();
    // The frame geometry includes the title bar and borders, which plain geometry leaves out. Size
    // and position are checked separately, so a failure tells a sheet that is too large from one
    // that is merely misplaced.
    EXPECT_LE(sheet->frameGeometry().width(), screen.width());
    EXPECT_LE(sheet->frameGeometry().height(), screen.height());
    EXPECT_TRUE(screen.contains(sheet->frameGeometry())) << sheet->frameGeometry().x() << "," << sheet->frameGeometry().y();
    // Asserted, not just expected, because the next line reads the first chapter. An unsplit file
    // starts with a single segment.
    ASSERT_EQ(sheet->chapterFile().chapters.size(), 1);
    EXPECT_EQ(sheet->chapterFile().chapters[0].title, QStringLiteral("New Segment"));
    QTest::qWait(100);
    HV::Testing::saveScreenshot(sheet, QStringLiteral("split-sheet"));
    HV::Testing::saveScreenshot(&window, QStringLiteral("split-sheet-window"));
    sheet->close();
}

namespace {

// True for a queue with files and for an empty one, false for every other state. It reads the
// presentation state, not the visibility of any widget.
bool showsQueue(const MainWindowContentView& content)
{
    const PresentationState::Kind kind = content.presentationState().kind();
    return kind == PresentationState::Kind::content || kind == PresentationState::Kind::noContent;
}

// An error or a notice that earlier work left for a window would open as
// an alert over this test's window and take its keys: they are answered
// first.
void clearLeftNotices()
{
    ErrorManager::shared().setError(std::nullopt);
    AudioTracksDisabledWarningProcesser& notices = AudioTracksDisabledWarningProcesser::shared();
    // Requests are answered one at a time, each by its own id, until none is current. The loop
    // relies on continueWith() moving on to the next request.
    while (notices.currentRequest())
        notices.continueWith(notices.currentRequest()->id());
    QCoreApplication::processEvents();
}

// The window made the active one again, so that its keys and focus work.
bool activate(QWidget& window)
{
    // Raising changes only the stacking order, and activation is a request to the window system,
    // so the result is known only after waiting. False means the window never became active.
    window.raise();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The widgets of the page that the Tab key reaches.
QList<QWidget*> tabStops(QWidget* page)
{
    QList<QWidget*> stops;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        // The focus policy is tested by its Tab bit, so strong and wheel focus count while click
        // focus doesn't. A widget with a focus proxy is left out because setFocus() on it would
        // focus the proxy instead. The result follows the order of the child tree, not that of the
        // Tab chain.
        if (widget->isVisibleTo(page) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
            && !widget->focusProxy())
            stops.append(widget);
    }
    return stops;
}

} // namespace

// On the crop, trim and custom-drop pages one press of Escape leaves the
// page, whichever control of the page has the focus.
TEST_F(FileToolsInMainWindowTest, OneEscapeLeavesEveryPageWhateverHasTheFocus)
{
    const DeclaredScenes scenes;
    clearLeftNotices();
    TalvoSettings::application().setDidShowIntro(true);
    const std::shared_ptr<MediaFile> movie = clip(QStringLiteral("Escape.mp4"), 4);
    ASSERT_TRUE(movie);
    group(QStringLiteral("escape"), {movie});

    MainWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1100, 800);
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    MainWindowContentView* content = window.content();
    const struct {
        const char* name;
        PresentationState state;
    } pages[] = {
        {"CropView", PresentationState::crop(movie.get())},
        {"TrimView", PresentationState::trim(movie.get())},
        {"CustomDropOverlayView", PresentationState::customDrop({movie->url()})},
    };
    for (const auto& entry : pages) {
        SCOPED_TRACE(entry.name);
        const auto open = [&]() -> QWidget* {
            content->setPresentationState(entry.state);
            QWidget* page = nullptr;
            HV::Testing::waitUntil([&] {
                // findChild() with a string compares object names, so each page must carry the
                // name given in the table.
                page = content->findChild<QWidget*>(QString::fromLatin1(entry.name));
                return page && page->isVisible();
            });
            return page;
        };
        QWidget* first = open();
        ASSERT_NE(first, nullptr);
        // Only the number of stops is kept. The widgets belong to this opening of the page, and
        // each later round collects them afresh.
        const qsizetype stops = tabStops(first).size();
        EXPECT_GE(stops, 3);
        for (qsizetype index = 0; index < stops; ++index) {
            // The first round uses the page already open. Later rounds open it again, since the
            // Escape before has closed it.
            QWidget* page = index == 0 ? first : open();
            ASSERT_NE(page, nullptr);
            const QList<QWidget*> now = tabStops(page);
            // Guards the index below in case a reopened page offers fewer stops than the first one
            // did.
            ASSERT_GT(now.size(), index);
            QWidget* target = now[index];
            SCOPED_TRACE(target->metaObject()->className() + std::string(" ") + target->objectName().toStdString());
            // Must precede setFocus(): without an active window QApplication::focusWidget() is
            // null and the wait below would fail.
            ASSERT_TRUE(activate(window));
            target->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(HV::Testing::waitUntil([&] { return QApplication::focusWidget() == target; }));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_TRUE(HV::Testing::waitUntil([&] { return showsQueue(*content); }, 2000));
            // Returns to the queue even if Escape didn't, so that one failing control doesn't
            // spoil the round of the next.
            content->showQueue();
        }
    }
}

// Return in a field of the crop page applies the number typed there, then
// presses Done.
TEST_F(FileToolsInMainWindowTest, ReturnInACropFieldAppliesItsValueThenPressesDone)
{
    const DeclaredScenes scenes;
    clearLeftNotices();
    TalvoSettings::application().setDidShowIntro(true);
    const std::shared_ptr<MediaFile> movie = clip(QStringLiteral("Return.mp4"), 1);
    ASSERT_TRUE(movie);
    auto* video = qobject_cast<VideoFile*>(movie.get());
    ASSERT_NE(video, nullptr);
    group(QStringLiteral("return"), {movie});

    MainWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1100, 800);
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    window.content()->setPresentationState(PresentationState::crop(movie.get()));
    CropView* page = nullptr;
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        page = window.findChild<CropView*>();
        return page && page->isVisible();
    }));
    // The field at index 2 is the width, as the check of the crop at the end bears out.
    VStackTextField* width = page->textFields()->fields().at(2);
    ASSERT_TRUE(activate(window));
    width->lineEdit()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return width->lineEdit()->hasFocus(); }));
    // Typing replaces a selection. Without it the digits would be added to the number already
    // there, so that 640 could become 640300.
    width->lineEdit()->selectAll();
    QTest::keyClicks(width->lineEdit(), QStringLiteral("300"));
    HV::Testing::saveScreenshot(&window, QStringLiteral("crop-field-typed"));
    QTest::keyClick(width->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return showsQueue(*window.content()); }));
    // The crop is optional and is empty if the typed value was never applied, so this is asserted
    // before it is read.
    ASSERT_TRUE(video->crop().has_value());
    EXPECT_EQ(video->crop()->width, 300);
}

// At 800 × 600 the crop and trim pages keep the window's size, their
// picture within the window; down at the window's own minimum they still
// do, and scroll.
TEST_F(FileToolsInMainWindowTest, TheEditorsFitASmallWindow)
{
    const DeclaredScenes scenes;
    TalvoSettings::application().setDidShowIntro(true);
    const std::shared_ptr<MediaFile> movie = clip(QStringLiteral("Small.mp4"), 2);
    ASSERT_TRUE(movie);
    group(QStringLiteral("small"), {movie});

    MainWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(800, 600);
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    MainWindowContentView* content = window.content();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return showsQueue(*content); }));
    // Takes the larger value in each direction: a hint of 500 x 400 and a set minimum of 600 x 300
    // would give 600 x 400. Asking for less would let the window correct the size, and the
    // comparison below would fail.
    const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize());
    const struct {
        const char* name;
        PresentationState state;
    } pages[] = {
        {"CropView", PresentationState::crop(movie.get())},
        {"TrimView", PresentationState::trim(movie.get())},
    };
    for (const auto& entry : pages) {
        SCOPED_TRACE(entry.name);
        for (const QSize size : {QSize(800, 600), smallest}) {
            SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
            // Resized while the queue is showing, so the page is opened into a window that already
            // has the size under test.
            window.resize(size);
            content->setPresentationState(entry.state);
            QWidget* page = nullptr;
            ASSERT_TRUE(HV::Testing::waitUntil([&] {
                page = content->findChild<QWidget*>(QString::fromLatin1(entry.name));
                return page && page->isVisible();
            }));
            // Handling a layout request can post further events, so several turns let the layout
            // settle before anything is measured.
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();
            // A page whose minimum size is too large would push the window to grow, which shows up
            // here as a size other than the one asked for.
            EXPECT_EQ(window.size(), size);
            EXPECT_LE(page->width(), window.width());
            EXPECT_LE(page->height(), window.height());
            HV::Testing::saveScreenshot(&window, QStringLiteral("%1-%2x%3").arg(QString::fromLatin1(entry.name)).arg(size.width()).arg(size.height()));
            content->showQueue();
            ASSERT_TRUE(HV::Testing::waitUntil([&] { return showsQueue(*content); }));
        }
    }
}
