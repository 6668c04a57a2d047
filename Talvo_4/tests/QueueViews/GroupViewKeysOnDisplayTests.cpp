#include "RowToolsTestSupport.h"
#include "../Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/QueueViews/FileView+ErrorOverlay.h"
#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/QueueViews/GroupView+Header.h"
#include "Talvo_4/QueueViews/GroupView.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shell/ConversionsQueueView.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView.h"

#include "HVCoreUI/Controls/FocusRing.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace RowToolsTesting;

namespace {

// One stop of a walk: the group header or the file whose control had the
// focus, and the control's name.
struct Stop final
{
    QString owner;
    QString control;
};

// A main window on a queue of two groups whose files came in as an intake
// brings them: a file to each group, then the rest of each, so that the rows
// were made in another order than they show. The first group's 2nd and 21st
// files failed to convert; the second group's files wait.
class GroupViewKeysOnDisplay : public RowToolsTest
{
protected:
    void SetUp() override
    {
        RowToolsTest::SetUp();
        m_scenes.emplace();
        FocusRing::install();
        TalvoSettings::application().setDidShowIntro(true);
        m_thumbnailsWereOff = TalvoKitSettings::kit().disableThumbnails();
        TalvoKitSettings::kit().setDisableThumbnails(true);
        // Only this test's groups are listed.
        for (const std::shared_ptr<ConversionGroup>& other : ConversionQueue::shared().groups())
            other->removeAllFiles();
        ASSERT_TRUE(HV::Testing::waitUntil([] { return ConversionQueue::shared().groups().isEmpty(); }, 10000));
    }
    void TearDown() override
    {
        m_window.reset();
        FocusRing::uninstall();
        m_scenes.reset();
        TalvoKitSettings::kit().setDisableThumbnails(m_thumbnailsWereOff);
        QCoreApplication::processEvents();
        RowToolsTest::TearDown();
    }

    void fillQueue()
    {
        const std::shared_ptr<MediaFile> source = clip(QStringLiteral("clip.mov"), 1);
        ASSERT_NE(source, nullptr);
        m_window = std::make_unique<MainWindow>();
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->resize(1000, 640);
        ASSERT_TRUE(HV::Testing::showActivated(m_window.get()));
        m_window->content()->setPresentationState(PresentationState::content());
        m_list = m_window->findChild<ConversionsQueueView*>();
        ASSERT_NE(m_list, nullptr);
        // The pointer away from the window: no title shows its rename
        // button.
        QCursor::setPos(m_window->screen()->geometry().bottomRight());

        const auto named = [&](const QString& name) {
            const std::shared_ptr<MediaFile> file = copies(*source, 1).first();
            file->setCustomName(name);
            return file;
        };
        m_first = group(QStringLiteral("First"), {named(QStringLiteral("first 1"))});
        QCoreApplication::processEvents();
        m_second = group(QStringLiteral("Second"), {named(QStringLiteral("second 1"))});
        QCoreApplication::processEvents();
        ConversionGroup::MediaFiles rest;
        for (int index = 2; index <= 27; ++index) {
            if (index == 2 || index == 21) {
                m_failed.append(brokenClip(QStringLiteral("broken %1.mov").arg(index)));
                rest.append(m_failed.constLast());
            } else {
                rest.append(named(QStringLiteral("first %1").arg(index)));
            }
        }
        m_first->addFiles(rest, ConversionGroup::FileAddingMode::regular);
        QCoreApplication::processEvents();
        m_second->addFiles({named(QStringLiteral("second 2")), named(QStringLiteral("second 3"))},
                           ConversionGroup::FileAddingMode::regular);
        for (const std::shared_ptr<MediaFile>& file : std::as_const(m_failed)) {
            const std::shared_ptr<Conversion> conversion = convert(*m_first, file);
            ASSERT_TRUE(conversion && conversion->error());
        }
    }

    // What the owner of a stop is called: the file's name or the group's
    // header.
    QString ownerOf(QWidget* control) const
    {
        for (QWidget* up = control; up; up = up->parentWidget()) {
            if (auto* row = qobject_cast<FileView*>(up))
                return row->file() ? FileViewTitleLabel::displayName(*row->file()) : QStringLiteral("?");
            if (up == m_list->pinnedHeader())
                return QStringLiteral("pinned header");
            if (auto* header = qobject_cast<GroupViewHeader*>(up))
                return QStringLiteral("header ") + (header->group() ? header->group()->name() : QStringLiteral("?"));
        }
        return QString();
    }

