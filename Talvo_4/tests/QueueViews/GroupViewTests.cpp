#include "QueueViewTestSupport.h"

#include "Talvo_4/FileIntake/InternalDragOperationManager.h"
#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/QueueViews/GroupView.h"
#include "Talvo_4/Shared/ContentTypes.h"
#include "Talvo_4/tests/Shell/PresentationPagesTestSupport.h"

#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

using namespace QueueViewTesting;

namespace {

// A group view alone in a window at the width, all of it on screen.
struct ShownGroup final
{
    ShownGroup(ConversionGroup& group, int width)
        : view(new GroupView(group)),
          host(view, QRect(0, 0, width, GroupView::heightFor(group, width)),
               QSize(width, GroupView::heightFor(group, width)))
    {
        view->setVisibleArea(view->rect());
        host.show();
    }

    void fit()
    {
        const int height = GroupView::heightFor(*view->group(), view->width());
        host.resize(view->width(), height);
        view->resize(view->width(), height);
        view->setVisibleArea(view->rect());
    }

    GroupView* view;
    Host host;
};

QMimeData* dragData(MediaFile& file)
{
    return InternalDragOperationManager::shared().itemProvider(file);
}

class GroupViewTest : public QueueViewTest
{
protected:
    void TearDown() override
    {
        InternalDragOperationManager::shared().setCurrentlyDraggedFile(nullptr);
        QueueViewTest::TearDown();
    }
};

} // namespace

// Seven files at 1250 pixels lie in rows of 3, 3 and 1 with cells of a
// third of the width; a collapsed group shows its header alone; a stitching
// group shows one strip with a link between neighbours.
TEST_F(GroupViewTest, GridStripAndCollapsedGroups)
{
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"));
    ASSERT_NE(source, nullptr);
    const auto grid = group(QStringLiteral("grid"), copies(*source, 7));
    ShownGroup shown(*grid, 1250);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return shown.view->fileViews().size() == 7; }));
    const QList<FileView*> rows = shown.view->fileViews();
    const double cell = 1250.0 / 3;
    for (int index = 0; index < 7; ++index) {
        SCOPED_TRACE(index);
        const QRect frame = rows[index]->geometry();
        EXPECT_NEAR(frame.left(), (index % 3) * cell + GroupView::cellInset, 1);
        EXPECT_NEAR(frame.width(), cell - 2 * GroupView::cellInset, 1);
        EXPECT_EQ(frame.top(), GroupView::headerHeight() + GroupView::spacing
                                   + (index / 3) * (FileView::cardHeight + GroupView::spacing));
        EXPECT_EQ(frame.height(), FileView::cardHeight);
    }
    EXPECT_EQ(shown.view->height(), GroupView::headerHeight() + GroupView::spacing + 3 * FileView::cardHeight
                                        + 2 * GroupView::spacing);
    HV::Testing::waitUntil([&] {
        return std::all_of(rows.begin(), rows.end(), [](FileView* row) { return row->thumbnailView()->showsThumbnail(); });
    }, 30000);
    const QImage gridPicture = HV::Testing::saveScreenshot(&shown.host, QStringLiteral("GroupView-grid"));
    EXPECT_TRUE(HV::Testing::hasInk(gridPicture, shown.view->header()->geometry()));
    // The last row's empty space is the window's.
    const QRect empty(int(cell) + 40, rows[6]->geometry().top() + 20, 200, 60);
    EXPECT_FALSE(HV::Testing::hasInk(gridPicture, empty));

    // Collapsed: the header only, no rows.
    grid->setUIState({.isExpanded = false});
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return shown.view->fileViews().isEmpty(); }));
    shown.fit();
    EXPECT_EQ(shown.view->height(), GroupView::headerHeight());
    HV::Testing::saveScreenshot(&shown.host, QStringLiteral("GroupView-collapsed"));
    grid->setUIState({.isExpanded = true});

    // Stitching: three cells 400 wide with two links, scrolling sideways when
    // narrower than they are.
    const auto stitched = group(QStringLiteral("stitched"), copies(*source, 3));
    stitched->modifyCustomizations([](GroupCustomizations& customizations) { customizations.isStitching = true; });
    ASSERT_TRUE(stitched->customizations().isStitching);
    ShownGroup strip(*stitched, 1000);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return strip.view->fileViews().size() == 3; }));
    ASSERT_NE(strip.view->stitchingStrip(), nullptr);
    EXPECT_EQ(strip.view->linkSymbols().size(), 2);
    for (FileView* row : strip.view->fileViews())
        EXPECT_EQ(row->width(), int(GroupView::minimumFileViewWidth) - 2 * GroupView::cellInset);
    EXPECT_GT(strip.view->stitchingStrip()->horizontalScrollBar()->maximum(), 0);
    HV::Testing::waitUntil([&] {
        const QList<FileView*> cells = strip.view->fileViews();
        return std::all_of(cells.begin(), cells.end(), [](FileView* row) { return row->thumbnailView()->showsThumbnail(); });
    }, 30000);
    const QImage stripPicture = HV::Testing::saveScreenshot(&strip.host, QStringLiteral("GroupView-stitching"));
    const QRect link = strip.view->linkSymbols().first()->geometry().translated(
        strip.view->stitchingStrip()->geometry().topLeft());
    EXPECT_TRUE(HV::Testing::hasInk(stripPicture, link));

    // Stitching off: the grid again.
    stitched->modifyCustomizations([](GroupCustomizations& customizations) { customizations.isStitching = false; });
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return strip.view->stitchingStrip() == nullptr; }));
    strip.fit();
    EXPECT_EQ(strip.view->fileViews().size(), 3);
}

