/*
 * Checks the button bar and the status text of a file's row: which tools it offers, when they
 * change and what they do. A row is shown in a window that supplies the presentation state and the
 * URL opener, and its controls are read back as a list of short names. The tests change the file,
 * its group or its conversion, let the event loop run and read the row again, so they also prove
 * that a visible row follows its model. Some run real conversions on short clips. Settings shared
 * by the whole process are put back by guards when a test ends, also when it ends early.
 */
#include "RowToolsTestSupport.h"

#include "Talvo_4/QueueViews/FileView+ActionsButton.h"
#include "Talvo_4/QueueViews/FileView+AudioTracksButton.h"
#include "Talvo_4/QueueViews/FileView+Buttons.h"
#include "Talvo_4/QueueViews/FileView+ColorReplacement.h"
#include "Talvo_4/QueueViews/FileView+SubtitlesButton.h"
#include "Talvo_4/QueueViews/FileView+ToolButton.h"
#include "Talvo_4/QueueViews/FileView+VideoTracksButton.h"
#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/Shared/PresentationState.h"
#include "Talvo_4/tests/Shell/PresentationPagesTestSupport.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Values/RemoveAction.h"

#include "HVCoreUI/Controls/ElidedLabel.h"
#include "HVCoreUI/Controls/OpenWithMenu.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/tests/ScopedHook.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>

using namespace RowToolsTesting;

namespace {

// The row of a file in a window that hands down a presentation state.
struct ShownRow final
{
    // The view is declared before the host, which takes its pointer. The environment is set before
    // the window is shown. The binding and the opener below point into this object, so it must
    // stay where it was made and not be copied or moved.
    explicit ShownRow(MediaFile& file) : view(new FileView(file)), host(view, QRect(12, 12, 420, FileView::cardHeight), QSize(444, 130))
    {
        HV::Environment::set(&host, mainWindowPresentationStateKey, HV::Binding<PresentationState>::variable(&state));
        // Records the URL in place of opening it, so a test can compare it and no other
        // application starts.
        HV::Environment::set(&host, HV::Environment::openURLKey,
                             HV::Environment::OpenURLAction([this](const QUrl& url) { opened.append(url); }));
        host.show();
        QCoreApplication::processEvents();
    }

    // Null when the row has no bar. kinds() and most tests use the result without asking, so a
    // test that is unsure asserts it first.
    FileViewButtons* bar() const { return view->buttonBar()->findChild<FileViewButtons*>(); }

    // The kinds of the shown controls, in order.
    QStringList kinds() const
    {
        QStringList kinds;
        // Crop and trim are both plain tool buttons and are told apart by their pointers, the
        // others by class. A control that matches nothing is left out of the list, so a new kind
        // of tool needs a branch here to be noticed.
        for (QWidget* control : bar()->controls()) {
            if (qobject_cast<FileViewColorReplacementButton*>(control))
                kinds << QStringLiteral("color");
            else if (control == bar()->cropButton())
                kinds << QStringLiteral("crop");
            else if (control == bar()->trimButton())
                kinds << QStringLiteral("trim");
            else if (qobject_cast<FileViewAudioTracksButton*>(control))
                kinds << QStringLiteral("audio");
            else if (qobject_cast<FileViewVideoTracksButton*>(control))
                kinds << QStringLiteral("video");
            else if (qobject_cast<FileViewSubtitlesButton*>(control))
                kinds << QStringLiteral("subtitles");
            else if (qobject_cast<FileViewActionsButton*>(control))
                kinds << QStringLiteral("actions");
            else if (control == bar()->outputButton())
                kinds << QStringLiteral("output");
        }
        return kinds;
    }