    // The owners in the order the rows show: each group's header, then its
    // files.
    QStringList ownersInOrder() const
    {
        QStringList owners;
        for (const std::shared_ptr<ConversionGroup>& each : {m_first, m_second}) {
            owners << QStringLiteral("header ") + each->name();
            for (const std::shared_ptr<MediaFile>& file : each->files())
                owners << FileViewTitleLabel::displayName(*file);
        }
        return owners;
    }

    // The control with the focus shows whole with its row or header: below
    // the title area, clear of the pinned header, above the list's end.
    void expectShown(QWidget* control) const
    {
        const std::string name = (ownerOf(control) + u' ' + control->accessibleName()).toStdString();
        EXPECT_TRUE(control->isVisible()) << name;
        QWidget* frame = control;
        for (QWidget* up = control; up; up = up->parentWidget()) {
            if (qobject_cast<FileView*>(up) || qobject_cast<GroupViewHeader*>(up)) {
                frame = up;
                break;
            }
        }
        QWidget* viewport = m_list->scrollArea()->viewport();
        const QRect place(frame->mapTo(viewport, QPoint(0, 0)), frame->size());
        EXPECT_GE(place.top(), ConversionsQueueView::topInset) << name;
        EXPECT_LE(place.bottom(), viewport->height() - 1) << name;
        if (QWidget* pinned = m_list->pinnedHeader(); pinned && pinned->isVisible()) {
            EXPECT_FALSE(place.intersects(pinned->geometry())) << name;
        }
        // A stitching group's strip shows the row across too.
        for (QWidget* up = frame->parentWidget(); up && up != m_list->scrollArea()->widget(); up = up->parentWidget()) {
            if (auto* strip = qobject_cast<QScrollArea*>(up)) {
                const QRect across(frame->mapTo(strip->viewport(), QPoint(0, 0)), frame->size());
                EXPECT_TRUE(strip->viewport()->rect().contains(across)) << name << " at " << across.x();
            }
        }
    }

    // Presses the key from the focused control until the focus leaves the
    // list, each stop checked as it shows.
    QList<Stop> walk(Qt::Key key)
    {
        QList<Stop> stops;
        QWidget* content = m_list->scrollArea()->widget();
        for (int step = 0; step < 400; ++step) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused || !content->isAncestorOf(focused))
                break;
            stops.append({ownerOf(focused), focused->accessibleName()});
            expectShown(focused);
            // Each failed row's Retry, and the second group's header's
            // first control, as the walk brings them into sight.
            const QString secondHeader = QStringLiteral("header ") + m_second->name();
            if (key == Qt::Key_Tab
                && (stops.constLast().control == QStringLiteral("Retry")
                    || (stops.constLast().owner == secondHeader
                        && (stops.size() < 2 || stops.at(stops.size() - 2).owner != secondHeader)))) {
                QTest::qWait(200);
                HV::Testing::saveScreenshot(m_window.get(), QStringLiteral("GroupViewKeys-%1-%2-%3")
                                                                .arg(m_window->width())
                                                                .arg(stops.constLast().owner, stops.constLast().control)
                                                                .replace(u' ', u'_'));
            }
            QTest::keyClick(focused, key);
            QCoreApplication::processEvents();
        }
        return stops;
    }

    // The walk's owners with the repeats of each run left out.
    static QStringList owners(const QList<Stop>& stops)
    {
        QStringList owners;
        for (const Stop& stop : stops) {
            if (owners.isEmpty() || owners.constLast() != stop.owner)
                owners << stop.owner;
        }
        return owners;
    }

    // The controls of one owner, in the walk's order.
    static QStringList controlsOf(const QList<Stop>& stops, const QString& owner)
    {
        QStringList controls;
        for (const Stop& stop : stops) {
            if (stop.owner == owner)
                controls << stop.control;
        }
        return controls;
    }

    std::optional<ScopedDeclaredScenes> m_scenes;
    std::unique_ptr<MainWindow> m_window;
    ConversionsQueueView* m_list = nullptr;
    std::shared_ptr<ConversionGroup> m_first;
    std::shared_ptr<ConversionGroup> m_second;
    ConversionGroup::MediaFiles m_failed;
    bool m_thumbnailsWereOff = false;
};

} // namespace

