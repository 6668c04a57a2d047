/*
 * Drives a MainWindowContentView through drags, drops, key presses, clicks and state writes, and
 * checks which page it shows, what sizes it asks for and which URLs reach the queue. A view picks
 * its first state when it is built, so the intro setting, the registered pages and any queued
 * files must be in place before that. With capturingBatches() the URLs end up in m_batches unread;
 * otherwise they are read into the shared ConversionQueue, and the view follows its changes a
 * little later. Scoped objects hold settings and hooks, since a failed ASSERT leaves a test early.
 */
#include "Talvo_4/Shell/MainWindowContentView.h"

#include "Talvo_4/FileIntake/DropCompatibility.h"
#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/FileIntake/OpenFilesButton.h"
#include "Talvo_4/QueueViews/GroupView+Header.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shell/AppDelegate.h"
#include "Talvo_4/Shell/ConversionsQueueView.h"
#include "Talvo_4/Shell/NoContentView.h"
#include "Talvo_4/Shell/StatusBar.h"
#include "Talvo_4/tests/QueueViews/QueueViewTestSupport.h"
#include "Talvo_4/tests/Shell/ContentPaints.h"
#include "Talvo_4/tests/Shell/PresentationPagesTestSupport.h"

#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/Batch.h"
#include "TalvoKit/Queue/DropZonesRegistry.h"
#include "TalvoKit/Queue/Intake.h"
#include "TalvoKit/Queue/IntakeRequest.h"

#include "HVCore/tests/ScopedHook.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace QueueViewTesting;