    // Handling a change may queue more work, which the second round picks up. This does not wait
    // for anything slower: a conversion needs waitUntil().
    void settle() const
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Declared before the view and the host, so it is destroyed after them and the binding has a
    // target as long as the row exists.
    PresentationState state;
    QList<QUrl> opened;
    FileView* view;
    Host host;
};

class FileViewButtonsTest : public RowToolsTest
{
};

// A group of the file's own kind's preset, which takes it, in the queue.
std::shared_ptr<ConversionGroup> queueInGroupOfItsKind(const char* name, const std::shared_ptr<MediaFile>& file)
{
    // The identifier comes from the name: "pdf" gives "test.pdf". Names within a test must differ
    // for the groups to have identifiers of their own.
    auto made = std::make_shared<ConversionGroup>(QString::fromLatin1(name), QStringLiteral("test.") + QString::fromLatin1(name));
    // The preset is set before the file is added, so the group already suits the file's kind when
    // it is asked to take it.
    made->setPreset(PresetRegistry::shared().defaultPreset(file->mediaFileType()));
    made->addFiles({file}, ConversionGroup::FileAddingMode::regular);
    ConversionQueue::shared().addGroup(made);
    return made;
}

void setStitching(ConversionGroup& group, bool on)
{
    // The customizations are set as a whole, so they are copied first and only the one flag is
    // changed; the others keep their values.
    GroupCustomizations customizations = group.customizations();
    customizations.isStitching = on;
    group.setCustomizations(customizations);
}

} // namespace

