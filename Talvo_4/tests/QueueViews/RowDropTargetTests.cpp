/*
 * Sends drags and drops to file rows and checks which rows take subtitles and audio, what the
 * overlay shows meanwhile, and what ends up attached to the video. Apart from one test that uses
 * the main window's whole content, each shows its rows through ShownGroup and looks them up by
 * file. Hover holds a drag over a row until its block ends, while dropAndWait() completes a drop
 * and waits for the overlay's dropFinished signal, since reading can go on after the drop event.
 * The overlay's error manager and the current internal drag are shared between rows and tests, so
 * TearDown() clears both.
 */
#include "TrackSheetTestSupport.h"

#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/FileIntake/InternalDragOperationManager.h"
#include "Talvo_4/QueueViews/FileView+DropDestinationOverlay.h"
#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/QueueViews/GroupView.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shell/MainWindowContentView.h"

#include "TalvoKit/Queue/Batch.h"

#include "HVCoreUI/Errors/ErrorManager.h"

#include "HVCore/tests/ScopedHook.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QMimeData>

using namespace TrackSheetTesting;

namespace {

// A group view of the group in a window, all of it on screen.
struct ShownGroup final
{
    // Members are initialised in the order of their declaration, so view has to stay declared
    // before host. Host makes itself the view's parent and thereby deletes it, which is why view
    // is a plain pointer.
    explicit ShownGroup(ConversionGroup& group)
        : view(new GroupView(group)), host(view, QRect(0, 0, 820, 700), QSize(820, 700))
    {
        view->setVisibleArea(view->rect());
        host.show();
    }

    // Asks again while events run, until the group view has a row for the file. The lambda stores
    // each answer, so a wait that runs out returns null, which the tests check.
    FileView* row(const MediaFile& file) const
    {
        FileView* found = nullptr;
        HV::Testing::waitUntil([&] { return (found = view->fileView(file)) != nullptr; });
        return found;
    }

    GroupView* view;
    Host host;
};

// A null row gives null, as does a row without an overlay.
FileViewDropDestinationOverlay* overlayOf(FileView* row)
{
    return row ? row->findChild<FileViewDropDestinationOverlay*>() : nullptr;
}

// Returns data that has no owner yet; Hover, for one, takes it into a unique_ptr. The URLs keep
// the order of the paths, which the tests compare with the order of attaching and of the batch.
QMimeData* urls(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> list;
    for (const QString& path : paths)
        list.append(QUrl::fromLocalFile(path));
    data->setUrls(list);
    return data;
}

QPoint middle(const QWidget* widget)
{
    return widget->rect().center();
}

// A drag of the data held over the row (until leave()); whether the row
// would take a drop.
struct Hover final
{
    // Follows the order of a real drag: the move event is sent only if the enter event was
    // accepted. A row that refuses the enter event therefore leaves accepted false. No drop is
    // sent.
    Hover(QWidget* target, QMimeData* carried) : row(target), data(carried)
    {
        QDragEnterEvent enter(middle(row), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &enter);
        if (!enter.isAccepted())
            return;
        QDragMoveEvent move(middle(row), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &move);
        accepted = move.isAccepted();
    }
    // Members are destroyed after this body, so the data still exists while the row handles the
    // leave event. The event is sent even if the row refused the drag.
    ~Hover()
    {
        QDragLeaveEvent leave;
        QApplication::sendEvent(row, &leave);
    }

    QWidget* row;
    std::unique_ptr<QMimeData> data;
    bool accepted = false;
};

class RowDropTargetTest : public TrackSheetTest
{
protected:
    void TearDown() override
    {
        // An error left by one test's failed file would still be set when another test checks that
        // there is none.
        ErrorManager& shared = FileViewDropDestinationOverlay::errorManager();
        shared.setError(std::nullopt);
        InternalDragOperationManager::shared().setCurrentlyDraggedFile(nullptr);
        TrackSheetTest::TearDown();
    }