// Only the rows near the visible part exist; moving it builds the rows
// there and lets the others go.
TEST_F(GroupViewTest, RowsAreBuiltNearTheVisibleAreaOnly)
{
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"));
    ASSERT_NE(source, nullptr);
    TalvoKitSettings::kit().setDisableThumbnails(true);
    const auto many = group(QStringLiteral("many"), copies(*source, 90));
    GroupView view(*many);
    view.resize(1250, GroupView::heightFor(*many, 1250));
    EXPECT_EQ(view.height(), GroupView::headerHeight() + GroupView::spacing + 30 * FileView::cardHeight
                                 + 29 * GroupView::spacing);
    view.setVisibleArea(QRect(0, 0, 1250, 400));
    QCoreApplication::processEvents();
    const QList<FileView*> top = view.fileViews();
    EXPECT_GT(top.size(), 3);
    EXPECT_LT(top.size(), 30);
    EXPECT_EQ(top.first()->file(), many->files().first().get());
    view.setVisibleArea(QRect(0, view.height() - 400, 1250, 400));
    QCoreApplication::processEvents();
    const QList<FileView*> bottom = view.fileViews();
    EXPECT_LT(bottom.size(), 30);
    EXPECT_EQ(bottom.last()->file(), many->files().last().get());
    EXPECT_EQ(view.fileView(*many->files().first()), nullptr);
    TalvoKitSettings::kit().setDisableThumbnails(false);
}