// Tab from the window's controls enters the list at the first group's
// header and walks its controls, every row's controls in the order the
// rows show (a failed row's Report Issue..., Retry and ×), then the next
// group; Shift+Tab walks it back. Rows far down are not built until the
// focus comes near them: each focused control is scrolled into sight with
// its row, and the rows after it are made as it comes. In one, two and four
// columns.
TEST_F(GroupViewKeysOnDisplay, TabWalksEveryRowOfEveryGroupInTheOrderTheyShow)
{
    fillQueue();
    if (HasFatalFailure())
        return;
    const QStringList expected = ownersInOrder();
    const QString retried = FileViewTitleLabel::displayName(*m_failed.constLast());
    const struct {
        int width;
        Qt::Key key;
    } cases[] = {{800, Qt::Key_Tab}, {1000, Qt::Key_Tab}, {1000, Qt::Key_Backtab}, {1700, Qt::Key_Tab}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.width) + (entry.key == Qt::Key_Tab ? " Tab" : " Shift+Tab"));
        // Wholly on the screen.
        m_window->move(0, 0);
        m_window->resize(entry.width, 640);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return m_window->width() == entry.width; }));
        QScrollBar* bar = m_list->scrollArea()->verticalScrollBar();
        QList<Stop> stops;
        if (entry.key == Qt::Key_Tab) {
            bar->setValue(0);
            QCoreApplication::processEvents();
            // The last rows of the long group are not built yet.
            if (entry.width <= 1000) {
                GroupView* view = m_list->groupView(*m_first);
                ASSERT_TRUE(view);
                EXPECT_EQ(view->fileView(*m_failed.constLast()), nullptr);
            }
            // From the list's own stop, on through the window's controls.
            m_list->scrollArea()->setFocus(Qt::TabFocusReason);
            for (int step = 0; step < 10 && !m_list->scrollArea()->widget()->isAncestorOf(QApplication::focusWidget());
                 ++step)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops = walk(Qt::Key_Tab);
        } else {
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
            const std::shared_ptr<MediaFile> last = m_second->files().constLast();
            FileView* row = nullptr;
            ASSERT_TRUE(HV::Testing::waitUntil([&] {
                GroupView* view = m_list->groupView(*m_second);
                row = view ? view->fileView(*last) : nullptr;
                return row && row->isVisible();
            }));
            row->cancelButton()->setFocus(Qt::BacktabFocusReason);
            stops = walk(Qt::Key_Backtab);
            std::reverse(stops.begin(), stops.end());
        }
        EXPECT_EQ(owners(stops), expected);
        // The header's ▾ comes last in it; a waiting row begins at its
        // start button, and a failed one offers its two buttons and ×.
        for (const std::shared_ptr<ConversionGroup>& each : {m_first, m_second}) {
            const QStringList header = controlsOf(stops, QStringLiteral("header ") + each->name());
            ASSERT_FALSE(header.isEmpty()) << each->name().toStdString();
            EXPECT_EQ(header.constLast(), QStringLiteral("Collapse"));
            for (const std::shared_ptr<MediaFile>& file : each->files()) {
                const QString owner = FileViewTitleLabel::displayName(*file);
                const QStringList controls = controlsOf(stops, owner);
                ASSERT_GE(controls.size(), 3) << owner.toStdString();
                EXPECT_EQ(controls.constLast(), QStringLiteral("Remove")) << owner.toStdString();
                if (m_failed.contains(file)) {
                    EXPECT_EQ(controls.mid(controls.size() - 3),
                              (QStringList{QStringLiteral("Report Issue..."), QStringLiteral("Retry"), QStringLiteral("Remove")}))
                        << owner.toStdString();
                    EXPECT_FALSE(controls.contains(QStringLiteral("Start"))) << owner.toStdString();
                } else {
                    EXPECT_EQ(controls.constFirst(), QStringLiteral("Start")) << owner.toStdString();
                }
            }
        }
    }

    // A stitching group's strip, wider than the window, scrolls across to
    // the row whose control has the focus.
    GroupCustomizations stitched = m_second->customizations();
    stitched.isStitching = true;
    m_second->setCustomizations(stitched);
    m_window->resize(1000, 640);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return m_window->width() == 1000; }));
    QScrollBar* down = m_list->scrollArea()->verticalScrollBar();
    GroupView* stitching = nullptr;
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        down->setValue(down->maximum());
        stitching = m_list->groupView(*m_second);
        return stitching && stitching->stitchingStrip() && stitching->fileViews().size() == m_second->files().size();
    }));
    QScrollArea* strip = stitching->stitchingStrip();
    ASSERT_GT(strip->horizontalScrollBar()->maximum(), 0);
    strip->horizontalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    const QList<QWidget*> headerStops = qobject_cast<GroupViewHeader*>(stitching->header())->tabStops();
    const auto shown = std::find_if(headerStops.begin(), headerStops.end(), [](QWidget* stop) { return stop->isVisible(); });
    ASSERT_NE(shown, headerStops.end());
    (*shown)->setFocus(Qt::TabFocusReason);
    const QList<Stop> stitchedStops = walk(Qt::Key_Tab);
    QStringList stitchedOwners{QStringLiteral("header ") + m_second->name()};
    for (const std::shared_ptr<MediaFile>& file : m_second->files())
        stitchedOwners << FileViewTitleLabel::displayName(*file);
    EXPECT_EQ(owners(stitchedStops), stitchedOwners);
    EXPECT_GT(strip->horizontalScrollBar()->value(), 0);
    // Back onto the last row's ×: in sight at the strip's end.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    expectShown(QApplication::focusWidget());
    QTest::qWait(200);
    HV::Testing::saveScreenshot(m_window.get(), QStringLiteral("GroupViewKeys-Stitched-LastRow"));

    // The keyboard's Retry acts on its row, reached far down the list.
    FileView* row = m_list->groupView(*m_first) ? m_list->groupView(*m_first)->fileView(*m_failed.constLast()) : nullptr;
    if (!row) {
        m_list->scrollArea()->verticalScrollBar()->setValue(m_list->groupFrame(*m_first).bottom());
        QCoreApplication::processEvents();
        row = m_list->groupView(*m_first)->fileView(*m_failed.constLast());
    }
    ASSERT_TRUE(row);
    auto* overlay = row->findChild<FileViewErrorOverlay*>();
    ASSERT_TRUE(overlay);
    overlay->retryButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(overlay->retryButton(), Qt::Key_Space);
    EXPECT_EQ(m_failed.constLast()->conversion(), nullptr);
    EXPECT_TRUE(m_failed.constFirst()->conversion() && m_failed.constFirst()->conversion()->error());
    EXPECT_EQ(ownerOf(QApplication::focusWidget()), retried);
}