    // Drops the files on the row and waits until they are attached.
    // Files that are read keep the spinner up until then.
    bool dropAndWait(FileView* row, const QStringList& paths, bool readsFiles = true)
    {
        FileViewDropDestinationOverlay* overlay = overlayOf(row);
        // The spy has to exist before the drop, since a short read can end within dropOn() and its
        // signal would go unseen.
        QSignalSpy finished(overlay, &FileViewDropDestinationOverlay::dropFinished);
        if (!HV::Testing::dropOn(row, urls(paths), middle(row)))
            return false;
        // A read that ended within the drop's own events has put the spinner
        // away already.
        if (readsFiles) {
            EXPECT_TRUE(overlay->isAddingFiles() || finished.count() > 0);
        }
        // The count is looked at first because wait() reacts only to a new signal: if the only one
        // had come during the drop, it would sit out the 60 seconds and report failure.
        return finished.count() > 0 || finished.wait(60000);
    }
};

} // namespace

TEST_F(RowDropTargetTest, SubtitlesThenAudioGoOntoAnEligibleVideoRow)
{
    const std::shared_ptr<VideoFile> file = std::dynamic_pointer_cast<VideoFile>(clip(QStringLiteral("target.mov")));
    ASSERT_NE(file, nullptr);
    const auto videoGroup = group(QStringLiteral("drop-target"), {file});
    ShownGroup shown(*videoGroup);
    FileView* row = shown.row(*file);
    ASSERT_NE(row, nullptr);
    FileViewDropDestinationOverlay* overlay = overlayOf(row);
    ASSERT_NE(overlay, nullptr);
    const QString srt = makeSubtitles(path(QStringLiteral("dropped.srt")));
    const QString m4a = audioFile(QStringLiteral("dropped.m4a"));

    // Hovering with both kinds says subtitles.
    {
        // The audio file comes first in the drag, so the subtitles text shows that one kind goes
        // before the other, and not that the first file decides.
        Hover both(row, urls({m4a, srt}));
        EXPECT_TRUE(both.accepted);
        EXPECT_TRUE(overlay->isTargetForSubtitles());
        EXPECT_TRUE(overlay->isTargetForAudio());
        EXPECT_EQ(overlay->hoverText(), QStringLiteral("Drop here to add subtitles"));
        EXPECT_TRUE(overlay->isVisible());
        HV::Testing::saveScreenshot(&shown.host, QStringLiteral("RowDropTarget-subtitles"));
    }
    // The block has ended and with it the drag, so both flags have to be down again.
    EXPECT_FALSE(overlay->isTargetForSubtitles() || overlay->isTargetForAudio());
    {
        Hover audio(row, urls({m4a}));
        EXPECT_EQ(overlay->hoverText(), QStringLiteral("Drop here to add audio"));
        HV::Testing::saveScreenshot(&shown.host, QStringLiteral("RowDropTarget-audio"));
    }

    // A file of no such kind passes on.
    EXPECT_FALSE(HV::Testing::dragOver(row, urls({path(QStringLiteral("other.mov"))}), middle(row)));

    // The counts below are relative to this one, so the test holds whether or not the clip brings
    // audio of its own.
    const qsizetype audioBefore = file->audioSources().size();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(dropAndWait(row, {m4a, srt}));
    ASSERT_EQ(file->subtitles().size(), 1);
    EXPECT_EQ(file->subtitles().at(0).sourceFile()->url(), QUrl::fromLocalFile(srt));
    ASSERT_EQ(file->audioSources().size(), audioBefore + 1);
    EXPECT_EQ(file->audioSources().last().sourceFile()->url(), QUrl::fromLocalFile(m4a));
    EXPECT_FALSE(overlay->isAddingFiles());
    EXPECT_TRUE(overlay->didAddAnything());
    HV::Testing::saveScreenshot(&shown.host, QStringLiteral("RowDropTarget-added"));
    EXPECT_FALSE(FileViewDropDestinationOverlay::errorManager().error().has_value());
    // The mark goes after two seconds.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !overlay->didAddAnything(); }, 10000));
    // The clock was started before the drop, so the time includes reading the files. Of a mark
    // lasting 2000 ms at least 1900 must have passed; the slack allows for a coarse Qt timer,
    // which may fire up to 5 percent early.
    EXPECT_GE(clock.elapsed(), FileViewDropDestinationOverlay::addedMarkDuration - 100);
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(RowDropTargetTest, RowsThatTakeNothingRefuseTheDrop)
{
    const std::shared_ptr<MediaFile> audio = recognise(TalvoTestSupport::makeAudio(path(QStringLiteral("row.wav"))));
    const std::shared_ptr<MediaFile> picture = recognise(TalvoTestSupport::makePicture(path(QStringLiteral("row.png"))));
    const std::shared_ptr<MediaFile> converting = clip(QStringLiteral("converting.mov"));
    ASSERT_TRUE(audio && picture && converting);
    const auto audioGroup = group(QStringLiteral("refuse-audio"), {audio});
    const auto pictureGroup = group(QStringLiteral("refuse-picture"), {picture});
    const auto videoGroup = group(QStringLiteral("refuse-video"), {converting});
    // A conversion that is only waiting to start is enough to make the row refuse. Without it this
    // would be a video row under a video preset, like the one that takes both files in the test
    // above.
    ASSERT_NE(attachWaitingConversion(*videoGroup, converting), nullptr);
    const QString srt = makeSubtitles(path(QStringLiteral("refused.srt")));
    const QString m4a = audioFile(QStringLiteral("refused.m4a"));

    const struct {
        ConversionGroup* group;
        std::shared_ptr<MediaFile> file;
    } cases[] = {{audioGroup.get(), audio}, {pictureGroup.get(), picture}, {videoGroup.get(), converting}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.file->url().fileName().toStdString());
        ShownGroup shown(*entry.group);
        FileView* row = shown.row(*entry.file);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(HV::Testing::dropOn(row, urls({srt, m4a}), middle(row)));
        FileViewDropDestinationOverlay* overlay = overlayOf(row);
        EXPECT_FALSE(overlay->isAddingFiles() || overlay->isTargetForSubtitles() || overlay->isTargetForAudio());
        // Gives a read that the refused drop might have started time to attach something before
        // the subtitles are checked.
        QTest::qWait(100);
        // Only a VideoFile can be asked for subtitles; for other entries the cast gives null and
        // the check is left out.
        if (auto* video = qobject_cast<VideoFile*>(entry.file.get())) {
            EXPECT_FALSE(video->hasSubtitles());
        }
    }
}

