/*
 * Tests the group header by clicking its controls, triggering its actions and sending it drags,
 * then comparing what it shows with the state of the ConversionGroup behind it. Most tests put the
 * header into a host window through ShownHeader, which also takes the pictures used for pixel
 * checks. Changes go both ways: clicks change the group, and changes made directly on the group
 * must show in the header at once. Work that runs on its own, such as conversions, start errors
 * and the intake of dropped files, is waited for before it is checked.
 */
#include "QueueViewTestSupport.h"

#include "Talvo_4/FileIntake/OpenFilesButton.h"
#include "Talvo_4/QueueViews/GroupView+Header.h"
#include "Talvo_4/QueueViews/GroupView+HeaderTitleView.h"
#include "Talvo_4/Shared/DateFormatter+TodayOmission.h"
#include "Talvo_4/Shared/FixedImageSizeButton.h"
#include "Talvo_4/Shared/FixedImageSizeMenu.h"
#include "Talvo_4/Shared/PresetPicker.h"

#include "TalvoKit/Presets/Preset.h"

#include "HVCoreUI/Errors/ErrorAlert.h"

#include "HVCore/System/ScheduledTask.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

using namespace QueueViewTesting;

namespace {

constexpr int headerWidth = 900;

// A header alone in a window, with room around it.
struct ShownHeader final
{
    // Leaves 8 pixels free on each side, so a header 900 wide sits in a host 916 wide. The short
    // wait after show() lets pending events run before a test looks at the widgets.
    explicit ShownHeader(ConversionGroup& group)
        : header(new GroupViewHeader(group)),
          host(header, QRect(8, 8, headerWidth, GroupViewHeader::preferredHeight()),
               QSize(headerWidth + 16, GroupViewHeader::preferredHeight() + 16))
    {
        host.show();
        QTest::qWait(0);
    }

    // Handles pending events first, so the picture includes the change made just before. Its
    // coordinates are the host's, in which the header starts at 8, 8.
    QImage picture(const QString& name)
    {
        QApplication::processEvents();
        return HV::Testing::saveScreenshot(&host, name);
    }