// A file dragged from one group: over its own group nothing shows; over
// another "Move to Group" shows, and the drop moves it to that group's end
// with its conversion cleared. The dragged row fades, and comes back when
// the drag ends.
TEST_F(GroupViewTest, DraggingAFileIntoAnotherGroup)
{
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"));
    ASSERT_NE(source, nullptr);
    const ConversionGroup::MediaFiles files = copies(*source, 3);
    const auto from = group(QStringLiteral("from"), {files[0], files[1]});
    const auto to = group(QStringLiteral("to"), {files[2]});
    ShownGroup source_(*from, 820);
    ShownGroup target(*to, 820);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return source_.view->fileViews().size() == 2; }));
    EXPECT_FALSE(source_.view->isDropTarget());
    EXPECT_FALSE(target.view->isDropTarget());

    InternalDragOperationManager& manager = InternalDragOperationManager::shared();
    const QPoint overRows(400, GroupView::headerHeight() + 50);
    delete dragData(*files[0]);
    FileView* dragged = source_.view->fileView(*files[0]);
    ASSERT_NE(dragged, nullptr);
    EXPECT_DOUBLE_EQ(dragged->opacity(), 0.1);
    EXPECT_FALSE(source_.view->isDropTarget());
    EXPECT_TRUE(target.view->isDropTarget());
    // Its own group: no target, nothing shows.
    EXPECT_FALSE(HV::Testing::dragOver(source_.view, dragData(*files[0]), overRows, Qt::MoveAction));
    EXPECT_FALSE(source_.view->moveOverlay()->isVisible());

    // Another group: "Move to Group" while it hovers.
    std::unique_ptr<QMimeData> hovering(dragData(*files[0]));
    QDragEnterEvent enter(overRows, Qt::MoveAction, hovering.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(target.view->isDraggingInside());
    EXPECT_TRUE(target.view->moveOverlay()->isVisible());
    const QImage overlay = HV::Testing::saveScreenshot(&target.host, QStringLiteral("GroupView-move-overlay"));
    EXPECT_LT(HV::Testing::meanColor(overlay, target.view->moveOverlay()->geometry().adjusted(20, 5, -20, -5)).lightness(), 80);
    EXPECT_TRUE(HV::Testing::hasInk(overlay, target.view->moveOverlay()->geometry()));
    QDragLeaveEvent leave;
    QApplication::sendEvent(target.view, &leave);
    EXPECT_FALSE(target.view->moveOverlay()->isVisible());

    EXPECT_TRUE(HV::Testing::dropOn(target.view, dragData(*files[0]), overRows, Qt::MoveAction));
    EXPECT_EQ(to->files(), (ConversionGroup::MediaFiles{files[2], files[0]}));
    EXPECT_EQ(from->files(), ConversionGroup::MediaFiles{files[1]});
    EXPECT_EQ(files[0]->group(), to.get());
    manager.setCurrentlyDraggedFile(nullptr);
    EXPECT_FALSE(target.view->isDropTarget());

    // A file with a conversion loses it on the way.
    ASSERT_NE(attachWaitingConversion(*from, files[1]), nullptr);
    EXPECT_TRUE(HV::Testing::dropOn(target.view, dragData(*files[1]), overRows, Qt::MoveAction));
    EXPECT_EQ(to->files().last(), files[1]);
    EXPECT_EQ(files[1]->conversion(), nullptr);
    manager.setCurrentlyDraggedFile(nullptr);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return target.view->fileViews().size() == 3; }));
    for (FileView* row : target.view->fileViews())
        EXPECT_DOUBLE_EQ(row->opacity(), 1.0);
}