// In the window, a drop on a row that takes nothing goes through to the
// queue, which reads the files as it reads any drop.
TEST_F(RowDropTargetTest, ADropARowCannotTakeGoesThroughToTheQueue)
{
    const bool introShown = TalvoSettings::application().didShowIntro();
    TalvoSettings::application().setDidShowIntro(true);
    QList<QList<QUrl>> batches;
    // While the hook lives, batches go to this lambda, which only notes their URLs. It refers to
    // the list above, so it is declared after it and is destroyed before it.
    const ScopedHook<FileProcessor::BatchHandler> hook(FileProcessor::setBatchHandler,
                                                       [&](Batch batch) { batches.append(batch.urls); });
    const std::shared_ptr<MediaFile> audio = recognise(TalvoTestSupport::makeAudio(path(QStringLiteral("through.wav"))));
    const std::shared_ptr<MediaFile> picture = recognise(TalvoTestSupport::makePicture(path(QStringLiteral("through.png"))));
    const std::shared_ptr<MediaFile> converting = clip(QStringLiteral("through.mov"));
    ASSERT_TRUE(audio && picture && converting);
    const auto audioGroup = group(QStringLiteral("through-audio"), {audio});
    const auto pictureGroup = group(QStringLiteral("through-picture"), {picture});
    const auto videoGroup = group(QStringLiteral("through-video"), {converting});
    ASSERT_NE(attachWaitingConversion(*videoGroup, converting), nullptr);
    const QString srt = makeSubtitles(path(QStringLiteral("through.srt")));
    const QString m4a = audioFile(QStringLiteral("through.m4a"));
    // Has the same order as the paths dropped below, because the lists are compared element by
    // element.
    const QList<QUrl> dropped{QUrl::fromLocalFile(srt), QUrl::fromLocalFile(m4a)};

    MainWindowContentView content;
    content.resize(900, 1200);
    ASSERT_TRUE(HV::Testing::showActivated(&content));
    for (const std::shared_ptr<MediaFile>& file : {audio, picture, converting}) {
        SCOPED_TRACE(file->url().fileName().toStdString());
        FileView* row = nullptr;
        ASSERT_TRUE(HV::Testing::waitUntil([&] {
            // The content holds the rows of three groups, so the row is picked by its file. A
            // hidden one is passed over, since the drop has to land on a row that is shown.
            for (FileView* candidate : content.findChildren<FileView*>()) {
                if (candidate->file() == file.get() && candidate->isVisible())
                    row = candidate;
            }
            return row != nullptr;
        }));
        // Emptied for each row, so that a size of one stands for this drop alone.
        batches.clear();
        // The same kinds of row refuse the drop when shown in a bare group view. Here it succeeds
        // because the content around the row takes it.
        EXPECT_TRUE(HV::Testing::dropOn(row, urls({srt, m4a}), middle(row)));
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return batches.size() == 1; }));
        // value() gives an empty list if no batch came, so a failed wait above leads to a failed
        // comparison and not to an access out of range.
        EXPECT_EQ(batches.value(0), dropped);
        FileViewDropDestinationOverlay* overlay = overlayOf(row);
        EXPECT_FALSE(overlay->isAddingFiles() || overlay->isTargetForSubtitles() || overlay->isTargetForAudio());
    }
    TalvoSettings::application().setDidShowIntro(introShown);
}