namespace {

// The intro setting as a test wants it, put back afterwards.
class ScopedDidShowIntro final
{
public:
    // The member initializer reads the stored value before the body overwrites it. Declare the
    // object ahead of the view it is meant for: the view looks at the setting while it is being
    // built.
    explicit ScopedDidShowIntro(bool value) : m_previous(TalvoSettings::application().didShowIntro())
    {
        TalvoSettings::application().setDidShowIntro(value);
    }
    ~ScopedDidShowIntro() { TalvoSettings::application().setDidShowIntro(m_previous); }

private:
    // The value found at construction. Two of these in nested or successive blocks unwind
    // correctly, since each puts back what it found itself.
    bool m_previous;
};

// The data is allocated without a parent and is not deleted here. It suits calls that take a
// pointer for one drag or drop; Hover keeps its own data as a member instead.
QMimeData* fileDrag(const QList<QUrl>& urls)
{
    auto* data = new QMimeData();
    data->setUrls(urls);
    return data;
}

// A drag of the data that enters the target and stays over it until the
// object goes (dragOver() leaves at once).
class Hover final
{
public:
    // Sends the enter first and the move second, because Qt hands a move to the widget that
    // accepted the enter before it. Both offer a copy only, with the left button held. The
    // position is in the target's own coordinates.
    Hover(QWidget* target, const QList<QUrl>& urls, const QPoint& position) : m_target(target)
    {
        m_data.setUrls(urls);
        QDragEnterEvent enter(position, Qt::CopyAction, &m_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(position, Qt::CopyAction, &m_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        // The answer is the move's, not the enter's: a target that takes the enter but refuses the
        // move counts as refusing.
        accepted = move.isAccepted();
    }
    // The leave is what makes the target drop its highlight, so the widget must still exist here.
    // Declare a Hover after its widget, or end it earlier through a unique_ptr.
    ~Hover()
    {
        QDragLeaveEvent leave;
        QApplication::sendEvent(m_target, &leave);
    }
    bool accepted = false;

private:
    QWidget* m_target;
    // Drag events carry just a pointer to their data, so the data lives as long as the hover does.
    // It is destroyed after the destructor's body, hence after the leave has been sent.
    QMimeData m_data;
};

// In the widget's own coordinates, as the events need them. QRect's centre rounds down: a widget
// of 800 × 520 gives (399, 259).
QPoint middle(QWidget* widget)
{
    return widget->rect().center();
}

// Adds to the queue fixture a record of the batches that reach the handler. The record stays empty
// in tests that do not call capturingBatches().
class MainWindowContentViewTest : public QueueViewTest
{
protected:
    void SetUp() override
    {
        QueueViewTest::SetUp();
        m_batches.clear();
    }

    // Captures what reaches the queue instead of reading it.
    ScopedHook<FileProcessor::BatchHandler> capturingBatches()
    {
        // The handler writes through this fixture, so the returned hook must go before the fixture
        // does; the tests hold it in a local of their body. Just the batch's URLs are kept, which
        // means that a test can check their number and order but not the batch's target.
        return ScopedHook<FileProcessor::BatchHandler>(FileProcessor::setBatchHandler,
                                                       [this](Batch batch) { m_batches.append(batch.urls); });
    }

    // One entry for each batch handed over, in order of arrival, with the URLs in the batch's own
    // order. The number of entries therefore tells apart one call with two files and two calls
    // with one.
    QList<QList<QUrl>> m_batches;
};

} // namespace

TEST(MainWindowContentViewState, TheInitialStateFollowsTheIntroSettingTheLaunchArgumentsAndTheQueue)
{
    // The introduction needs a registered page to be chosen at all; the next test shows what
    // happens without one.
    const ScopedPresentationPages pages;
    struct Case
    {
        const char* name;
        bool didShowIntro;
        QSet<QString> arguments;
        bool queueIsEmpty;
        PresentationState::Kind expected;
    };
    // The introduction wins over the queue: a first launch shows it even with files waiting, and
    // "--debug-intro" brings it back on a later launch. The row with "--debug" makes sure that a
    // mere beginning of that argument does not count. Once the introduction is out of the way, the
    // queue decides between noContent and content.
    const QList<Case> cases = {
        {"first launch, empty queue", false, {}, true, PresentationState::Kind::intro},
        {"first launch, files queued", false, {}, false, PresentationState::Kind::intro},
        {"--debug-intro", true, {QStringLiteral("--debug-intro")}, true, PresentationState::Kind::intro},
        {"later launch, empty queue", true, {QStringLiteral("--debug")}, true, PresentationState::Kind::noContent},
        {"later launch, files queued", true, {}, false, PresentationState::Kind::content},
    };
    for (const Case& entry : cases) {
        // The function is static and takes its three inputs as parameters, so the table needs
        // neither a view nor a change to the stored setting.
        EXPECT_EQ(MainWindowContentView::initialPresentationState(entry.didShowIntro, entry.arguments,
                                                                  entry.queueIsEmpty)
                      .kind(),
                  entry.expected)
            << entry.name;
    }
}

// Until the introduction has its page, a first launch shows the queue.
TEST(MainWindowContentViewState, WithoutAnIntroductionPageTheFirstLaunchShowsTheQueue)
{
    // Registers a page for crop alone, so the table of pages is not empty but lacks the
    // introduction.
    const ScopedPresentationPages pages({PresentationState::Kind::crop});
    // Without this check the two expectations below could fail, or pass, for a reason that has
    // nothing to do with the missing page.
    ASSERT_FALSE(PresentationPages::exists(PresentationState::Kind::intro));
    // The choice falls through to the queue: empty gives noContent, filled gives content. The
    // second call shows that "--debug-intro" cannot force a page that does not exist.
    EXPECT_EQ(MainWindowContentView::initialPresentationState(false, {}, true).kind(), PresentationState::Kind::noContent);
    EXPECT_EQ(MainWindowContentView::initialPresentationState(false, {QStringLiteral("--debug-intro")}, false).kind(),
              PresentationState::Kind::content);
}

TEST(MainWindowContentViewState, TheMinimumSizeFollowsTheState)
{
    // A typed null will do, as the size depends on the kind of state and not on the file. Code
    // behind minimumSizeFor must therefore not reach into the file of a crop or trim state.
    MediaFile* nobody = nullptr;
    // The custom-drop state alone needs more height, 400 instead of 280; the width is 400
    // throughout. The kind is printed as a number when a row fails.
    const QList<std::pair<PresentationState, QSize>> cases = {
        {PresentationState::intro(), {400, 280}},
        {PresentationState::crop(nobody), {400, 280}},
        {PresentationState::trim(nobody), {400, 280}},
        {PresentationState::customDrop({QUrl::fromLocalFile(QStringLiteral("/a.mov"))}), {400, 400}},
        {PresentationState::noContent(), {400, 280}},
        {PresentationState::content(), {400, 280}},
    };
    for (const auto& [state, size] : cases)
        EXPECT_EQ(MainWindowContentView::minimumSizeFor(state), size) << int(state.kind());
}

TEST_F(MainWindowContentViewTest, ClearedSettingsShowTheIntroductionAndALaterLaunchTheEmptyView)
{
    const ScopedPresentationPages pages;
    {
        // The setting and the view share a block, so both are gone before the second launch is
        // played with a view of its own.
        const ScopedDidShowIntro intro(false);
        MainWindowContentView view;
        EXPECT_EQ(view.presentationState().kind(), PresentationState::Kind::intro);
        EXPECT_EQ(view.stack()->currentWidget(), view.introPage());
        EXPECT_EQ(view.introPage()->objectName(), QStringLiteral("IntroView"));
        EXPECT_EQ(view.minimumSize(), QSize(400, 280));
        EXPECT_EQ(MainWindowContentView::preferredSizeFor(view.presentationState()), QSize(960, 600));
        // This view is never shown, so isVisible() would be false for any child. isVisibleTo()
        // asks whether the bar would show if the view did, which is what tells the two states
        // apart.
        EXPECT_FALSE(view.statusBar()->isVisibleTo(&view));
    }
    const ScopedDidShowIntro intro(true);
    MainWindowContentView view;
    // With a group left over from elsewhere the view would start as content, and the expectations
    // below would blame the wrong thing.
    ASSERT_TRUE(ConversionQueue::shared().groups().isEmpty());
    EXPECT_EQ(view.presentationState().kind(), PresentationState::Kind::noContent);
    EXPECT_EQ(view.stack()->currentWidget(), view.noContentView());
    EXPECT_TRUE(view.statusBar()->isVisibleTo(&view));
    EXPECT_EQ(view.minimumSize(), QSize(400, 280));
}

TEST_F(MainWindowContentViewTest, TheQueueSwitchesBetweenTheEmptyViewAndTheListOnlyOutsideEditorsAndOverlays)
{
    const ScopedPresentationPages pages;
    const ScopedDidShowIntro intro(true);
    MainWindowContentView view;
    view.resize(800, 520);
    view.show();
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(file);

    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), copies(*file, 1));
    // The view learns of a change in the queue with a delay, so the state is polled here and after
    // the removal below instead of being read at once.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return view.presentationState().kind() == PresentationState::Kind::content; }));
    EXPECT_EQ(view.stack()->currentWidget(), view.queueView());
    // A group leaves by itself once its last file has gone.
    clips->removeAllFiles();
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return view.presentationState().kind() == PresentationState::Kind::noContent; }));
    EXPECT_EQ(view.stack()->currentWidget(), view.noContentView());

    // Crop, trim and the custom-drop overlay stay while the queue changes.
    const QList<PresentationState> steady = {PresentationState::crop(file.get()), PresentationState::trim(file.get()),
                                             PresentationState::customDrop({file->url()})};
    // Each state meets both changes that would otherwise switch the page: the queue filling and
    // the queue emptying. The states hold a plain pointer to the file, which the shared pointer
    // above keeps alive.
    for (const PresentationState& state : steady) {
        view.setPresentationState(state);
        const std::shared_ptr<ConversionGroup> more = group(QStringLiteral("More"), copies(*file, 1));
        // Nothing signals that a switch did not happen, so the test gives a wrong one 50 ms to
        // show up. Checking at once would pass before the view had even heard of the group.
        QTest::qWait(50);
        // Compares the whole state, not just its kind, so the file or the URLs it carries must be
        // unchanged too.
        EXPECT_EQ(view.presentationState(), state) << int(state.kind());
        more->removeAllFiles();
        // The group leaves the queue later than its files do. Waiting for that makes the next
        // check cover the emptied queue, and lets the next round start from an empty one.
        EXPECT_TRUE(HV::Testing::waitUntil([] { return ConversionQueue::shared().groups().isEmpty(); }));
        QTest::qWait(50);
        EXPECT_EQ(view.presentationState(), state) << int(state.kind());
    }
}