// Each kind of file shows its own tools, in order, each with its label;
// stitching takes crop, audio tracks and subtitles away and gives them back.
TEST_F(FileViewButtonsTest, ToolsByKindAndStitching)
{
    // Has to be there before a row is made: crop and trim are offered only while their editors
    // have pages.
    const ScopedPresentationPages pages;
    struct Case
    {
        const char* name;
        std::shared_ptr<MediaFile> file;
        QStringList tools;
        QStringList stitchingTools;
    };
    // The "video" tool comes with a second video stream and, unlike the audio tracks, stays while
    // stitching: six tools become three. A video with one stream goes from five tools to two.
    const QList<Case> cases{
        // Picture presets never stitch: the kit turns stitching off again.
        {"picture", picture(), {"color", "crop", "actions"}, {"color", "crop", "actions"}},
        {"audio", audio(), {"trim", "actions"}, {"trim", "actions"}},
        {"video", video(), {"crop", "trim", "audio", "subtitles", "actions"}, {"trim", "actions"}},
        {"two-streams", twoStreamVideo(), {"crop", "trim", "audio", "video", "subtitles", "actions"},
         {"trim", "video", "actions"}},
        {"pdf", pdf(), {"actions"}, {"actions"}},
        {"text", text(), {"actions"}, {"actions"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ASSERT_TRUE(testCase.file);
        const auto made = queueInGroupOfItsKind(testCase.name, testCase.file);
        // Stitching is switched on this group, so the rest of the case means something only if the
        // file really joined it.
        ASSERT_EQ(testCase.file->group(), made.get());
        ShownRow row(*testCase.file);
        ASSERT_TRUE(row.bar());
        EXPECT_EQ(row.bar()->content(), FileViewButtons::Content::tools);
        EXPECT_EQ(row.kinds(), testCase.tools);
        HV::Testing::saveScreenshot(&row.host, QStringLiteral("FileViewButtons-%1").arg(QLatin1String(testCase.name)));
        for (QWidget* control : row.bar()->controls()) {
            // The color control is a container around a button, and the label belongs to that
            // button; the other controls carry their label themselves.
            QWidget* labelled = qobject_cast<FileViewColorReplacementButton*>(control)
                                    ? static_cast<FileViewColorReplacementButton*>(control)->button()
                                    : control;
            EXPECT_FALSE(labelled->accessibleName().isEmpty());
        }
        // The row is already visible, so the change has to reach it from the group without the row
        // being made again.
        setStitching(*made, true);
        row.settle();
        EXPECT_EQ(row.kinds(), testCase.stitchingTools);
        setStitching(*made, false);
        row.settle();
        EXPECT_EQ(row.kinds(), testCase.tools);
    }
}

// A row given another file (a row used again as the list scrolls) shows
// that file's tools, as a row made for it would, and they act on it: a
// file of another kind gets tools of its own, one of the same kind keeps
// the tools, which then follow it (its crop, its trim, its menu).
TEST_F(FileViewButtonsTest, ARowGivenAnotherFileShowsAndActsOnItsOwnTools)
{
    const ScopedPresentationPages pages;
    struct Case
    {
        const char* name;
        std::shared_ptr<MediaFile> file;
        QStringList tools;
    };
    // The order matters, since each case starts from the row the last one left: the same file
    // again, another of its kind, other kinds, then a video with one tool more and back to one
    // with fewer.
    const QList<Case> cases{
        {"video", video(), {"crop", "trim", "audio", "subtitles", "actions"}},
        {"another video", video(), {"crop", "trim", "audio", "subtitles", "actions"}},
        {"picture", picture(), {"color", "crop", "actions"}},
        {"audio", audio(), {"trim", "actions"}},
        {"two-streams", twoStreamVideo(), {"crop", "trim", "audio", "video", "subtitles", "actions"}},
        {"video again", video(), {"crop", "trim", "audio", "subtitles", "actions"}},
    };
    for (const Case& testCase : cases) {
        ASSERT_TRUE(testCase.file);
        queueInGroupOfItsKind(testCase.name, testCase.file);
    }
    ShownRow row(*cases.constFirst().file);
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        MediaFile* previous = row.view->file();
        // Taken before the file changes, to compare the widgets themselves afterwards and not just
        // their kinds.
        const QList<QWidget*> controlsBefore = row.bar()->controls();
        row.view->setFile(*testCase.file);
        row.settle();
        EXPECT_EQ(row.view->file(), testCase.file.get());
        EXPECT_EQ(row.kinds(), testCase.tools);
        // The widgets must be the same only for another file of the same kind with as many tools.
        // From "video" to "another video" it is five and five, and they are compared; from
        // "two-streams" to "video again" it is six and five, and they are not.
        if (previous != testCase.file.get() && previous->mediaFileType() == testCase.file->mediaFileType()
            && row.kinds().size() == controlsBefore.size()) {
            EXPECT_EQ(row.bar()->controls(), controlsBefore);
        }
        // A picture has no trim tool, so this part is for files with a time range.
        if (FileViewToolButton* trim = row.bar()->trimButton()) {
            QTest::mouseClick(trim, Qt::LeftButton);
            EXPECT_EQ(row.state, PresentationState::trim(testCase.file.get()));
            // Used for videos as well as sounds: the time range is set through the AudioFile
            // class, which a video has to be too.
            auto* timed = qobject_cast<AudioFile*>(testCase.file.get());
            ASSERT_TRUE(timed);
            timed->setTimeRange(TimeRange(0.2, 0.5));
            // Read without settle(): the button follows the time range at once. It also shows that
            // the button listens to the new file, not to the one it was made for.
            EXPECT_TRUE(trim->isBold());
            timed->setTimeRange(std::nullopt);
            EXPECT_FALSE(trim->isBold());
        }
        // The menu's "Remove Original When Done" marks this file only.
        auto* actions = qobject_cast<FileViewActionsButton*>(row.bar()->controls().constLast());
        ASSERT_TRUE(actions);
        actions->rebuildMenu();
        QAction* remove = nullptr;
        for (QAction* action : actions->menu()->actions()) {
            if (action->text() == QStringLiteral("Remove Original When Done"))
                remove = action;
        }
        ASSERT_TRUE(remove);
        const bool before = testCase.file->removeOriginalAfterConversion();
        // In the first case the row is given the file it already has, so there is no other file to
        // compare and the check below is left out.
        const bool previousBefore = previous->removeOriginalAfterConversion();
        remove->trigger();
        EXPECT_NE(testCase.file->removeOriginalAfterConversion(), before);
        if (previous != testCase.file.get()) {
            EXPECT_EQ(previous->removeOriginalAfterConversion(), previousBefore);
        }
        // Puts the mark back, so that the next case finds this file, then the previous one, as it
        // was.
        testCase.file->setRemoveOriginalAfterConversion(before);
    }
    HV::Testing::saveScreenshot(&row.host, QStringLiteral("FileViewButtons-given-another-file"));
}

// Without the editors' pages, crop and trim are not offered: they would
// lead to a blank page.
TEST_F(FileViewButtonsTest, CropAndTrimWaitForTheirEditors)
{
    // The pages decide about crop and trim only. Color, audio tracks, subtitles and the actions
    // menu are there in either case.
    const struct {
        const char* name;
        std::shared_ptr<MediaFile> file;
        QList<PresentationState::Kind> pages;
        QStringList tools;
    } cases[] = {
        {"video without editors", video(), {}, {"audio", "subtitles", "actions"}},
        {"picture without editors", picture(), {}, {"color", "actions"}},
        {"audio without editors", audio(), {}, {"actions"}},
        {"video with the crop editor", video(), {PresentationState::Kind::crop}, {"crop", "audio", "subtitles", "actions"}},
        {"audio with the trim editor", audio(), {PresentationState::Kind::trim}, {"trim", "actions"}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(entry.file);
        // Lives for one round of the loop and is made before the row, so the row sees just the
        // pages of its own entry.
        const ScopedPresentationPages pages(entry.pages);
        auto made = std::make_shared<ConversionGroup>(QString::fromLatin1(entry.name),
                                                      QStringLiteral("test.") + QString::fromLatin1(entry.name));
        made->setPreset(PresetRegistry::shared().defaultPreset(entry.file->mediaFileType()));
        made->addFiles({entry.file}, ConversionGroup::FileAddingMode::regular);
        ConversionQueue::shared().addGroup(made);
        ShownRow row(*entry.file);
        EXPECT_EQ(row.kinds(), entry.tools);
        made->removeAllFiles();
    }
}

// Crop and trim open the main window's editors of the file and are bold
// while the file has a crop or a time range.
TEST_F(FileViewButtonsTest, CropAndTrimOpenTheEditors)
{
    const ScopedPresentationPages pages;
    const std::shared_ptr<MediaFile> file = video();
    ASSERT_TRUE(file);
    group(QStringLiteral("editors"), {file});
    ShownRow row(*file);
    // These pointers are used to the end, so a new crop or time range must change the buttons in
    // place and not replace them.
    FileViewToolButton* crop = row.bar()->cropButton();
    FileViewToolButton* trim = row.bar()->trimButton();
    ASSERT_TRUE(crop && trim);
    EXPECT_EQ(crop->accessibleName(), QStringLiteral("Crop"));
    EXPECT_EQ(trim->accessibleName(), QStringLiteral("Trim"));
    EXPECT_FALSE(crop->isBold());
    EXPECT_FALSE(trim->isBold());

    QTest::mouseClick(crop, Qt::LeftButton);
    // Both editors share one state: the next click replaces the crop page with the trim page.
    EXPECT_EQ(row.state, PresentationState::crop(file.get()));
    QTest::mouseClick(trim, Qt::LeftButton);
    EXPECT_EQ(row.state, PresentationState::trim(file.get()));

    auto* clip = qobject_cast<VideoFile*>(file.get());
    clip->setCrop(Crop{0, 0, 320, 180});
    EXPECT_TRUE(crop->isBold());
    // A crop marks its own button only; the time range set next does the same for trim.
    EXPECT_FALSE(trim->isBold());
    clip->setTimeRange(TimeRange(0.2, 0.5));
    EXPECT_TRUE(trim->isBold());
    HV::Testing::saveScreenshot(&row.host, QStringLiteral("FileViewButtons-bold"));
    clip->setCrop(std::nullopt);
    EXPECT_FALSE(crop->isBold());
}

// The bar is empty while a conversion runs or is paused and shows the
// output menu once it has finished; "Open Converted File" opens the output
// and preparing brings the tools back.
TEST_F(FileViewButtonsTest, StatesAndTheOutputMenu)
{
    // Twenty seconds of film leave time to see the conversion running and to pause it before it
    // would end by itself.
    const std::shared_ptr<MediaFile> longClip = clip(QStringLiteral("long.mov"), 20);
    ASSERT_TRUE(longClip);
    const auto made = group(QStringLiteral("states"), {longClip});
    ShownRow row(*longClip);
    // A conversion that is attached but only waits leaves the tools in place; the bar empties once
    // it runs. It is taken off again below, before a real one starts.
    ASSERT_TRUE(attachWaitingConversion(*made, longClip));
    row.settle();
    EXPECT_EQ(row.bar()->content(), FileViewButtons::Content::tools);
    longClip->setConversion(nullptr);
    row.settle();

    ASSERT_TRUE(finishes(made->startConversion(longClip, true)));
    // Asks for the process as well as the state, so that the pause below acts on a program that
    // has been launched.
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        return longClip->conversion() && longClip->conversion()->state() == Conversion::State::running
               && longClip->conversion()->task().processIdentifier().has_value();
    }, 30000));
    row.settle();
    EXPECT_EQ(row.bar()->content(), FileViewButtons::Content::nothing);
    EXPECT_TRUE(row.bar()->controls().isEmpty());
    HV::Testing::saveScreenshot(&row.host, QStringLiteral("FileViewButtons-running"));
    longClip->conversion()->pause();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return longClip->conversion()->state() == Conversion::State::paused; }));
    row.settle();
    EXPECT_EQ(row.bar()->content(), FileViewButtons::Content::nothing);
    // A cancelled conversion also ends in the finished state. Waiting for it keeps it from running
    // beside the next one.
    longClip->conversion()->cancel();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return longClip->conversion()->state() == Conversion::State::finished; }, 30000));

    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("short.mov"), 1);
    made->addFiles({file}, ConversionGroup::FileAddingMode::regular);
    // A second row, made before its conversion starts, so its output menu has to appear by an
    // update.
    ShownRow finished(*file);
    const std::shared_ptr<Conversion> conversion = convert(*made, file);
    ASSERT_TRUE(conversion);
    // The finished state covers failures too, so success is checked separately.
    ASSERT_FALSE(conversion->error().has_value());
    finished.settle();
    EXPECT_EQ(finished.kinds(), QStringList{QStringLiteral("output")});
    HV::Testing::saveScreenshot(&finished.host, QStringLiteral("FileViewButtons-finished"));
    QToolButton* output = finished.bar()->outputButton();
    EXPECT_EQ(output->accessibleName(), QStringLiteral("Actions"));
    QMenu* menu = finished.bar()->outputMenu();
    ASSERT_TRUE(menu);
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Open Converted File"), QStringLiteral("Open Converted File With"),
                                   QStringLiteral("-"), QStringLiteral("Prepare for Another Conversion")}));
    // Index 1 is the place of "Open Converted File With" in the titles checked above.
    auto* openWith = qobject_cast<OpenWithMenu*>(menu->actions().at(1)->menu());
    ASSERT_TRUE(openWith);
    EXPECT_EQ(openWith->urls(), QList<QUrl>{conversion->destinationURL()});
    menu->popup(output->mapToGlobal(QPoint(0, output->height())));
    HV::Testing::saveScreenshot(menu, QStringLiteral("FileViewButtons-output-menu"));
    menu->hide();

    menu->actions().first()->trigger();
    // Recorded by the opener that ShownRow puts into the environment.
    EXPECT_EQ(finished.opened, QList<QUrl>{conversion->destinationURL()});
    finished.bar()->prepareAction()->trigger();
    // The conversion is gone as soon as the action returns; the bar needs a turn of the event loop
    // to bring the tools back.
    EXPECT_EQ(file->conversion(), nullptr);
    finished.settle();
    EXPECT_EQ(finished.bar()->content(), FileViewButtons::Content::tools);
}