TEST_F(RowDropTargetTest, NoAudioIsAttachedUnderAPresetThatIsNotAVideoPreset)
{
    const std::shared_ptr<VideoFile> file = std::dynamic_pointer_cast<VideoFile>(clip(QStringLiteral("audio-preset.mov")));
    ASSERT_NE(file, nullptr);
    // The file is a video but its group's preset is for audio, so the row can still take subtitles
    // while audio has nowhere to go.
    const auto audioGroup = groupUnder(QStringLiteral("drop-audio-preset"), file, MediaFile::FileType::audio);
    ShownGroup shown(*audioGroup);
    FileView* row = shown.row(*file);
    ASSERT_NE(row, nullptr);
    FileViewDropDestinationOverlay* overlay = overlayOf(row);
    const QString m4a = audioFile(QStringLiteral("not-attached.m4a"));
    const QString srt = makeSubtitles(path(QStringLiteral("attached.srt")));
    {
        Hover audio(row, urls({m4a}));
        // The row accepts the drag although it offers nothing for it: no target is set and the
        // text is empty.
        EXPECT_TRUE(audio.accepted);
        EXPECT_FALSE(overlay->isTargetForAudio());
        EXPECT_TRUE(overlay->hoverText().isEmpty());
    }

    const qsizetype audioBefore = file->audioSources().size();
    ASSERT_TRUE(dropAndWait(row, {m4a, srt}));
    EXPECT_EQ(file->audioSources().size(), audioBefore);
    EXPECT_EQ(file->subtitles().size(), 1);
    // Audio alone attaches nothing, and no mark shows.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !overlay->didAddAnything(); }, 10000));
    // The mark of the previous drop has gone by now, so one seen afterwards could come only from
    // this drop. Passing false leaves out the check for the spinner; the end of the drop is still
    // waited for.
    ASSERT_TRUE(dropAndWait(row, {m4a}, false));
    EXPECT_EQ(file->audioSources().size(), audioBefore);
    EXPECT_FALSE(overlay->didAddAnything());
}