TEST_F(MainWindowContentViewTest, AWriteThroughTheEnvironmentSwitchesTheContentAndKeepsTheListWhereItWas)
{
    const ScopedPresentationPages pages;
    const ScopedDidShowIntro intro(true);
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(file);
    // Forty rows are far taller than the 400 pixels of the view, which gives the list something to
    // scroll.
    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), copies(*file, 40));
    MainWindowContentView view;
    view.resize(600, 400);
    view.show();
    ASSERT_EQ(view.presentationState().kind(), PresentationState::Kind::content);
    QScrollBar* scroll = view.queueView()->scrollArea()->verticalScrollBar();
    // The range grows as the rows are laid out. Set too early, the value of 200 would be clamped
    // to a smaller maximum and the comparison at the end would fail.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return scroll->maximum() > 200; }));
    scroll->setValue(200);
    // Created after the set-up, so that it counts the two writes below and nothing from the view's
    // construction.
    QSignalSpy drags(&view, &MainWindowContentView::shouldAllowWindowDragChanged);

    // A view inside the content reaches the state through the environment.
    const HV::Binding<PresentationState> binding =
        HV::Environment::value(view.queueView()->scrollArea(), mainWindowPresentationStateKey);
    // The write takes effect before set() returns: the checks that follow read the state, the page
    // and the sizes without waiting.
    binding.set(PresentationState::crop(file.get()));
    EXPECT_EQ(view.presentationState(), PresentationState::crop(file.get()));
    EXPECT_EQ(binding.get(), PresentationState::crop(file.get()));
    ASSERT_TRUE(view.overlayPage());
    EXPECT_EQ(view.stack()->currentWidget(), view.overlayPage());
    EXPECT_EQ(view.overlayPage()->objectName(), QStringLiteral("CropView"));
    // The list is hidden and not destroyed while the editor shows, which is why its scroll
    // position can survive the round trip.
    EXPECT_FALSE(view.queueView()->isVisible());
    EXPECT_FALSE(view.shouldAllowWindowDrag());
    EXPECT_EQ(view.minimumSize(), QSize(400, 280));
    EXPECT_FALSE(view.statusBar()->isVisibleTo(&view));

    binding.set(PresentationState::content());
    EXPECT_EQ(view.stack()->currentWidget(), view.queueView());
    EXPECT_EQ(scroll->value(), 200);
    EXPECT_TRUE(view.shouldAllowWindowDrag());
    // One change to false on entering crop and one to true on returning to the content.
    EXPECT_EQ(drags.count(), 2);
    EXPECT_EQ(view.minimumSize(), QSize(400, 280));
}