// "Prepare All" (Alt held in the menu) clears only the finished files of
// the group, failed ones too; a stitching group's Prepare clears them all,
// and a file without a group touches only itself.
TEST_F(FileViewButtonsTest, PrepareAllClearsOnlyFinishedFiles)
{
    // One file that converts, one that fails and one that only waits: the first two count as
    // finished, the third does not.
    const std::shared_ptr<MediaFile> good = clip(QStringLiteral("good.mov"), 1);
    const std::shared_ptr<MediaFile> broken = brokenClip(QStringLiteral("broken.mov"));
    const std::shared_ptr<MediaFile> waiting = clip(QStringLiteral("waiting.mov"), 1);
    const auto made = group(QStringLiteral("prepare"), {good, broken, waiting});
    ASSERT_TRUE(convert(*made, good));
    const std::shared_ptr<Conversion> failed = convert(*made, broken);
    ASSERT_TRUE(failed && failed->error().has_value());
    // Kept to compare by address later: the waiting file must still have this very conversion, not
    // a new one.
    const std::shared_ptr<Conversion> pending = attachWaitingConversion(*made, waiting);
    ASSERT_TRUE(pending);

    ShownRow row(*good);
    QMenu* menu = row.bar()->outputMenu();
    ASSERT_TRUE(menu);
    menu->popup(QPoint(20, 20));
    // The key goes to the open menu and stays down until the action has been triggered, since both
    // its text and its effect depend on Alt.
    QTest::keyPress(menu, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(row.bar()->prepareAction()->text(), QStringLiteral("Prepare All for Another Conversion"));
    HV::Testing::saveScreenshot(menu, QStringLiteral("FileViewButtons-output-menu-alt"));
    row.bar()->prepareAction()->trigger();
    QTest::keyRelease(menu, Qt::Key_Alt);
    menu->hide();
    EXPECT_EQ(good->conversion(), nullptr);
    EXPECT_EQ(broken->conversion(), nullptr);
    EXPECT_EQ(waiting->conversion(), pending);

    // Stitching: one Prepare clears every file.
    ASSERT_TRUE(convert(*made, good));
    setStitching(*made, true);
    row.settle();
    ASSERT_TRUE(row.bar()->prepareAction());
    // Called directly with false, so without the choice of "all": here it is the stitching that
    // widens it to the group.
    row.bar()->prepareForAnotherConversion(false);
    EXPECT_EQ(good->conversion(), nullptr);
    // Cleared although it never ran, in contrast to "Prepare All" above, which left it alone.
    EXPECT_EQ(waiting->conversion(), nullptr);
    setStitching(*made, false);
}

// An original that was to go once its output was written and stayed (it
// could not be moved where the setting says) is said in the row, after
// "Finished.", and whole on hover.
TEST_F(FileViewButtonsTest, AnOriginalThatStayedIsSaidInItsRow)
{
    TalvoKitSettings settings = TalvoKitSettings::kit();
    const RemoveAction action = settings.removeOriginalFilesAction();
    // Holds a copy of the old action and is made before the setting changes, so the setting comes
    // back even if an ASSERT ends the test early.
    const auto restored = qScopeGuard([action] { TalvoKitSettings::kit().setRemoveOriginalFilesAction(action); });
    // The folder is never created, so the move has to fail after the conversion has succeeded.
    settings.setRemoveOriginalFilesAction(
        RemoveAction::customMove(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("no such folder")))));
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("kept.mov"), 1);
    ASSERT_TRUE(file);
    // Set before converting; only a file marked for removal has its original moved.
    file->setRemoveOriginalAfterConversion(true);
    const auto made = group(QStringLiteral("kept"), {file});
    ShownRow row(*file);
    const std::shared_ptr<Conversion> conversion = convert(*made, file);
    ASSERT_TRUE(conversion);
    // The output was written, so the original that stayed is no error of the conversion. It is
    // told in the status text alone.
    ASSERT_FALSE(conversion->error().has_value());
    row.settle();
    const QString said = QStringLiteral("Finished. The original “kept.mov” was kept: “kept.mov” couldn't be moved "
                                        "because the destination folder doesn't exist.");
    ElidedLabel* status = row.view->statusLabel();
    EXPECT_EQ(status->fullText(), said);
    EXPECT_EQ(status->accessibleName(), said);
    // The text says that the original was kept; this checks it on disk.
    EXPECT_TRUE(QFileInfo::exists(file->url().toLocalFile()));
    // In a row of 420 the text is cut with "…" at the bar's room, whole on
    // hover; in a wide row it is whole.
    EXPECT_TRUE(status->isElided());
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Finished. The original")))
        << status->text().toStdString();
    EXPECT_TRUE(status->text().endsWith(QChar(0x2026))) << status->text().toStdString();
    // The cut text with its "…" must really fit the label, not just be shorter than the whole.
    EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->contentsRect().width());
    const auto* overlay = status->findChild<TooltipOverlay*>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->text(), said);
    HV::Testing::saveScreenshot(&row.host, QStringLiteral("FileViewButtons-original-kept"));
    // Both sizes leave 12 at either side: 12 + 1400 + 12 = 1424, as 12 + 420 + 12 = 444 before.
    // The host is enlarged first, so the wider row has room.
    row.host.resize(1424, 130);
    row.view->setGeometry(12, 12, 1400, FileView::cardHeight);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !status->isElided(); }));
    EXPECT_EQ(status->text(), said);
    // With the whole text in view there is nothing to add on hover, so the tooltip is emptied.
    EXPECT_TRUE(overlay->text().isEmpty());
    HV::Testing::saveScreenshot(&row.host, QStringLiteral("FileViewButtons-original-kept-wide"));
}