TEST_F(RowDropTargetTest, AFileThatFailsLeavesTheOthersAndOneAlertNamesIt)
{
    const std::shared_ptr<VideoFile> file = std::dynamic_pointer_cast<VideoFile>(clip(QStringLiteral("several.mov")));
    ASSERT_NE(file, nullptr);
    const auto videoGroup = group(QStringLiteral("drop-several"), {file});
    ShownGroup shown(*videoGroup);
    FileView* row = shown.row(*file);
    ASSERT_NE(row, nullptr);
    const QString first = audioFile(QStringLiteral("first.m4a"));
    const QString broken = path(QStringLiteral("broken.m4a"));
    {
        // The block closes the file, and so writes it out, before it is dropped.
        QFile garbage(broken);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        // The name ends like an audio file's, so the row takes it and the failure comes only when
        // the content is read.
        garbage.write(QByteArray(4096, '\x5a'));
    }
    const QString third = audioFile(QStringLiteral("third.m4a"));
    const qsizetype audioBefore = file->audioSources().size();
    ASSERT_TRUE(dropAndWait(row, {first, broken, third}));
    // Two of the three files arrive. If the clip had one source before, the list now has three,
    // with the first file at index 1 and the third at index 2: the failure between them neither
    // ends the drop nor leaves a gap.
    ASSERT_EQ(file->audioSources().size(), audioBefore + 2);
    EXPECT_EQ(file->audioSources().at(audioBefore).sourceFile()->url(), QUrl::fromLocalFile(first));
    EXPECT_EQ(file->audioSources().at(audioBefore + 1).sourceFile()->url(), QUrl::fromLocalFile(third));
    EXPECT_TRUE(overlayOf(row)->didAddAnything());
    ASSERT_TRUE(FileViewDropDestinationOverlay::errorManager().error().has_value());
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        // The alert is looked up anew on each try among the children of the window, as it may
        // appear only after the drop has finished.
        const QList<QMessageBox*> boxes = shown.host.findChildren<QMessageBox*>();
        alert = boxes.isEmpty() ? nullptr : boxes.first();
        return alert && alert->isVisible();
    }));
    EXPECT_EQ(shown.host.findChildren<QMessageBox*>().size(), 1);
    // The file may be named in either part of the alert, so both are searched as one text.
    const QString shownText = alert->text() + QLatin1Char('\n') + alert->informativeText();
    EXPECT_TRUE(shownText.contains(QStringLiteral("broken.m4a"))) << shownText.toStdString();
    HV::Testing::saveScreenshot(alert, QStringLiteral("RowDropTarget-failure"));
    EXPECT_TRUE(HV::Testing::pressButton(alert, QStringLiteral("OK")));
}

TEST_F(RowDropTargetTest, AnInternalDragReordersItsOwnGroupOnly)
{
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("order.mov"));
    ASSERT_NE(source, nullptr);
    // The copies are separate objects with the same URL, so rows and positions are told apart by
    // object and not by name.
    const ConversionGroup::MediaFiles files = copies(*source, 3);
    const auto ordered = group(QStringLiteral("drop-order"), files);
    const std::shared_ptr<MediaFile> stranger = copies(*source, 1).first();
    const auto other = group(QStringLiteral("drop-other"), {stranger});
    ShownGroup shown(*ordered);
    FileView* last = shown.row(*files.at(2));
    FileView* firstRow = shown.row(*files.at(0));
    ASSERT_TRUE(last && firstRow);

    // The first file dragged into the last row takes its place.
    QMimeData* data = InternalDragOperationManager::shared().itemProvider(*files.at(0));
    // Hovering alone reorders the group; no drop follows. With the files numbered 0, 1, 2, moving
    // 0 to the last place gives 1, 2, 0, so file 0 is now at index 2 and file 1 at index 0. The
    // list in files keeps the old order and serves as the reference.
    EXPECT_TRUE(HV::Testing::dragOver(last, data, middle(last)));
    EXPECT_EQ(ordered->files().indexOf(files.at(0)), 2);
    EXPECT_EQ(ordered->files().indexOf(files.at(1)), 0);
    // Over its own row nothing moves.
    QMimeData* again = InternalDragOperationManager::shared().itemProvider(*files.at(0));
    // firstRow is still the row of file 0, although that file now stands last, so the drag is over
    // the very file it carries.
    HV::Testing::dragOver(firstRow, again, middle(firstRow));
    EXPECT_EQ(ordered->files().indexOf(files.at(0)), 2);

    // A file of another group is left to the group views: this group's
    // order stays.
    const ConversionGroup::MediaFiles before = ordered->files();
    QMimeData* foreign = InternalDragOperationManager::shared().itemProvider(*stranger);
    FileView* row = shown.row(*files.at(1));
    // The row under the drag belongs to file 1, which now stands first. If the foreign file were
    // taken in or moved, the order, the size or its own group's content would change.
    HV::Testing::dragOver(row, foreign, middle(row));
    EXPECT_EQ(ordered->files(), before);
    EXPECT_TRUE(other->contains(*stranger));
    EXPECT_EQ(ordered->files().size(), 3);
}
