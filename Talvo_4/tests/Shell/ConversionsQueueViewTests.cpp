#include "QueueViews/QueueViewTestSupport.h"
#include "Shell/ContentPaints.h"

#include "Talvo_4/QueueViews/FileView+Buttons.h"
#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/QueueViews/GroupView.h"
#include "Talvo_4/Shell/ConversionsQueueView.h"

#include <QDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

using namespace QueueViewTesting;

namespace {

class ConversionsQueueViewTest : public QueueViewTest
{
protected:
    void SetUp() override
    {
        QueueViewTest::SetUp();
        m_thumbnailsWereOff = TalvoKitSettings::kit().disableThumbnails();
    }

    void TearDown() override
    {
        TalvoKitSettings::kit().setDisableThumbnails(m_thumbnailsWereOff);
        QueueViewTest::TearDown();
    }

    void scrollTo(ConversionsQueueView& list, int y)
    {
        list.scrollArea()->verticalScrollBar()->setValue(y);
        QCoreApplication::processEvents();
    }

    bool m_thumbnailsWereOff = false;
};

// The list's picture as the screen holds it (not a fresh paint).
QImage onScreen(QWidget& window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Scrolling three groups: the backdrop shows once scrolled, the header of
// the group under the top inset stays pinned until its group's end pushes
// it away, and scrolling back removes both. Resizing hands every group
// view the new width.
TEST_F(ConversionsQueueViewTest, ScrollingPinsHeadersAndResizingWidensGroups)
{
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"));
    ASSERT_NE(source, nullptr);
    const auto first = group(QStringLiteral("first"), copies(*source, 10));
    const auto second = group(QStringLiteral("second"), copies(*source, 10));
    const auto third = group(QStringLiteral("third"), copies(*source, 2));
    // Only this test's groups are listed.
    for (const std::shared_ptr<ConversionGroup>& other : ConversionQueue::shared().groups()) {
        if (other != first && other != second && other != third)
            other->removeAllFiles();
    }
    ASSERT_TRUE(HV::Testing::waitUntil([] { return ConversionQueue::shared().groups().size() == 3; }, 10000));

    ConversionsQueueView list;
    list.resize(900, 560);
    list.show();
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        return !list.groupFrame(*third).isEmpty() && list.scrollArea()->verticalScrollBar()->isVisible();
    }));
    QCoreApplication::processEvents();
    const int width = list.groupWidth();
    EXPECT_EQ(width, list.scrollArea()->viewport()->width() - 2 * ConversionsQueueView::sideInset);
    const QRect firstFrame = list.groupFrame(*first);
    const QRect secondFrame = list.groupFrame(*second);
    EXPECT_EQ(firstFrame.top(), ConversionsQueueView::topInset);
    EXPECT_EQ(secondFrame.top(), firstFrame.bottom() + 1 + ConversionsQueueView::groupSpacing);
    EXPECT_EQ(firstFrame.height(), GroupView::heightFor(*first, width));
    EXPECT_EQ(list.scrollArea()->widget()->height(),
              list.groupFrame(*third).bottom() + 1 + ConversionsQueueView::bottomInset);

    // At the top: no backdrop, no pinned header; the lower groups are not
    // built yet.
    EXPECT_FALSE(list.headerBackdrop()->isVisible());
    EXPECT_EQ(list.pinnedHeader(), nullptr);
    ASSERT_NE(list.groupView(*first), nullptr);
    EXPECT_EQ(list.groupView(*third), nullptr);
    HV::Testing::waitUntil([&] {
        const QList<FileView*> rows = list.groupView(*first)->fileViews();
        return !rows.isEmpty() && rows.first()->thumbnailView()->showsThumbnail();
    }, 30000);
    HV::Testing::saveScreenshot(&list, QStringLiteral("ConversionsQueueView-top"));

    // Within the first group: its header pinned under the title area.
    scrollTo(list, 150);
    EXPECT_TRUE(list.headerBackdrop()->isVisible());
    EXPECT_EQ(list.headerBackdrop()->geometry().top(), 0);
    EXPECT_GE(list.headerBackdrop()->height(), ConversionsQueueView::backdropHeight);
    ASSERT_NE(list.pinnedHeader(), nullptr);
    EXPECT_EQ(list.pinnedGroup(), first.get());
    EXPECT_EQ(list.pinnedHeader()->geometry().top(), ConversionsQueueView::topInset);
    EXPECT_EQ(list.pinnedHeader()->width(), width);
    const QImage scrolled = HV::Testing::saveScreenshot(&list, QStringLiteral("ConversionsQueueView-scrolled"));
    EXPECT_TRUE(HV::Testing::hasInk(scrolled, list.pinnedHeader()->geometry()));

    // Near the first group's end, its header is pushed up.
    scrollTo(list, firstFrame.bottom() + 1 - ConversionsQueueView::topInset - GroupView::headerHeight() / 2);
    ASSERT_NE(list.pinnedHeader(), nullptr);
    EXPECT_EQ(list.pinnedGroup(), first.get());
    EXPECT_LT(list.pinnedHeader()->geometry().top(), ConversionsQueueView::topInset);
    HV::Testing::saveScreenshot(&list, QStringLiteral("ConversionsQueueView-pushed"));

    // Within the second group: its header.
    scrollTo(list, secondFrame.top() + 200 - ConversionsQueueView::topInset);
    EXPECT_EQ(list.pinnedGroup(), second.get());
    ASSERT_NE(list.groupView(*second), nullptr);
    EXPECT_FALSE(list.groupView(*second)->fileViews().isEmpty());

    // Back at the top: neither.
    scrollTo(list, 0);
    EXPECT_FALSE(list.headerBackdrop()->isVisible());
    EXPECT_EQ(list.pinnedHeader(), nullptr);

    // A wider window widens every group.
    list.resize(1400, 560);
    QCoreApplication::processEvents();
    const int wider = list.groupWidth();
    EXPECT_EQ(wider, list.scrollArea()->viewport()->width() - 2 * ConversionsQueueView::sideInset);
    EXPECT_GT(wider, width);
    ASSERT_FALSE(list.groupViews().isEmpty());
    for (GroupView* view : list.groupViews())
        EXPECT_EQ(view->width(), wider);
    EXPECT_EQ(list.groupFrame(*first).height(), GroupView::heightFor(*first, wider));
    // Five rows of two became four rows of three.
    EXPECT_LT(list.groupFrame(*first).height(), firstFrame.height());
    HV::Testing::saveScreenshot(&list, QStringLiteral("ConversionsQueueView-wide"));
}