    // Must stay declared before host: members are initialized in order of declaration, and host is
    // built from this pointer.
    GroupViewHeader* header;
    Host host;
};

// The caller takes over the new object and has to see to its deletion or pass it on.
QMimeData* urlData(const QList<QUrl>& urls)
{
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

using GroupViewHeaderTest = QueueViewTest;

} // namespace

// Start shows while nothing runs and a file is left; it runs the group's
// start (real FFmpeg); while a conversion runs the preset menu is disabled
// and the customizations are hidden; at the end start is gone, and
// "Clear Finished Conversions" clears the group.
TEST_F(GroupViewHeaderTest, StartFollowsTheGroupAndClearTakesTheFinished)
{
    const auto empty = group(QStringLiteral("empty"), {});
    ShownHeader emptyHeader(*empty);
    // Nothing is running here either, so it is the lack of files alone that hides the button.
    EXPECT_FALSE(emptyHeader.header->startButton()->isVisible());

    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"), 12);
    ASSERT_NE(source, nullptr);
    const auto clips = group(QStringLiteral("clips"), copies(*source, 1));
    ShownHeader shown(*clips);
    GroupViewHeader* header = shown.header;
    EXPECT_TRUE(header->startButton()->isVisible());
    EXPECT_EQ(header->startButton()->accessibleName(), QStringLiteral("Start Conversions in Group clips"));
    EXPECT_TRUE(header->presetPicker()->isEnabled());
    EXPECT_TRUE(header->customizationsButton()->isVisible());
    EXPECT_EQ(header->presetPicker()->text(), clips->preset()->name());
    const QImage idle = shown.picture(QStringLiteral("GroupHeader-idle"));
    EXPECT_EQ(idle.size(), QSize(headerWidth + 16, GroupViewHeader::preferredHeight() + 16));
    // The title's geometry is relative to the header while the picture shows the host, so the
    // rectangle is moved by the header's position first.
    EXPECT_TRUE(HV::Testing::hasInk(idle, header->titleView()->geometry().translated(header->pos())));

    QTest::mouseClick(header->startButton(), Qt::LeftButton);
    // The click only sets the start going. The running state has to be caught before the checks
    // below, which hold only while a conversion runs.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return clips->state().numberOfRunningConversions > 0; }, 30000));
    EXPECT_FALSE(header->startButton()->isVisible());
    EXPECT_FALSE(header->presetPicker()->isEnabled());
    EXPECT_FALSE(header->customizationsButton()->isVisible());
    shown.picture(QStringLiteral("GroupHeader-running"));

    ASSERT_TRUE(HV::Testing::waitUntil([&] { return clips->state().numberOfCompletedFiles == 1; }, 120000));
    // The group still holds its file, but none is left to convert, so start stays hidden while the
    // preset may be chosen again.
    EXPECT_FALSE(header->startButton()->isVisible());
    EXPECT_TRUE(header->presetPicker()->isEnabled());
    // The one file is finished, so clearing the finished ones empties the group, and start is now
    // hidden for want of files.
    header->clearFinishedAction()->trigger();
    EXPECT_TRUE(clips->files().isEmpty());
    EXPECT_FALSE(header->startButton()->isVisible());
}

// "Remove All Files..." asks first; with Alt held it reads without the
// ellipsis and removes at once.
TEST_F(GroupViewHeaderTest, RemoveAllFilesAsksUnlessAltIsHeld)
{
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"));
    ASSERT_NE(source, nullptr);
    const auto clips = group(QStringLiteral("clips"), copies(*source, 2));
    ShownHeader shown(*clips);
    GroupViewHeader* header = shown.header;
    // The dialogs, the popup menu and the key presses below work on a window that is active.
    ASSERT_TRUE(HV::Testing::showActivated(&shown.host));

    EXPECT_EQ(header->removeAllAction()->text(), QStringLiteral("Remove All Files..."));
    header->removeAllAction()->trigger();
    ASSERT_NE(header->removalConfirmation(), nullptr);
    EXPECT_EQ(header->removalConfirmation()->text(),
              QStringLiteral("Do you really want to remove all files from this group?"));
    // The first round is cancelled and must leave both files; the second is confirmed and must
    // take them. trigger() returns with the question still open, which lets the test press its
    // buttons.
    ASSERT_TRUE(HV::Testing::pressButton(header->removalConfirmation(), QStringLiteral("Cancel")));
    EXPECT_EQ(clips->files().size(), 2);
    header->removeAllAction()->trigger();
    ASSERT_NE(header->removalConfirmation(), nullptr);
    ASSERT_TRUE(HV::Testing::pressButton(header->removalConfirmation(), QStringLiteral("Remove")));
    EXPECT_TRUE(clips->files().isEmpty());

    // The confirmed removal emptied the group, so it is filled again to give the Alt variant
    // something to remove.
    clips->addFiles(copies(*source, 2), ConversionGroup::FileAddingMode::regular);
    QMenu* menu = header->clearMenu()->itemMenu();
    // The menu is really opened, because the Alt key press is sent to it and has to change the
    // text of an entry while it is showing.
    menu->popup(header->clearMenu()->mapToGlobal(QPoint(0, header->clearMenu()->height())));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return menu->isVisible(); }));
    QTest::keyPress(menu, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(header->removeAllAction()->text(), QStringLiteral("Remove All Files"));
    header->removeAllAction()->trigger();
    EXPECT_TRUE(clips->files().isEmpty());
    // The earlier question may still exist after being answered, so a hidden one counts as well as
    // none.
    EXPECT_TRUE(!header->removalConfirmation() || !header->removalConfirmation()->isVisible());
    QTest::keyRelease(menu, Qt::Key_Alt);
    menu->hide();
    // Read after Alt is released and the menu is hidden, so the ellipsis must be back for the next
    // opening.
    EXPECT_EQ(header->removeAllAction()->text(), QStringLiteral("Remove All Files..."));
}