// The queue's list ends above the status bar, so that no bar lies over the
// scrolled rows: a scroll step paints the band it uncovers, not the rows
// that stayed in sight, and the list's end still lies its bottom inset
// above the window's bottom.
TEST_F(MainWindowContentViewTest, TheQueueListEndsAboveTheStatusBarSoThatAScrollPaintsOnlyWhatItUncovers)
{
    const ScopedPresentationPages pages;
    const ScopedDidShowIntro intro(true);
    const bool thumbnailsWereOff = TalvoKitSettings::kit().disableThumbnails();
    // Armed before the setting is changed, because a failed ASSERT returns from the test at once
    // and would otherwise leave thumbnails off for the tests after it.
    const auto restoreThumbnails = qScopeGuard([&] { TalvoKitSettings::kit().setDisableThumbnails(thumbnailsWereOff); });
    // A thumbnail that arrives during the measured scroll would repaint its row and look like a
    // row painted without need.
    TalvoKitSettings::kit().setDisableThumbnails(true);
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(file);
    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), copies(*file, 40));
    MainWindowContentView view;
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(view.presentationState().kind(), PresentationState::Kind::content);
    ConversionsQueueView& list = *view.queueView();
    QScrollBar* scroll = list.scrollArea()->verticalScrollBar();
    // A maximum above 600 leaves both scroll positions used below, 300 and 420, free of clamping.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return scroll->maximum() > 600; }));
    const QWidget* viewport = list.scrollArea()->viewport();
    // Maps the point one past the viewport's last pixel row, that is its lower edge, so an edge
    // that just touches the bar's top still passes.
    EXPECT_LE(viewport->mapTo(&view, QPoint(0, viewport->height())).y(), view.statusBar()->geometry().top());

    scroll->setValue(300);
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(&view, QStringLiteral("MainWindowContentView-queue-scrolled"));
    // Scrolling from 300 to 420 moves the rows up by 120 pixels and uncovers a band that high at
    // the viewport's bottom. The middle of the viewport lies above that band, so it should be
    // moved and not painted.
    const QPoint stayed(viewport->width() / 2, viewport->height() / 2);
    ASSERT_TRUE(waitUntilSizesAreKnown(*clips));
    // Any update still pending would be counted with the scroll's own. Sizes come first, since a
    // size that becomes known can itself cause another paint.
    ASSERT_TRUE(waitUntilQuiet(view));
    QRegion painted;
    {
        // Records from here to the end of the block. The events are processed inside it, since
        // scrolling merely schedules the paint.
        const ContentPaints paints(*list.scrollArea());
        scroll->setValue(420);
        QCoreApplication::processEvents();
        painted = paints.painted();
    }
    // An empty region would satisfy the next check as well, so this one proves that the scroll was
    // seen at all.
    EXPECT_FALSE(painted.isEmpty());
    EXPECT_FALSE(painted.contains(stayed)) << painted.boundingRect().height() << " pixels high painted";

    scroll->setValue(scroll->maximum());
    QCoreApplication::processEvents();
    // The group's frame is in the coordinates of the scrolled content; taking the scroll position
    // off turns it into the viewport's.
    const QRect last = list.groupFrame(*ConversionQueue::shared().groups().constLast()).translated(-list.scrollPosition());
    // QRect's bottom is its last pixel row, hence the 1 to reach the edge: a rectangle from 0 with
    // a height of 100 has its bottom at 99. Edge and inset together must come to the view's full
    // height, status bar included.
    EXPECT_EQ(viewport->mapTo(&view, last.bottomLeft()).y() + 1 + ConversionsQueueView::bottomInset, view.height());
    HV::Testing::saveScreenshot(&view, QStringLiteral("MainWindowContentView-queue-end"));
}

TEST_F(MainWindowContentViewTest, DroppedClipsAreQueuedAndTheCustomTargetShowsOnlyForFileDrags)
{
    const ScopedPresentationPages pages;
    const ScopedDidShowIntro intro(true);
    MainWindowContentView view;
    view.resize(800, 520);
    ASSERT_TRUE(HV::Testing::showActivated(&view));
    // The clips are real videos because no hook is set here: what is dropped goes through the
    // actual reading. An empty path means that the video could not be made.
    const QString first = TalvoTestSupport::makeVideo(m_folder.filePath(QStringLiteral("first.mp4")));
    const QString second = TalvoTestSupport::makeVideo(m_folder.filePath(QStringLiteral("second.mp4")));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    const QList<QUrl> clips = {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)};

    // Web links light nothing.
    EXPECT_FALSE(HV::Testing::dragOver(&view, fileDrag({QUrl(QStringLiteral("https://example.com/a.mp4"))}),
                                       middle(&view)));
    EXPECT_FALSE(view.customDropTarget()->isVisible());

    // A drag of files shows the target; the screenshot shows it.
    {
        // The hover lasts for the block, so the geometry and the screenshot are taken while the
        // drag is still over the view.
        const Hover hover(&view, clips, middle(&view));
        EXPECT_TRUE(hover.accepted);
        EXPECT_TRUE(view.isTargetOfDrop());
        EXPECT_TRUE(view.customDropTarget()->isVisible());
        const QRect target = view.customDropTarget()->geometry();
        // Measures from the target's lower edge. In a view 520 high, a target whose last pixel row
        // is 499 is 520 - 499 - 1 = 20 pixels from the bottom.
        EXPECT_EQ(view.height() - target.bottom() - 1, CustomDropTarget::bottomDistance);
        // One pixel of tolerance, as both centres are rounded down to whole pixels.
        EXPECT_LE(std::abs(target.center().x() - view.rect().center().x()), 1);
        const QImage picture = HV::Testing::saveScreenshot(&view, QStringLiteral("MainWindowContent-FileDrag"));
        EXPECT_TRUE(HV::Testing::hasInk(picture, target));
    }
    EXPECT_FALSE(view.customDropTarget()->isVisible());

    // A drop outside the target (and outside views with targets of their
    // own) queues the files, local ones only, in drop order.
    QList<QUrl> mixed = clips;
    // The web link goes between the two clips, so a filter that stopped at the first unsuitable
    // URL would lose the second clip.
    mixed.insert(1, QUrl(QStringLiteral("https://example.com/b.mp4")));
    EXPECT_TRUE(HV::Testing::dropOn(&view, fileDrag(mixed), QPoint(20, 60)));
    EXPECT_FALSE(view.customDropTarget()->isVisible());
    // Counts files across all groups, so the test does not depend on how the two are grouped. Both
    // are read for real, hence the limit of 20 seconds.
    EXPECT_TRUE(HV::Testing::waitUntil(
        [] {
            qint64 files = 0;
            for (const auto& queued : ConversionQueue::shared().groups())
                files += queued->files().size();
            return files == 2;
        },
        20000));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return view.presentationState().kind() == PresentationState::Kind::content; }));
}