// A scroll step moves what was drawn: it repaints the band it uncovered and
// what lies over the list (the backdrop, the pinned header), not the rows
// that stayed in sight, and the screen then shows what a full paint shows,
// down and up, a step and more than a screen.
TEST_F(ConversionsQueueViewTest, ScrollingMovesWhatWasDrawn)
{
    TalvoKitSettings::kit().setDisableThumbnails(true);
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"));
    ASSERT_NE(source, nullptr);
    for (const std::shared_ptr<ConversionGroup>& other : ConversionQueue::shared().groups())
        other->removeAllFiles();
    const auto first = group(QStringLiteral("first"), copies(*source, 16));
    const auto second = group(QStringLiteral("second"), copies(*source, 16));
    ConversionsQueueView list;
    list.resize(900, 560);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return list.scrollArea()->verticalScrollBar()->maximum() > 1200; }));
    scrollTo(list, 150);
    ASSERT_NE(list.pinnedHeader(), nullptr);
    const QWidget* viewport = list.scrollArea()->viewport();
    // A point of a row in sight before and after a step of 120 pixels,
    // below the pinned header and above the uncovered band.
    const QPoint stayed(viewport->width() / 2, (viewport->height() - 120 + list.pinnedHeader()->geometry().bottom()) / 2);

    struct Step
    {
        const char* name;
        int to;
    };
    const Step steps[] = {{"down", 270}, {"up", 150}, {"a screen down", 900}, {"back", 780}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int distance = std::abs(step.to - list.scrollPosition().y());
        ASSERT_TRUE(waitUntilSizesAreKnown(*first));
        ASSERT_TRUE(waitUntilSizesAreKnown(*second));
        ASSERT_TRUE(waitUntilQuiet(list));
        QRegion painted;
        {
            const ContentPaints paints(*list.scrollArea());
            scrollTo(list, step.to);
            QCoreApplication::processEvents();
            painted = paints.painted();
        }
        ASSERT_EQ(list.scrollPosition().y(), step.to);
        EXPECT_FALSE(painted.isEmpty());
        if (distance < viewport->height() / 2) {
            EXPECT_FALSE(painted.contains(stayed)) << painted.boundingRect().height() << " pixels high painted";
        }
        const QImage screen = onScreen(list);
        const QImage fresh = list.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(screen.size(), fresh.size());
        EXPECT_TRUE(screen == fresh);
        if (screen != fresh) {
            HV::Testing::saveScreenshot(screen, QStringLiteral("ConversionsQueueView-moved-%1").arg(step.to));
            HV::Testing::saveScreenshot(fresh, QStringLiteral("ConversionsQueueView-painted-%1").arg(step.to));
        }
    }
    HV::Testing::saveScreenshot(onScreen(list), QStringLiteral("ConversionsQueueView-moved"));
}