// Collapse flips the group's expansion; a group that may not choose its
// preset hides the menu and the add button; without a preset the
// customizations go and a start fails into the header's alert.
TEST_F(GroupViewHeaderTest, CollapseSelectionAndStartErrors)
{
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"));
    ASSERT_NE(source, nullptr);
    const auto clips = group(QStringLiteral("clips"), copies(*source, 2));
    ShownHeader shown(*clips);
    GroupViewHeader* header = shown.header;

    EXPECT_EQ(header->collapseButton()->accessibleName(), QStringLiteral("Collapse"));
    // The name tells what a click will do, the symbol how things are now: an expanded group shows
    // "Collapse" with the chevron down, a collapsed one "Expand" with the chevron to the right.
    EXPECT_EQ(header->collapseButton()->symbolName(), QStringLiteral("chevron.down"));
    QTest::mouseClick(header->collapseButton(), Qt::LeftButton);
    EXPECT_FALSE(clips->uiState().isExpanded);
    EXPECT_EQ(header->collapseButton()->accessibleName(), QStringLiteral("Expand"));
    EXPECT_EQ(header->collapseButton()->symbolName(), QStringLiteral("chevron.right"));
    shown.picture(QStringLiteral("GroupHeader-collapsed"));
    QTest::mouseClick(header->collapseButton(), Qt::LeftButton);
    EXPECT_TRUE(clips->uiState().isExpanded);

    EXPECT_TRUE(header->addFilesButton()->isVisible());
    clips->setPresetUserSelectionAllowed(false);
    EXPECT_FALSE(header->presetPicker()->isVisible());
    EXPECT_FALSE(header->addFilesButton()->isVisible());
    // Only choosing a preset and adding files are withdrawn; the title and the clear menu have to
    // remain.
    EXPECT_TRUE(header->titleView()->isVisible());
    EXPECT_TRUE(header->clearMenu()->isVisible());
    // Allowed again, so that the checks below depend on the missing preset alone.
    clips->setPresetUserSelectionAllowed(true);

    clips->setPreset(nullptr);
    EXPECT_FALSE(header->customizationsButton()->isVisible());
    EXPECT_EQ(header->presetPicker()->accessibleName(),
              QStringLiteral("Preset menu, currently selected preset: No Preset Selected"));
    EXPECT_EQ(header->presetPicker()->text(), QStringLiteral("No Preset Selected"));
    QTest::mouseClick(header->startButton(), Qt::LeftButton);
    // The failure arrives after the click has returned, first as the header's error and then as a
    // modal alert, so each is waited for in turn. The alert must be answered before the test can
    // go on.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return header->errorManager().error().has_value(); }));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return HV::Testing::openModalWidget() != nullptr; }));
    EXPECT_TRUE(HV::Testing::answerDialog(QStringLiteral("OK")));
    // A start that fails must not cost the group any files.
    EXPECT_EQ(clips->files().size(), 2);
}