TEST_F(MainWindowContentViewTest, DropsDuringTheIntroductionAreRefusedAndTheCustomTargetTakesItsURLsInOrder)
{
    const ScopedPresentationPages pages;
    const auto hook = capturingBatches();
    // "b" comes before "a" on purpose for the checks below: a list sorted on its way would no
    // longer equal this one.
    const QList<QUrl> urls = {QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("b.mov"))),
                              QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("a.mov")))};
    {
        const ScopedDidShowIntro intro(false);
        MainWindowContentView view;
        view.resize(960, 600);
        ASSERT_TRUE(HV::Testing::showActivated(&view));
        // Keeps a drag over the view while the introduction shows; the target must stay hidden
        // then, though the same drag reveals it in the second half.
        const Hover hover(&view, urls, middle(&view));
        EXPECT_FALSE(view.customDropTarget()->isVisible());
        EXPECT_FALSE(HV::Testing::dropOn(&view, fileDrag(urls), middle(&view)));
        // Gives a batch that was wrongly handed over time to arrive before the list is checked for
        // being empty.
        QTest::qWait(20);
        EXPECT_TRUE(m_batches.isEmpty());
        EXPECT_EQ(view.presentationState().kind(), PresentationState::Kind::intro);
    }
    const ScopedDidShowIntro intro(true);
    MainWindowContentView view;
    view.resize(800, 520);
    ASSERT_TRUE(HV::Testing::showActivated(&view));
    // Held by pointer so that the drag over the window can be ended in the middle of the test,
    // after the drop.
    auto hover = std::make_unique<Hover>(&view, urls, middle(&view));
    CustomDropTarget* target = view.customDropTarget();
    ASSERT_TRUE(target->isVisible());
    {
        // A second hover, over the target itself, while the one over the window goes on: the
        // target must be visible before it can be entered.
        const Hover onTarget(target, urls, middle(target));
        EXPECT_TRUE(target->isHovered());
        HV::Testing::saveScreenshot(&view, QStringLiteral("MainWindowContent-CustomDropTarget"));
    }
    EXPECT_TRUE(HV::Testing::dropOn(target, fileDrag(urls), middle(target)));
    hover.reset();
    EXPECT_EQ(view.presentationState(), PresentationState::customDrop(urls));
    EXPECT_EQ(view.presentationState().urls(), urls);
    EXPECT_EQ(view.overlayPage()->objectName(), QStringLiteral("CustomDropOverlayView"));
    EXPECT_EQ(view.minimumSize(), QSize(400, 400));
    // Customizing comes before queueing: the URLs now sit in the state, and none may have gone to
    // the queue by itself.
    QTest::qWait(20);
    EXPECT_TRUE(m_batches.isEmpty());
    // A drop on the window while the overlay shows goes to the hidden queue.
    EXPECT_TRUE(HV::Testing::dropOn(&view, fileDrag({urls.first()}), QPoint(20, 20)));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return m_batches.size() == 1; }));
    // value() gives an empty list when no batch came, so a failed wait above ends in a failed
    // comparison and not in a read past the end.
    EXPECT_EQ(m_batches.value(0), QList<QUrl>{urls.first()});
}

TEST_F(MainWindowContentViewTest, PastingAFileListQueuesTheLocalFilesAtOnce)
{
    const auto hook = capturingBatches();
    const ScopedDidShowIntro intro(true);
    // The view sits inside a plain window, and the key press below goes to that window. Pasting
    // must therefore work without the key being sent to the view itself.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new MainWindowContentView(&window);
    layout->addWidget(view);
    window.resize(800, 520);
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    const QList<QUrl> urls = {QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("one.mov"))),
                              QUrl(QStringLiteral("https://example.com/x.mov")),
                              QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("two.mov")))};
    auto* data = new QMimeData();
    // Written as the raw text of the format, one URL a line and each line ended by CR LF, with the
    // web link in the middle.
    data->setData(QStringLiteral("text/uri-list"),
                  (urls.at(0).toString() + QStringLiteral("\r\n") + urls.at(1).toString() + QStringLiteral("\r\n")
                   + urls.at(2).toString() + QStringLiteral("\r\n"))
                      .toUtf8());
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return m_batches.size() == 1; }));
    // The link is left out, and the two local files arrive in one batch in their listed order.
    EXPECT_EQ(m_batches.value(0), (QList<QUrl>{urls.at(0), urls.at(2)}));
    // The clipboard is shared by the whole application and would carry these URLs into later
    // tests.
    QGuiApplication::clipboard()->clear();
}