// A group added to the queue appears at its place; one that leaves goes
// with exactly its view.
TEST_F(ConversionsQueueViewTest, GroupsComeAndGoWithTheQueue)
{
    TalvoKitSettings::kit().setDisableThumbnails(true);
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"));
    ASSERT_NE(source, nullptr);
    const auto kept = group(QStringLiteral("kept"), copies(*source, 1));
    ConversionsQueueView list;
    list.resize(900, 800);
    list.show();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return list.groupView(*kept) != nullptr; }));
    const auto added = group(QStringLiteral("added"), copies(*source, 1));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return list.groupView(*added) != nullptr; }));
    EXPECT_GT(list.groupFrame(*added).top(), list.groupFrame(*kept).top());
    GroupView* keptView = list.groupView(*kept);
    added->removeAllFiles();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return list.groupView(*added) == nullptr; }, 10000));
    EXPECT_TRUE(list.groupFrame(*added).isEmpty());
    EXPECT_EQ(list.groupView(*kept), keptView);

    // Collapsing shrinks the group to its header.
    kept->setUIState({.isExpanded = false});
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return list.groupFrame(*kept).height() == GroupView::headerHeight(); }));
    EXPECT_TRUE(keptView->fileViews().isEmpty());
}

// Files added out of sight are scrolled to: more files at the end of a long
// group, a new group below the others. The files there at the start, and
// files added in sight, move nothing.
TEST_F(ConversionsQueueViewTest, NewFilesOutOfSightAreScrolledTo)
{
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"));
    ASSERT_NE(source, nullptr);
    for (const std::shared_ptr<ConversionGroup>& other : ConversionQueue::shared().groups())
        other->removeAllFiles();
    const auto first = group(QStringLiteral("first"), copies(*source, 12));
    ConversionsQueueView list;
    list.resize(900, 560);
    list.show();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return list.scrollArea()->verticalScrollBar()->maximum() > 0; }));
    QTest::qWait(20);
    EXPECT_EQ(list.scrollPosition().y(), 0);
    QScrollBar* scroll = list.scrollArea()->verticalScrollBar();
    const auto endInSight = [&](const ConversionGroup& group) {
        const QRect frame = list.groupFrame(group);
        return !frame.isEmpty() && frame.bottom() <= scroll->value() + list.scrollArea()->viewport()->height();
    };

    first->addFiles(copies(*source, 2), ConversionGroup::FileAddingMode::regular);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return scroll->value() > 0 && endInSight(*first); }));

    scrollTo(list, 0);
    const auto second = group(QStringLiteral("second"), copies(*source, 2));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return scroll->value() > 0 && endInSight(*second); }));
    QTest::qWait(50);
    HV::Testing::saveScreenshot(&list, QStringLiteral("ConversionsQueueView-new-files"));

    // Removing files moves nothing.
    const int before = scroll->value();
    first->removeFile(*first->files().constFirst());
    QTest::qWait(50);
    EXPECT_LE(scroll->value(), before);
}