// Files dragged over the header show "Drop here to add to group" and join
// this group when dropped; rows dragged between groups are the group
// view's to take.
TEST_F(GroupViewHeaderTest, DroppedFilesJoinTheGroup)
{
    const std::shared_ptr<MediaFile> first = clip(QStringLiteral("first.mov"));
    const std::shared_ptr<MediaFile> second = clip(QStringLiteral("second.mov"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Groups without files leave the queue: this one holds one already.
    const auto target = group(QStringLiteral("target"), copies(*first, 1));
    ShownHeader shown(*target);
    GroupViewHeader* header = shown.header;
    const QPoint middle = header->rect().center();
    // The group already holds a copy of first.mov, and it is offered again on purpose of the
    // count: one file there and two dropped make three, so a repeated file is not filtered out.
    const QList<QUrl> urls{first->url(), second->url()};

    auto* internal = new QMimeData;
    // Marks the drag as rows moved within the program. The header must refuse it and not light up,
    // although the same position accepts files below.
    internal->setData(QStringLiteral("application/x-com.halvard.talvo.internal.file"), QByteArrayLiteral("x"));
    EXPECT_FALSE(HV::Testing::dragOver(header, internal, middle));
    EXPECT_FALSE(header->isDropInside());

    // A drag event does not own its data, so the unique_ptr keeps it alive through the enter and
    // leave events.
    const std::unique_ptr<QMimeData> hovering(urlData(urls));
    QDragEnterEvent enter(middle, Qt::CopyAction, hovering.get(), Qt::LeftButton, Qt::NoModifier);
    // Sent directly and not through a helper, so that the header stays in its hovering state while
    // the picture is taken.
    QApplication::sendEvent(header, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(header->isDropInside());
    EXPECT_EQ(header->dropText(), QStringLiteral("Drop here to add to group"));
    const QImage overlay = shown.picture(QStringLiteral("GroupHeader-drop"));
    // Keeps away from the header's edges: 40 off each side of 900 leaves 820 pixels of width. More
    // than half of that area must be dark, below 60 on the lightness scale of 0 to 255, which
    // leaves room for the bright text.
    const QRect inside = header->geometry().adjusted(40, 4, -40, -4);
    EXPECT_GT(HV::Testing::countPixels(overlay, inside, [](const QColor& color) { return color.lightness() < 60; }),
              inside.width() * inside.height() / 2);
    QDragLeaveEvent leave;
    QApplication::sendEvent(header, &leave);
    EXPECT_FALSE(header->isDropInside());

    EXPECT_TRUE(HV::Testing::dropOn(header, urlData(urls), middle));
    EXPECT_FALSE(header->isDropInside());
    // Dropped files are taken in asynchronously. They must come after the file already there, at
    // index 1 and 2, in the order of the dropped list.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return target->files().size() == 3; }, 30000));
    EXPECT_EQ(target->files()[1]->url().fileName(), QStringLiteral("first.mov"));
    EXPECT_EQ(target->files()[2]->url().fileName(), QStringLiteral("second.mov"));
}

// The title: the count's texts, the stitching label, the alarm of a
// scheduled start with its time, and the names a rename accepts.
TEST_F(GroupViewHeaderTest, TitleCountsScheduleAndRenaming)
{
    // Only 1 takes the singular; 0 reads "0 files" like the larger counts.
    const struct
    {
        qint64 files;
        const char* text;
    } counts[] = {{1, "1 file"}, {0, "0 files"}, {12, "12 files"}};
    for (const auto& count : counts)
        EXPECT_EQ(HeaderTitleView::numberOfConversionsText(count.files), QString::fromUtf8(count.text)) << count.files;

    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"));
    ASSERT_NE(source, nullptr);
    // Exists to occupy the name "Other Group", which the rename below must then refuse.
    const auto other = group(QStringLiteral("Other Group"), copies(*source, 1));
    const auto clips = group(QStringLiteral("clips"), copies(*source, 3));
    ShownHeader shown(*clips);
    HeaderTitleView* title = shown.header->titleView();
    EXPECT_EQ(title->countLabel()->text(), QStringLiteral("3 files"));
    EXPECT_FALSE(title->linkSymbol()->isVisible());

    // The customizations are a copied value, so each change takes effect only through
    // setCustomizations(), after which the title must follow without waiting.
    GroupCustomizations stitching = clips->customizations();
    stitching.isStitching = true;
    clips->setCustomizations(stitching);
    EXPECT_TRUE(title->linkSymbol()->isVisible());
    EXPECT_EQ(title->countLabel()->accessibleName(), QStringLiteral("Stitching 3 files"));
    shown.picture(QStringLiteral("GroupHeader-stitching"));
    stitching.isStitching = false;
    clips->setCustomizations(stitching);

    EXPECT_FALSE(title->scheduledStartButton()->isVisible());
    const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
    // The title finds the scheduled start by the group's id, so the task has to be created under
    // that id. It lies an hour ahead and is cancelled a few lines on, long before it is due.
    const std::shared_ptr<ScheduledTask> task = ScheduledTask::create(ScheduledTask::TaskIdentifier(clips->id()), {}, {});
    task->schedule(later);
    EXPECT_TRUE(title->scheduledStartButton()->isVisible());
    // The expected text uses the same formatter as the title, so the check also holds late in the
    // evening: at 23:30 an hour later is 00:30 tomorrow, and the date appears on both sides.
    EXPECT_EQ(title->scheduledStartTooltip(),
              QStringLiteral("Scheduled for %1").arg(formattedDateWithTodayOmission(later)));
    shown.picture(QStringLiteral("GroupHeader-scheduled"));
    task->cancel();
    EXPECT_FALSE(title->scheduledStartButton()->isVisible());
    // Today gives the time alone; another day the date as well.
    const QDateTime today(QDate::currentDate(), QTime(23, 59));
    EXPECT_EQ(formattedDateWithTodayOmission(today), QLocale().toString(today.time(), QLocale::ShortFormat));
    const QDateTime tomorrow = today.addDays(1);
    EXPECT_EQ(formattedDateWithTodayOmission(tomorrow), QLocale().toString(tomorrow, QLocale::ShortFormat));

    // Built-in groups offer no rename.
    for (const char* id : {"com.halvard.talvo.video", "com.halvard.talvo.audio"}) {
        // The id alone makes a group built-in. Both ways to rename are tried, the button that
        // hovering would bring up and a double click on the name, and neither may lead to the
        // alert.
        ConversionGroup builtIn(QStringLiteral("Built In"), QString::fromUtf8(id));
        HeaderTitleView view(builtIn);
        view.show();
        HV::Testing::hoverEnter(&view);
        EXPECT_FALSE(view.renameButton()->isVisible()) << id;
        QTest::mouseDClick(view.nameLabel(), Qt::LeftButton);
        EXPECT_EQ(view.renameAlert(), nullptr) << id;
        HV::Testing::hoverLeave(&view);
    }

    HV::Testing::hoverEnter(title);
    EXPECT_TRUE(title->renameButton()->isVisible());
    QTest::mouseClick(title->renameButton(), Qt::LeftButton);
    QDialog* alert = title->renameAlert();
    ASSERT_NE(alert, nullptr);
    auto* field = alert->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // The field starts with the current name, so pressing OK unchanged would keep it.
    EXPECT_EQ(field->text(), QStringLiteral("clips"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("New Name"));
    QAbstractButton* ok = HV::Testing::findButton(alert, QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    // Refused are an empty name, one starting with a dot and one another group has. The group's
    // own name passes, as do three spaces, and "other group" passes because the comparison heeds
    // upper and lower case. "Renamed" must stay last, since it is the text left in the field when
    // OK is clicked.
    const struct
    {
        const char* name;
        bool accepted;
    } names[] = {{"Other Group", false}, {"clips", true}, {"   ", true}, {".hidden", false}, {"", false},
                 {"other group", true}, {"Renamed", true}};
    for (const auto& name : names) {
        field->setText(QString::fromUtf8(name.name));
        EXPECT_EQ(ok->isEnabled(), name.accepted) << name.name;
    }
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(clips->name(), QStringLiteral("Renamed"));
    EXPECT_EQ(title->nameLabel()->text(), QStringLiteral("Renamed"));
    // The alert goes away only after events have run, so its absence is waited for before the
    // hover ends.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return title->renameAlert() == nullptr; }));
    HV::Testing::hoverLeave(title);
    EXPECT_FALSE(title->renameButton()->isVisible());
    EXPECT_EQ(other->name(), QStringLiteral("Other Group"));
}