TEST_F(MainWindowContentViewTest, TheEmptyViewInvitesFilesAndItsButtonOpensTheImportPanel)
{
    const auto hook = capturingBatches();
    const ScopedDidShowIntro intro(true);
    MainWindowContentView view;
    view.resize(800, 520);
    ASSERT_TRUE(HV::Testing::showActivated(&view));
    NoContentView* empty = view.noContentView();
    ASSERT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->invitation()->text(), QStringLiteral("Add some files to start..."));
    EXPECT_EQ(empty->addButton()->accessibleName(), QStringLiteral("Open..."));
    // The pop has settled (animations are off) at the normal size.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return empty->addButton()->scale() == 1.0; }));
    // From a base of 0.6 the first flag takes away 0.3 and the second adds 0.3, so with both set
    // they cancel out at 0.6. The comparison allows for the rounding of such sums.
    EXPECT_DOUBLE_EQ(NoContentAddButton::tintOpacity(false, false), 0.6);
    EXPECT_DOUBLE_EQ(NoContentAddButton::tintOpacity(false, true), 0.9);
    EXPECT_DOUBLE_EQ(NoContentAddButton::tintOpacity(true, false), 0.3);
    EXPECT_DOUBLE_EQ(NoContentAddButton::tintOpacity(true, true), 0.6);
    const QImage picture = HV::Testing::saveScreenshot(&view, QStringLiteral("MainWindowContent-EmptyQueue"));
    const QRect button(empty->addButton()->mapTo(&view, QPoint(0, 0)), empty->addButton()->size());
    // Sampled 30 pixels right of and below the button's centre, so that a symbol in the middle
    // does not decide the colour.
    const QColor centre = picture.pixelColor(button.center() + QPoint(30, 30));
    EXPECT_GT(centre.blue(), centre.red()) << "the accent's tint";
    EXPECT_TRUE(HV::Testing::hasInk(picture, QRect(empty->invitation()->mapTo(&view, QPoint(0, 0)),
                                                   empty->invitation()->size())));

    // Cancelling changes nothing; files and a folder chosen together go on
    // in one call.
    QTest::mouseClick(empty->addButton(), Qt::LeftButton, {}, middle(empty->addButton()));
    auto* panel = view.findChild<QFileDialog*>(OpenFilesButton::panelIdentifier);
    ASSERT_TRUE(panel);
    // The test types into the panel's own widgets, which a dialog of the platform would not offer.
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
    panel->reject();
    QTest::qWait(20);
    EXPECT_TRUE(m_batches.isEmpty());

    const QString clipPath = m_folder.filePath(QStringLiteral("clip.mov"));
    // An empty file is enough: it has to exist for the panel to accept its name, but the captured
    // batch is never read. The temporary QFile closes it at the end of the statement.
    QFile(clipPath).open(QIODevice::WriteOnly);
    const QString folder = m_folder.filePath(QStringLiteral("more"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QTest::mouseClick(empty->addButton(), Qt::LeftButton, {}, middle(empty->addButton()));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return view.findChild<QFileDialog*>(OpenFilesButton::panelIdentifier); }));
    panel = view.findChild<QFileDialog*>(OpenFilesButton::panelIdentifier);
    ASSERT_TRUE(panel);
    // The first panel starts at home, not in the working folder (the
    // application's temporary folder).
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir::home().canonicalPath());
    // Set before the names are typed, because they are relative and resolved against the panel's
    // folder.
    panel->setDirectory(m_folder.path());
    // The object name is the one Qt gives the name field of its own file dialog.
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    // Quotes around each name let Qt's dialog take several at once; here they select a file and a
    // folder together.
    name->setText(QStringLiteral("\"clip.mov\" \"more\""));
    // QFileDialog declares accept() protected, while QDialog has it public. The call through the
    // base is still virtual and runs the file dialog's own version.
    static_cast<QDialog*>(panel)->accept();
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return m_batches.size() == 1; }));
    QList<QUrl> chosen = m_batches.value(0);
    // The order in which the panel reports its selection is not under test, so the list is sorted
    // before it is compared.
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (QList<QUrl>{QUrl::fromLocalFile(clipPath), QUrl::fromLocalFile(folder)}));
    // The next one starts where the last was left.
    QFileDialog* next = OpenFilesButton::presentOpenPanel(&view, nullptr);
    EXPECT_EQ(QDir(next->directory()).canonicalPath(), QDir(m_folder.path()).canonicalPath());
    next->reject();
    // The remembered folder outlasts the view. Left alone, it would make the first panel of a
    // later test start in this test's folder.
    OpenFilesButton::rememberFolder(QString());
}

// Without the pages of the introduction, the editors and the custom-drop
// overlay, nothing leads to a blank page: a first launch shows the empty
// queue, the states are refused, and a file drag shows no customize target.
TEST_F(MainWindowContentViewTest, WithoutTheirPagesNoStateLeadsToABlankPage)
{
    const auto hook = capturingBatches();
    // A first launch without registered pages: the introduction is due but has nowhere to show,
    // and the empty queue leads to noContent.
    const ScopedDidShowIntro intro(false);
    MainWindowContentView view;
    view.resize(800, 520);
    ASSERT_TRUE(HV::Testing::showActivated(&view));
    EXPECT_EQ(view.presentationState().kind(), PresentationState::Kind::noContent);
    EXPECT_EQ(view.stack()->currentWidget(), view.noContentView());
    EXPECT_TRUE(view.statusBar()->isVisible());
    EXPECT_FALSE(view.backButton()->isVisible());
    const QImage picture = HV::Testing::saveScreenshot(&view, QStringLiteral("MainWindowContent-FirstRun"));
    EXPECT_TRUE(HV::Testing::hasInk(picture, QRect(view.noContentView()->invitation()->mapTo(&view, QPoint(0, 0)),
                                                   view.noContentView()->invitation()->size())));

    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("clip.mp4"), 1);
    ASSERT_TRUE(file);
    const HV::Binding<PresentationState> binding = HV::Environment::value(view.noContentView(), mainWindowPresentationStateKey);
    // The four states whose pages are missing. Each write is refused at once and leaves the
    // previous state standing, so the loop needs no reset between rounds.
    for (const PresentationState& state : {PresentationState::intro(), PresentationState::crop(file.get()),
                                           PresentationState::trim(file.get()),
                                           PresentationState::customDrop({file->url()})}) {
        binding.set(state);
        EXPECT_EQ(view.presentationState().kind(), PresentationState::Kind::noContent) << int(state.kind());
        EXPECT_EQ(view.stack()->currentWidget(), view.noContentView());
    }
    const QList<QUrl> urls{file->url()};
    {
        const Hover hover(&view, urls, middle(&view));
        // The drag is still accepted, as the files can go to the queue; what is missing is just
        // the offer to customize them.
        EXPECT_TRUE(hover.accepted);
        EXPECT_FALSE(view.customDropTarget()->isVisible());
    }
    // Dropped in the middle of the view, it goes the ordinary way and arrives as one batch.
    EXPECT_TRUE(HV::Testing::dropOn(&view, fileDrag(urls), middle(&view)));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return m_batches.size() == 1; }));
}