// Rows that scroll away are used again for the files that come into the
// list, in the same group and in the next: each shows only the file it
// took (its name, its description, its tools) and follows that file alone,
// and the list looks as a list built afresh at the same place.
TEST_F(ConversionsQueueViewTest, RowsThatScrollAwayShowOnlyTheFilesTheyTake)
{
    TalvoKitSettings::kit().setDisableThumbnails(true);
    const std::shared_ptr<MediaFile> video = clip(QStringLiteral("pattern.mov"));
    const QString tonePath = m_folder.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(TalvoTestSupport::runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                             QStringLiteral("sine=d=3"), tonePath}));
    const std::shared_ptr<MediaFile> audio = recognise(tonePath);
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    for (const std::shared_ptr<ConversionGroup>& other : ConversionQueue::shared().groups())
        other->removeAllFiles();
    // Videos and sounds by turns, each named after its place.
    const auto files = [&](const QString& prefix) {
        ConversionGroup::MediaFiles made;
        for (int index = 0; index < 36; ++index) {
            const std::shared_ptr<MediaFile> file = copies(index % 3 == 2 ? *audio : *video, 1).constFirst();
            file->setCustomName(QStringLiteral("%1 %2").arg(prefix).arg(index + 1));
            made.append(file);
        }
        return made;
    };
    const auto first = group(QStringLiteral("first"), files(QStringLiteral("First")));
    const auto second = group(QStringLiteral("second"), files(QStringLiteral("Second")));
    ConversionsQueueView list;
    list.resize(900, 560);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return list.scrollArea()->verticalScrollBar()->maximum() > 3000; }));

    const auto rows = [&] {
        QList<FileView*> all;
        for (GroupView* view : list.groupViews())
            all += view->fileViews();
        return all;
    };
    const auto toolNames = [](const QList<QWidget*>& controls) {
        QStringList names;
        for (const QWidget* control : controls)
            names.append(control->accessibleName());
        return names;
    };
    // Each row as a row made for its file would show it.
    const auto showsItsOwnFile = [&](FileView& row) {
        MediaFile& file = *row.file();
        FileViewButtons made(file);
        const auto* buttons = row.findChild<FileViewButtons*>();
        return row.headerView()->titleLabel()->nameLabel()->text() == FileViewTitleLabel::displayName(file)
               && row.headerView()->descriptionLabel()->text() == FileViewHeaderView::descriptionText(file)
               && buttons && toolNames(buttons->controls()) == toolNames(made.controls())
               && row.startButton()->currentAppearance() == FileViewStartButton::appearance(std::nullopt);
    };

    // The files each row has shown, in order.
    QHash<FileView*, QList<MediaFile*>> shown;
    const auto note = [&] {
        for (FileView* row : rows()) {
            QList<MediaFile*>& files = shown[row];
            if (files.isEmpty() || files.constLast() != row->file())
                files.append(row->file());
        }
    };
    note();
    const int secondTop = list.groupFrame(*second).top();
    struct Stop
    {
        const char* name;
        int to;
    };
    const Stop stops[] = {{"two screens down", 1200}, {"into the second group", secondTop + 400}, {"back up", 600}};
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        // One wheel turn at a time, as a hand scrolls.
        const int direction = stop.to > list.scrollPosition().y() ? 1 : -1;
        while (list.scrollPosition().y() != stop.to) {
            const int next = list.scrollPosition().y() + direction * 120;
            scrollTo(list, direction > 0 ? std::min(next, stop.to) : std::max(next, stop.to));
            note();
        }
        ASSERT_TRUE(waitUntilSizesAreKnown(*first));
        ASSERT_TRUE(waitUntilSizesAreKnown(*second));
        ASSERT_TRUE(HV::Testing::waitUntil([&] {
            const QList<FileView*> now = rows();
            return !now.isEmpty() && std::all_of(now.begin(), now.end(), [&](FileView* row) { return showsItsOwnFile(*row); });
        }));
    }
    // Rows served other files, rows of the first group the second's too.
    FileView* reused = nullptr;
    bool acrossGroups = false;
    for (auto row = shown.cbegin(); row != shown.cend(); ++row) {
        if (row.value().size() < 2 || !rows().contains(row.key()))
            continue;
        reused = row.key();
        for (MediaFile* file : row.value())
            acrossGroups |= file->group() != row.value().constFirst()->group();
    }
    ASSERT_NE(reused, nullptr);
    EXPECT_TRUE(acrossGroups);

    // The row follows the file it took, not the one it showed before.
    MediaFile* now = reused->file();
    MediaFile* before = nullptr;
    for (MediaFile* file : shown.value(reused)) {
        if (file != now && !before)
            before = file;
    }
    ASSERT_NE(before, nullptr);
    const QString name = reused->headerView()->titleLabel()->nameLabel()->text();
    before->setCustomName(QStringLiteral("Renamed out of sight"));
    QTest::qWait(20);
    EXPECT_EQ(reused->headerView()->titleLabel()->nameLabel()->text(), name);
    now->setCustomName(QStringLiteral("Renamed in sight"));
    EXPECT_TRUE(HV::Testing::waitUntil(
        [&] { return reused->headerView()->titleLabel()->nameLabel()->text() == QStringLiteral("Renamed in sight"); }));

    // The same place in a list made afresh looks the same, pixel for pixel.
    ConversionsQueueView fresh;
    fresh.resize(list.size());
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return fresh.scrollArea()->verticalScrollBar()->maximum() > 3000; }));
    scrollTo(fresh, list.scrollPosition().y());
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        QList<FileView*> made;
        for (GroupView* view : fresh.groupViews())
            made += view->fileViews();
        return !made.isEmpty() && std::all_of(made.begin(), made.end(), [&](FileView* row) { return showsItsOwnFile(*row); });
    }));
    // Each picture taken while its window is the active one (the title
    // area's material follows it), with the pointer away from it (a title
    // under the pointer shows its rename button); the rows are compared,
    // from under the pinned header down.
    const auto picture = [](ConversionsQueueView& shown) {
        QTest::mouseMove(&shown, QPoint(shown.width() + 40, shown.height() + 40));
        const int top = shown.pinnedHeader() ? shown.pinnedHeader()->geometry().bottom() + 1 : 0;
        const QImage whole = shown.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return whole.copy(0, top, whole.width(), whole.height() - top);
    };
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh));
    ASSERT_TRUE(waitUntilQuiet(fresh));
    const QImage made = picture(fresh);
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    ASSERT_TRUE(waitUntilQuiet(list));
    const QImage used = picture(list);
    ASSERT_EQ(list.pinnedHeader() != nullptr, fresh.pinnedHeader() != nullptr);
    EXPECT_TRUE(used == made);
    HV::Testing::saveScreenshot(used, QStringLiteral("ConversionsQueueView-reused-rows"));
    if (used != made)
        HV::Testing::saveScreenshot(made, QStringLiteral("ConversionsQueueView-fresh-rows"));
}