// A real drag from a row without a conversion, which ends outside any
// target, clears the record and brings the row back.
TEST_F(GroupViewTest, ADragThatEndsOutsideClearsTheRecord)
{
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("pattern.mov"));
    ASSERT_NE(file, nullptr);
    const auto lone = group(QStringLiteral("lone"), {file});
    ShownGroup shown(*lone, 600);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return shown.view->fileViews().size() == 1; }));
    FileView* row = shown.view->fileViews().first();
    bool recorded = false;
    const QMetaObject::Connection watch =
        QObject::connect(&InternalDragOperationManager::shared(), &InternalDragOperationManager::currentlyDraggedFileChanged,
                         [&] { recorded = recorded || InternalDragOperationManager::shared().currentlyDraggedFile() == file.get(); });
    // Press on the picture (not a button), then move past the drag distance.
    const QPoint start(row->width() / 2, 60);
    QTest::mousePress(row, Qt::LeftButton, Qt::NoModifier, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(40, 0)), row->mapToGlobal(QPointF(start + QPoint(40, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row, &move);
    QObject::disconnect(watch);
    EXPECT_TRUE(recorded);
    EXPECT_EQ(InternalDragOperationManager::shared().currentlyDraggedFile(), nullptr);
    EXPECT_DOUBLE_EQ(row->opacity(), 1.0);
    EXPECT_EQ(lone->files(), ConversionGroup::MediaFiles{file});

    // A row with a conversion is no drag source.
    ASSERT_NE(attachWaitingConversion(*lone, file), nullptr);
    recorded = false;
    QTest::mousePress(row, Qt::LeftButton, Qt::NoModifier, start);
    QApplication::sendEvent(row, &move);
    EXPECT_EQ(InternalDragOperationManager::shared().currentlyDraggedFile(), nullptr);
    QTest::mouseRelease(row, Qt::LeftButton, Qt::NoModifier, start);
}

// Drops that name no movable file change nothing and still count as done:
// a group that is gone, data without an identifier, a file in no group.
TEST_F(GroupViewTest, DropsThatMoveNothing)
{
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"));
    ASSERT_NE(source, nullptr);
    const ConversionGroup::MediaFiles files = copies(*source, 3);
    const auto from = group(QStringLiteral("from"), {files[0]});
    const auto to = group(QStringLiteral("to"), {files[1]});
    const QPoint point(100, 20);

    // The target's group is gone.
    auto gone = std::make_shared<ConversionGroup>(QStringLiteral("gone"), QStringLiteral("test.gone"));
    auto* orphan = new GroupView(*gone);
    delete dragData(*files[0]);
    EXPECT_TRUE(orphan->isDropTarget());
    gone.reset();
    QMimeData* data = dragData(*files[0]);
    QDropEvent drop(QPointF(point), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(orphan, &drop);
    delete data;
    delete orphan;
    EXPECT_EQ(from->files(), ConversionGroup::MediaFiles{files[0]});

    ShownGroup target(*to, 600);
    // No identifier: the internal type with nothing, and a plain file drop.
    auto* empty = new QMimeData;
    empty->setData(QString::fromLatin1(ContentTypes::internalFileDragMimeName), {});
    HV::Testing::dropOn(target.view, empty, point, Qt::MoveAction);
    auto* urls = new QMimeData;
    urls->setUrls({files[0]->url()});
    EXPECT_FALSE(HV::Testing::dropOn(target.view, urls, point, Qt::MoveAction));
    // A file that is in no group of the queue.
    EXPECT_TRUE(HV::Testing::dropOn(target.view, dragData(*files[2]), point, Qt::MoveAction));
    EXPECT_EQ(files[2]->group(), nullptr);
    EXPECT_EQ(to->files(), ConversionGroup::MediaFiles{files[1]});
    EXPECT_EQ(from->files(), ConversionGroup::MediaFiles{files[0]});
    EXPECT_FALSE(target.view->moveOverlay()->isVisible());
}

// Every button of a group and its rows that shows only a symbol has its
// tooltip; under the pointer, a row's white symbols stay visible on a light
// veil, not a light panel that hides them.
TEST_F(GroupViewTest, SymbolButtonsExplainThemselvesAndStayVisibleUnderThePointer)
{
    const ScopedPresentationPages pages;
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"));
    ASSERT_NE(source, nullptr);
    const auto clips = group(QStringLiteral("clips"), copies(*source, 1));
    ShownGroup shown(*clips, 600);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return shown.view->fileViews().size() == 1; }));
    QCoreApplication::processEvents();
    QStringList unexplained;
    int symbolButtons = 0;
    for (QAbstractButton* button : shown.view->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&shown.host) || !button->text().isEmpty() || button->icon().isNull())
            continue;
        ++symbolButtons;
        const auto* tooltip = button->findChild<TooltipOverlay*>(QString(), Qt::FindDirectChildrenOnly);
        if (!tooltip || tooltip->text().isEmpty())
            unexplained.append(button->accessibleName() + QLatin1Char('/') + button->metaObject()->className());
    }
    EXPECT_GE(symbolButtons, 9);
    EXPECT_TRUE(unexplained.isEmpty()) << unexplained.join(QStringLiteral(", ")).toStdString();

    FileView* row = shown.view->fileViews().constFirst();
    for (const char* name : {"Crop", "Actions", "Remove"}) {
        SCOPED_TRACE(name);
        QAbstractButton* button = nullptr;
        for (QAbstractButton* candidate : row->findChildren<QAbstractButton*>()) {
            if (candidate->isVisibleTo(&shown.host) && candidate->accessibleName() == QString::fromLatin1(name))
                button = candidate;
        }
        ASSERT_NE(button, nullptr);
        HV::Testing::hoverEnter(button);
        QCoreApplication::processEvents();
        const QImage picture = HV::Testing::saveScreenshot(&shown.host, QStringLiteral("GroupView-hovered-%1").arg(QLatin1String(name)));
        const QRect area(button->mapTo(&shown.host, QPoint(0, 0)), button->size());
        const int light = HV::Testing::countPixels(picture, area, [](const QColor& color) { return color.lightness() > 200; });
        EXPECT_GT(light, 0) << "the symbol shows";
        EXPECT_LT(light, area.width() * area.height() / 2) << "no light square";
        HV::Testing::hoverLeave(button);
    }
}