// From every page but the queue's, Escape and "Back to Queue" return to
// the queue, and files opened or handed over bring it back.
TEST_F(MainWindowContentViewTest, EscapeTheBackButtonAndOpenedFilesReturnToTheQueue)
{
    const ScopedPresentationPages pages;
    const auto hook = capturingBatches();
    const ScopedDidShowIntro intro(true);
    MainWindowContentView view;
    view.resize(960, 600);
    ASSERT_TRUE(HV::Testing::showActivated(&view));
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("clip.mp4"), 1);
    ASSERT_TRUE(file);
    // The states point at the file without owning it; the shared pointer above has to outlive the
    // loops.
    const QList<PresentationState> pagesToLeave{PresentationState::intro(), PresentationState::crop(file.get()),
                                                PresentationState::trim(file.get()),
                                                PresentationState::customDrop({file->url()})};
    enum class Way { escape, backButton, openPanel, handOver };
    // Four ways out of four pages make 16 rounds. Each begins by setting the page anew, and the
    // two ASSERTs confirm that there is a page to leave.
    for (const Way way : {Way::escape, Way::backButton, Way::openPanel, Way::handOver}) {
        for (const PresentationState& state : pagesToLeave) {
            SCOPED_TRACE(testing::Message() << int(way) << " " << ScopedPresentationPages::name(state.kind()));
            view.setPresentationState(state);
            ASSERT_EQ(view.presentationState(), state);
            ASSERT_TRUE(view.backButton()->isVisible());
            if (way == Way::escape && state.kind() == PresentationState::Kind::crop)
                HV::Testing::saveScreenshot(&view, QStringLiteral("MainWindowContent-PageWithWayBack"));
            switch (way) {
            case Way::escape:
                QTest::keyClick(&view, Qt::Key_Escape);
                break;
            case Way::backButton:
                QTest::mouseClick(view.backButton(), Qt::LeftButton);
                break;
            case Way::openPanel: {
                QFileDialog* panel = OpenFilesButton::presentOpenPanel(&view, nullptr);
                panel->setDirectory(m_folder.path());
                // The name of the clip made above in the same folder; the panel accepts it because
                // the file exists.
                panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("clip.mp4"));
                static_cast<QDialog*>(panel)->accept();
                break;
            }
            case Way::handOver: {
                // The delegate is created on the spot and is told nothing about the view, so the
                // view has to notice the handed-over files by itself.
                AppDelegate delegate;
                delegate.openURLs({file->url()});
                break;
            }
            }
            // Returning to the queue means noContent here: the hook captures the batches, so the
            // shared queue stays empty even when files were opened.
            EXPECT_TRUE(HV::Testing::waitUntil([&] { return view.presentationState().kind() == PresentationState::Kind::noContent; }));
            EXPECT_EQ(view.stack()->currentWidget(), view.noContentView());
            EXPECT_FALSE(view.backButton()->isVisible());
        }
    }
    OpenFilesButton::rememberFolder(QString());
    // Escape and the back button hand over nothing. The open panel and the hand-over send one
    // batch for each of the four pages: 2 × 4 = 8.
    EXPECT_EQ(m_batches.size(), 8);
}

// A drop from outside is answered with a copy (a link where the source
// offers only that), never with a move, even where the source proposes one:
// a file manager would delete the originals after a move.
TEST_F(MainWindowContentViewTest, OutsideDropsAreAnsweredWithACopy)
{
    const auto hook = capturingBatches();
    const ScopedDidShowIntro intro(true);
    MainWindowContentView view;
    view.resize(800, 520);
    ASSERT_TRUE(HV::Testing::showActivated(&view));
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("clip.mp4"), 1);
    ASSERT_TRUE(file);
    const auto clips = group(QStringLiteral("Clips"), {file});
    auto* header = new GroupViewHeader(*clips);
    // The header gets a window of its own, so it answers the drags by itself and not through the
    // main view.
    Host headerHost(header, QRect(8, 8, 600, GroupViewHeader::preferredHeight()), QSize(616, 60));
    headerHost.show();

    // What the source offers, which of these it proposes, and the answer expected. A move by
    // itself is refused, since neither a copy nor a link is on offer. The answer's action is
    // compared only in the accepted cases.
    const struct {
        const char* name;
        Qt::DropActions offered;
        Qt::DropAction proposed;
        bool accepted;
        Qt::DropAction answered;
    } cases[] = {
        {"copy or move, move proposed", Qt::CopyAction | Qt::MoveAction, Qt::MoveAction, true, Qt::CopyAction},
        {"copy, move or link", Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction, true, Qt::CopyAction},
        {"link only", Qt::LinkAction, Qt::LinkAction, true, Qt::LinkAction},
        {"move only", Qt::MoveAction, Qt::MoveAction, false, Qt::IgnoreAction},
    };
    for (QWidget* target : {static_cast<QWidget*>(&view), static_cast<QWidget*>(header)}) {
        for (const auto& entry : cases) {
            SCOPED_TRACE(testing::Message() << target->metaObject()->className() << ": " << entry.name);
            QMimeData data;
            data.setUrls({file->url()});
            const QPoint point = middle(target);
            QDragEnterEvent enter(point, entry.offered, &data, Qt::LeftButton, Qt::NoModifier);
            // The event would otherwise start with a default that Qt picks from the offered
            // actions. Setting it plays a source that proposes this action; the same is done for
            // the move and the drop.
            enter.setDropAction(entry.proposed);
            QApplication::sendEvent(target, &enter);
            QDragMoveEvent move(point, entry.offered, &data, Qt::LeftButton, Qt::NoModifier);
            move.setDropAction(entry.proposed);
            QApplication::sendEvent(target, &move);
            EXPECT_EQ(move.isAccepted(), entry.accepted);
            if (entry.accepted) {
                EXPECT_EQ(move.dropAction(), entry.answered);
            }
            // The drop is a separate event and must be answered anew. Its action is what the
            // source acts on, so a right answer to the move alone would not be enough.
            QDropEvent drop(QPointF(point), entry.offered, &data, Qt::LeftButton, Qt::NoModifier);
            drop.setDropAction(entry.proposed);
            QApplication::sendEvent(target, &drop);
            EXPECT_EQ(drop.isAccepted(), entry.accepted);
            // An ignored drop gives the source nothing to do.
            if (entry.accepted) {
                EXPECT_EQ(drop.dropAction(), entry.answered);
                EXPECT_NE(drop.dropAction(), Qt::MoveAction);
            }
            QDragLeaveEvent leave;
            QApplication::sendEvent(target, &leave);
        }
    }
}