// Metadata that could not be copied (an ExifTool that never answers) is
// said in the row after "Finished.", whole on hover; the output stays.
TEST_F(FileViewButtonsTest, MetadataThatWasNotCopiedIsSaidInItsRow)
{
    // A short limit keeps the test quick. The message rounds it: 1500 ms are reported as "2 s".
    const ScopedHook<std::chrono::milliseconds> timeout(&MetadataManager::setBaseCommandTimeout,
                                                        std::chrono::milliseconds(1500));
    const QString program = m_folder.filePath(QStringLiteral("silent-exiftool"));
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Sleeps far longer than the limit of 1.5 seconds, so no answer can come in time. With
        // exec the sleep replaces the shell, so ending the process ends the sleep and leaves no
        // child behind.
        script.write("#!/bin/sh\nexec sleep 619\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const std::optional<QString> chosen = MetadataManager::customExifToolPath();
    // Puts the path back first and then shuts the manager down, waiting until that is done, so
    // that the silent program does not serve a later test. An empty optional stands for no custom
    // path and is restored as such.
    const auto restored = qScopeGuard([chosen] {
        MetadataManager::setCustomExifToolPath(chosen);
        QCoro::waitFor(MetadataManager::shared().shutDown());
    });
    MetadataManager::setCustomExifToolPath(program);
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("untagged.mov"), 1);
    ASSERT_TRUE(file);
    const auto made = group(QStringLiteral("untagged"), {file});
    ShownRow row(*file);
    const std::shared_ptr<Conversion> conversion = convert(*made, file);
    ASSERT_TRUE(conversion);
    // Metadata that could not be copied does not make the conversion fail; it only adds to the
    // status text.
    ASSERT_FALSE(conversion->error().has_value());
    row.settle();
    const QString said =
        QStringLiteral("Finished. The metadata of “untagged.mov” was not copied: ExifTool did not answer within 2 s.");
    ElidedLabel* status = row.view->statusLabel();
    EXPECT_EQ(status->fullText(), said);
    EXPECT_EQ(status->accessibleName(), said);
    // Cut with "…" in a narrow row, and whole on hover.
    if (status->isElided()) {
        const auto* overlay = status->findChild<TooltipOverlay*>();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->text(), said);
    }
    // The output is there and not empty, so the failed copy of the metadata did not cost the
    // converted file.
    EXPECT_GT(QFileInfo(conversion->destinationURL().toLocalFile()).size(), 0);
    HV::Testing::saveScreenshot(&row.host, QStringLiteral("FileViewButtons-metadata-not-copied"));
}