// A row with something of its own open (here the rename dialog) is not
// given another file when it scrolls away: the dialog renames the file it
// was opened for, or goes with its row.
TEST_F(ConversionsQueueViewTest, ARowWithADialogOpenKeepsItsFile)
{
    TalvoKitSettings::kit().setDisableThumbnails(true);
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"));
    ASSERT_NE(source, nullptr);
    for (const std::shared_ptr<ConversionGroup>& other : ConversionQueue::shared().groups())
        other->removeAllFiles();
    const auto only = group(QStringLiteral("only"), copies(*source, 40));
    ConversionsQueueView list;
    list.resize(900, 560);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return list.scrollArea()->verticalScrollBar()->maximum() > 1500; }));
    MediaFile* renamed = only->files().constFirst().get();
    QPointer<FileView> row = list.groupView(*only)->fileView(*renamed);
    ASSERT_TRUE(row);
    row->headerView()->titleLabel()->startRenaming();
    const QPointer<QDialog> dialog = row->headerView()->titleLabel()->renameDialog();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(row->isAtRest());
    for (int y = 120; y <= 1500; y += 120)
        scrollTo(list, y);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (row) {
        EXPECT_EQ(row->file(), renamed);
    }
    EXPECT_TRUE(!dialog || (row && dialog->parentWidget() == row->headerView()->titleLabel()));
    if (dialog)
        dialog->reject();
}