// A row whose control has the focus, scrolled far away with the scroll bar,
// is not used again for another file: a control never changes its file
// under the focus (Space would act on a file the user never chose), and
// the focus it hands on takes the list nowhere. Tab then goes on from a
// control in sight.
TEST_F(GroupViewKeysOnDisplay, AFocusedRowScrolledAwayKeepsItsFileAndTheListWhereItWasScrolled)
{
    fillQueue();
    if (HasFatalFailure())
        return;
    // One row at a time leaves and comes: the row that leaves is the one
    // the next file would take.
    m_window->resize(800, 640);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return m_window->width() == 800; }));
    QScrollBar* bar = m_list->scrollArea()->verticalScrollBar();
    bar->setValue(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(GroupView::rowLayout(m_first->files().size(), m_list->groupWidth()).filesPerRow, 1);
    FileView* row = m_list->groupView(*m_first)->fileView(*m_first->files().constFirst());
    ASSERT_TRUE(row);
    row->startButton()->button()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(row->startButton()->button()->hasFocus());
    const auto fileOf = [](QWidget* control) -> const MediaFile* {
        for (QWidget* up = control; up; up = up->parentWidget()) {
            if (auto* owner = qobject_cast<FileView*>(up))
                return owner->file();
        }
        return nullptr;
    };
    QPointer<QWidget> focused = QApplication::focusWidget();
    const MediaFile* focusedFile = fileOf(focused);
    // Step by step, a row's height at a time.
    constexpr int pitch = FileView::cardHeight + GroupView::spacing;
    for (int value = pitch; value < bar->maximum() + pitch; value += pitch) {
        const int wanted = std::min(value, bar->maximum());
        bar->setValue(wanted);
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->value(), wanted);
        QWidget* now = QApplication::focusWidget();
        if (now == focused.data()) {
            EXPECT_EQ(fileOf(now), focusedFile) << "at " << wanted;
        } else {
            focused = now;
            focusedFile = fileOf(now);
        }
    }
    if (QWidget* now = QApplication::focusWidget(); now && m_list->scrollArea()->widget()->isAncestorOf(now)) {
        QTest::keyClick(now, Qt::Key_Tab);
        QCoreApplication::processEvents();
        expectShown(QApplication::focusWidget());
    }
    QTest::qWait(200);
    HV::Testing::saveScreenshot(m_window.get(), QStringLiteral("GroupViewKeys-ScrolledAway"));
}