// A drop zone's files that make a second group in the window (below a
// first group that fits the list, and below one that scrolls it): each
// group's header is drawn once, at its place, and the screen shows what a
// full paint of the window shows.
TEST_F(MainWindowContentViewTest, ADropZonesNewGroupIsDrawnOnce)
{
    const ScopedPresentationPages pages;
    const ScopedDidShowIntro intro(true);
    const bool thumbnailsWereOff = TalvoKitSettings::kit().disableThumbnails();
    const auto restoreThumbnails = qScopeGuard([&] { TalvoKitSettings::kit().setDisableThumbnails(thumbnailsWereOff); });
    // Pictures arriving at their own time would keep changing the window while the screen is
    // compared with a fresh paint.
    TalvoKitSettings::kit().setDisableThumbnails(true);
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(source);
    Preset* preset = PresetRegistry::shared().presetNamed(QStringLiteral("MP4"));
    ASSERT_NE(preset, nullptr);
    DropZonesRegistry::DropZone zone = DropZonesRegistry::DropZone::make(QStringLiteral("Zone"));
    zone.setPresets({preset});
    for (const int filesBefore : {1, 12}) {
        SCOPED_TRACE(filesBefore);
        const std::shared_ptr<ConversionGroup> first = group(QStringLiteral("first"), copies(*source, filesBefore));
        // Built with the first group already queued, so the second one is the only group to arrive
        // while the window shows.
        MainWindowContentView view;
        view.resize(900, 600);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(waitUntilSizesAreKnown(*first));
        ASSERT_TRUE(waitUntilQuiet(view));
        // The zone reads its items side by side and places each as it is
        // read, as a drop on it does.
        IntakeRequest request;
        for (int index = 0; index < 3; ++index) {
            // QFile::copy() does not overwrite, and the copies of the first round stay in the
            // folder. The number of files in the name keeps the rounds apart: "dropped-1-0.mp4"
            // and "dropped-12-0.mp4".
            const QString copy = m_folder.filePath(QStringLiteral("dropped-%1-%2.mp4").arg(filesBefore).arg(index));
            ASSERT_TRUE(QFile::copy(source->url().toLocalFile(), copy));
            request.urls.append(QUrl::fromLocalFile(copy));
        }
        request.target = IntakeTarget::toDropZone(zone);
        // Waits while the event loop goes on running, so the window lays out and paints the new
        // group as its files come in.
        const IntakeReport report = QCoro::waitFor(Intake::take(std::move(request)));
        EXPECT_TRUE(report.failures.isEmpty());
        // All three files must share one group, even though each is placed by itself.
        ASSERT_EQ(report.groups.size(), 1);
        const std::shared_ptr<ConversionGroup> second = report.groups.first();
        ASSERT_TRUE(waitUntilSizesAreKnown(*second));
        ASSERT_TRUE(waitUntilQuiet(view));
        QImage screen;
        QImage fresh;
        // The screen holds what the window's partial updates have left there, while grab() paints
        // it all anew. A header drawn twice or left at an old place is in the first picture and
        // not in the second. Both are taken again on each try, since the screen can lag behind,
        // and turned into one pixel format so that equality compares pixels.
        EXPECT_TRUE(HV::Testing::waitUntil([&] {
            screen = view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            fresh = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
            return screen == fresh;
        }));
        const QString name = QStringLiteral("MainWindowContentView-dropZone-%1").arg(filesBefore);
        HV::Testing::saveScreenshot(screen, name);
        // The full paint is saved just when the two differ, to be laid beside the screen's picture
        // of the last try.
        if (screen != fresh)
            HV::Testing::saveScreenshot(fresh, name + QStringLiteral("-painted"));
        second->removeAllFiles();
        first->removeAllFiles();
        // The next round needs its own group to be the first in the queue, so the test stops here
        // if the groups do not leave.
        ASSERT_TRUE(HV::Testing::waitUntil([] { return ConversionQueue::shared().groups().isEmpty(); }, 10000));
    }
}
